// The key actions on made-up listings large enough for several pages: each
// case is a key sequence and where the cursor and the page end up.
#include "browser/navigation.h"

#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace quillet::test {
namespace {

// One row of the tables below. The keys are handled one after another, starting from entry 1, and
// cursor, pageTop and pageLast are the entry numbers, counted from 1, expected after the last one.
struct KeyCase {
  const char* what;
  int entries;
  std::vector<int> keys;
  int cursor, pageTop, pageLast;
};

// Each case gets its own rig and listing, so no cursor, page or screen carries over. The numbers
// are checked first and then the screen, because a key could set the numbers rightly and still
// leave the bar at its old place.
void RunCases(const std::vector<KeyCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Platform& p = *rig.platform;
    BrowseState s = SyntheticListing(c.entries);
    DrawWindow(p, s);
    RedrawPage(p, s);
    for (int key : c.keys) HandleBrowseKey(p, s, key);
    EXPECT_EQ(s.Cursor, c.cursor);
    EXPECT_EQ(s.PageTop, c.pageTop);
    EXPECT_EQ(s.PageLast, c.pageLast);
    EXPECT_FALSE(s.Done);
    // The bar is where the cursor is, on the page.
    if (s.Cursor >= s.PageTop && s.Cursor <= s.PageLast) {
      CellPlace at = EntryCell(s, s.Cursor);
      EXPECT_EQ(CellAt(p, at.row, at.col).attr, 0x6F);
      // The text begins one column to the right of the cell checked for the bar.
      EXPECT_EQ(RowText(p, at.row, at.col + 1, 12), EntryText(s, s.Cursor).substr(0, 12));
    }
  }
}

std::vector<int> Times(int key, int n) {
  return std::vector<int>(n, key);
}

// The first sequence is taken by value, so the joined one is built in a copy. Calls nest for three
// parts, as in Space, nine Downs, nine Ups.
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Names stand in nine rows of four, 36 to a page. Down adds 4: eight Downs reach 33 in the bottom
// row, the ninth goes to 37 and the page moves by one row, from 1..36 to 5..40. PgDn adds 36: from
// 1 to 37, then to 73, where the page is pulled back to 69..100; a third one goes to entry 100.
TEST(NameLayoutKeys, CursorAndPage) {
  // With 42 entries, Down from 39 would need entry 43 and stays put, while from 37 it reaches 41.
  // PgDn from 3 reaches 39, but from 26 it would reach 62 and stops at 42.
  RunCases({
      {"start", 100, {}, 1, 1, 36},
      {"down", 100, {kKeyDown}, 5, 1, 36},
      {"mouse down", 100, {kMouseDown, kMouseDown}, 9, 1, 36},
      {"down past the page scrolls one row", 100, Times(kKeyDown, 9), 37, 5, 40},
      {"up in the first row", 100, {kKeyUp, kMouseUp}, 1, 1, 36},
      {"down, up", 100, {kKeyDown, kKeyUp}, 1, 1, 36},
      {"up past the page scrolls back", 100, Then(Times(kKeyDown, 9), Times(kKeyUp, 9)), 1, 1, 36},
      {"right past the page scrolls one row", 100, Times(kKeyRight, 36), 37, 5, 40},
      {"left at entry 1", 100, {kKeyLeft}, 1, 1, 36},
      {"right, left", 100, {kKeyRight, kKeyLeft}, 1, 1, 36},
      {"mouse right stops at the row end", 100, Times(kMouseRight, 5), 4, 1, 36},
      {"mouse left at a row start", 100, {kKeyDown, kMouseLeft}, 5, 1, 36},
      {"mouse left", 100, {kKeyRight, kKeyRight, kMouseLeft}, 2, 1, 36},
      {"mouse right never scrolls", 100, Then(Times(kKeyDown, 8), Times(kMouseRight, 3)), 36, 1,
       36},
      {"end goes to the row end", 100, {kKeyRight, kKeyEnd}, 4, 1, 36},
      {"end at a row end", 100, {kKeyRight, kKeyEnd, kKeyEnd}, 4, 1, 36},
      {"home goes to the row start", 100, {kKeyDown, kKeyRight, kKeyRight, kKeyHome}, 5, 1, 36},
      {"home at a row start", 100, {kKeyDown, kKeyHome}, 5, 1, 36},
      {"pgdn", 100, {kKeyPgDn}, 37, 37, 72},
      {"pgdn onto the last page aligns it", 100, Times(kKeyPgDn, 2), 73, 69, 100},
      {"pgdn on the last page goes to the last entry", 100, Times(kKeyPgDn, 3), 100, 69, 100},
      {"pgup at entry 1", 100, {kKeyPgUp}, 1, 1, 36},
      {"pgup on the first page goes to entry 1", 100, {kKeyRight, kKeyDown, kKeyPgUp}, 1, 1, 36},
      {"pgdn, pgup", 100, {kKeyRight, kKeyPgDn, kKeyPgUp}, 2, 1, 36},
      {"ctrl+end", 100, {kKeyCtrlEnd}, 100, 69, 100},
      {"ctrl+end, ctrl+home", 100, {kKeyCtrlEnd, kKeyCtrlHome}, 1, 1, 36},
      {"ctrl+home on the first page", 100, {kKeyDown, kKeyCtrlHome}, 1, 1, 36},
      {"ctrl+end, up", 100, {kKeyCtrlEnd, kKeyUp}, 96, 69, 100},
      {"ctrl+end, pgup", 100, {kKeyCtrlEnd, kKeyPgUp}, 64, 33, 68},
      {"ctrl+end, end at the last entry", 100, {kKeyCtrlEnd, kKeyEnd, kKeyRight}, 100, 69, 100},
      {"ignored codes", 100, {'a', 'Z', 0, 187, 210, 246, 255}, 1, 1, 36},
      // 42 entries: the bottom row of the last page holds 41 and 42.
      {"ctrl+end with a short last row", 42, {kKeyCtrlEnd}, 42, 9, 42},
      {"down with no entry a full row below",
       42,
       {kKeyCtrlEnd, kKeyUp, kKeyRight, kKeyDown},
       39,
       9,
       42},
      {"down into a short row", 42, {kKeyCtrlEnd, kKeyUp, kKeyLeft, kKeyDown}, 41, 9, 42},
      {"mouse right at the last entry", 42, {kKeyCtrlEnd, kMouseRight}, 42, 9, 42},
      {"end stops at the last entry", 42, {kKeyCtrlEnd, kKeyLeft, kKeyEnd}, 42, 9, 42},
      {"pgdn with a short last row", 42, {kKeyRight, kKeyRight, kKeyPgDn}, 39, 9, 42},
      {"pgdn brings the cursor back onto the page", 42,
       Then(Times(kKeyDown, 6), {kKeyRight, kKeyPgDn}), 42, 9, 42},
      // 40 entries: the last page ends with a full eighth row and a blank bottom row.
      {"ctrl+end with a full last row", 40, {kKeyCtrlEnd}, 40, 9, 40},
      {"a page or less", 10, {kKeyPgDn, kKeyCtrlEnd, kKeyDown}, 10, 1, 10},
      {"one entry", 1, {kKeyDown, kKeyRight, kKeyPgDn, kKeyCtrlEnd, kKeyEnd, kMouseRight}, 1, 1, 1},
  });
}

