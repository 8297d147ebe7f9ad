#include "dialogue/command_line.h"

#include "core/program.h"

namespace quillet {

namespace {

bool Is(char c, char upper) {
  return c == upper || c == upper - 'A' + 'a';
}

}  // namespace

Switches ReadSwitchLetters(std::string_view first, std::string_view second) {
  const char a = first.empty() ? '\0' : first[0];
  const char b = second.empty() ? '\0' : second[0];
  Switches s;
  s.printerModesOff = Is(a, 'S') || Is(b, 'S');
  s.toshiba = !s.printerModesOff && (Is(a, 'T') || Is(b, 'T'));
  s.monochrome = Is(a, 'M') || Is(b, 'M');
  return s;
}

bool ReadPrinterSettings(const std::vector<std::string>& args, const char* type, const char* form,
                         const char* table, PrinterSettings& out, std::string& error) {
  auto read = [&](const char* name, auto parse, const char* value, auto& into) {
    if (parse(value ? value : "", into, error)) return true;
    error = std::string(name) + ": " + error;
    return false;
  };
  if (!read("QUILLET_PRINTER_TYPE", ParsePrinterType, type, out.type) ||
      !read("QUILLET_FORM", ParseFormSetting, form, out.setUp.form) ||
      !read("QUILLET_CHARTABLE", ParseCharTableSetting, table, out.setUp.pc437Table))
    return false;
  const Switches s =
      ReadSwitchLetters(args.size() > 0 ? args[0] : "", args.size() > 1 ? args[1] : "");
  const bool toshiba = !s.printerModesOff && (s.toshiba || out.type == PrinterFamily::Toshiba);
  return SetUpFitsFamily(out.setUp, toshiba ? PrinterFamily::Toshiba : PrinterFamily::Epson,
                         "QUILLET_FORM", "QUILLET_CHARTABLE", error);
}

CommandLineRequest ReadCommandLineRequest(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return CommandLineRequest::Help;
    if (arg == "--version") return CommandLineRequest::Version;
  }
  return CommandLineRequest::Run;
}

std::string UsageText() {
  return "Usage: quillet [S|T] [M]\n"
         "       quillet --help | -h | --version\n"
         "\n"
         "Prints plain text files on a dot-matrix printer from a full-screen dialogue:\n"
         "pick a file, answer tab size, pad, mashed text and page numbers, press F1.\n"
         "\n"
         "Switches (only the first letter of the first two parameters counts):\n"
         "  S   printer modes off: no style or reset sequences, no line-width check,\n"
         "      no mode menu, no mashed text\n"
         "  T   Toshiba printer sequences instead of Epson ones (ignored with S)\n"
         "  M   monochrome screen, whatever the display\n"
         "\n"
         "Environment:\n"
         "  QUILLET_PRINTER  where the bytes go: a device (/dev/usb/lp0), |command,\n"
         "                   ipp://HOST[:PORT]/PATH or ipps://... (a network printer),\n"
         "                   cups:QUEUE (a print queue), NAME.pdf (the sheets drawn\n"
         "                   into a PDF), or a capture file; unset: /dev/usb/lp0 or\n"
         "                   /dev/lp0 when one exists, else LPT1.PRN here\n"
         "  QUILLET_DRIVES   DOS drives mapped to directories, e.g. 'A=/media/a;D=/mnt'\n"
         "                   (C: is / unless mapped)\n"
         "  QUILLET_CHARSET  how files are read: auto (UTF-8 when the file is UTF-8),\n"
         "                   utf-8 or cp437; UTF-8 text prints in code page 437\n"
         "  QUILLET_PRINTER_TYPE  epson9 (the default), escp2 (24-pin printers: the\n"
         "                   mashed line spacing in their units) or toshiba (as T)\n"
         "  QUILLET_FORM     a continuous form's length: 11in, 12in, 8.5in or a number\n"
         "                   of lines (6 to 127, 6 an inch), sent at the start of each\n"
         "                   print and after each reset; unset: the printer's own\n"
         "  QUILLET_CHARTABLE  pc437: the PC 437 character table (box characters and\n"
         "                   accents), codes 128 to 159 and the USA set, sent likewise\n"
         "  QUILLET_SOUND    off: no terminal bell for the speaker's tones\n"
         "  NO_COLOR         set and not empty: the monochrome look\n"
         "  TERM             the terminal type\n"
         "\n"
         "Exit status:\n"
         "  0  the program ended normally (also after Esc)\n"
         "  1  a bad setting, an unusable terminal (not a terminal, unknown type,\n"
         "     smaller than 80 columns and 25 rows), a PDF that could not be\n"
         "     written, a file that could not be printed whole (gone since it\n"
         "     was chosen, unreadable, changed while printing), or an internal\n"
         "     failure\n"
         "\n"
         "The manual page: man quillet\n";
}

std::string VersionText() {
  return std::string("quillet ") + kProgramVersion + "\n";
}

}  // namespace quillet
