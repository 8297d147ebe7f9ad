// DOS names over host names: the drive map setting, DOS paths, 8.3 names and
// aliases, and the wildcard match, each as a table.
#include "platform/files/dos_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(DriveMap, ParsesItemsAndKeepsCAtRootUnlessMapped) {
  DriveMap map;
  std::string error;
  // Empty items, as between ";;" and after the last ";", are skipped, the letter may be in either
  // case, and the slash at the end of a directory is dropped.
  ASSERT_TRUE(ParseDriveMap("A=/media/floppy;;d=/mnt/usb/;", map, error)) << error;
  EXPECT_EQ(map.roots[1], "/media/floppy");
  // C: was not in the setting, so it gets the host's root; other unnamed drives stay unset.
  EXPECT_EQ(map.roots[3], "/");
  EXPECT_EQ(map.roots[4], "/mnt/usb");
  EXPECT_FALSE(map.roots[2]);
  EXPECT_FALSE(map.roots[5]);

  ASSERT_TRUE(ParseDriveMap("C=/home/me", map, error));
  EXPECT_EQ(map.roots[3], "/home/me");
  EXPECT_FALSE(map.roots[1]) << "a new setting replaces the old map";

  ASSERT_TRUE(ParseDriveMap("", map, error));
  EXPECT_EQ(map.roots[3], "/");
}

TEST(DriveMap, RejectsMalformedItemsNamingThem) {
  // Each bad item follows a good one, so the message must name the failing item and not the whole
  // setting. Z and G are letters, but past F.
  for (const char* bad : {"Z=/x", "A", "A=", "AB=/x", "=/x", "A:/x", "G=/x", "1=/x"}) {
    DriveMap map;
    // Set beforehand to show that a failed parse changes nothing, not even by the good C= item
    // that came first.
    map.roots[2] = "/kept";
    std::string error;
    EXPECT_FALSE(ParseDriveMap(std::string("C=/c;") + bad, map, error)) << bad;
    EXPECT_EQ(error, std::string("QUILLET_DRIVES: bad item \"") + bad +
                         "\" (want LETTER=DIRECTORY with a letter from A to F)");
    EXPECT_EQ(map.roots[2], "/kept") << "the map is left alone on an error";
  }
  DriveMap map;
  std::string error;
  EXPECT_FALSE(ParseDriveMap("C=/c;" + std::string(100000, 'Z'), map, error));
  EXPECT_EQ(error, "QUILLET_DRIVES: bad item \"" + std::string(60, 'Z') +
                       "...\" (want LETTER=DIRECTORY with a letter from A to F)")
      << "a long bad item is quoted in part";
}

// Drive 0 means that the path names none. Names come out in capitals, empty ones between or after
// backslashes vanish, and ".." is kept for the resolver. Z: gives 26, since whether a drive is
// mapped is not decided here.
TEST(DosPath, TakesPathsApart) {
  struct Case {
    const char* path;
    int drive;
    bool absolute;
    std::vector<std::string> names;
  } cases[] = {
      {"", 0, false, {}},
      {"C:", 3, false, {}},
      {"c:\\", 3, true, {}},
      {"a:\\docs\\Readme.txt", 1, true, {"DOCS", "README.TXT"}},
      {"\\DOCS\\", 0, true, {"DOCS"}},
      {"docs\\..\\x", 0, false, {"DOCS", "..", "X"}},
      {"D:notes.txt", 4, false, {"NOTES.TXT"}},
      {"C:\\\\A\\\\B", 3, true, {"A", "B"}},
      {"Z:\\X", 26, true, {"X"}},
  };
  for (const auto& c : cases) {
    DosPath p = ParseDosPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.absolute, c.absolute) << c.path;
    EXPECT_EQ(p.names, c.names) << c.path;
  }
}

// A valid name has one to eight characters, then optionally a dot and one to three more. Small
// letters pass, but spaces, a second dot, a dot with nothing after it and non-ASCII bytes do not.
TEST(DosNames, ValidNames) {
  for (const char* ok : {"README.TXT", "readme.txt", "A", "12345678.123", "X.Y", "!#$%&'()",
                         "-@^_`{}~.TX", "MEETIN~1.TXT"})
    EXPECT_TRUE(IsValidDosName(ok)) << ok;
  for (const char* bad : {"", ".", "..", ".bashrc", "123456789", "a.1234", "a.b.c", "a b", "name.",
                          "a+b", "a,b", "a;b", "a=b", "a[b]", "caf\xc3\xa9"})
    EXPECT_FALSE(IsValidDosName(bad)) << bad;
}

