// The title box: both chase phases in colour and monochrome, and what the
// title leaves behind.
#include "screens/title_box.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

struct Look {
  uint8_t ch, attr;
};

// Reads back one screen cell, reduced to what the checks compare.
Look At(Rig& rig, int row, int col) {
  const Cell c = CellAt(*rig.platform, row, col);
  return {c.ch, c.attr};
}

TEST(ChaseFrameTest, PhasesInColour) {
  Rig rig;
  DrawChaseFrame(*rig.ctx, ChasePhase::A);
  EXPECT_EQ(At(rig, 7, 11).ch, 0xC9);
  EXPECT_EQ(At(rig, 7, 11).attr, 0x1E);  // corners bright
  // Along the top and bottom edges the shade changes every two columns. Columns 12 to 69 make 29
  // such pairs, an odd number, so 68-69 has the shade of 12-13.
  EXPECT_EQ(At(rig, 7, 12).attr, 0x16);  // 12-13 dim
  EXPECT_EQ(At(rig, 7, 13).attr, 0x16);
  EXPECT_EQ(At(rig, 7, 14).attr, 0x1E);   // 14-15 bright
  EXPECT_EQ(At(rig, 15, 69).attr, 0x16);  // 68-69 dim
  EXPECT_EQ(At(rig, 15, 69).ch, 0xCD);
  EXPECT_EQ(At(rig, 8, 11).attr, 0x16);  // even side rows dim
  EXPECT_EQ(At(rig, 9, 70).attr, 0x1E);  // odd side rows bright
  EXPECT_EQ(At(rig, 9, 70).ch, 0xBA);
  // Drawn over phase A with no clearing between: each cell checked in both phases must swap its
  // shade, as 12 goes from 0x16 to 0x1E.
  DrawChaseFrame(*rig.ctx, ChasePhase::B);
  EXPECT_EQ(At(rig, 15, 70).ch, 0xBC);
  EXPECT_EQ(At(rig, 15, 70).attr, 0x16);
  EXPECT_EQ(At(rig, 7, 12).attr, 0x1E);
  EXPECT_EQ(At(rig, 7, 14).attr, 0x16);
  EXPECT_EQ(At(rig, 7, 69).attr, 0x1E);
  EXPECT_EQ(At(rig, 14, 11).attr, 0x1E);
  EXPECT_EQ(At(rig, 13, 11).attr, 0x16);
}

TEST(ChaseFrameTest, MonochromeDimSegmentsVanish) {
  Rig rig(RigOptions{.color = false});
  DrawChaseFrame(*rig.ctx, ChasePhase::B);
  // Phase B: the corners are blank.
  for (auto [row, col] : {std::pair{7, 11}, {7, 70}, {15, 11}, {15, 70}}) {
    EXPECT_EQ(At(rig, row, col).ch, ' ');
    EXPECT_EQ(At(rig, row, col).attr, 0x00);
  }
  EXPECT_EQ(At(rig, 7, 12).ch, 0xCD);
  EXPECT_EQ(At(rig, 7, 12).attr, 0x0F);
  EXPECT_EQ(At(rig, 7, 14).ch, ' ');
  EXPECT_EQ(At(rig, 8, 70).ch, 0xBA);
  // Going back to A must write characters as well as attributes: the corner was a blank and needs
  // its 0xC9 again, while the side cell at row 8 has to lose the 0xBA that B put there.
  DrawChaseFrame(*rig.ctx, ChasePhase::A);
  EXPECT_EQ(At(rig, 7, 11).ch, 0xC9);
  EXPECT_EQ(At(rig, 7, 11).attr, 0x0F);
  EXPECT_EQ(At(rig, 8, 70).ch, ' ');
}

TEST(TitleBoxTest, LeavesFrameWithBlankInsideAfterTwelveSeconds) {
  for (bool colour : {true, false}) {
    Rig rig(RigOptions{.color = colour});
    ShowTitleBox(*rig.ctx);
    // The blank attributes have equal foreground and background halves (1 on 1, 0 on 0), so
    // anything under them is invisible.
    const uint8_t frame = colour ? 0x1F : 0x0F, blank = colour ? 0x11 : 0x00;
    // A lower bound only: 80 times 150 is 12000 ms on the rig's clock.
    EXPECT_GE(rig.backend.Clock(), 80 * 150);
    // 74 cells from column 4 end at column 77: a corner, 72 line characters and a corner.
    EXPECT_EQ(rig.Row(5, 4, 74), "\xC9" + std::string(72, '\xCD') + "\xBB");
    EXPECT_EQ(rig.Row(19, 4, 74), "\xC8" + std::string(72, '\xCD') + "\xBC");
    EXPECT_EQ(rig.AttrAt(5, 4), frame);
    for (int row = 6; row <= 18; ++row) {
      EXPECT_EQ(rig.Row(row, 4, 1), "\xBA");
      EXPECT_EQ(rig.Row(row, 77, 1), "\xBA");
      EXPECT_EQ(rig.Row(row, 5, 72), std::string(72, ' ')) << "row " << row;
    }
    // The wipe covers rows 6 to 16, columns 5 to 75: the texts and the inner frame.
    for (int row = 6; row <= 16; ++row) {
      // Only the two ends of the wiped span are sampled. Column 76 and rows 17 and 18 lie outside
      // it, so they are checked for spaces above but not for this attribute.
      EXPECT_EQ(rig.AttrAt(row, 5), blank);
      EXPECT_EQ(rig.AttrAt(row, 75), blank);
    }
  }
}

}  // namespace
}  // namespace quillet
