// Start-up: the switches, the display test and the main screen's cells.
#include "dialogue/startup.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

struct SwitchCase {
  std::vector<std::string> args;
  bool colourAdapter;
  bool toshiba, printerModes, colour;
  std::string message;  // what the console shows on row 1
};

class SwitchesTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesTest, ReadsFirstCharactersOfTwoParameters) {
  const SwitchCase& c = GetParam();
  Rig rig(RigOptions{.args = c.args, .color = c.colourAdapter});
  ReadSwitches(*rig.ctx);
  EXPECT_EQ(rig.ctx->ToshibaMode, c.toshiba);
  EXPECT_EQ(rig.ctx->PrinterModesEnabled, c.printerModes);
  EXPECT_EQ(rig.ctx->ColorDisplay, c.colour);
  EXPECT_EQ(rig.ctx->FileMask, "*.*");
  EXPECT_EQ(rig.Row(1, 1, static_cast<int>(c.message.size()) + 1), c.message + " ");
  // A message is followed by a one-second pause; no message, no pause.
  EXPECT_EQ(rig.backend.Clock(), c.message.empty() ? 0 : 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchesTest,
    testing::Values(SwitchCase{{}, true, false, true, true, ""},
                    SwitchCase{{}, false, false, true, false, ""},
                    SwitchCase{{"t", "m"}, true, true, true, false, "Toshiba modes enabled."},
                    SwitchCase{{"T", "S"}, true, false, false, true, "Printer modes disabled."},
                    SwitchCase{{"S", "T"}, true, false, false, true, "Printer modes disabled."},
                    SwitchCase{{"x", "m"}, true, false, true, false, ""},
                    SwitchCase{{"x"}, true, false, true, true, ""},
                    SwitchCase{{"x"}, false, false, true, false, ""},
                    SwitchCase{{"/s"}, true, false, true, true, ""},
                    SwitchCase{{"-t"}, true, false, true, true, ""},
                    SwitchCase{{"a", "b", "s"}, true, false, true, true, ""},
                    SwitchCase{{"SM"}, true, false, false, true, "Printer modes disabled."},
                    SwitchCase{
                        {"Mono", "toshiba"}, true, true, true, false, "Toshiba modes enabled."}));

TEST(MainScreenTest, LabelledPlacesInColourAndMonochrome) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Rig rig(RigOptions{.color = colour});
    DrawMainScreen(*rig.ctx);
    const uint8_t frame = colour ? 0x1F : 0x0F, value = colour ? 0x1E : 0x0F;
    for (int row : {7, 12, 14, 17}) {
      std::string line = "\xC7" + std::string(72, '\xC4') + "\xB6";
      if (row == 14) line[44] = '\xC2';  // the divider of the prompt area
      if (row == 17) line[44] = '\xC1';
      EXPECT_EQ(rig.Row(row, 4, 74), line);
      EXPECT_EQ(rig.AttrAt(row, 4), frame);
      EXPECT_EQ(rig.AttrAt(row, 77), frame);
    }
    EXPECT_EQ(rig.Row(14, 48, 1), "\xC2");
    EXPECT_EQ(rig.Row(15, 48, 1), "\xB3");
    EXPECT_EQ(rig.Row(16, 48, 1), "\xB3");
    EXPECT_EQ(rig.Row(17, 48, 1), "\xC1");
    EXPECT_EQ(rig.Row(18, 5, 72),
              " F1-Print   F4-stack file   SpaceBar-Back up   S-set printer   Esc-Exit ");
    EXPECT_EQ(rig.AttrAt(18, 6), colour ? 0x74 : 0x70);   // "F1"
    EXPECT_EQ(rig.AttrAt(18, 8), 0x70);                   // "-Print"
    EXPECT_EQ(rig.AttrAt(18, 68), colour ? 0x74 : 0x70);  // "Esc"
    EXPECT_EQ(rig.AttrAt(18, 76), 0x70);
    EXPECT_EQ(rig.Row(13, 6, 5), "File:");
    EXPECT_EQ(rig.Row(15, 6, 9), "Tab size:");
    EXPECT_EQ(rig.Row(15, 26, 9), "Pad size:");
    EXPECT_EQ(rig.Row(16, 6, 10), "Mash text:");
    EXPECT_EQ(rig.Row(16, 26, 13), "Page numbers:");
    EXPECT_EQ(rig.AttrAt(16, 26), frame);
    EXPECT_EQ(rig.Row(15, 16, 1), "8");
    EXPECT_EQ(rig.Row(15, 36, 1), "0");
    EXPECT_EQ(rig.Row(16, 17, 3), "No ");
    EXPECT_EQ(rig.AttrAt(15, 16), value);
    EXPECT_EQ(rig.AttrAt(16, 19), value);
    // The heading names the program on row 6, inside the frame.
    EXPECT_NE(rig.Row(6, 5, 72).find("Quillet!"), std::string::npos);
  }
}

TEST(StartUpTest, TitleThenMainScreenAndTypedKeysDropped) {
  Rig rig;
  rig.backend.PushKeys("xyz");  // typed during the title
  StartUp(*rig.ctx);
  EXPECT_FALSE(KeyWaiting(*rig.platform));
  EXPECT_EQ(rig.Row(5, 4, 1), "\xC9");
  EXPECT_EQ(rig.Row(19, 77, 1), "\xBC");
  EXPECT_EQ(rig.Row(13, 6, 5), "File:");
  EXPECT_TRUE(GetCursorState(*rig.platform).hidden);
  // Slot 1 holds the screen as the program found it.
  ASSERT_TRUE(rig.platform->screen.slots[1].has_value());
  EXPECT_EQ(rig.platform->screen.slots[1]->grid, ScreenGrid{});
}

}  // namespace
}  // namespace quillet