// Space switches to one entry a row, nine to a page, and Down and Right both step by 1. The last
// page is kept full: with 100 entries it starts at 100 - 9 + 1 = 92, and with 12 entries PgDn from
// 2 gives cursor 11 on page 4..12. End and Home go to the ends of the list here, not of a row.
TEST(DetailLayoutKeys, CursorAndPage) {
  RunCases({
      {"switch", 100, {kKeySpace}, 1, 1, 9},
      {"down past the page scrolls one row", 100, Then({kKeySpace}, Times(kKeyDown, 9)), 10, 2, 10},
      {"right past the page scrolls one row", 100, Then({kKeySpace}, Times(kKeyRight, 9)), 10, 2,
       10},
      {"up past the page scrolls back", 100,
       Then(Then({kKeySpace}, Times(kKeyDown, 9)), Times(kKeyUp, 9)), 1, 1, 9},
      {"end goes to the end of the list", 100, {kKeySpace, kKeyEnd}, 100, 92, 100},
      {"end on the last page steps", 100, {kKeySpace, kKeyEnd, kKeyUp, kKeyEnd}, 100, 92, 100},
      {"home away from the top goes home", 100, {kKeySpace, kKeyEnd, kKeyHome}, 1, 1, 9},
      {"home on the first page steps", 100, {kKeySpace, kKeyDown, kKeyDown, kKeyHome}, 1, 1, 9},
      {"mouse sideways does nothing", 100, {kKeySpace, kKeyDown, kMouseRight, kMouseLeft}, 2, 1, 9},
      {"pgdn", 100, {kKeySpace, kKeyPgDn}, 10, 10, 18},
      {"pgdn to the last page", 100, Then({kKeySpace}, Times(kKeyPgDn, 11)), 100, 92, 100},
      {"pgdn onto a short last page", 12, {kKeySpace, kKeyDown, kKeyPgDn}, 11, 4, 12},
      {"pgup", 100, {kKeySpace, kKeyPgDn, kKeyDown, kKeyPgUp}, 2, 1, 9},
      {"ctrl+end, ctrl+home", 100, {kKeySpace, kKeyCtrlEnd, kKeyCtrlHome}, 1, 1, 9},
      {"fewer entries than rows", 5, {kKeySpace, kKeyEnd}, 5, 1, 5},
  });
}

