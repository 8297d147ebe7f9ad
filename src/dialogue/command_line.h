// The two requests a user can make without starting the full-screen
// program: the usage text and the version. They are looked for before any
// terminal or setting check, so they work in a pipe.
#pragma once

#include <string>
#include <vector>

namespace quillet {

enum class CommandLineRequest { Run, Help, Version };

// "--help" or "-h" anywhere asks for the usage text, "--version" for the
// version; the first of them wins. Every other parameter is left to the
// switches, which look only at a parameter's first letter (and pass over one
// that starts with "-").
CommandLineRequest ReadCommandLineRequest(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

// What --version prints: "quillet 1.0".
std::string VersionText();

}  // namespace quillet
