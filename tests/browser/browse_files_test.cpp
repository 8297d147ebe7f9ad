// BrowseFiles from the outside: scripted keys and mouse in, the chosen name
// and code out, and the screen, the cursor and the memory exactly as before
// the call on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "browse_fixture.h"
#include "browser/browser.h"
#include "platform/console/screen.h"
#include "platform/os/io_code.h"
#include "platform/os/memory.h"
#include "platform/text/text_file.h"

namespace quillet::test {
namespace {

// Something on every cell, and a visible cursor with its own shape.
void PaintScreen(Platform& p) {
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    for (int col = 1; col <= kScreenColumns; ++col)
      text += static_cast<char>('!' + (row * 7 + col) % 90);
    WriteAt(p, row, 1, static_cast<uint8_t>(row * 5), text);
  }
  MoveCursor(p, 33, 19);
  SetCursor(p, 0x0B0C);
}

struct Before {
  explicit Before(Platform& p)
      : grid(Grid(p)), cursor(GetCursorState(p)), freeBytes(LargestFreeBlock(p)) {}
  ScreenGrid grid;
  CursorState cursor;
  int64_t freeBytes;
};

void ExpectAsBefore(Platform& p, const Before& b, HeadlessBackend& backend) {
  EXPECT_TRUE(Grid(p) == b.grid) << "the screen was not put back";
  EXPECT_EQ(GetCursorState(p), b.cursor);
  EXPECT_EQ(LargestFreeBlock(p), b.freeBytes);
  EXPECT_FALSE(backend.MouseOn());
}

struct ReturnCase {
  const char* what;
  std::function<void(BrowseRig&)> setUp;
  std::string mask;
  BrowseCodes code;
  std::string name;
  size_t keysLeft;  // scripted keys the browse must not have read
};

TEST(BrowseFiles, EveryReturnLeavesScreenCursorAndMemoryAsBefore) {
  auto files = [](BrowseRig& r) {
    r.rig.c.Write("A.TXT", "a\r\n");
    r.rig.c.Write("B.TXT", "b\r\n");
  };
  std::vector<ReturnCase> cases = {
      {"esc",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushKey(27);
       },
       "*.*", BrowseCodes::Cancelled, "", 0},
      {"right button",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushMouseButton(2);
       },
       "*.*", BrowseCodes::Cancelled, "", 0},
      {"enter on a file",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushExtended(77);  // Right
         r.backend.PushKey(13);
       },
       "*.*", BrowseCodes::Chosen, "C:\\B.TXT", 0},
      {"left button after mouse down",
       [&](BrowseRig& r) {
         for (int i = 1; i <= 9; ++i) r.rig.c.Write("F" + std::to_string(i) + ".TXT", "f");
         r.backend.PushMouseMove(0, 2);  // two rows down: entry 9
         r.backend.PushMouseButton(1);
       },
       "*.*", BrowseCodes::Chosen, "C:\\F9.TXT", 0},
      {"left click on the fourth entry picks it, not the one under the bar",
       [&](BrowseRig& r) {
         for (int i = 1; i <= 9; ++i) r.rig.c.Write("F" + std::to_string(i) + ".TXT", "f");
         r.backend.PushMouseButton(1, 8, 56);  // row 8, the fourth cell (columns 54 to 67)
       },
       "*.*", BrowseCodes::Chosen, "C:\\F4.TXT", 0},
      {"left click on the second row",
       [&](BrowseRig& r) {
         for (int i = 1; i <= 9; ++i) r.rig.c.Write("F" + std::to_string(i) + ".TXT", "f");
         r.backend.PushMouseButton(1, 9, 12);
       },
       "*.*", BrowseCodes::Chosen, "C:\\F5.TXT", 0},
      {"left click beside every entry does nothing",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushMouseButton(1, 8, 68);   // the frame
         r.backend.PushMouseButton(1, 12, 30);  // an empty row
         r.backend.PushKey(27);
       },
       "*.*", BrowseCodes::Cancelled, "", 0},
      {"left click in the detail layout",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushKey(' ');
         r.backend.PushMouseButton(1, 9, 40);
       },
       "*.*", BrowseCodes::Chosen, "C:\\B.TXT", 0},
      {"layout switched, then esc",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushKey(' ');
         r.backend.PushExtended(80);  // Down
         r.backend.PushKey(27);
       },
       "*.*", BrowseCodes::Cancelled, "", 0},
      {"nothing to list: no key is read",
       [&](BrowseRig& r) {
         files(r);
         r.backend.PushKey(13);
       },
       "*.XYZ", BrowseCodes::NothingListed, "", 1},
      {"no memory for the screen copy",
       [&](BrowseRig& r) {
         files(r);
         SetMemoryBudget(r.p(), kScreenRows * 160 - 1);
         r.backend.PushKey(13);
       },
       "*.*", BrowseCodes::MemoryShort, "", 1},
      {"no memory for the first listing",
       [&](BrowseRig& r) {
         files(r);
         SetMemoryBudget(r.p(), kScreenRows * 160 + 63);
         r.backend.PushKey(13);
       },
       "*.*", BrowseCodes::MemoryShort, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrowseRig r;
    c.setUp(r);
    PaintScreen(r.p());
    Before before(r.p());
    BrowseResult result = r.Browse(c.mask);
    EXPECT_EQ(result.BrowseCode, c.code);
    EXPECT_EQ(result.ChosenName, c.name);
    EXPECT_EQ(r.backend.PendingEvents(), c.keysLeft);
    ExpectAsBefore(r.p(), before, r.backend);
  }
}