// The cursor keeps its entry while the page around it changes. In the detail layout entry 41
// stands in the middle of 37..45, but entry 40 of 42 is shown on the last full page, from 42 - 9 +
// 1 = 34. Back among the names that page starts at 42 - 36 + 1 = 7.
TEST(SwitchLayout, TwiceKeepsTheCursorEntry) {
  RunCases({
      {"last entry: detail", 100, {kKeyCtrlEnd, kKeySpace}, 100, 92, 100},
      {"last entry: and back", 100, {kKeyCtrlEnd, kKeySpace, kKeySpace}, 100, 65, 100},
      {"middle: detail", 100, Then(Times(kKeyRight, 40), {kKeySpace}), 41, 37, 45},
      {"middle: and back", 100, Then(Times(kKeyRight, 40), {kKeySpace, kKeySpace}), 41, 37, 72},
      // The last page is pulled back to end on the last entry, off the row grid.
      {"last page off the grid: detail",
       42,
       {kKeyCtrlEnd, kKeyLeft, kKeyLeft, kKeySpace},
       40,
       34,
       42},
      {"last page off the grid",
       42,
       {kKeyCtrlEnd, kKeyLeft, kKeyLeft, kKeySpace, kKeySpace},
       40,
       7,
       42},
  });
  Rig rig;
  Platform& p = *rig.platform;
  BrowseState s = SyntheticListing(100);
  // The same pattern lies on the screen and in screenCopy. After the switch it must show again
  // where the old window stood and the detail window does not reach.
  FillBlock(p, 1, 1, 25, 80, 0x1E, '#');
  s.screenCopy.grid = Grid(p);
  DrawWindow(p, s);
  // The path is drawn too, unlike in RunCases, because the comparison at the end takes in the
  // whole screen.
  ShowPath(p, s);
  RedrawPage(p, s);
  ScreenGrid nameLayout = Grid(p);
  HandleBrowseKey(p, s, kKeySpace);
  EXPECT_TRUE(s.DetailLayout);
  EXPECT_EQ(s.Columns, 1);
  EXPECT_EQ(s.WindowLeft, 13);
  EXPECT_EQ(CellAt(p, 7, 13).ch, 218);
  EXPECT_EQ(CellAt(p, 7, 11), (Cell{'#', 0x1E}));  // the old window is gone
  EXPECT_EQ(CellAt(p, 12, 68), (Cell{'#', 0x1E}));
  EXPECT_EQ(RowText(p, 8, 15, 51), EntryText(s, 1));
  HandleBrowseKey(p, s, kKeySpace);
  EXPECT_FALSE(s.DetailLayout);
  EXPECT_EQ(s.Columns, 4);
  EXPECT_EQ(Grid(p), nameLayout);
}

TEST(SwitchLayout, ArrowsAfterAnOffGridPageStayInTheList) {
  // 42 entries and a page from 7: scrolling up must not reach entry numbers below 1.
  Rig rig;
  Platform& p = *rig.platform;
  BrowseState s = SyntheticListing(42);
  for (int key : {kKeyCtrlEnd, kKeyLeft, kKeyLeft, kKeySpace, kKeySpace})
    HandleBrowseKey(p, s, key);
  // The presses below prove something only from here: steps of one row lead from 7 to 3 and then
  // to -1, while a page on the grid comes out at 1.
  ASSERT_EQ(s.PageTop, 7);
  // The cursor gets from 40 to 1 in 39 presses, and the fortieth is made at entry 1, where nothing
  // may move.
  for (int i = 0; i < 40; ++i) HandleBrowseKey(p, s, kKeyLeft);
  EXPECT_EQ(s.Cursor, 1);
  EXPECT_EQ(s.PageTop, 1);
  EXPECT_EQ(s.PageLast, 36);
}

TEST(CancelKeys, EscAndRightButton) {
  // The elements of a braced list in a range for must have one type, so both constants are made
  // int.
  for (int key : {int{kKeyEsc}, int{kMouseRightButton}}) {
    Rig rig;
    BrowseState s = SyntheticListing(5);
    // Filled beforehand, so that an empty name afterwards shows that cancelling cleared it.
    s.ChosenName = "left over";
    EXPECT_TRUE(HandleBrowseKey(*rig.platform, s, key));
    EXPECT_TRUE(s.Done);
    EXPECT_EQ(s.Code, BrowseCodes::Cancelled);
    EXPECT_EQ(s.ChosenName, "");
  }
}

TEST(ChooseEntry, AFileGivesDirectoryAndName) {
  Rig rig;
  BrowseState s = SyntheticListing(5);
  s.ListDirectory = "C:\\DOCS\\";
  HandleBrowseKey(*rig.platform, s, kKeyRight);
  HandleBrowseKey(*rig.platform, s, kMouseLeftButton);
  EXPECT_TRUE(s.Done);
  EXPECT_EQ(s.Code, BrowseCodes::Chosen);
  EXPECT_EQ(s.ChosenName, "C:\\DOCS\\F0002.TXT");
  // Never more than 80 characters.
  s.Done = false;
  // The directory has 3 + 74 + 1 = 78 characters and F0002.TXT has 9. Of these 87 only 80 are
  // kept, which leaves the first two of the name.
  s.ListDirectory = "C:\\" + std::string(74, 'D') + "\\";
  HandleBrowseKey(*rig.platform, s, kKeyEnter);
  EXPECT_EQ(s.ChosenName.size(), 80u);
  EXPECT_EQ(s.ChosenName.substr(78), "F0");
}

}  // namespace
}  // namespace quillet::test
