// The command line before the full-screen program starts: the usage text
// and the version (looked for before any terminal or setting check, so they
// work in a pipe), an option the program does not know, and the file to
// print, which is checked before the screen is taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/printer_setup.h"
#include "platform/files/dos_names.h"
#include "platform/printers/printer_family.h"
#include "platform/text/utf8.h"

namespace quillet {

enum class CommandLineRequest { Run, Help, Version, BadOption };

// The parameters sorted out.
struct CommandLine {
  CommandLineRequest request = CommandLineRequest::Run;
  // The file to print: a parameter that names something that exists, or
  // holds a "/" or a "."; "" when there is none.
  std::string file;
  // The other parameters, whose first letters are the switches.
  std::vector<std::string> switches;
  std::string error;  // BadOption: the line that says what is wrong
};

// "--help" or "-h" asks for the usage text, "--version" for the version,
// and any other parameter starting with "--" is an option the program does
// not know; the first of them wins. "--" alone ends the options: what
// follows is a file or a switch even when it starts with "--". Of the rest,
// the first file parameter is the file to print (a second is refused as a
// bad option), and every other is left to the switches, which look only at
// a parameter's first letter (and pass over one that starts with "-").
CommandLine ReadCommandLine(const std::vector<std::string>& args);
CommandLineRequest ReadCommandLineRequest(const std::vector<std::string>& args);

// The switches the first characters of the first two switch parameters
// give (CommandLine::switches): S turns printer modes off (and keeps
// Toshiba off), T picks Toshiba, M monochrome.
struct Switches {
  bool printerModesOff = false;
  bool toshiba = false;
  bool monochrome = false;
};
Switches ReadSwitchLetters(std::string_view first, std::string_view second);

// The printer settings from the environment (nullptr: unset).
struct PrinterSettings {
  PrinterFamily type = PrinterFamily::Epson;  // QUILLET_PRINTER_TYPE
  PrinterSetUp setUp;                         // QUILLET_FORM, QUILLET_CHARTABLE
};
// The settings read for a run with these parameters: false, with one line
// for the user that names the setting and quotes a bad value, for a value
// that is bad or asks what the printer's family cannot be sent.
bool ReadPrinterSettings(const std::vector<std::string>& args, const char* type, const char* form,
                         const char* table, PrinterSettings& out, std::string& error);

// The exit statuses of a file named on the command line that cannot be
// printed: it cannot be opened (missing, a directory, not readable, on no
// drive), or it is not a text file.
inline constexpr int kExitUsage = 64;
inline constexpr int kExitNotText = 65;
inline constexpr int kExitCannotOpen = 66;

// The file named on the command line, opened and text-checked as the
// dialogue will check it (read as the charset setting says): 0 when it can
// be printed, else its exit status with the line for the user in error.
int CheckCommandLineFile(const std::string& file, const DriveMap& drives,
                         const CharsetSetting& charset, std::string& error);

// What --help prints.
std::string UsageText();

// What --version prints: "quillet 1.0".
std::string VersionText();

}  // namespace quillet