// The bar follows the pointer: each move of it puts the bar on the entry
// under it, so that a click or Enter then takes the entry the bar shows.
// The wheel (a move told only as rows) moves the bar a row as before.
TEST(BrowseFiles, TheBarFollowsThePointer) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> events;
    std::string shown;   // the entry under the bar at the last key wait
    std::string chosen;  // "" when Enter follows, else what the events chose
  } cases[] = {
      {"two rows down and a cell right",
       [](HeadlessBackend& b) {
         b.PushPointer(8, 15);
         b.PushPointer(10, 13);
       },
       "F9.TXT", ""},
      {"a column across a cell's edge counts, whatever the threshold",
       [](HeadlessBackend& b) {
         b.PushPointer(8, 40);
         b.PushPointer(8, 39);
       },
       "F2.TXT", ""},
      {"off every entry the bar stays",
       [](HeadlessBackend& b) {
         b.PushPointer(9, 30);
         b.PushPointer(8, 68);   // the frame
         b.PushPointer(12, 30);  // an empty row
       },
       "F6.TXT", ""},
      {"the wheel after the pointer moves the bar a row",
       [](HeadlessBackend& b) {
         b.PushPointer(8, 27);
         b.PushMouseMove(0, 1);
       },
       "F6.TXT", ""},
      {"the detail layout, a row an entry",
       [](HeadlessBackend& b) {
         b.PushKey(' ');
         b.PushPointer(11, 30);
       },
       "F4.TXT", ""},
      {"a click after a long way takes the entry the bar shows",
       [](HeadlessBackend& b) {
         for (int col = 12; col <= 67; col += 5) b.PushPointer(8 + col % 3, col);
         b.PushPointer(9, 47);
         b.PushMouseButton(1, 9, 47);
       },
       "F7.TXT", "C:\\F7.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrowseRig r;
    for (int i = 1; i <= 9; ++i) r.rig.c.Write("F" + std::to_string(i) + ".TXT", "f");
    std::string shown;
    r.backend.onWait = [&](int) {
      for (int row = 8; row <= 16; ++row)
        for (int col = 12; col <= 67; ++col)
          if (CellAt(r.p(), row, col).attr == 0x6F) {
            shown = RowText(r.p(), row, col + 1, 12);
            return;
          }
    };
    c.events(r.backend);
    if (c.chosen.empty()) r.backend.PushKey(13);
    BrowseResult result = r.Browse();
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(result.ChosenName, c.chosen.empty() ? "C:\\" + c.shown : c.chosen);
  }
}

