/*
 * Sorts the program's parameters into switches, one file and a request such as help, and checks
 * the file and the printer settings. ReadCommandLine does the sorting and ReadSwitchLetters gives
 * the first two switch words their meaning. ReadPrinterSettings needs both, because a switch can
 * change the printer family that the form and character table must fit. Nothing here prints or
 * exits: failures come back as a request, a false or an exit code, with an error text.
 */
#include "dialogue/command_line.h"

#include "core/program.h"
#include "engine/survey.h"
#include "platform/files/disk.h"
#include "platform/os/setting_text.h"
#include "platform/text/text_file.h"

namespace quillet {

namespace {

// upper must be a capital letter: for S, 83 - 65 + 97 gives 115, the code of s. The zero used for
// a missing parameter matches neither case.
bool Is(char c, char upper) {
  return c == upper || c == upper - 'A' + 'a';
}

// A name with a directory or an ending in it, or one that names something
// here, is a file; single letters and other words are switches.
bool IsFileParameter(const std::string& arg) {
  // The characters are tested first, so a mistyped path such as docs/x still counts as a file and
  // can be reported as missing, instead of passing silently as a switch.
  return arg.find_first_of("/.") != std::string::npos || HostNameExists(arg);
}

}  // namespace

// A parameter counts by its first letter alone, so "st" is S and not T. S beats T in either order:
// T with S gives printerModesOff true and toshiba false, while M is independent of both.
Switches ReadSwitchLetters(std::string_view first, std::string_view second) {
  const char a = first.empty() ? '\0' : first[0];
  const char b = second.empty() ? '\0' : second[0];
  Switches s;
  s.printerModesOff = Is(a, 'S') || Is(b, 'S');
  s.toshiba = !s.printerModesOff && (Is(a, 'T') || Is(b, 'T'));
  s.monochrome = Is(a, 'M') || Is(b, 'M');
  return s;
}

// Stops at the first setting that fails, when out may already be filled in part. A null value is
// parsed as an empty string.
bool ReadPrinterSettings(const std::vector<std::string>& args, const char* type, const char* form,
                         const char* table, PrinterSettings& out, std::string& error) {
  auto read = [&](const char* name, auto parse, const char* value, auto& into) {
    if (parse(value ? value : "", into, error)) return true;
    // The parser's message gets the variable's name in front, so the user sees which setting it is
    // about.
    error = std::string(name) + ": " + error;
    return false;
  };
  if (!read("QUILLET_PRINTER_TYPE", ParsePrinterType, type, out.type) ||
      !read("QUILLET_FORM", ParseFormSetting, form, out.setUp.form) ||
      !read("QUILLET_CHARTABLE", ParseCharTableSetting, table, out.setUp.pc437Table))
    return false;
  const std::vector<std::string> switches = ReadCommandLine(args).switches;
  const Switches s = ReadSwitchLetters(switches.size() > 0 ? switches[0] : "",
                                       switches.size() > 1 ? switches[1] : "");
  // S overrides both ways of asking for Toshiba, so type toshiba with S is checked as Epson.
  // out.type keeps what the variable said; a T switch is not written back to it.
  const bool toshiba = !s.printerModesOff && (s.toshiba || out.type == PrinterFamily::Toshiba);
  return SetUpFitsFamily(out.setUp, toshiba ? PrinterFamily::Toshiba : PrinterFamily::Epson,
                         "QUILLET_FORM", "QUILLET_CHARTABLE", error);
}

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // The first request decides; the rest are sorted out all the same, so
  // that a later one cannot stand in for it.
  auto request = [&line](CommandLineRequest r, std::string error = {}) {
    if (line.request != CommandLineRequest::Run) return;
    line.request = r;
    line.error = std::move(error);
  };
  bool options = true;
  for (const std::string& arg : args) {
    if (options && (arg == "--help" || arg == "-h")) {
      request(CommandLineRequest::Help);
    } else if (options && arg == "--version") {
      request(CommandLineRequest::Version);
    } else if (options && arg == "--") {
      // Later parameters skip the option tests, so --a.txt is taken as a file here, where it would
      // be an unknown option before. They still go through IsFileParameter.
      options = false;
    } else if (options && arg.compare(0, 2, "--") == 0) {
      // The exact options must be tested before this prefix, which they share. A single dash does
      // not match it, so -x goes on to the file and switch tests.
      request(CommandLineRequest::BadOption, "unknown option " + QuotedSetting(arg));
    } else if (!IsFileParameter(arg)) {
      line.switches.push_back(arg);
    } else if (line.file.empty()) {
      line.file = arg;
    } else {
      request(CommandLineRequest::BadOption, "one file at a time (" + QuotedSetting(line.file) +
                                                 ", then " + QuotedSetting(arg) + ")");
    }
  }
  return line;
}

