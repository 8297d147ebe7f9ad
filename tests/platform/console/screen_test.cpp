// The text screen: direct writes and where WriteNext goes on, boxes and the
// growing box, the screen copies and their limit, the cursor and the console.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;

// One box style with the characters its frame must show; the four corners sit in one string and
// are picked out by index.
struct BoxCase {
  int style;
  std::string corners;  // top-left, top-right, bottom-left, bottom-right
  uint8_t horizontal, vertical;
};

// Each style is drawn on a screen full of dots, so a cell that the frame missed, or one it wrongly
// touched, shows up at once. The last case passes a character as the style and expects the whole
// frame in that character.
TEST(Box, EachStyleDrawsItsCharactersInTheColourPair) {
  const BoxCase cases[] = {
      {0, "    ", ' ', ' '},
      {1, "\xDA\xBF\xC0\xD9", 0xC4, 0xB3},
      {2, "\xC9\xBB\xC8\xBC", 0xCD, 0xBA},
      {3, "\xD6\xB7\xD3\xBD", 0xC4, 0xBA},
      {4, "\xD5\xB8\xD4\xBE", 0xCD, 0xB3},
      {'*', "****", '*', '*'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Rig rig;
    Platform& p = *rig.platform;
    FillBlock(p, 1, 1, 25, 80, 0x07, '.');
    Box(p, 10, 3, 20, 8, 14, 1, c.style);  // column first
    // The cast matters where char is signed: 0xDA would turn negative and never equal the unsigned
    // cell value.
    EXPECT_EQ(CellAt(p, 3, 10).ch, static_cast<uint8_t>(c.corners[0]));
    EXPECT_EQ(CellAt(p, 3, 20).ch, static_cast<uint8_t>(c.corners[1]));
    EXPECT_EQ(CellAt(p, 8, 10).ch, static_cast<uint8_t>(c.corners[2]));
    EXPECT_EQ(CellAt(p, 8, 20).ch, static_cast<uint8_t>(c.corners[3]));
    // Columns 11 to 19, the nine cells between the corners at 10 and 20.
    EXPECT_EQ(RowText(p, 3, 11, 9), std::string(9, static_cast<char>(c.horizontal)));
    EXPECT_EQ(RowText(p, 8, 11, 9), std::string(9, static_cast<char>(c.horizontal)));
    for (int r = 4; r <= 7; ++r) {
      EXPECT_EQ(CellAt(p, r, 10).ch, c.vertical);
      EXPECT_EQ(CellAt(p, r, 20).ch, c.vertical);
    }
    EXPECT_EQ(CellAt(p, 5, 15).ch, '.');  // Box leaves the inside alone
    // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
    EXPECT_EQ(CellAt(p, 3, 10).attr, 0x1E);
    EXPECT_EQ(CellAt(p, 9, 10).ch, '.');
    EXPECT_EQ(CellAt(p, 3, 21).ch, '.');
  }
}

TEST(Box, FramedBoxBlanksTheInside) {
  Rig rig;
  Platform& p = *rig.platform;
  FillBlock(p, 1, 1, 25, 80, 0x07, '.');
  FramedBox(p, 36, 9, 44, 11, 0, 7, 2);
  // The eleven cells start one column left of the box and end one right of it: a dot, the side at
  // 36, seven blanks, the side at 44, a dot.
  EXPECT_EQ(RowText(p, 10, 35, 11), ".\xBA       \xBA.");
  EXPECT_EQ(CellAt(p, 10, 40).attr, 0x70);
}

TEST(GrowBox, EndsAsTheFramedBoxAndTouchesNothingOutside) {
  Rig grown, framed;
  // Both screens start with the same dots, so a growing picture that strayed outside the final
  // frame would leave a difference for the grid comparison to find.
  for (Rig* r : {&grown, &framed}) FillBlock(*r->platform, 1, 1, 25, 80, 0x07, '.');
  GrowBox(*grown.platform, 4, 5, 77, 19, 15, 1, 2);
  FramedBox(*framed.platform, 4, 5, 77, 19, 15, 1, 2);
  EXPECT_EQ(Grid(*grown.platform), Grid(*framed.platform));
  EXPECT_GT(grown.backend.PresentCount(), 0);  // each picture is shown
}

TEST(GrowBox, GrowsOneRowAndOneOrTwoColumnsPerSideEachStep) {
  struct Case {
    int col1, row1, col2, row2;
    int64_t steps;  // pictures before the full box, 10 ms each
  };
  // The steps follow from what is left beyond the first 4 columns: 74 wide leaves 70, or 35 per
  // side. An odd rest rounds up: 31 wide leaves 27, which takes 14 steps.
  const Case cases[] = {
      {4, 5, 77, 19, 35},    // 74 wide: 1 column per side, 35 steps from 4 columns
      {31, 6, 46, 15, 3},    // 16 wide, 10 high: 2 columns per side, 3 steps
      {31, 6, 50, 15, 8},    // 20 wide, 10 high: 1 column per side, 8 steps
      {10, 10, 12, 11, 0},   // smaller than 4 by 4: drawn at once
      {10, 10, 40, 12, 14},  // 3 rows high: full height from the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col1);
    Rig rig;
    GrowBox(*rig.platform, c.col1, c.row1, c.col2, c.row2, 15, 1, 1);
    // The rig is new for each case, so its virtual clock starts at 0 and holds only the pauses of
    // this one box, 350 ms for the first.
    EXPECT_EQ(rig.backend.Clock(), c.steps * 10);
  }
}

TEST(WriteCentred, StartsAtTheHalfOfWhatIsLeft) {
  struct Case {
    int left, right;
    std::string text;
    int startCol;
  };
  // The left edge is added to half the free width: for 11 to 70 and two letters, 58 / 2 = 29 and
  // 11 + 29 = 40. A text as wide as its field starts at the left edge itself.
  const Case cases[] = {
      {1, 80, "Quillet!", 37},  // floor((80 - 8) / 2) + 1
      {1, 80, "abc", 39},       // floor(77 / 2) + 1
      {49, 76, std::string(28, 'x'), 49},
      {11, 70, "ab", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Rig rig;
    WriteCentred(*rig.platform, 9, c.left, c.right, 0x1A, c.text);
    EXPECT_EQ(rig.Row(9, c.startCol, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(rig.Row(9, c.startCol - 1, 1), " ");
    EXPECT_EQ(rig.AttrAt(9, c.startCol), 0x1A);
  }
}

TEST(WriteAt, WrapsToTheNextRowAndWriteNextGoesOn) {
  Rig rig;
  Platform& p = *rig.platform;
  WriteAt(p, 3, 78, 0x1E, "abcd");
  EXPECT_EQ(rig.Row(3, 78, 3), "abc");
  EXPECT_EQ(rig.Row(4, 1, 1), "d");
  // The write position is now row 4, column 2, just after the wrapped "d".
  WriteNext(p, 0x1F, "ef");
  EXPECT_EQ(rig.Row(4, 1, 3), "def");
  EXPECT_EQ(rig.AttrAt(4, 2), 0x1F);
  WriteCentred(p, 6, 1, 80, 0x07, "ab");  // columns 40 and 41
  WriteNext(p, 0x07, "c");
  EXPECT_EQ(rig.Row(6, 40, 3), "abc");
  FillBlock(p, 8, 10, 2, 3, 0x70, '#');  // rows 8-9, columns 10-12
  // After a block the next write follows its last cell, here row 9, column 13.
  WriteNext(p, 0x07, "z");
  EXPECT_EQ(rig.Row(9, 10, 4), "###z");
  EXPECT_EQ(GetCursorState(p).col, 1);  // direct writes leave the cursor alone
  EXPECT_EQ(GetCursorState(p).row, 1);
}

TEST(WriteAt, StopsAtTheLastCellOfTheScreen) {
  Rig rig;
  Platform& p = *rig.platform;
  WriteAt(p, 25, 79, 0x07, "abcd");
  EXPECT_EQ(rig.Row(25, 79, 2), "ab");
  // The letters that do not fit are dropped; they do not wrap round to the top row.
  EXPECT_EQ(rig.Row(1, 1, 2), "  ");
  FillBlock(p, 24, 79, 5, 5, 0x07, '#');  // clipped to the screen
  EXPECT_EQ(rig.Row(25, 78, 3), " ##");
}

TEST(ScreenCopies, PutBackCellsCursorAndShape) {
  Rig rig;
  Platform& p = *rig.platform;
  WriteAt(p, 1, 1, 0x1E, "before");
  // MoveCursor takes the column first, while WriteAt takes the row first.
  MoveCursor(p, 12, 13);
  SetCursor(p, 0x2000);
  // Slot 10 is the highest that is accepted. Cells, cursor place and cursor shape are all changed
  // after the save, so each check below can pass only through the restore.
  ASSERT_TRUE(SaveScreen(p, 10));
  WriteAt(p, 1, 1, 0x07, "after!");
  MoveCursor(p, 1, 1);
  SetCursor(p, 0);
  ASSERT_TRUE(RestoreScreen(p, 10));
  EXPECT_EQ(rig.Row(1, 1, 6), "before");
  EXPECT_EQ(rig.AttrAt(1, 1), 0x1E);
  CursorState c = GetCursorState(p);
  EXPECT_EQ(c.col, 12);
  EXPECT_EQ(c.row, 13);
  EXPECT_TRUE(c.hidden);
}

TEST(ScreenCopies, SlotsBeyondTenFailOnTheConsole) {
  Rig rig;
  Platform& p = *rig.platform;
  // The refusal is written at the console cursor, so parking it at row 20 fixes where the message
  // appears.
  MoveCursor(p, 1, 20);
  EXPECT_FALSE(SaveScreen(p, 11));
  EXPECT_EQ(rig.Row(20, 1, 20), "Max screens exceeded");
  EXPECT_FALSE(SaveScreen(p, 0));
  EXPECT_FALSE(RestoreScreen(p, 11));
  EXPECT_FALSE(RestoreScreen(p, 2));  // never saved
}

TEST(Cursor, HiddenAndShownWithTheNormalShape) {
  Rig rig;
  Platform& p = *rig.platform;
  SetCursor(p, 0x2000);
  EXPECT_TRUE(GetCursorState(p).hidden);
  SetCursor(p, 0);
  EXPECT_FALSE(GetCursorState(p).hidden);
  EXPECT_EQ(GetCursorState(p).shape, 0x0607);
  // A column out of range is refused, not clamped to 80: the cursor stays in column 1.
  MoveCursor(p, 81, 3);  // off the screen: not moved
  EXPECT_EQ(GetCursorState(p).col, 1);
}

TEST(Console, WritesAtTheCursorInTheTextColours) {
  Rig rig;
  Platform& p = *rig.platform;
  SetTextColor(p, 14);
  SetTextBackground(p, 1);
  WriteAtXY(p, 78, 2, "abcd");  // wraps at column 80
  EXPECT_EQ(rig.Row(2, 78, 3), "abc");
  EXPECT_EQ(rig.Row(3, 1, 1), "d");
  EXPECT_EQ(rig.AttrAt(3, 1), 0x1E);
  EXPECT_EQ(GetCursorState(p).col, 2);
  EXPECT_EQ(GetCursorState(p).row, 3);

  // The backspace moves left without erasing, so "c" replaces "b" in column 11. The carriage
  // return puts "X" in column 1, and the line feed goes down but keeps column 2, where "Y" lands.
  WriteAtXY(p, 10, 5, "ab\bc\rX\nY");
  EXPECT_EQ(rig.Row(5, 1, 12), "X        ac ");
  EXPECT_EQ(rig.Row(6, 1, 3), " Y ");
  EXPECT_EQ(GetCursorState(p).col, 3);

  WriteAtXY(p, 1, 26, "no");  // off the screen: nothing, and the cursor stays
  WriteAtXY(p, 0, 1, "no");
  EXPECT_EQ(GetCursorState(p).row, 6);
  EXPECT_EQ(rig.Row(1, 1, 2), "  ");

  MoveCursor(p, 1, 5);
  WriteConsole(p, "\b\b");  // not past column 1
  EXPECT_EQ(GetCursorState(p).col, 1);
}

TEST(Console, ScrollsTheWholeScreenAtTheBottom) {
  Rig rig;
  Platform& p = *rig.platform;
  WriteAt(p, 1, 1, 0x07, "top");
  WriteAt(p, 25, 1, 0x07, "bottom");
  SetTextColor(p, 15);
  SetTextBackground(p, 4);
  MoveCursor(p, 7, 25);
  // The "!" lands in column 7, right after "bottom"; the line end on row 25 then moves everything
  // up a row and "top" is lost.
  WriteConsoleLine(p, "!");
  EXPECT_EQ(rig.Row(1, 1, 3), "   ");
  EXPECT_EQ(rig.Row(24, 1, 7), "bottom!");
  EXPECT_EQ(rig.Row(25, 1, 3), "   ");
  // The row that scrolls in takes the current text colours, 4 * 16 + 15 = 0x4F, not those of the
  // rows above.
  EXPECT_EQ(rig.AttrAt(25, 1), 0x4F);
  EXPECT_EQ(GetCursorState(p).row, 25);
  EXPECT_EQ(GetCursorState(p).col, 1);
}

TEST(Console, ColoursKeepBlinkAndNormalResets) {
  Rig rig;
  Platform& p = *rig.platform;
  SetTextBackground(p, 1);
  // Adding 128 to the colour sets the blink bit: 0x80 + 0x10 + 0x0E = 0x9E. The next colour comes
  // without it, so blink goes off while background 1 stays.
  SetTextColor(p, 14 + 128);
  EXPECT_EQ(State(p).screen.textAttr, 0x9E);
  SetTextColor(p, 10);
  EXPECT_EQ(State(p).screen.textAttr, 0x1A);
  SetTextBackground(p, 4);
  EXPECT_EQ(State(p).screen.textAttr, 0x4A);
  NormalAttribute(p);
  EXPECT_EQ(State(p).screen.textAttr, 0x07);
}

}  // namespace
}  // namespace quillet