TEST(BrowseFiles, UnreadableCurrentDirectoryGivesCode99) {
  BrowseRig r;
  r.rig.c.Write("A.TXT", "a");
  r.backend.PushKey(13);
  PaintScreen(r.p());
  Before before(r.p());
  // The current drive's directory is taken away under the program.
  std::filesystem::path away = r.rig.c.path().string() + ".away";
  std::filesystem::rename(r.rig.c.path(), away);
  BrowseResult result = r.Browse();
  std::filesystem::rename(away, r.rig.c.path());
  EXPECT_EQ(result.BrowseCode, BrowseCodes::NoCurrentDirectory);
  EXPECT_EQ(result.ChosenName, "");
  EXPECT_EQ(r.backend.PendingEvents(), 1u);
  ExpectAsBefore(r.p(), before, r.backend);
}

TEST(BrowseFiles, OpensInTheNameLayoutOnEntryOneWithMouseOnAndCursorHidden) {
  BrowseRig r({.drives = {}, .cwd = "DOCS"});
  r.rig.c.Write("DOCS/LETTER.TXT", "x");
  PaintScreen(r.p());
  std::vector<ScreenGrid> seen;
  bool mouseOn = false, cursorHidden = false;
  r.backend.onWait = [&](int) {
    seen.push_back(Grid(r.p()));
    mouseOn = r.backend.MouseOn();
    cursorHidden = GetCursorState(r.p()).hidden;
  };
  r.backend.PushKey(27);
  EXPECT_EQ(r.Browse().BrowseCode, BrowseCodes::Cancelled);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(mouseOn);
  EXPECT_TRUE(cursorHidden);
  const ScreenGrid& g = seen[0];
  auto text = [&](int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(g.at(row, col + i).ch);
    return out;
  };
  EXPECT_EQ(text(7, 11, 14),
            "\xDA\xC4"
            "C:\\DOCS\\*.*\xC4");
  EXPECT_EQ(text(8, 12, 28), Cell14("..") + Cell14("LETTER.TXT"));
  EXPECT_EQ(g.at(8, 12).attr, 0x6F);  // the cursor on ".."
  EXPECT_EQ(g.at(8, 26).attr, 0x70);  // a file
  EXPECT_EQ(text(9, 12, 56), std::string(56, ' '));
  EXPECT_EQ(g.at(17, 68).ch, 0xD9);
}

// While the bar is on an entry whose host name is more than its DOS name,
// the bottom frame line shows that name (cut to fit, in the frame's
// colours); on other entries it is the frame as drawn.
TEST(BrowseFiles, TheBottomFrameNamesTheHostFileBehindAnAlias) {
  BrowseRig r;
  r.rig.c.Write("Meeting notes 2026.txt", "a");
  r.rig.c.Write("Meeting notes 2027 \xE2\x80\x94 " + std::string(60, 'z') + ".txt", "b");
  r.rig.c.Write("readme.txt", "c");
  std::vector<std::string> bottoms;
  std::vector<uint8_t> attrs;
  uint8_t pathAttr = 0;
  r.backend.onWait = [&](int) {
    std::string line;
    for (int col = 11; col <= 68; ++col) line += static_cast<char>(CellAt(r.p(), 17, col).ch);
    bottoms.push_back(line);
    attrs.push_back(CellAt(r.p(), 17, 13).attr);
    pathAttr = CellAt(r.p(), 7, 13).attr;  // the listed path on the top frame line
  };
  r.backend.PushExtended(77);  // Right: MEETIN~2.TXT
  r.backend.PushExtended(77);  // Right: README.TXT
  r.backend.PushKey(27);
  EXPECT_EQ(r.Browse().BrowseCode, BrowseCodes::Cancelled);
  ASSERT_EQ(bottoms.size(), 3u);
  const std::string frame(56, '\xC4');
  EXPECT_EQ(bottoms[0],
            "\xC0\xC4"
            "Meeting notes 2026.txt" +
                std::string(33, '\xC4') + "\xD9");
  EXPECT_EQ(bottoms[1],
            "\xC0\xC4"
            "Meeting notes 2027 ? " +
                std::string(33, 'z') + "\xC4\xD9")
      << "cut to fit; a character code page 437 lacks shows as ?";
  EXPECT_EQ(bottoms[2], "\xC0" + frame + "\xD9") << "readme.txt is README.TXT in another case";
  EXPECT_EQ(attrs[0], pathAttr) << "the frame's colours";
}

