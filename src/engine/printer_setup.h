// What the program sets on the printer besides the print styles: the length
// of a continuous form and the character table. Each setting has one parser
// (the text a user gives, to a value or a message quoting the bad value),
// which every program that takes the setting calls; and the bytes that
// bring the printer to the set-up at the start of a print run and after
// every reset (a reset brings back the printer's own form length and table).
#pragma once

#include <string>
#include <string_view>

#include "platform/printers/printer_family.h"

namespace quillet {

// The form length: unset (the printer's own, sheets of 66 lines), whole
// inches, or lines at 6 lines an inch.
struct FormLength {
  int inches = 0;  // 11 or 12, sent as ESC C 0 n
  int lines = 0;   // sent as ESC C n when inches is 0; 0 with inches 0: unset

  bool Set() const { return inches > 0 || lines > 0; }
  // The lines of the form at 6 an inch: 66 when unset.
  int Lines() const;
  bool operator==(const FormLength&) const = default;
};

// The lines a form holds at least: a numbered page's text line, the empty
// line, the footer and the 3 lines over the perforation.
constexpr int kFewestFormLines = 6;
constexpr int kMostFormLines = 127;
// A mashed sheet, its heading, two empty lines and 100 rows at 12 lines an
// inch, takes 8 7/12 inches: a form of 52 lines at 6 an inch. On one of 8.5
// inches its last row would stand at the next form's top.
constexpr int kMashedSheetLines = 52;

struct PrinterSetUp {
  FormLength form;
  bool pc437Table = false;  // the PC 437 graphics table, codes 128 to 159 and the USA set
  bool operator==(const PrinterSetUp&) const = default;
};

// The parsers: false, with a message for the user in error (without the
// setting's name, which the caller puts before it), for a bad value. An
// empty value is the default. Letters may be in either case.
// "epson9" (the default), "escp2" or "toshiba".
bool ParsePrinterType(std::string_view value, PrinterFamily& out, std::string& error);
// "11in", "12in", "8.5in" or a number of lines from 6 to 127.
bool ParseFormSetting(std::string_view value, FormLength& out, std::string& error);
// "pc437", or empty for the printer's own table.
bool ParseCharTableSetting(std::string_view value, bool& pc437, std::string& error);

// The set-up the family can be given: false, with a message, when a setting
// asks for a sequence the family's is not known for (the Toshiba family's
// form length and character table). name: the setting's name for the message.
bool SetUpFitsFamily(const PrinterSetUp& setUp, PrinterFamily family, std::string_view formName,
                     std::string_view tableName, std::string& error);

// The bytes of the set-up: the form length, then the character table;
// empty when neither is set.
std::string SetUpBytes(const PrinterSetUp& setUp);

// A mashed sheet fits the form.
bool FormHoldsMashedSheet(const FormLength& form);

}  // namespace quillet
