// The entry list: path texts, the split of the caller's mask, and the two
// lists (directories, then files) read over real directories within the
// memory budget.
#include "browser/entry_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "browse_fixture.h"
#include "platform/console/screen.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/os/memory.h"

namespace quillet::test {
namespace {

using Strings = std::vector<std::string>;

TEST(PathTexts, BackslashesAndParents) {
  struct Case {
    std::string in, add, strip, parent;
  } cases[] = {
      {"", "\\", "", ""},
      {"C:\\", "C:\\", "C:", ""},
      {"C:\\A\\", "C:\\A\\", "C:\\A", "C:\\"},
      {"C:\\A\\B\\", "C:\\A\\B\\", "C:\\A\\B", "C:\\A\\"},
      {"C:\\A", "C:\\A\\", "C:\\A", "C:\\"},
      {"DOCS", "DOCS\\", "DOCS", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(AddBackslash(c.in), c.add);
    EXPECT_EQ(StripBackslash(c.in), c.strip);
    EXPECT_EQ(ParentDirectory(c.in), c.parent);
  }
  BrowseState s;
  s.ListDirectory = "C:\\A\\";
  EXPECT_EQ(SubDirectory(s, "B"), "C:\\A\\B\\");
  s.ListDirectory = "C:\\A";
  EXPECT_EQ(SubDirectory(s, "B"), "C:\\A\\B\\");
  // Texts stay within 80 characters.
  s.ListDirectory = "C:\\" + std::string(76, 'X') + "\\";
  EXPECT_EQ(SubDirectory(s, "LONGNAME").size(), 80u);
  EXPECT_EQ(AddBackslash(std::string(80, 'X')).size(), 80u);
}

TEST(SplitMaskPath, FourShapesOfInput) {
  BrowseRig r({.drives = {}, .cwd = "DOCS"});
  r.rig.c.Mkdir("WORK");
  BrowseState s;
  s.StartDirectory = "C:\\DOCS";
  struct Case {
    std::string input, dir, mask;
  } cases[] = {
      {"*.*", "C:\\DOCS\\", "*.*"},  // a bare pattern
      {"*.TXT", "C:\\DOCS\\", "*.TXT"},
      {"C:\\WORK\\", "C:\\WORK\\", "*.*"},  // ends in a backslash
      {"C:*.TXT", "C:\\DOCS\\", "*.TXT"},   // a drive and a pattern
      {"c:*.TXT", "C:\\DOCS\\", "*.TXT"},
      {"Q:*.TXT", "C:\\DOCS\\", "*.TXT"},          // no such drive: the start directory
      {"E:*.TXT", "C:\\DOCS\\", "*.TXT"},          // unmapped drive
      {"C:\\WORK\\*.DOC", "C:\\WORK\\", "*.DOC"},  // a path and a pattern
      {"C:\\WORK\\ABCDEFGHIJKLMNOP", "C:\\WORK\\", "ABCDEFGHIJKL"},  // pattern cut to 12
      {"WORK\\*.*", "WORK\\", "*.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    SplitMaskPath(r.p(), s, c.input);
    EXPECT_EQ(s.ListDirectory, c.dir);
    EXPECT_EQ(s.ListMask, c.mask);
  }
}

TEST(SplitMaskPath, DriveAndPatternUsesThatDrivesDirectory) {
  TempDir d;
  BrowseRig r({.drives = {{'D', d.path()}}});
  BrowseState s;
  s.StartDirectory = "C:\\";
  SplitMaskPath(r.p(), s, "d:*.TXT");
  EXPECT_EQ(s.ListDirectory, "D:\\");
  EXPECT_EQ(s.ListMask, "*.TXT");
}

// A listing read the way the browser reads it, in the window's status cell.
BrowseState ReadListingOf(BrowseRig& r, std::string_view mask) {
  BrowseState s;
  s.settings = r.settings;
  EXPECT_EQ(CurrentDirectory(r.p(), 0, s.StartDirectory), IoCodes::Ok);
  SplitMaskPath(r.p(), s, mask);
  LayoutWindow(s);
  ReadEntries(r.p(), s, s.WindowLeft + 2, s.WindowTop + 1);
  return s;
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    const TempDir& c = r.rig.c;
    c.Mkdir("GAMES");
    c.Mkdir("DOCS");
    c.Mkdir(".git");  // hidden directory: attribute 18, dropped by the directory pass
    c.Write("README.TXT", "read me\r\n");
    c.Write("NOTES", "no point\r\n");
    c.Write("B.DOC", "b\r\n");
    c.Write(".profile", "hidden\r\n");
    ASSERT_EQ(mkfifo((c.path() / "pipe").c_str(), 0600), 0);                     // system
    std::filesystem::create_symlink(c.path() / "nowhere", c.path() / "broken");  // system
    c.Write("DOCS/A.TXT", "a\r\n");
    c.Write("DOCS/Z.TXT", "z\r\n");
    c.Write("DOCS/MEMO", "m\r\n");
    c.Mkdir("DOCS/SUB");
  }
  BrowseRig r;
};

TEST_F(Listing, RootListsDirectoriesFirstThenFilesWithoutDots) {
  BrowseState s = ReadListingOf(r, "*.*");
  EXPECT_EQ(Names(s), (Strings{"DOCS", "GAMES", "B.DOC", "NOTES", "README.TXT"}));
  EXPECT_FALSE(s.MemoryShort);
  EXPECT_EQ(EntryAt(s, 1).Attributes, kAttrDirectory);
  EXPECT_EQ(EntryAt(s, 4).Name, "NOTES");
  EXPECT_EQ(EntryAt(s, 4).Extension, "");
  EXPECT_EQ(EntryAt(s, 5).Name, "README");
  EXPECT_EQ(EntryAt(s, 5).Extension, "TXT");
  EXPECT_EQ(EntryAt(s, 5).Size, 9);
  EXPECT_EQ(EntryAt(s, 5).Attributes & kAttrArchive, kAttrArchive);
}

// The terminal shows the message while the directory is read, not only
// once the list is drawn over it.
TEST_F(Listing, ReadingFilesIsSeenWhileTheDirectoryIsRead) {
  BrowseState s = ReadListingOf(r, "*.*");
  ASSERT_EQ(EntryCount(s), 5);
  const Cell* cell = &r.backend.PresentedGrid().at(s.WindowTop + 1, s.WindowLeft + 2);
  std::string seen;
  for (int i = 0; i < 13; ++i) {
    seen.push_back(static_cast<char>(cell[i].ch));
    EXPECT_EQ(cell[i].attr, 0xF0) << "cell " << i;  // the list's colours, blinking
  }
  EXPECT_EQ(seen, "Reading files");
}

TEST_F(Listing, SubdirectoryListsParentFirstAndNeverItself) {
  BrowseState s = ReadListingOf(r, "C:\\DOCS\\");
  EXPECT_EQ(Names(s), (Strings{"..", "SUB", "A.TXT", "MEMO", "Z.TXT"}));
  EXPECT_EQ(EntryAt(s, 1).Name, "..");
  EXPECT_EQ(EntryAt(s, 1).Extension, "");
}

TEST_F(Listing, OneExtensionStillListsEveryDirectory) {
  BrowseState s = ReadListingOf(r, "*.TXT");
  EXPECT_EQ(Names(s), (Strings{"DOCS", "GAMES", "README.TXT"}));
  s = ReadListingOf(r, "*.");
  EXPECT_EQ(Names(s), (Strings{"DOCS", "GAMES", "NOTES"}));
}

// A pattern with a path in it takes the files from that directory; the
// directories still come from the listed one.
TEST_F(Listing, APatternWithAPathTakesItsFilesFromThere) {
  BrowseState s = ReadListingOf(r, "DOCS/*.TXT");
  EXPECT_EQ(s.ListDirectory, "C:\\");
  EXPECT_EQ(Names(s), (Strings{"DOCS", "GAMES", "A.TXT", "Z.TXT"}));
  EXPECT_FALSE(s.MemoryShort);
}

TEST_F(Listing, NothingMatchingGivesAnEmptyList) {
  std::filesystem::remove_all(r.rig.c.path() / "DOCS");
  std::filesystem::remove_all(r.rig.c.path() / "GAMES");
  BrowseState s = ReadListingOf(r, "*.XYZ");
  EXPECT_EQ(EntryCount(s), 0);
  EXPECT_FALSE(s.MemoryShort);
}

TEST_F(Listing, MissingDirectoryOrDriveGivesAnEmptyList) {
  for (const char* mask : {"C:\\NOWHERE\\", "C:\\NOWHERE\\DEEPER\\*.*", "E:\\", "Q:\\*.*"}) {
    SCOPED_TRACE(mask);
    BrowseState s = ReadListingOf(r, mask);
    EXPECT_EQ(EntryCount(s), 0);
  }
}

TEST_F(Listing, ShowsReadingFilesInBlinkingListColours) {
  BrowseState s = ReadListingOf(r, "*.*");
  EXPECT_EQ(RowText(r.p(), 8, 13, 13), "Reading files");
  EXPECT_EQ(CellAt(r.p(), 8, 13).attr, 0xF0);
  r.settings = BrowserSettings{};
  ResetBrowserSettings(r.settings, false);
  s = ReadListingOf(r, "*.*");
  EXPECT_EQ(CellAt(r.p(), 8, 13).attr, 0x8F);
}

TEST_F(Listing, EntriesAreChargedToTheBudgetAndGivenBackWhole) {
  int64_t before = LargestFreeBlock(r.p());
  BrowseState s = ReadListingOf(r, "*.*");
  EXPECT_EQ(LargestFreeBlock(r.p()), before - 5 * 32);
  ReadEntries(r.p(), s, 13, 8);  // a new listing drops the old one first
  EXPECT_EQ(LargestFreeBlock(r.p()), before - 5 * 32);
  DropEntries(r.p(), s);
  EXPECT_EQ(LargestFreeBlock(r.p()), before);
  EXPECT_EQ(EntryCount(s), 0);
}

TEST(ListingMemory, PassesStopWhenTheBudgetRunsShort) {
  BrowseRig r;
  for (int i = 0; i < 10; ++i) r.rig.c.Write("F" + std::to_string(i) + ".TXT", "x");
  r.rig.c.Mkdir("ADIR");
  struct Case {
    int64_t budget;
    Strings names;
    bool shortOfMemory;
    bool cut;  // entries were left out
  } cases[] = {
      // Less than 64 bytes: neither pass reads anything.
      {63, {}, true, false},
      // The directory pass takes ADIR; the file pass then needs 64 to start.
      {64 + 31, {"ADIR"}, true, true},
      // ADIR, then two files: a further file is read only with 32 bytes free.
      {32 + 64, {"ADIR", "F0.TXT", "F1.TXT"}, true, true},
      {32 + 64 + 31, {"ADIR", "F0.TXT", "F1.TXT"}, true, true},
      {32 + 64 + 32, {"ADIR", "F0.TXT", "F1.TXT", "F2.TXT"}, true, true},
      // Everything read, but no room for one more: short, not cut.
      {32 * 11,
       {"ADIR", "F0.TXT", "F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F5.TXT", "F6.TXT", "F7.TXT",
        "F8.TXT", "F9.TXT"},
       true,
       false},
      // Room for all and 32 more: the search ends on its own.
      {32 * 12,
       {"ADIR", "F0.TXT", "F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F5.TXT", "F6.TXT", "F7.TXT",
        "F8.TXT", "F9.TXT"},
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    SetMemoryBudget(r.p(), c.budget);
    BrowseState s = ReadListingOf(r, "*.*");
    EXPECT_EQ(Names(s), c.names);
    EXPECT_EQ(s.MemoryShort, c.shortOfMemory);
    EXPECT_EQ(s.ListingCut, c.cut);
    DropEntries(r.p(), s);
    EXPECT_EQ(LargestFreeBlock(r.p()), c.budget);
  }
}

// A listing holds kMaxEntries entries: the directories first, then the
// files up to the limit, and the listing says it is short.
TEST(ListingMemory, AFullListingKeepsItsDirectoriesAndTheFirstFiles) {
  BrowseRig r;
  r.rig.c.Mkdir("ZDIR");
  for (int i = 0; i < kMaxEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    const int fd = open((r.rig.c.path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  BrowseState s = ReadListingOf(r, "*.*");
  EXPECT_EQ(EntryCount(s), kMaxEntries);
  EXPECT_TRUE(s.MemoryShort);
  EXPECT_TRUE(s.ListingCut);
  EXPECT_EQ(EntryName(s, 1), "ZDIR");
  EXPECT_EQ(EntryName(s, 2), "F00000.TXT");
  EXPECT_EQ(EntryName(s, kMaxEntries), "F32765.TXT");
}

}  // namespace
}  // namespace quillet::test