CommandLineRequest ReadCommandLineRequest(const std::vector<std::string>& args) {
  return ReadCommandLine(args).request;
}

int CheckCommandLineFile(const std::string& file, const DriveMap& drives,
                         const CharsetSetting& charset, std::string& error) {
  const std::string name = QuotedSetting(file);
  // This one hold is used twice: known decides whether the name is a usable file, and text.Hold
  // passes it on for the reading below.
  const HeldFile held = HoldHostFile(file);
  if (!held.known) {
    // Both cases fail with the same code; HostNameExists only chooses the message.
    error = name + (HostNameExists(file) ? ": not a file (a directory, a device, or a link to "
                                           "nothing)"
                                         : ": no such file");
    return kExitCannotOpen;
  }
  std::string dosName;
  if (DosNameOfHostFile(drives, file, dosName) != IoCodes::Ok) {
    error = name + ": on none of the drives (see QUILLET_DRIVES)";
    return kExitCannotOpen;
  }
  TextInput text;
  text.Assign(dosName);
  text.Hold(held);
  if (text.ResetHeld(nullptr) != IoCodes::Ok) {
    error = name + ": cannot be read";
    return kExitCannotOpen;
  }
  uint8_t lastChar = ' ';
  const TextCheckResult check = CheckText(text, charset, lastChar);
  // Closed before the verdict is looked at, so that a refused file is not left open by the early
  // return.
  text.Close();
  if (check.refused) {
    error = name + ": not a text file";
    return kExitNotText;
  }
  return 0;
}

// The switch and FILE paragraphs restate rules coded in ReadSwitchLetters and IsFileParameter, so
// a change there needs one here.
std::string UsageText() {
  return "Usage: quillet [S|T] [M] [FILE]\n"
         "       quillet --help | -h | --version\n"
         "\n"
         "Prints plain text files on a dot-matrix printer from a full-screen dialogue:\n"
         "pick a file, answer tab size, pad, mashed text and page numbers, press F1.\n"
         "FILE (a parameter that names a file, or holds a / or a .) is the first\n"
         "file, chosen without the file list; -- before it lets it start with -.\n"
         "\n"
         "Switches (only the first letter of the first two other parameters counts):\n"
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
         "                   utf-8, cp437, or any character set iconv knows (latin1,\n"
         "                   cp1252, iso-8859-15, cp850 ...); text prints in code page 437\n"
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
         "  0   the program ended normally (also after Esc)\n"
         "  1   a bad setting, an unusable terminal (not a terminal, unknown type,\n"
         "      smaller than 80 columns and 25 rows), a PDF that could not be\n"
         "      written, a file that could not be printed whole (gone since it\n"
         "      was chosen, unreadable, changed while printing), or an internal\n"
         "      failure\n"
         "  64  an unknown option, or a second FILE\n"
         "  65  FILE is not a text file\n"
         "  66  FILE cannot be opened (missing, a directory, unreadable)\n"
         "\n"
         "The manual page: man quillet\n";
}

std::string VersionText() {
  // The std::string comes first because two C strings cannot be joined with a plus.
  return std::string("quillet ") + kProgramVersion + "\n";
}

}  // namespace quillet
