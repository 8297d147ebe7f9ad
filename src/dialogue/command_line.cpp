#include "dialogue/command_line.h"

#include "core/program.h"

namespace quillet {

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
