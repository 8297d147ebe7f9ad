// Start-up: the switches, the display test and the order of its steps (the
// main screen's cells are in the whole-screen pictures).
#include "dialogue/startup.h"

#include <gtest/gtest.h>

#include "dialogue/command_line.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/printers/printer_family.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// One row of the switch table: the parameters and the display adapter go in, the rest is what
// ReadSwitches must leave behind. colour is the outcome, not the adapter: it is true on a colour
// adapter without the M switch. file has a default so that rows without a file can leave it out.
struct SwitchCase {
  std::vector<std::string> args;
  bool colourAdapter;
  bool toshiba, printerModes, colour;
  std::string message;  // what the console shows on row 1
  std::string file{};   // the file to print, taken out of the switches
};

// GoogleTest finds this by argument type and uses it to describe a failing row; without it the row
// would be shown as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << (c.colourAdapter ? "colour" : "mono");
  for (const auto& a : c.args) *os << " " << a;
}

// The fixture only carries the parameter type. Its tests are registered as Table/SwitchesTest, so
// the plain TEST further down can use the name SwitchesTest without mixing two fixtures in one
// suite.
class SwitchesTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesTest, ReadsFirstCharactersOfTwoParameters) {
  const SwitchCase& c = GetParam();
  Rig rig(RigOptions{.args = c.args, .color = c.colourAdapter});
  ReadSwitches(*rig.ctx);
  EXPECT_EQ(rig.ctx->ToshibaMode, c.toshiba);
  EXPECT_EQ(rig.ctx->PrinterModesEnabled, c.printerModes);
  EXPECT_EQ(rig.ctx->ColorDisplay, c.colour);
  EXPECT_EQ(rig.ctx->FileMask, "*.*");
  EXPECT_EQ(rig.ctx->StartFile, c.file);
  // The printer is told its family (a virtual printer reads the stream so).
  EXPECT_EQ(rig.printer->family, c.toshiba ? PrinterFamily::Toshiba : PrinterFamily::Epson);
  // One cell more than the message is read, so a longer message fails too. With no message that is
  // a single cell, which must be blank.
  EXPECT_EQ(rig.Row(1, 1, static_cast<int>(c.message.size()) + 1), c.message + " ");
  // A message is followed by a one-second pause; no message, no pause.
  EXPECT_EQ(rig.backend.Clock(), c.message.empty() ? 0 : 1000);
}

// The rows fix how switches are picked. Only the first character counts, so SM is S and leaves
// colour on. S beats T in either order. An unknown first parameter does not hide the second, as x
// and m show, but a third is not looked at, as a, b and s show. A file is taken out first: with
// myfile.txt, t and m, both switches still count. /s is taken as a file, while -t is neither file
// nor switch.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchesTest,
    testing::Values(
        SwitchCase{{}, true, false, true, true, ""}, SwitchCase{{}, false, false, true, false, ""},
        SwitchCase{{"t", "m"}, true, true, true, false, "Toshiba modes enabled."},
        SwitchCase{{"T", "S"}, true, false, false, true, "Printer modes disabled."},
        SwitchCase{{"S", "T"}, true, false, false, true, "Printer modes disabled."},
        SwitchCase{{"x", "m"}, true, false, true, false, ""},
        SwitchCase{{"x"}, true, false, true, true, ""},
        SwitchCase{{"x"}, false, false, true, false, ""},
        SwitchCase{{"/s"}, true, false, true, true, "", "/s"},
        SwitchCase{{"-t"}, true, false, true, true, ""},
        SwitchCase{{"a", "b", "s"}, true, false, true, true, ""},
        SwitchCase{{"SM"}, true, false, false, true, "Printer modes disabled."},
        SwitchCase{{"Mono", "toshiba"}, true, true, true, false, "Toshiba modes enabled."},
        // A file's name is no switch, and the two switches are
        // looked for among the other parameters.
        SwitchCase{{"secret.txt"}, true, false, true, true, "", "secret.txt"},
        SwitchCase{{"myfile.txt", "t", "m"},
                   true,
                   true,
                   true,
                   false,
                   "Toshiba modes enabled.",
                   "myfile.txt"},
        SwitchCase{
            {"s", "docs/mono"}, true, false, false, true, "Printer modes disabled.", "docs/mono"}));

