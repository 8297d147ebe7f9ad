// The command line before the full-screen program starts: the usage text
// and the version (looked for before any terminal or setting check, so they
// work in a pipe), an option the program does not know, and the file to
// print, which is checked before the screen is taken.
#pragma once

#include <string>
#include <vector>

#include "platform/files/dos_names.h"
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
