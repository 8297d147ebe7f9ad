// The printer settings' parsers, the bytes of the set-up they give, and the
// settings the Toshiba family cannot be given.
#include "engine/printer_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

// Each parser returns whether it took the value, writes the result through its second argument
// and, on a refusal, a message quoting the value through its third.
TEST(PrinterSettings, ParsersTakeTheirValuesAndQuoteABadOne) {
  struct FormCase {
    const char* value;
    bool ok;
    FormLength form;
    int lines;
  };
  // FormLength holds whole inches, then lines. Lines() counts six to the inch, so 12in gives 12 *
  // 6 = 72, while 8.5in is no whole number of inches and is kept as 8.5 * 6 = 51 lines. An empty
  // value leaves both fields zero and still counts as 66.
  for (const FormCase& c : {
           FormCase{"", true, {}, 66},
           FormCase{"11in", true, {11, 0}, 66},
           FormCase{"12IN", true, {12, 0}, 72},
           FormCase{"8.5in", true, {0, 51}, 51},
           FormCase{"72", true, {0, 72}, 72},
           FormCase{"6", true, {0, 6}, 6},
           FormCase{"127", true, {0, 127}, 127},
           FormCase{"5", false, {}, 0},
           FormCase{"128", false, {}, 0},
           FormCase{"0", false, {}, 0},
           FormCase{"13in", false, {}, 0},
           FormCase{"-66", false, {}, 0},
           FormCase{"66 ", false, {}, 0},
           FormCase{"99999999999999999999", false, {}, 0},
       }) {
    // No row expects 7 and 7, so a parser that took a value without writing the form would be
    // caught.
    FormLength form{7, 7};
    std::string error;
    EXPECT_EQ(ParseFormSetting(c.value, form, error), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(form, c.form) << c.value;
      EXPECT_EQ(form.Lines(), c.lines) << c.value;
    } else {
      EXPECT_EQ(error, "bad value \"" + std::string(c.value) +
                           "\" (want 11in, 12in, 8.5in or a number of lines from 6 to 127)");
    }
  }
  struct TypeCase {
    const char* value;
    bool ok;
    PrinterFamily type;
  };
  // Letter case does not matter, but the whole word must match: epson without its 9 is refused, as
  // is escp2 with a newline after it.
  for (const TypeCase& c : {
           TypeCase{"", true, PrinterFamily::Epson},
           TypeCase{"epson9", true, PrinterFamily::Epson},
           TypeCase{"ESCP2", true, PrinterFamily::Escp2},
           TypeCase{"toshiba", true, PrinterFamily::Toshiba},
           TypeCase{"epson", false, PrinterFamily::Epson},
           TypeCase{"escp2\n", false, PrinterFamily::Epson},
       }) {
    PrinterFamily type = PrinterFamily::Epson;
    std::string error;
    EXPECT_EQ(ParsePrinterType(c.value, type, error), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(type, c.type) << c.value;
    } else {
      EXPECT_TRUE(error.starts_with("bad value \"")) << error;
    }
  }
  // A control character in a bad value never reaches the terminal.
  PrinterFamily type;
  std::string error;
  EXPECT_FALSE(ParsePrinterType("x\x1B[2J", type, error));
  // Just the escape byte turns into a question mark; the [2J after it is printable and stays.
  EXPECT_EQ(error, "bad value \"x?[2J\" (want epson9, escp2 or toshiba)");
  bool pc437 = false;
  EXPECT_TRUE(ParseCharTableSetting("PC437", pc437, error));
  EXPECT_TRUE(pc437);
  // pc437 is true from the step before, so this shows that an empty value writes false rather than
  // leaving it alone.
  EXPECT_TRUE(ParseCharTableSetting("", pc437, error));
  EXPECT_FALSE(pc437);
  EXPECT_FALSE(ParseCharTableSetting("cp437", pc437, error));
  EXPECT_EQ(error, "bad value \"cp437\" (want pc437, or unset for the printer's own table)");
}

TEST(PrinterSettings, SetUpBytes) {
  struct Case {
    PrinterSetUp setUp;
    std::string bytes;
  };
  // The literals are split after \x1B because C and 6 are hex digits and would be read as part of
  // the escape. Strings with a zero byte are given a length, or std::string would stop there: ESC
  // C 0 11 is 4 bytes. A form in lines is one byte after ESC C, so 51 is 0x33, the character 3.
  for (const Case& c : {
           Case{{}, ""},
           Case{{FormLength{11, 0}, false},
                std::string("\x1B"
                            "C\0\x0B",
                            4)},
           Case{{FormLength{12, 0}, false},
                std::string("\x1B"
                            "C\0\x0C",
                            4)},
           Case{{FormLength{0, 51}, false},
                "\x1B"
                "C3"},
           Case{{FormLength{}, true},
                std::string("\x1B"
                            "t\x01\x1B"
                            "6\x1B"
                            "R\0",
                            8)},
           Case{{FormLength{0, 127}, true},
                std::string("\x1B"
                            "C\x7F\x1B"
                            "t\x01\x1B"
                            "6\x1B"
                            "R\0",
                            11)},
       })
    EXPECT_EQ(SetUpBytes(c.setUp), c.bytes);
}

// The two names passed in are what a message opens with, one for the form and one for the table.
// An empty set-up asks for nothing and so is accepted.
TEST(PrinterSettings, AToshibaPrinterTakesNeitherFormNorTable) {
  std::string error;
  EXPECT_TRUE(SetUpFitsFamily({FormLength{12, 0}, true}, PrinterFamily::Escp2, "F", "T", error));
  EXPECT_TRUE(SetUpFitsFamily({}, PrinterFamily::Toshiba, "F", "T", error));
  EXPECT_FALSE(
      SetUpFitsFamily({FormLength{12, 0}, false}, PrinterFamily::Toshiba, "--form", "T", error));
  EXPECT_EQ(error,
            "--form: the form length cannot be set on a Toshiba printer (its sequence is not "
            "known)");
  EXPECT_FALSE(SetUpFitsFamily({FormLength{}, true}, PrinterFamily::Toshiba, "F", "TABLE", error));
  EXPECT_TRUE(error.starts_with("TABLE: the character table cannot be set on a Toshiba printer"));
}

// An unset form passes because it counts as 66 lines, as 11 inches does.
TEST(PrinterSettings, AMashedSheetNeedsAFormOf52Lines) {
  EXPECT_TRUE(FormHoldsMashedSheet({}));
  EXPECT_TRUE(FormHoldsMashedSheet({0, 52}));
  EXPECT_FALSE(FormHoldsMashedSheet({0, 51}));
  EXPECT_TRUE(FormHoldsMashedSheet({11, 0}));
}

}  // namespace
}  // namespace quillet
