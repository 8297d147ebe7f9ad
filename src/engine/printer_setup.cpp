// The form length and character table settings: their parsers and their
// bytes in the ESC/P command set.
#include "engine/printer_setup.h"

#include <string>

#include "platform/os/setting_text.h"

namespace quillet {

namespace {

constexpr int kLinesPerInch = 6;
constexpr int kDefaultFormLines = 11 * kLinesPerInch;

std::string BadValue(std::string_view value, std::string_view want) {
  return "bad value " + QuotedSetting(value) + " (want " + std::string(want) + ")";
}

}  // namespace

int FormLength::Lines() const {
  if (inches > 0) return inches * kLinesPerInch;
  return lines > 0 ? lines : kDefaultFormLines;
}

bool ParsePrinterType(std::string_view value, PrinterFamily& out, std::string& error) {
  const std::string folded = AsciiLower(value);
  if (folded.empty() || folded == "epson9") {
    out = PrinterFamily::Epson;
  } else if (folded == "escp2") {
    out = PrinterFamily::Escp2;
  } else if (folded == "toshiba") {
    out = PrinterFamily::Toshiba;
  } else {
    error = BadValue(value, "epson9, escp2 or toshiba");
    return false;
  }
  return true;
}

bool ParseFormSetting(std::string_view value, FormLength& out, std::string& error) {
  const std::string folded = AsciiLower(value);
  constexpr std::string_view kWant = "11in, 12in, 8.5in or a number of lines from 6 to 127";
  if (folded.empty()) {
    out = {};
  } else if (folded == "11in" || folded == "12in") {
    out = {folded == "11in" ? 11 : 12, 0};
  } else if (folded == "8.5in") {
    out = {0, 17 * kLinesPerInch / 2};
  } else if (folded.size() <= 3 && folded.find_first_not_of("0123456789") == std::string::npos) {
    const int lines = std::stoi(folded);
    if (lines < kFewestFormLines || lines > kMostFormLines) {
      error = BadValue(value, kWant);
      return false;
    }
    out = {0, lines};
  } else {
    error = BadValue(value, kWant);
    return false;
  }
  return true;
}

bool ParseCharTableSetting(std::string_view value, bool& pc437, std::string& error) {
  const std::string folded = AsciiLower(value);
  if (folded.empty() || folded == "pc437") {
    pc437 = !folded.empty();
    return true;
  }
  error = BadValue(value, "pc437, or unset for the printer's own table");
  return false;
}

bool SetUpFitsFamily(const PrinterSetUp& setUp, PrinterFamily family, std::string_view formName,
                     std::string_view tableName, std::string& error) {
  if (family != PrinterFamily::Toshiba) return true;
  if (setUp.form.Set()) {
    error = std::string(formName) +
            ": the form length cannot be set on a Toshiba printer (its sequence is not known)";
    return false;
  }
  if (setUp.pc437Table) {
    error = std::string(tableName) +
            ": the character table cannot be set on a Toshiba printer (its sequence is not known)";
    return false;
  }
  return true;
}

std::string SetUpBytes(const PrinterSetUp& setUp) {
  std::string bytes;
  const FormLength& form = setUp.form;
  // ESC C 0 n: n inches; ESC C n: n lines at the line spacing in effect,
  // 1/6 inch at the start of a run and after a reset.
  if (form.inches > 0)
    bytes += {'\x1B', 'C', '\0', static_cast<char>(form.inches)};
  else if (form.lines > 0)
    bytes += {'\x1B', 'C', static_cast<char>(form.lines)};
  // ESC t 1: the PC 437 graphics table; ESC 6: codes 128 to 159 print;
  // ESC R 0: the USA set, so that # $ @ [ \ ] ^ ` { | } ~ stay themselves.
  if (setUp.pc437Table) bytes += {'\x1B', 't', '\x01', '\x1B', '6', '\x1B', 'R', '\0'};
  return bytes;
}

bool FormHoldsMashedSheet(const FormLength& form) {
  return form.Lines() >= kMashedSheetLines;
}

}  // namespace quillet
