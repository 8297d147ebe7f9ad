// The printer mode menu: the bytes each choice sends in both printer
// families, the style it keeps, the printer-not-ready message, and the screen
// given back exactly (what it shows is in the whole-screen pictures).
#include "printing/mode_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// Something under the menu that must come back as it was.
void DrawSomething(Rig& rig) {
  // Each row has its own letter and attribute (row 1 is 'A' in 0x11, row 2 is 'B' in 0x12), so a
  // row given back in the wrong place or colour fails the comparison.
  for (int row = 1; row <= kScreenRows; ++row)
    WriteAt(*rig.platform, row, 1, static_cast<uint8_t>(0x10 + row),
            std::string(80, static_cast<char>('A' + row - 1)));
  MoveCursor(*rig.platform, 7, 3);
}

// The cursor is kept beside the cells because the two are read and compared separately.
struct Snapshot {
  ScreenGrid grid;
  CursorState cursor;
};

Snapshot Take(const Rig& rig) {
  return {Grid(*rig.platform), GetCursorState(*rig.platform)};
}

// Comparing with == inside EXPECT_TRUE keeps gtest from printing two whole grids on a mismatch;
// the screen dump is shown instead.
void ExpectRestored(const Rig& rig, const Snapshot& before) {
  EXPECT_TRUE(Grid(*rig.platform) == before.grid) << rig.ScreenDump();
  EXPECT_TRUE(GetCursorState(*rig.platform) == before.cursor);
}

struct ChoiceCase {
  bool toshiba;
  char choice;
  std::string bytes;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ChoiceCase.
// Without it a failing case would be shown as raw object bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << (c.toshiba ? "Toshiba " : "Epson ") << c.choice;
}

class ModeMenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The key pressed is also the value stored: '3' must end up in both the job and the working
// settings. The family has to be set before the menu runs, since it decides the bytes.
TEST_P(ModeMenuChoice, SendsResetAndStyleKeepsTheStyleAndRestoresTheScreen) {
  const ChoiceCase& c = GetParam();
  Rig rig;
  rig.ctx->ToshibaMode = c.toshiba;
  DrawSomething(rig);
  const Snapshot before = Take(rig);
  rig.backend.PushKey(static_cast<uint8_t>(c.choice));

  PrinterModeMenu(*rig.ctx);

  EXPECT_EQ(rig.Printed(), c.bytes);
  EXPECT_EQ(rig.ctx->CurrentJob.Style, c.choice);
  EXPECT_EQ(rig.ctx->WorkingSettings().Style, c.choice);
  // Closing with '0' is expected to take the same 500 ms, so sending a style adds no clock time.
  EXPECT_EQ(rig.backend.Clock(), 500);
  ExpectRestored(rig, before);
}

// Within a family all five sequences start alike (1B 40 or 1B 1A 49) and differ after that. Epson
// '2' and '5' end in a zero byte, so they need the explicit length 7; built from the bare literal,
// the string would stop at 6 bytes.
INSTANTIATE_TEST_SUITE_P(
    BothFamilies, ModeMenuChoice,
    ::testing::Values(ChoiceCase{false, '1', "\x1B\x40\x1B\x4D\x1B\x78\x01"},
                      ChoiceCase{false, '2', std::string("\x1B\x40\x1B\x4D\x1B\x78\x00", 7)},
                      ChoiceCase{false, '3', "\x1B\x40\x1B\x0F"},
                      ChoiceCase{false, '4', "\x1B\x40\x1B\x40\x1B\x78\x01"},
                      ChoiceCase{false, '5', std::string("\x1B\x40\x1B\x40\x1B\x78\x00", 7)},
                      ChoiceCase{true, '1', "\x1B\x1A\x49\x1B\x2A\x31\x1B\x45\x31\x30"},
                      ChoiceCase{true, '2', "\x1B\x1A\x49\x1B\x2A\x30\x1B\x45\x31\x30"},
                      ChoiceCase{true, '3', "\x1B\x1A\x49\x1B\x45\x31\x32\x1B\x5B"},
                      ChoiceCase{true, '4', "\x1B\x1A\x49\x1B\x2A\x32\x1B\x45\x31\x32"},
                      ChoiceCase{true, '5', "\x1B\x1A\x49\x1B\x2A\x30\x1B\x45\x31\x32"}));

struct Text {
  int row;
  int col;
  std::string text;
  uint8_t colour;
  uint8_t mono;
};

// The length comes from the text itself: "(Press any key)" at column 32 checks the 15 cells 32 to
// 46, each for its attribute too. The flag picks which of the two attributes is expected.
void ExpectText(const Rig& rig, const Text& t, bool colour) {
  EXPECT_EQ(rig.Row(t.row, t.col, static_cast<int>(t.text.size())), t.text) << t.text;
  for (int i = 0; i < static_cast<int>(t.text.size()); ++i)
    EXPECT_EQ(rig.AttrAt(t.row, t.col + i), colour ? t.colour : t.mono) << t.text << " " << i;
}