TEST(DosNames, AliasesForADirectory) {
  // Host names in the sorted order the disk service hands over.
  struct Case {
    std::vector<std::string> host;
    // The names match the host names by position. An alias takes the base without spaces, dots or
    // invalid characters, in capitals and cut to six, then ~ and a number: "Meeting notes
    // 2026.txt" becomes MEETIN~1.TXT. Numbers count separately for each extension, and valid names
    // are reserved first, which is why VERYLO~1 pushes verylongname to ~2.
    std::vector<std::string> dos;
  } cases[] = {
      {{"readme.txt"}, {"README.TXT"}},
      {{"Meeting notes 2026.txt"}, {"MEETIN~1.TXT"}},
      // Equal without regard to case: neither keeps its name.
      {{"README.TXT", "readme.txt"}, {"README~1.TXT", "README~2.TXT"}},
      {{"README.TXT", "Readme.Txt", "readme.txt"},
       {"README~1.TXT", "README~2.TXT", "README~3.TXT"}},
      // Two long names sharing a prefix count on.
      {{"Project plan.doc", "Project report.doc"}, {"PROJEC~1.DOC", "PROJEC~2.DOC"}},
      // Different extensions still count in the order of the names.
      {{"longname1.txt", "longname2.md"}, {"LONGNA~1.TXT", "LONGNA~1.MD"}},
      // Only the last extension counts; dots and spaces in the base are dropped.
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
      {{"a b c.text"}, {"ABC~1.TEX"}},
      {{".bashrc", ".config"}, {"BASHRC~1", "CONFIG~1"}},
      {{"name."}, {"NAME~1"}},
      {{"x+y"}, {"XY~1"}},
      {{"+++"}, {"_~1"}},
      // A valid name that looks like an alias keeps its place; the alias moves on.
      {{"Meeting notes.txt", "meetin~1.txt"}, {"MEETIN~2.TXT", "MEETIN~1.TXT"}},
      {{"verylongname", "VERYLO~1"}, {"VERYLO~2", "VERYLO~1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNamesFor(c.host), c.dos) << c.host.front();
  }
}

TEST(DosNames, BaseShrinksPastNine) {
  std::vector<std::string> host;
  for (int i = 0; i < 120; ++i)
    host.push_back("Long file name " + std::to_string(1000 + i) + ".txt");
  std::vector<std::string> dos = DosNamesFor(host);
  EXPECT_EQ(dos[0], "LONGFI~1.TXT");
  EXPECT_EQ(dos[8], "LONGFI~9.TXT");
  // Base, tilde and number together may fill eight characters: ~9 leaves room for six letters, ~10
  // for five and ~100 for four.
  EXPECT_EQ(dos[9], "LONGF~10.TXT");
  EXPECT_EQ(dos[98], "LONGF~99.TXT");
  EXPECT_EQ(dos[99], "LONG~100.TXT");
  std::set<std::string> unique(dos.begin(), dos.end());
  EXPECT_EQ(unique.size(), dos.size());
  // The position of the dot is the length of the base. A name without a dot would fail as well, as
  // find then gives npos.
  for (const auto& d : dos) EXPECT_LE(d.find('.'), 8u) << d;
}

TEST(DosNames, ManyNamesWithOnePrefixStayQuick) {
  std::vector<std::string> host;
  // Trying every number from ~1 again for each name would take about 200 million attempts for
  // 20000 names, which would show in the running time.
  for (int i = 0; i < 20000; ++i) host.push_back("Report number " + std::to_string(100000 + i));
  std::vector<std::string> dos = DosNamesFor(host);
  std::set<std::string> unique(dos.begin(), dos.end());
  EXPECT_EQ(unique.size(), host.size());
  // The number with its tilde takes six characters, leaving two letters of the base.
  EXPECT_EQ(dos[19999], "RE~20000");
}

// Base and extension are matched apart, so "*" without a dot asks for an empty extension and
// refuses README.TXT. A '?' takes one character, or none once the name's part is used up: in "A?B"
// against AB it takes the B, and the mask's own B finds nothing left.
TEST(DosMask, MatchesAsDosDoes) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"README.TXT", "*.*", true},
      {"README", "*.*", true},
      {"README", "*.", true},
      {"README.TXT", "*.", false},
      {"README", "*", true},
      {"README.TXT", "*", false},
      {"README.TXT", "*.TXT", true},
      {"README.TXT", "*.txt", true},
      {"README.TXT", "*.T*", true},
      {"README.TXT", "*.T", false},
      {"README.TXT", "R*.*", true},
      {"README.TXT", "RE?DME.TXT", true},
      {"README.TXT", "README?.TXT", true},  // '?' at the end matches no character
      {"README.TXT", "README??.T??", true},
      {"READ.TXT", "RE?D?.*", true},
      {"README.TXT", "R?EDME.TXT", false},
      {"AB", "A?B", false},
      {"A.B", "A.?", true},
      {"A", "A.?", true},
      {"ABC.DEF", "ABC.DE", false},
      {"ABC", "AB", false},
      {"LETTERS", "LETTERS", true},
      {"LETTERS", "LETTERS.*", true},
      {"README.TXT", "*E.TXT", true},  // '*' fills the rest of the base: the 'E' is never looked at
      {"..", "*.*", true},
      {".", "*.*", true},
      {"..", "*.TXT", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.match) << c.name << " vs " << c.mask;
}

}  // namespace
}  // namespace quillet
