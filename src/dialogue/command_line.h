// The two requests a user can make without starting the full-screen
// program: the usage text and the version. They are looked for before any
// terminal or setting check, so they work in a pipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/printer_setup.h"
#include "platform/printers/printer_family.h"

namespace quillet {

enum class CommandLineRequest { Run, Help, Version };

// "--help" or "-h" anywhere asks for the usage text, "--version" for the
// version; the first of them wins. Every other parameter is left to the
// switches, which look only at a parameter's first letter (and pass over one
// that starts with "-").
CommandLineRequest ReadCommandLineRequest(const std::vector<std::string>& args);

// The switches the first characters of parameters 1 and 2 give: S turns
// printer modes off (and keeps Toshiba off), T picks Toshiba, M monochrome.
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

// What --help prints.
std::string UsageText();

// What --version prints: "quillet 1.0".
std::string VersionText();

}  // namespace quillet