// QUILLET_PRINTER_TYPE=toshiba does what the T switch does (not with S);
// escp2 is told to the printer; a form too short for mashing says so.
TEST(SwitchesTest, PrinterTypeAndFormSettings) {
  // type and form are what the settings ask for; toshiba and told are what comes of them. The two
  // can differ: a Toshiba type with S ends with the printer told Epson.
  struct Case {
    std::vector<std::string> args;
    PrinterFamily type;
    FormLength form;
    bool toshiba;
    PrinterFamily told;
    std::string message;
  };
  for (const Case& c : {
           Case{{},
                PrinterFamily::Toshiba,
                {},
                true,
                PrinterFamily::Toshiba,
                "Toshiba modes enabled."},
           Case{{"s"},
                PrinterFamily::Toshiba,
                {},
                false,
                PrinterFamily::Epson,
                "Printer modes disabled."},
           Case{{}, PrinterFamily::Escp2, {}, false, PrinterFamily::Escp2, ""},
           Case{{},
                PrinterFamily::Epson,
                {0, 40},
                false,
                PrinterFamily::Epson,
                "No mashed text: a mashed sheet needs a form of 52 lines."},
           Case{{}, PrinterFamily::Epson, {12, 0}, false, PrinterFamily::Epson, ""},
       }) {
    Rig rig(RigOptions{.args = c.args});
    // Type and form must be in the context before ReadSwitches runs, because it weighs them
    // against the switches and picks the message from them.
    rig.ctx->PrinterType = c.type;
    rig.ctx->SetUp.form = c.form;
    ReadSwitches(*rig.ctx);
    EXPECT_EQ(rig.ctx->ToshibaMode, c.toshiba) << c.message;
    EXPECT_EQ(rig.printer->family, c.told) << c.message;
    const std::string shown = rig.Row(1, 1, 80);
    // The blank after the message shows that nothing follows it, and for an empty message that the
    // row starts blank. A form of 40 lines falls short of the 52 a mashed sheet needs and is
    // reported; the form {12, 0} is not.
    EXPECT_EQ(shown.substr(0, c.message.size() + 1), c.message + " ");
  }
}

TEST(StartUpSettings, ReadPrinterSettingsNamesTheBadSetting) {
  // The three pointers are the texts of the type, form and character table settings, with nullptr
  // for one that is not set. error is compared whole, so a change of wording in
  // ReadPrinterSettings must be made here as well.
  struct Case {
    std::vector<std::string> args;
    const char *type, *form, *table;
    bool ok;
    std::string error;
  };
  // A Toshiba printer refuses a form length or a character table whether it was chosen by the t
  // switch or by the type setting; one row covers each way.
  for (const Case& c : {
           Case{{}, nullptr, nullptr, nullptr, true, ""},
           Case{{}, "escp2", "12in", "pc437", true, ""},
           Case{{},
                "daisy",
                nullptr,
                nullptr,
                false,
                "QUILLET_PRINTER_TYPE: bad value \"daisy\" (want epson9, escp2 or toshiba)"},
           Case{{},
                nullptr,
                "3in",
                nullptr,
                false,
                "QUILLET_FORM: bad value \"3in\" (want 11in, 12in, 8.5in or a number of lines "
                "from 6 to 127)"},
           Case{{},
                nullptr,
                nullptr,
                "latin1",
                false,
                "QUILLET_CHARTABLE: bad value \"latin1\" (want pc437, or unset for the "
                "printer's own table)"},
           Case{{"t"},
                nullptr,
                "12in",
                nullptr,
                false,
                "QUILLET_FORM: the form length cannot be set on a Toshiba printer (its sequence "
                "is not known)"},
           Case{{},
                "toshiba",
                nullptr,
                "pc437",
                false,
                "QUILLET_CHARTABLE: the character table cannot be set on a Toshiba printer (its "
                "sequence is not known)"},
           // With S the Toshiba sequences are off: an Epson form length goes.
           Case{{"t", "s"}, "toshiba", "72", nullptr, true, ""},
       }) {
    // Both are made afresh for each row, so a row that succeeds must leave error empty and cannot
    // pass or fail on what the row before it left.
    PrinterSettings read;
    std::string error;
    EXPECT_EQ(ReadPrinterSettings(c.args, c.type, c.form, c.table, read, error), c.ok) << c.error;
    EXPECT_EQ(error, c.error);
  }
  PrinterSettings read;
  std::string error;
  // The type is accepted in capitals too. 8.5in is not a whole number of inches, so it is kept as
  // lines: 8.5 times 6 lines an inch is 51. The true is the pc437 table being asked for.
  ASSERT_TRUE(ReadPrinterSettings({}, "ESCP2", "8.5in", "pc437", read, error));
  EXPECT_EQ(read.type, PrinterFamily::Escp2);
  EXPECT_EQ(read.setUp, (PrinterSetUp{FormLength{0, 51}, true}));
}

TEST(StartUpTest, TitleThenMainScreenAndTypedKeysDropped) {
  Rig rig;
  // The keys are queued before StartUp runs, so they are already waiting while the title shows,
  // and none may reach the first prompt.
  rig.backend.PushKeys("xyz");  // typed during the title
  StartUp(*rig.ctx);
  EXPECT_FALSE(KeyWaiting(*rig.platform));
  // These two cells are the top left and bottom right corners of the main screen's double-line
  // frame in code page 437.
  EXPECT_EQ(rig.Row(5, 4, 1), "\xC9");
  EXPECT_EQ(rig.Row(19, 77, 1), "\xBC");
  EXPECT_EQ(rig.Row(13, 6, 5), "File:");
  EXPECT_TRUE(GetCursorState(*rig.platform).hidden);
  // Slot 1 holds the screen as the program found it.
  ASSERT_TRUE(RestoreScreen(*rig.platform, 1));
  // A fresh rig starts with a blank screen, which a default ScreenGrid equals, so the save must
  // come before the title is drawn. The restore overwrites the main screen, which is why the
  // checks of it stand above.
  EXPECT_EQ(Grid(*rig.platform), ScreenGrid{});
}

}  // namespace
}  // namespace quillet