TEST(BrowseFiles, WalksDownAndUpKeepingTheLayout) {
  BrowseRig r({.drives = {}, .cwd = "DOCS"});
  r.rig.c.Write("R.TXT", "r");
  r.rig.c.Write("DOCS/D.TXT", "d");
  r.rig.c.Write("DOCS/SUB/S.TXT", "s");
  std::vector<std::string> paths, firstRows;
  std::vector<int> lefts;
  r.backend.onWait = [&](int) {
    // The frame's left corner tells the layout; the first entry row starts one further.
    int left = CellAt(r.p(), 7, 11).ch == 0xDA ? 11 : 13;
    lefts.push_back(left);
    std::string path = RowText(r.p(), 7, left + 2, 20);
    paths.push_back(path.substr(0, path.find('\xC4')));
    firstRows.push_back(RowText(r.p(), 8, left + 1, 14));
  };
  r.backend.PushKey(' ');      // detail layout
  r.backend.PushKey(13);       // ".." up to the root
  r.backend.PushKey(13);       // DOCS
  r.backend.PushExtended(80);  // Down to SUB
  r.backend.PushKey(13);       // into SUB
  r.backend.PushExtended(80);  // Down to S.TXT
  r.backend.PushKey(13);
  BrowseResult result = r.Browse();
  EXPECT_EQ(result.BrowseCode, BrowseCodes::Chosen);
  EXPECT_EQ(result.ChosenName, "C:\\DOCS\\SUB\\S.TXT");
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\DOCS\\*.*", "C:\\DOCS\\*.*", "C:\\*.*",
                                             "C:\\DOCS\\*.*", "C:\\DOCS\\*.*", "C:\\DOCS\\SUB\\*.*",
                                             "C:\\DOCS\\SUB\\*.*"}));
  EXPECT_EQ(lefts, (std::vector<int>{11, 13, 13, 13, 13, 13, 13}));
  // Each new listing starts with the cursor on its first entry.
  ASSERT_EQ(firstRows.size(), 7u);
  EXPECT_EQ(firstRows[2], Cell14("DOCS"));
  EXPECT_EQ(firstRows[3], Cell14(".."));
  EXPECT_EQ(firstRows[5], Cell14(".."));
}

TEST(BrowseFiles, ChosenAliasOpensTheRightFile) {
  BrowseRig r;
  r.rig.c.Write("Meeting notes 2026.txt", "the meeting\r\n");
  r.rig.c.Write("Meeting minutes.txt", "the minutes\r\n");
  r.backend.PushExtended(77);  // Right: the second entry
  r.backend.PushKey(13);
  BrowseResult result = r.Browse();
  ASSERT_EQ(result.BrowseCode, BrowseCodes::Chosen);
  EXPECT_EQ(result.ChosenName, "C:\\MEETIN~2.TXT");
  TextInput text;
  text.Assign(result.ChosenName);
  ASSERT_EQ(text.Reset(r.p()), IoCodes::Ok);
  std::string line;
  text.ReadLine(line, 250);
  EXPECT_EQ(line, "the meeting");
  text.Close();
}