// Both styles start at '1', so a '3' found later must come from the menu. The snapshot is taken in
// the constructor, before the test body can open the menu.
class ModeMenuPrinterOff : public ::testing::Test {
 protected:
  ModeMenuPrinterOff() {
    rig.printer->states = {PrinterStates::Off};
    rig.ctx->CurrentJob.Style = '1';
    rig.ctx->WorkingSettings().Style = '1';
    DrawSomething(rig);
    before = Take(rig);
  }
  Rig rig;
  Snapshot before;
};

// With a single key queued, the run stops while the message is still up, so the screen can be
// read. The bytes and the style are expected although the printer reports Off: the message does
// not undo the choice.
TEST_F(ModeMenuPrinterOff, ShowsTheMessageAndSoundsAndKeepsTheStyle) {
  rig.backend.PushKey('3');
  rig.RunUntilKeyWait([&] { PrinterModeMenu(*rig.ctx); });  // at "(Press any key)"

  ExpectText(rig, {20, 26, "Printer not on, or not ready.", 0x2F, 0x0F}, true);
  ExpectText(rig, {21, 32, "(Press any key)", 0x2F, 0x0F}, true);
  ExpectText(rig, {18, 44, "3", 0x20, 0x0F}, true);
  ASSERT_EQ(rig.backend.Tones().size(), 2u);
  EXPECT_EQ(rig.backend.Tones()[0].hz, 600);
  // A record of 0 Hz is the sound going off, so the two records make one 600 Hz tone of 100 ms.
  EXPECT_EQ(rig.backend.Tones()[1].hz, 0);
  EXPECT_EQ(rig.backend.Tones()[1].atMs - rig.backend.Tones()[0].atMs, 100);
  EXPECT_EQ(rig.Printed(), "\x1B\x40\x1B\x0F");
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '3');
  EXPECT_EQ(rig.ctx->WorkingSettings().Style, '3');
}

TEST_F(ModeMenuPrinterOff, AKeyBlanksTheMessageAndAsksAgain) {
  rig.backend.PushKeys("3x");
  rig.RunUntilKeyWait([&] { PrinterModeMenu(*rig.ctx); });  // at the next choice

  // The blanked area is columns 22 to 54 on both rows; the longer text, 29 characters from column
  // 26, ends exactly at 54.
  for (int row = 20; row <= 21; ++row)
    for (int col = 22; col < 22 + 33; ++col)
      EXPECT_EQ(CellAt(*rig.platform, row, col), (Cell{' ', 0x2F})) << row << "," << col;
  ExpectText(rig, {18, 44, " ", 0x20, 0x0F}, true);
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '3');
}

// The keys choose style 3, dismiss the message and close the menu. The bytes must appear once, so
// closing neither sends again nor takes the style back.
TEST_F(ModeMenuPrinterOff, ZeroThenClosesWithTheStyleKept) {
  rig.backend.PushKeys("3x0");
  PrinterModeMenu(*rig.ctx);

  EXPECT_EQ(rig.Printed(), "\x1B\x40\x1B\x0F");
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '3');
  EXPECT_EQ(rig.ctx->WorkingSettings().Style, '3');
  ExpectRestored(rig, before);
}

// The two styles differ on purpose: copying one to the other would show up here.
TEST(ModeMenu, ZeroSendsAndStoresNothing) {
  Rig rig;
  rig.ctx->CurrentJob.Style = '2';
  rig.ctx->WorkingSettings().Style = '4';
  DrawSomething(rig);
  const Snapshot before = Take(rig);
  rig.backend.PushKey('0');

  PrinterModeMenu(*rig.ctx);

  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '2');
  EXPECT_EQ(rig.ctx->WorkingSettings().Style, '4');
  EXPECT_EQ(rig.backend.Clock(), 500);
  ExpectRestored(rig, before);
}

// No pending events at the end proves that the menu read and dropped each key before '0'. The
// style was never set here, so '0' is its starting value.
TEST(ModeMenu, EscOtherKeysAndExtendedKeysAreIgnored) {
  Rig rig;
  rig.backend.PushKey(27);
  rig.backend.PushKeys("9a\r6");
  rig.backend.PushExtended(49);  // its scan code reads as "1"
  rig.backend.PushKey('0');

  PrinterModeMenu(*rig.ctx);

  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '0');
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
}

TEST(ModeMenu, MonochromeMessageAndBlanking) {
  Rig rig(RigOptions{.color = false});
  rig.printer->states = {PrinterStates::Busy};
  rig.backend.PushKey('5');
  rig.RunUntilKeyWait([&] { PrinterModeMenu(*rig.ctx); });
  ExpectText(rig, {20, 26, "Printer not on, or not ready.", 0x2F, 0x0F}, false);
  ExpectText(rig, {21, 32, "(Press any key)", 0x2F, 0x0F}, false);

  // The first run stopped at the message, so the blanking needs a fresh rig with one more key, the
  // space that dismisses it.
  Rig again(RigOptions{.color = false});
  again.printer->states = {PrinterStates::Busy};
  again.backend.PushKeys("5 ");
  again.RunUntilKeyWait([&] { PrinterModeMenu(*again.ctx); });
  for (int col = 22; col < 22 + 33; ++col)
    EXPECT_EQ(CellAt(*again.platform, 20, col), (Cell{' ', 0x00})) << col;
}

}  // namespace
}  // namespace quillet
