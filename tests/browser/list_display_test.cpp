// The browser window: its place in both layouts, the frame and the path on
// it, the detail line, and the cells of a page.
#include "browser/list_display.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "browse_fixture.h"

namespace quillet::test {
namespace {

// The name layout has four cells of 14 columns, 56 in all, and a border on each side, so the frame
// is 58 wide and spans columns 11 to 68. A detail cell is 53 wide, so that frame is 55 and spans
// 13 to 67. The height is the same in both: nine list rows plus two borders, rows 7 to 17.
TEST(LayoutWindow, PlaceOfBothLayouts) {
  BrowseState s = SyntheticListing(3);
  EXPECT_EQ(s.WindowLeft, 11);
  EXPECT_EQ(s.WindowRight, 68);
  EXPECT_EQ(s.WindowTop, 7);
  EXPECT_EQ(s.WindowBottom, 17);
  EXPECT_EQ(s.ListRows, 9);
  s.DetailLayout = true;
  s.Columns = 1;
  LayoutWindow(s);
  EXPECT_EQ(s.WindowLeft, 13);
  EXPECT_EQ(s.WindowRight, 67);
  EXPECT_EQ(s.WindowTop, 7);
  EXPECT_EQ(s.WindowBottom, 17);
}

// The bottom border sits at top + listRows + 1 and may not pass row 25. With 9 rows a start at row
// 20 would end at 30, so the top becomes 15; with 23 rows only top 1 fits.
TEST(LayoutWindow, SettingsOutOfRange) {
  struct Case {
    int column, row, rows;
    int left, top, bottom, listRows;
  } cases[] = {
      {5, 7, 9, 5, 7, 17, 9},     // a column that fits is kept
      {40, 7, 9, 23, 7, 17, 9},   // too far right: moved to 80 - w
      {81, 7, 9, 11, 7, 17, 9},   // above 80 centres
      {0, 0, 9, 11, 5, 15, 9},    // row 0: row 5
      {0, 20, 9, 11, 15, 25, 9},  // too low: the window moves up
      {0, 24, 9, 11, 5, 15, 9},   // beyond ScreenRows - 2: row 5
      {0, 7, 0, 11, 7, 16, 8},    // no rows: 8
      {0, 7, 24, 11, 7, 16, 8},   // too many rows: 8
      {0, 2, 23, 11, 1, 25, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row << "," << c.rows);
    BrowseState s = SyntheticListing(1);
    // SyntheticListing has already laid the window out once, so the second LayoutWindow call must
    // replace every position derived from the old settings.
    s.settings.WindowColumn = c.column;
    s.settings.WindowRow = c.row;
    s.settings.EntryRows = c.rows;
    LayoutWindow(s);
    EXPECT_EQ(s.WindowLeft, c.left);
    // Left and right are both inclusive, so a 58-column frame ends 57 columns after its start; 23
    // is the largest left edge, since 23 + 57 = 80.
    EXPECT_EQ(s.WindowRight, c.left + 57);
    EXPECT_EQ(s.WindowTop, c.top);
    EXPECT_EQ(s.WindowBottom, c.bottom);
    EXPECT_EQ(s.ListRows, c.listRows);
  }
}

TEST(DrawWindow, FrameInFrameColourInsideCleared) {
  Rig rig;
  Platform& p = *rig.platform;
  // Filling the screen with a character and colour the window does not use makes each cell it
  // writes, or leaves alone, recognizable.
  FillBlock(p, 1, 1, 25, 80, 0x1E, '#');
  BrowseState s = SyntheticListing(3);
  DrawWindow(p, s);
  EXPECT_EQ(CellAt(p, 7, 11), (Cell{218, 0x1F}));  // single-line corners
  EXPECT_EQ(CellAt(p, 7, 68), (Cell{191, 0x1F}));
  EXPECT_EQ(CellAt(p, 17, 11), (Cell{192, 0x1F}));
  EXPECT_EQ(CellAt(p, 17, 68), (Cell{217, 0x1F}));
  EXPECT_EQ(CellAt(p, 7, 40), (Cell{196, 0x1F}));
  EXPECT_EQ(CellAt(p, 12, 11), (Cell{179, 0x1F}));
  // The inside is the nine rows between the borders at 7 and 17, and the 56 columns between those
  // at 11 and 68. The fill character must be gone from all of it.
  for (int row = 8; row <= 16; ++row) {
    EXPECT_EQ(rig.Row(row, 12, 56), std::string(56, ' '));
    EXPECT_EQ(CellAt(p, row, 40).attr, 0x70);
  }
  // Nothing outside the frame is touched.
  EXPECT_EQ(CellAt(p, 7, 10), (Cell{'#', 0x1E}));
  EXPECT_EQ(CellAt(p, 7, 69), (Cell{'#', 0x1E}));
  EXPECT_EQ(CellAt(p, 6, 40), (Cell{'#', 0x1E}));
  EXPECT_EQ(CellAt(p, 18, 40), (Cell{'#', 0x1E}));
}

// The path starts two columns right of the corner and may run up to the last column before the
// right corner: 13 to 67 is 55 characters in the name layout, 15 to 66 is 52 in the detail layout.
// A path of exactly that length is shown whole; one more character causes the cut.
TEST(ShowPath, CutWithLeadInInBothLayouts) {
  Rig rig;
  Platform& p = *rig.platform;
  struct Case {
    bool detail;
    size_t length;  // of ListDirectory + ListMask
    bool cut;
  } cases[] = {{false, 55, false},
               {false, 56, true},
               {false, 80, true},
               {true, 52, false},
               {true, 53, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.detail << " " << c.length);
    BrowseState s = SyntheticListing(1);
    s.DetailLayout = c.detail;
    s.Columns = c.detail ? 1 : 4;
    LayoutWindow(s);
    DrawWindow(p, s);
    // The letters follow the position in the text, so a tail cut one character too early or too
    // late reads differently. The loop leaves three characters for the mask.
    std::string dir = "C:\\";
    while (dir.size() + 3 < c.length) dir += static_cast<char>('A' + dir.size() % 26);
    s.ListDirectory = dir;
    s.ListMask = "*.*";
    std::string path = dir + "*.*";
    ShowPath(p, s);
    size_t room = c.detail ? 52 : 55;
    // The lead-in character takes one cell of the room, so only the last room - 1 characters of
    // the path remain: the end with the mask survives and the start is lost.
    std::string shown = c.cut ? "\x11" + path.substr(path.size() - (room - 1)) : path;
    EXPECT_EQ(rig.Row(7, s.WindowLeft + 2, static_cast<int>(shown.size())), shown);
    EXPECT_EQ(CellAt(p, 7, s.WindowLeft + 2).attr, 0x1F);
    EXPECT_EQ(CellAt(p, 7, s.WindowLeft).ch, 218);      // corner stays
    EXPECT_EQ(CellAt(p, 7, s.WindowLeft + 1).ch, 196);  // and the first border cell
    EXPECT_EQ(CellAt(p, 7, s.WindowRight).ch, 191);
    if (c.cut) {
      // A cut path fills the room completely: 11 + 2 + 55 = 68, the column of the right corner,
      // which must not be overwritten.
      EXPECT_EQ(s.WindowLeft + 2 + static_cast<int>(shown.size()), s.WindowRight);
    }
  }
}

// Twelve is eight for the name, one for the point and three for the extension. An entry without an
// extension gets no point, which also keeps ".." intact.
TEST(EntryText, NameLayoutPadsToTwelve) {
  EXPECT_EQ(EntryText(DirEntry{"README", "TXT", 5, 0, kAttrArchive}, false), "README.TXT  ");
  EXPECT_EQ(EntryText(DirEntry{"LETTERS", "", 0, 0, kAttrDirectory}, false), "LETTERS     ");
  EXPECT_EQ(EntryText(DirEntry{"..", "", 0, 0, kAttrDirectory}, false), "..          ");
  EXPECT_EQ(EntryText(DirEntry{"ABCDEFGH", "IJK", 0, 0, 0}, false), "ABCDEFGH.IJK");
}

// The 51 characters are 12 for the name, 8 for the size, 4 blanks, 11 for the date, 10 for the
// right-aligned time, 2 blanks and 4 flags. A size too long for its field is rounded up to a
// larger unit: 123456789 / 1024 is a little over 120563, so 120564K is shown.
TEST(EntryText, DetailLine) {
  auto stamp = [](int y, int mo, int d, int h, int mi) {
    return PackTime(DateTime{y, mo, d, h, mi, 0});
  };
  struct Case {
    DirEntry e;
    std::string line;
  } cases[] = {
      {{"README", "TXT", 1234, stamp(2024, 1, 5, 15, 7), kAttrReadOnly | kAttrArchive},
       "README.TXT      1234    Jan 05,2024     3:07p  R  A"},
      {{"NOON", "", 7, stamp(1999, 12, 31, 12, 30), kAttrArchive},
       "NOON               7    Dec 31,1999    12:30a     A"},
      {{"EARLY", "DOC", 0, stamp(2026, 3, 5, 0, 5), 0},
       "EARLY.DOC          0    Mar 05,2026     0:05a      "},
      {{"LATE", "LOG", 123456789, stamp(2107, 7, 9, 23, 59), kAttrArchive | kAttrHidden},
       "LATE.LOG     120564K    Jul 09,2107    11:59p   H A"},
      {{"BIG", "", 2147483647, stamp(1980, 1, 1, 13, 0), kAttrSystem},
       "BIG         2097152K    Jan 01,1980     1:00p    S "},
      {{"DOCS", "", 0, stamp(2025, 10, 11, 9, 45), kAttrDirectory},
       "DOCS           <DIR>    Oct 11,2025     9:45a      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = EntryText(c.e, true);
    EXPECT_EQ(text, c.line);
    EXPECT_EQ(text.size(), 51u);
  }
  // A month that is not valid leaves the month out and the line 4 shorter.
  DirEntry odd{"ODD", "", 1, stamp(2024, 1, 5, 10, 0) & ~(0xFu << 21), 0};
  // The mask clears the four month bits of the packed time, giving month 0. The name and the space
  // after it disappear without padding, so the later fields move left and 47 characters remain.
  EXPECT_EQ(EntryText(odd, true), "ODD                1    05,2024    10:00a      ");
}

// Sizes whose digits do not fit the 8 cells are shown in K, M or G (the
// first that fits in 7 digits), rounded up: no file shows smaller than it is.
TEST(EntryText, SizesThatDoNotFitAreShownInKMOrG) {
  constexpr int64_t K = 1024, M = K * K, G = M * K;
  struct Case {
    int64_t size;
    const char* field;
  } cases[] = {
      {0, "       0"},
      {99'999'999, "99999999"},
      {100'000'000, "  97657K"},
      {9'999'999 * K, "9999999K"},
      {9'999'999 * K + 1, "   9766M"},
      {2 * G - 1, "2097152K"},
      {2 * G, "2097152K"},
      {5 * G, "5242880K"},
      {10 * G, "  10240M"},
      {9'999'999 * M + 1, "   9766G"},
      {1024 * 1024 * G, "1048576G"},
      {INT64_MAX, "9999999G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const uint32_t stamp = PackTime(DateTime{2024, 1, 5, 10, 0, 0});
    const std::string line = EntryText(DirEntry{"F", "TXT", c.size, stamp, kAttrArchive}, true);
    // The size field starts right after the 12 name cells.
    EXPECT_EQ(line.substr(12, 8), c.field);
    EXPECT_EQ(line.size(), 51u);
  }
}

TEST(AttributeFlags, EachBitItsPlace) {
  EXPECT_EQ(AttributeFlags(0), "    ");
  EXPECT_EQ(AttributeFlags(kAttrReadOnly), "R   ");
  EXPECT_EQ(AttributeFlags(kAttrHidden), " H  ");
  EXPECT_EQ(AttributeFlags(kAttrSystem), "  S ");
  EXPECT_EQ(AttributeFlags(kAttrArchive), "   A");
  // 0x3F also sets the directory bit, which has no letter here, so it must not disturb the four
  // places.
  EXPECT_EQ(AttributeFlags(0x3F), "RHSA");
}

// The offset n - PageTop is divided by Columns: the quotient gives the row below the top border,
// the remainder times 14 the column. Entry 5 on a page starting at 1 has offset 4, so it opens the
// second row.
TEST(EntryCell, CountedFromPageTop) {
  BrowseState s = SyntheticListing(100);
  EXPECT_EQ(EntryCell(s, 1).row, 8);
  EXPECT_EQ(EntryCell(s, 1).col, 12);
  EXPECT_EQ(EntryCell(s, 4).col, 54);
  EXPECT_EQ(EntryCell(s, 5).row, 9);
  EXPECT_EQ(EntryCell(s, 5).col, 12);
  s.PageTop = 7;  // after a layout switch the grid starts at the page, not on a row boundary
  EXPECT_EQ(EntryCell(s, 7).row, 8);
  EXPECT_EQ(EntryCell(s, 7).col, 12);
  EXPECT_EQ(EntryCell(s, 10).col, 54);
  s.DetailLayout = true;
  s.Columns = 1;
  // The left border moves from 11 to 13 with the layout, and EntryCell counts from it; hence
  // column 14 below.
  LayoutWindow(s);
  s.PageTop = 10;
  EXPECT_EQ(EntryCell(s, 12).row, 10);
  EXPECT_EQ(EntryCell(s, 12).col, 14);
}

TEST(RedrawPage, CellsColoursAndTheCursor) {
  for (bool color : {true, false}) {
    SCOPED_TRACE(color);
    Rig rig;
    Platform& p = *rig.platform;
    BrowseState s = SyntheticListing(6, color);
    // Entry numbers start at 1 and the vector at 0, so this replaces entry 2.
    s.Entries.entries[1] = DirEntry{"DOCS", "", 0, 0, kAttrDirectory};
    DrawWindow(p, s);
    RedrawPage(p, s);
    EXPECT_EQ(rig.Row(8, 12, 56),
              Cell14("F0001.TXT") + Cell14("DOCS") + Cell14("F0003.TXT") + Cell14("F0004.TXT"));
    EXPECT_EQ(rig.Row(9, 12, 28), Cell14("F0005.TXT") + Cell14("F0006.TXT"));
    uint8_t file = color ? 0x70 : 0x0F, dir = color ? 0x74 : 0x07, cursor = color ? 0x6F : 0x70;
    // The highlight covers all 14 columns of the cell, including the blanks around the name.
    for (int col = 12; col < 26; ++col) EXPECT_EQ(CellAt(p, 8, col).attr, cursor);
    for (int col = 26; col < 40; ++col) EXPECT_EQ(CellAt(p, 8, col).attr, dir);
    EXPECT_EQ(CellAt(p, 8, 40).attr, file);
    // A step rewrites only the two cells; a directory under the cursor is highlighted.
    StepTo(p, s, 2);
    EXPECT_EQ(CellAt(p, 8, 12).attr, file);
    EXPECT_EQ(CellAt(p, 8, 30).attr, cursor);
    // Entries off the page are not drawn.
    s.PageLast = 4;
    // Entries 5 and 6 would fall on this row, so any drawing past PageLast would overwrite the
    // dots.
    FillBlock(p, 9, 12, 1, 56, 0x07, '.');
    DrawEntry(p, s, 5);
    DrawCursorEntry(p, s, 6);
    EXPECT_EQ(rig.Row(9, 12, 56), std::string(56, '.'));
  }
}

TEST(RedrawPage, ShortLastRowOfTheNameLayoutIsBlank) {
  Rig rig;
  Platform& p = *rig.platform;
  // A page holds 9 * 4 = 36 entries, so 42 need a second one.
  BrowseState s = SyntheticListing(42);
  DrawWindow(p, s);
  RedrawPage(p, s);  // first page: the bottom row holds 33..36
  EXPECT_EQ(rig.Row(16, 13, 9), "F0033.TXT");
  s.PageTop = 9;  // the last page: 41 and 42 alone on the bottom row
  s.PageLast = 42;
  s.Cursor = 42;
  RedrawPage(p, s);
  // Entries 9 to 42 fill eight rows and two cells of the ninth. The other two cells, 28 columns,
  // still hold F0035 and F0036 from the first page and must be blanked.
  EXPECT_EQ(rig.Row(16, 12, 56), Cell14("F0041.TXT") + Cell14("F0042.TXT") + std::string(28, ' '));
  EXPECT_EQ(CellAt(p, 16, 60).attr, 0x70);
  EXPECT_EQ(CellAt(p, 16, 68).ch, 179);  // the frame stays
}

TEST(RedrawPage, DetailLayoutLeavesUnusedRowsBlank) {
  Rig rig;
  Platform& p = *rig.platform;
  BrowseState s = SyntheticListing(3);
  s.DetailLayout = true;
  s.Columns = 1;
  LayoutWindow(s);
  // The page end set by SyntheticListing belongs to the four-column layout, so it is set again
  // once the new layout is in place.
  SetPageEnd(s);
  DrawWindow(p, s);
  RedrawPage(p, s);
  EXPECT_EQ(rig.Row(8, 14, 53).substr(0, 13), " F0001.TXT   ");
  EXPECT_EQ(rig.Row(8, 14, 53).size(), 53u);
  // Row 11 is the fourth list row, the first one without an entry.
  EXPECT_EQ(rig.Row(11, 14, 53), std::string(53, ' '));
  // Column 66 is the blank that closes the 53-column cell, after the 51 characters of the detail
  // line.
  EXPECT_EQ(CellAt(p, 8, 66).attr, 0x6F);  // the bar spans the whole cell
  EXPECT_EQ(CellAt(p, 9, 66).attr, 0x70);
}

}  // namespace
}  // namespace quillet::test