TEST(BrowseFiles, DirectoryThatVanishesGivesAnEmptyListing) {
  for (bool replaceByFile : {false, true}) {
    SCOPED_TRACE(replaceByFile);
    BrowseRig r;
    r.rig.c.Mkdir("GONE");
    r.rig.c.Write("GONE/IN.TXT", "x");
    r.rig.c.Write("STAYS.TXT", "x");
    r.backend.onWait = [&](int) {
      std::filesystem::remove_all(r.rig.c.path() / "GONE");
      if (replaceByFile) r.rig.c.Write("GONE", "now a file");
    };
    r.backend.PushKey(13);  // into GONE
    r.backend.PushKey(27);  // never read
    PaintScreen(r.p());
    Before before(r.p());
    BrowseResult result = r.Browse();
    EXPECT_EQ(result.BrowseCode, BrowseCodes::NothingListed);
    EXPECT_EQ(result.ChosenName, "");
    EXPECT_EQ(r.backend.PendingEvents(), 1u);
    ExpectAsBefore(r.p(), before, r.backend);
  }
}

TEST(BrowseFiles, LaterListingShortOfMemoryShowsWhatWasRead) {
  BrowseRig r;
  r.rig.c.Mkdir("BIG");
  r.rig.c.Write("X.TXT", "x");
  r.rig.c.Write("Y.TXT", "y");
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BIG/F%03d.TXT", i);
    r.rig.c.Write(name, "f");
  }
  // The screen copy, then 256 bytes: "..", and seven files of BIG.
  SetMemoryBudget(r.p(), kScreenRows * 160 + 256);
  std::vector<std::string> bottomNames, notes;
  r.backend.onWait = [&](int) {
    bottomNames.push_back(RowText(r.p(), 9, 13, 12));
    notes.push_back(RowText(r.p(), 17, 54, 13));
  };
  r.backend.PushKey(13);        // BIG: runs short
  r.backend.PushExtended(117);  // Ctrl+End: the last entry read
  r.backend.PushKey(13);
  BrowseResult result = r.Browse();
  EXPECT_EQ(result.BrowseCode, BrowseCodes::Chosen);
  EXPECT_EQ(result.ChosenName, "C:\\BIG\\F007.TXT");
  ASSERT_EQ(bottomNames.size(), 3u);
  EXPECT_EQ(bottomNames[1], "F004.TXT    ");  // second row: entries 5..8
  EXPECT_EQ(notes[1], " Listing cut ");
  EXPECT_NE(notes[0], " Listing cut ") << "the root's listing was whole";
  EXPECT_EQ(LargestFreeBlock(r.p()), 256 + kScreenRows * 160);

  // Back at the root the listing is whole again: a short listing does not
  // cut the next one down to one entry a pass.
  r.backend.onWait = nullptr;
  r.backend.PushKey(13);       // BIG
  r.backend.PushKey(13);       // ".."
  r.backend.PushExtended(77);  // X.TXT
  r.backend.PushExtended(77);  // Y.TXT
  r.backend.PushKey(13);
  result = r.Browse();
  EXPECT_EQ(result.ChosenName, "C:\\Y.TXT");
}

// A first listing that cannot hold the whole directory (more entries than
// a listing holds, or memory short) lists the first entries that fit, and
// the bottom frame line says the listing is cut; a whole listing says nothing.
TEST(BrowseFiles, AFirstListingCutShortListsWhatFitsAndSaysSo) {
  struct Case {
    const char* what;
    int files;
    int64_t budget;  // 0: the program's own
    std::string last;
    bool cut;
  } cases[] = {
      {"one entry more than a listing holds", kMaxEntries + 1, 0, "F32766.TXT", true},
      {"memory for seven entries", 20, kScreenRows * 160 + 64 + 32 * 5, "F00006.TXT", true},
      {"a whole listing", 20, 0, "F00019.TXT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrowseRig r;
    for (int i = 0; i < c.files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%05d.TXT", i);
      const int fd = open((r.rig.c.path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0) << name;
      close(fd);
    }
    if (c.budget > 0) SetMemoryBudget(r.p(), c.budget);
    std::vector<std::string> bottoms;
    r.backend.onWait = [&](int) { bottoms.push_back(RowText(r.p(), 17, 11, 58)); };
    r.backend.PushExtended(117);  // Ctrl+End: the last entry listed
    r.backend.PushKey(13);
    BrowseResult result = r.Browse();
    EXPECT_EQ(result.BrowseCode, BrowseCodes::Chosen);
    EXPECT_EQ(result.ChosenName, "C:\\" + c.last);
    ASSERT_EQ(bottoms.size(), 2u);
    const std::string frame = "\xC0" + std::string(56, '\xC4') + "\xD9";
    const std::string said = "\xC0" + std::string(42, '\xC4') + " Listing cut \xC4\xD9";
    for (const std::string& bottom : bottoms) EXPECT_EQ(bottom, c.cut ? said : frame);
  }
}

TEST(BrowseFiles, PatternWithAPathListsThatDirectory) {
  BrowseRig r;
  r.rig.c.Write("WORK/PLAN.DOC", "p");
  r.rig.c.Write("WORK/PLAN.TXT", "p");
  r.backend.PushExtended(77);  // ".." is entry 1
  r.backend.PushKey(13);
  BrowseResult result = r.Browse("C:\\WORK\\*.DOC");
  EXPECT_EQ(result.BrowseCode, BrowseCodes::Chosen);
  EXPECT_EQ(result.ChosenName, "C:\\WORK\\PLAN.DOC");
}

TEST(ReadListing, EmptyListingSaysNoFiles) {
  for (bool color : {true, false}) {
    BrowseRig r;
    BrowseState s;
    ResetBrowserSettings(s.settings, color);
    s.StartDirectory = "C:\\";
    SplitMaskPath(r.p(), s, "*.XYZ");
    LayoutWindow(s);
    ReadListing(r.p(), s);
    EXPECT_EQ(RowText(r.p(), 8, 13, 13), "No files ... ");
    EXPECT_EQ(CellAt(r.p(), 8, 13).attr, color ? 0x70 : 0x0F);
    EXPECT_EQ(RowText(r.p(), 7, 13, 8), "C:\\*.XYZ");
    EXPECT_EQ(CellAt(r.p(), 7, 13).attr, color ? 0x1F : 0x0F);
  }
}

TEST(ResetBrowserSettings, ColourAndMonochrome) {
  BrowserSettings b;
  b.WindowRow = 1;
  b.NameColumns = 2;
  ResetBrowserSettings(b, false);
  EXPECT_EQ(FrameAttr(b), 0x0F);
  EXPECT_EQ(InsideAttr(b), 0x0F);
  EXPECT_EQ(DirectoryAttr(b), 0x07);
  EXPECT_EQ(HighlightAttr(b), 0x70);
  EXPECT_EQ(b.WindowRow, 7);
  EXPECT_EQ(b.NameColumns, 4);
  ResetBrowserSettings(b, true);
  EXPECT_EQ(FrameAttr(b), 0x1F);
  EXPECT_EQ(InsideAttr(b), 0x70);
  EXPECT_EQ(DirectoryAttr(b), 0x74);
  EXPECT_EQ(HighlightAttr(b), 0x6F);
  EXPECT_EQ(b.SearchAttributes, 0x31);
  EXPECT_EQ(b.WindowColumn, 0);
  EXPECT_EQ(b.EntryRows, 9);
  EXPECT_EQ(b.BoxStyle, 1);
  EXPECT_TRUE(b.ListDirectories);
}

}  // namespace
}  // namespace quillet::test
