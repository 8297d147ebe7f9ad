// The disk services on real temporary directories: DOS paths to host paths,
// the directory search's order and attributes, stamps and sizes, current
// directories, free space, erase, the IoCodes of failures, and the files
// erased at the end.
#include "platform/files/disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::Rig;
using test::RigOptions;
using test::TempDir;

// A directory entry as the search gives it.
struct Found {
  std::string name;
  // DOS attribute bits added together, as the listings below show them: 16 for a directory, 32 for
  // an ordinary file, plus 1 when read-only and 2 when hidden; 4 stands alone for entries that are
  // neither file nor directory.
  int attr;
  // Lets EXPECT_EQ compare whole listings, so a wrong order fails just as a wrong name or
  // attribute does.
  bool operator==(const Found&) const = default;
};

// Runs one search to its end and collects the entries in the order FindFirst and FindNext give
// them, with no sorting here, so that callers can check the order.
std::vector<Found> Search(Platform& p, const std::string& pathMask, uint8_t attrs,
                          IoCodes* firstCode = nullptr) {
  std::vector<Found> out;
  SearchRec rec;
  IoCodes code = FindFirst(p, pathMask, attrs, rec);
  if (firstCode) *firstCode = code;
  while (code == IoCodes::Ok) {
    out.push_back({rec.name, rec.attr});
    code = FindNext(p, rec);
  }
  // The loop stops at whatever is not Ok, so this tells a search that ran out from one that broke
  // off. A mask that matches nothing passes too, as FindFirst itself then gives NoMoreFiles.
  EXPECT_EQ(code, IoCodes::NoMoreFiles);
  return out;
}

// GoogleTest uses this to print a failed comparison readably, for example "GIT~1/18".
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.name << "/" << f.attr;
}

// Sets a file's modification time to a local date and time.
void SetLocalTime(const fs::path& path, int year, int month, int day, int hour, int min, int sec) {
  struct tm t {};
  // struct tm counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // A negative value makes mktime work out whether daylight saving time applies on that date; a
  // fixed 0 could shift the hour in summer.
  t.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = mktime(&t);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  // An ASSERT returns from this helper only, not from the calling test. The zero flag makes
  // utimensat follow a symbolic link to its target.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Drive C: is the rig's directory with a fixture of awkward entries, D: an
// empty directory and E: a mapping whose directory is gone.
class DiskTest : public ::testing::Test {
 protected:
  // Returns void because ASSERT_EQ needs that. The entries are chosen for their aliases and
  // attributes, so adding or renaming one changes the listings expected below.
  static void Populate(const TempDir& c) {
    c.Mkdir("Docs/sub");
    c.Mkdir("Docs/.git");
    c.Write("Docs/b.txt", "bb");
    c.Write("Docs/Meeting notes 2026.txt", "meeting");
    c.Write("Docs/readme.txt", "lower");
    // Differs from the file before it only by case, so the host file system must be
    // case-sensitive; otherwise the two writes would hit one file and README~2.TXT would not
    // exist.
    c.Write("Docs/README.TXT", "upper");
    c.Write("Docs/.hidden", "h");
    c.Write("Docs/ro.txt", "read only");
    // Without the owner's write permission the file is listed with the read-only bit, 32 | 1 = 33.
    fs::permissions(c.path() / "Docs/ro.txt", fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(mkfifo((c.path() / "Docs/fifo").c_str(), 0644), 0);
    // The target is never created, so this link leads nowhere and is listed with attribute 4, as
    // the fifo is.
    fs::create_symlink(c.path() / "Docs/nowhere", c.path() / "Docs/broken");
    // A relative target is looked up from the link's own directory, so this reaches Docs/b.txt and
    // the link is listed as an ordinary file.
    fs::create_symlink("b.txt", c.path() / "Docs/link.txt");
    fs::create_symlink("sub", c.path() / "Docs/linkdir");
    c.Mkdir("sub dir");
    c.Mkdir("Sub");
    c.Write("LETTER.TXT", "letter");
  }

  // Builds the rig first and fills drive C: afterwards, so the fixture is not yet there while the
  // platform starts. A: is left unmapped, which gives PathNotFound, while E: is mapped to a
  // directory that is never made, which gives DriveNotReady.
  std::unique_ptr<Rig> MakeRig(const std::string& cwd = "") {
    RigOptions o;
    o.cwd = cwd;
    o.drives = {{'D', d_.path()}, {'E', d_.path() / "gone"}};
    auto rig = std::make_unique<Rig>(o);
    Populate(rig->c);
    return rig;
  }

  // Belongs to the fixture object, so it outlives the rig each test holds locally and D: stays
  // valid for as long as the platform does.
  TempDir d_;
};

// The last name of a path may be missing, since a new file needs a host path too, but everything
// before it must be a directory: NOPE\X.TXT and LETTER.TXT\X both give PathNotFound. A ".." at the
// root stays at the root. README.TXT takes ~1 because capitals sort before small letters.
TEST_F(DiskTest, DosPathsReachHostPaths) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  std::string c = rig->c.path().string();
  struct Case {
    const char* dos;
    IoCodes code;
    std::string host;
  } cases[] = {
      {"C:\\DOCS\\MEETIN~1.TXT", IoCodes::Ok, c + "/Docs/Meeting notes 2026.txt"},
      {"c:\\docs\\meetin~1.txt", IoCodes::Ok, c + "/Docs/Meeting notes 2026.txt"},
      // Equal without regard to case: each has its alias, and the exact
      // host name still reaches its own file.
      {"C:\\DOCS\\README~1.TXT", IoCodes::Ok, c + "/Docs/README.TXT"},
      {"C:\\DOCS\\README~2.TXT", IoCodes::Ok, c + "/Docs/readme.txt"},
      {"C:\\DOCS\\readme.txt", IoCodes::Ok, c + "/Docs/readme.txt"},
      {"\\DOCS\\B.TXT", IoCodes::Ok, c + "/Docs/b.txt"},
      {"LETTER.TXT", IoCodes::Ok, c + "/LETTER.TXT"},
      {"C:LETTER.TXT", IoCodes::Ok, c + "/LETTER.TXT"},
      {"C:/Docs/b.txt", IoCodes::Ok, c + "/Docs/b.txt"},
      {"C:\\DOCS\\..\\LETTER.TXT", IoCodes::Ok, c + "/LETTER.TXT"},
      {"C:\\..\\..\\LETTER.TXT", IoCodes::Ok, c + "/LETTER.TXT"},
      {"C:\\.\\DOCS\\.\\B.TXT", IoCodes::Ok, c + "/Docs/b.txt"},
      {"C:\\SUBDIR~1\\Wq6Doc.Tmp", IoCodes::Ok, c + "/sub dir/Wq6Doc.Tmp"},  // a new file
      {"C:\\DOCS\\LINKDIR\\NEW", IoCodes::Ok, c + "/Docs/linkdir/NEW"},
      {"D:\\X.TXT", IoCodes::Ok, (d_.path() / "X.TXT").string()},
      {"C:\\NOPE\\X.TXT", IoCodes::PathNotFound, ""},
      {"C:\\LETTER.TXT\\X", IoCodes::PathNotFound, ""},
      {"A:\\X", IoCodes::PathNotFound, ""},
      {"Z:\\X", IoCodes::PathNotFound, ""},
      {"E:\\X", IoCodes::DriveNotReady, ""},
  };
  for (const auto& k : cases) {
    std::string host;
    EXPECT_EQ(ResolveDosPath(p, k.dos, host), k.code) << k.dos;
    // The code returned must also be the one left in the platform, where IoCode reads it.
    EXPECT_EQ(IoCode(p), k.code) << k.dos;
    if (k.code == IoCodes::Ok) {
      EXPECT_EQ(host, k.host) << k.dos;
    }
  }
}

TEST_F(DiskTest, RelativePathsStartAtTheCurrentDirectory) {
  auto rig = MakeRig("Docs");
  Platform& p = *rig->platform;
  std::string c = rig->c.path().string();
  std::string host;
  EXPECT_EQ(ResolveDosPath(p, "B.TXT", host), IoCodes::Ok);
  EXPECT_EQ(host, c + "/Docs/b.txt");
  EXPECT_EQ(ResolveDosPath(p, "..\\LETTER.TXT", host), IoCodes::Ok);
  EXPECT_EQ(host, c + "/LETTER.TXT");
  // A drive letter without a backslash after it is still relative: with C: in Docs, C:SUB\X
  // becomes Docs/sub/X.
  EXPECT_EQ(ResolveDosPath(p, "C:SUB\\X", host), IoCodes::Ok);
  EXPECT_EQ(host, c + "/Docs/sub/X");
  EXPECT_EQ(ResolveDosPath(p, "D:X", host), IoCodes::Ok) << "another drive starts at its root";
  EXPECT_EQ(host, (d_.path() / "X").string());
}

TEST_F(DiskTest, FailuresGiveTheirIoCodes) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  struct Case {
    const char* dos;
    IoCodes code;
  } cases[] = {
      {"C:\\DOCS\\MISSING.TXT", IoCodes::FileNotFound},
      {"C:\\MISSING\\B.TXT", IoCodes::PathNotFound},
      {"A:\\B.TXT", IoCodes::PathNotFound},
      {"E:\\B.TXT", IoCodes::DriveNotReady},
      {"C:\\DOCS", IoCodes::AccessDenied},  // a directory is no file
  };
  for (const auto& k : cases) {
    // A value no file size can have, so the check after the call shows that a failed FileSize
    // leaves the caller's variable untouched.
    int64_t size = -7;
    EXPECT_EQ(FileSize(p, k.dos, size), k.code) << k.dos;
    EXPECT_EQ(size, -7);
    TextInput in;
    in.Assign(k.dos);
    EXPECT_EQ(in.Reset(p), k.code) << k.dos;
    EXPECT_EQ(IoCode(p), k.code);
    EXPECT_FALSE(in.IsOpen());
    // The same table serves size, open and erase, so the three must agree on each failure. For
    // C:\DOCS this also shows that a directory is refused with AccessDenied, not removed.
    EXPECT_EQ(EraseFile(p, k.dos), k.code) << k.dos;
  }
  TextOutput out;
  // FileNotFound has no place here, as Create makes the missing file; only a missing directory, a
  // drive that cannot be used or a directory of that name stops it.
  EXPECT_EQ(out.Create(p, "C:\\MISSING\\NEW.TXT"), IoCodes::PathNotFound);
  EXPECT_EQ(out.Create(p, "A:\\NEW.TXT"), IoCodes::PathNotFound);
  EXPECT_EQ(out.Create(p, "E:\\NEW.TXT"), IoCodes::DriveNotReady);
  EXPECT_EQ(out.Create(p, "C:\\DOCS"), IoCodes::AccessDenied);
}

TEST_F(DiskTest, SubdirectoryListsDotEntriesFirstThenDosNameOrder) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  const uint8_t all = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;
  // Order goes by DOS name, not host name: B.TXT precedes BROKEN because '.' sorts before 'R', and
  // .git stands under G as GIT~1. A leading dot on the host sets the hidden bit, so .git gets 16 |
  // 2. Links take the attributes of their targets, hence 16 for LINKDIR.
  std::vector<Found> expected = {
      {".", 16},          {"..", 16},           {"B.TXT", 32},        {"BROKEN", 4},
      {"FIFO", 4},        {"GIT~1", 16 | 2},    {"HIDDEN~1", 32 | 2}, {"LINK.TXT", 32},
      {"LINKDIR", 16},    {"MEETIN~1.TXT", 32}, {"README~1.TXT", 32}, {"README~2.TXT", 32},
      {"RO.TXT", 32 | 1}, {"SUB", 16},
  };
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.*", all), expected);

  // The browser's passes: directories (ordinary files come too), then files.
  std::vector<Found> dirPass = {
      {".", 16},       {"..", 16},           {"B.TXT", 32},        {"LINK.TXT", 32},
      {"LINKDIR", 16}, {"MEETIN~1.TXT", 32}, {"README~1.TXT", 32}, {"README~2.TXT", 32},
      {"RO.TXT", 33},  {"SUB", 16},
  };
  // Hidden and system entries appear only when asked for, so BROKEN, FIFO, GIT~1 and HIDDEN~1 drop
  // out. RO.TXT stays, as the read-only and archive bits exclude nothing.
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.*", kAttrDirectory), dirPass);
  std::vector<Found> filePass = {{"B.TXT", 32},        {"LINK.TXT", 32},     {"MEETIN~1.TXT", 32},
                                 {"README~1.TXT", 32}, {"README~2.TXT", 32}, {"RO.TXT", 33}};
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.*", kAttrReadOnly | kAttrArchive), filePass);
  // Asking for no attributes gives the same list as asking for read-only and archive. Without the
  // directory bit the dot entries go as well.
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.*", 0), filePass);

  std::vector<Found> txt = {{"B.TXT", 32},        {"LINK.TXT", 32},     {"MEETIN~1.TXT", 32},
                            {"README~1.TXT", 32}, {"README~2.TXT", 32}, {"RO.TXT", 33}};
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.TXT", all), txt);
  // The mask "*." takes names without an extension, dot entries included. Here 18 is 16 | 2 and 34
  // is 32 | 2.
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.", all), (std::vector<Found>{{".", 16},
                                                                {"..", 16},
                                                                {"BROKEN", 4},
                                                                {"FIFO", 4},
                                                                {"GIT~1", 18},
                                                                {"HIDDEN~1", 34},
                                                                {"LINKDIR", 16},
                                                                {"SUB", 16}}));

  // The same listing every time.
  EXPECT_EQ(Search(p, "C:\\DOCS\\*.*", all), expected);
}

TEST_F(DiskTest, RootHasNoDotEntries) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  // SUB is a valid DOS name and keeps it, while "sub dir" needs an alias. LETTER.TXT is listed
  // because a search for directories brings ordinary files too.
  EXPECT_EQ(Search(p, "C:\\*.*", kAttrDirectory),
            (std::vector<Found>{{"DOCS", 16}, {"LETTER.TXT", 32}, {"SUB", 16}, {"SUBDIR~1", 16}}));
  // The current directory when no directory is named.
  EXPECT_EQ(Search(p, "*.TXT", 0), (std::vector<Found>{{"LETTER.TXT", 32}}));
  EXPECT_EQ(Search(p, "C:*.TXT", 0), (std::vector<Found>{{"LETTER.TXT", 32}}));
}

TEST_F(DiskTest, SearchFailures) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  // An existing directory with no match gives NoMoreFiles, not FileNotFound; a missing directory,
  // or a file used as one, gives PathNotFound.
  struct Case {
    const char* mask;
    IoCodes code;
  } cases[] = {
      {"C:\\DOCS\\*.XYZ", IoCodes::NoMoreFiles},
      {"C:\\MISSING\\*.*", IoCodes::PathNotFound},
      {"C:\\LETTER.TXT\\*.*", IoCodes::PathNotFound},
      {"A:\\*.*", IoCodes::PathNotFound},
      {"E:\\*.*", IoCodes::DriveNotReady},
  };
  for (const auto& k : cases) {
    SearchRec rec;
    // 0x37 is 32 + 16 + 4 + 2 + 1, all the attribute values in the listings above, so the first
    // case fails by its mask and not by a filtered attribute.
    EXPECT_EQ(FindFirst(p, k.mask, 0x37, rec), k.code) << k.mask;
    EXPECT_EQ(IoCode(p), k.code);
    // FindNext must cope with a record whose FindFirst failed and report the end, whatever the
    // first failure was.
    EXPECT_EQ(FindNext(p, rec), IoCodes::NoMoreFiles) << k.mask;
  }
}

TEST_F(DiskTest, StampsAndSizes) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  fs::path dir = rig->c.path() / "Docs";
  // DOS time keeps seconds in steps of two, so 9 is stored as 4 and comes back as 8.
  SetLocalTime(dir / "b.txt", 2021, 3, 4, 5, 6, 9);
  // DOS dates run from 1980 to 2107. This year is too early and the next one too late, and each is
  // moved to the nearest end of the range instead of wrapping round.
  SetLocalTime(dir / "readme.txt", 1975, 6, 1, 12, 0, 0);
  SetLocalTime(dir / "README.TXT", 2200, 1, 1, 0, 0, 0);
  // More than 2,147,483,647, so a size kept in a signed 32-bit integer would come out wrong. The
  // file is extended without its bytes being written.
  fs::resize_file(dir / "Meeting notes 2026.txt", 3'000'000'000LL);

  // Returns the first match and leaves the search unfinished. Attribute 0 is enough because the
  // files looked up are ordinary ones.
  auto find = [&](const char* name) {
    SearchRec rec;
    EXPECT_EQ(FindFirst(p, std::string("C:\\DOCS\\") + name, 0, rec), IoCodes::Ok) << name;
    return rec;
  };
  SearchRec b = find("B.TXT");
  EXPECT_EQ(b.size, 2);
  DateTime t = UnpackTime(b.time);
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.min, t.sec}),
            (std::vector<int>{2021, 3, 4, 5, 6, 8}));
  t = UnpackTime(find("README~2.TXT").time);
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.min, t.sec}),
            (std::vector<int>{1980, 1, 1, 0, 0, 0}));
  t = UnpackTime(find("README~1.TXT").time);
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.min, t.sec}),
            (std::vector<int>{2107, 12, 31, 23, 59, 58}));
  EXPECT_EQ(find("MEETIN~1.TXT").size, 3'000'000'000LL) << "the search's size is 64-bit";
  int64_t size = 0;
  EXPECT_EQ(FileSize(p, "C:\\DOCS\\MEETIN~1.TXT", size), IoCodes::Ok);
  EXPECT_EQ(size, 3'000'000'000LL) << "FileSize is 64-bit";
}

TEST(DriveRoots, AMappingThatIsNoDirectoryIsRefused) {
  TempDir temp;
  const std::string dir = temp.path().string();
  const std::string file = temp.Write("passwd", "x").string();
  struct Case {
    std::string setting;
    bool accepted;
  } cases[] = {
      {"C=" + dir, true},
      {"C=/;D=" + dir + "/missing", true},  // a drive that is not ready
      {"D=" + file, false},
      {"C=/dev/null", false},
  };
  for (const auto& k : cases) {
    DriveMap map;
    std::string error;
    // Parsing looks at the text alone, so even the refused settings must pass here;
    // CheckDriveRoots is what looks at the disk.
    ASSERT_TRUE(ParseDriveMap(k.setting, map, error)) << k.setting;
    EXPECT_EQ(CheckDriveRoots(map, error), k.accepted) << k.setting;
    if (!k.accepted) {
      // The message quotes the bad item. It can be built from the whole setting because each
      // refused setting holds just one item.
      EXPECT_EQ(error, "QUILLET_DRIVES: bad item \"" + k.setting + "\" (not a directory)");
    }
  }
}

// The year less 1980 starts at bit 25, the month at 21, the day at 16, the hour at 11, the minute
// at 5, and half the seconds at 0. For 2021 that gives 41, and 8 seconds give 4. The first case is
// 1 << 21 | 1 << 16 = 0x00210000.
TEST(PackedTime, PacksAndUnpacksDosForm) {
  struct Case {
    DateTime t;
    uint32_t packed;
  } cases[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x00210000},
      {{2021, 3, 4, 5, 6, 8}, (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u},
      {{2107, 12, 31, 23, 59, 58},
       (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(PackTime(k.t), k.packed);
    // The round trip is exact only because the seconds in the table are even.
    DateTime u = UnpackTime(k.packed);
    EXPECT_EQ((std::vector<int>{u.year, u.month, u.day, u.hour, u.min, u.sec}),
              (std::vector<int>{k.t.year, k.t.month, k.t.day, k.t.hour, k.t.min, k.t.sec}));
  }
}

TEST_F(DiskTest, CurrentDirectoriesInDosNames) {
  auto rig = MakeRig("Meeting room/Long Name Here");
  Platform& p = *rig->platform;
  // Drives count from A: as 1, so C: is 3; in the calls below 0 means the current drive.
  EXPECT_EQ(CurrentDrive(p), 3);
  std::string dir;
  EXPECT_EQ(CurrentDirectory(p, 0, dir), IoCodes::Ok);
  EXPECT_EQ(dir, "C:\\MEETIN~1\\LONGNA~1");
  EXPECT_EQ(CurrentDirectory(p, 3, dir), IoCodes::Ok);
  EXPECT_EQ(dir, "C:\\MEETIN~1\\LONGNA~1");
  // Each drive has its own current directory, and one that was never changed stands at its root.
  EXPECT_EQ(CurrentDirectory(p, 4, dir), IoCodes::Ok);
  EXPECT_EQ(dir, "D:\\");
  EXPECT_EQ(CurrentDirectory(p, 1, dir), IoCodes::PathNotFound);
  EXPECT_EQ(CurrentDirectory(p, 5, dir), IoCodes::DriveNotReady);
  // A number past the last drive that can be mapped is treated like an unmapped drive.
  EXPECT_EQ(CurrentDirectory(p, 9, dir), IoCodes::PathNotFound);
  // Searching from there finds the parent by "..".
  std::string host;
  EXPECT_EQ(ResolveDosPath(p, "..\\..\\LETTER.TXT", host), IoCodes::Ok);
  EXPECT_EQ(host, (rig->c.path() / "LETTER.TXT").string());

  auto root = MakeRig();
  EXPECT_EQ(CurrentDirectory(*root->platform, 0, dir), IoCodes::Ok);
  EXPECT_EQ(dir, "C:\\");
}

TEST(StartingPlace, LongestMappedDriveHoldsTheWorkingDirectory) {
  TempDir top;
  fs::path inner = top.Mkdir("outer/inner/Deep dir");
  // The working directory belongs to the whole process, so it is saved here to be put back for the
  // tests that follow.
  fs::path old = fs::current_path();
  HeadlessBackend backend;
  {
    // Must come before the Platform is built, as the starting drive and directory are taken from
    // the working directory then.
    fs::current_path(inner);
    DriveMap drives;
    drives.roots[3] = top.path().string();
    drives.roots[1] = (top.path() / "outer").string();
    // A longer root than A:'s that shares its text with the working directory up to "inner" but
    // does not contain it, so length alone must not make F: win.
    drives.roots[6] = (top.path() / "outer/inner").string() + "-not";
    Platform p(backend, drives, std::make_unique<RecordingPrinter>(), {});
    EXPECT_EQ(CurrentDrive(p), 1);
    std::string dir;
    EXPECT_EQ(CurrentDirectory(p, 0, dir), IoCodes::Ok);
    // The path is given from the root of A:, so "outer" is missing from it and the rest appears as
    // DOS names.
    EXPECT_EQ(dir, "A:\\INNER\\DEEPDI~1");
  }
  {
    TempDir elsewhere;
    // No mapped root holds this directory, so the platform falls back to the root of C:.
    fs::current_path(elsewhere.path());
    DriveMap drives;
    drives.roots[3] = top.path().string();
    Platform p(backend, drives, std::make_unique<RecordingPrinter>(), {});
    EXPECT_EQ(CurrentDrive(p), 3);
    std::string dir;
    EXPECT_EQ(CurrentDirectory(p, 0, dir), IoCodes::Ok);
    EXPECT_EQ(dir, "C:\\");
    // Leaves the directory before its TempDir is destroyed at the end of the block.
    fs::current_path(old);
  }
  fs::current_path(old);
}

TEST_F(DiskTest, FreeSpaceAndItsOverride) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  EXPECT_GT(FreeSpace(p, 0), 0);
  EXPECT_GT(FreeSpace(p, 4), 0);
  // Failure shows as -1, which no real amount can be; the reason is left in IoCode.
  EXPECT_EQ(FreeSpace(p, 1), -1);
  EXPECT_EQ(IoCode(p), IoCodes::PathNotFound);
  EXPECT_EQ(FreeSpace(p, 5), -1);
  EXPECT_EQ(IoCode(p), IoCodes::DriveNotReady);
  EXPECT_EQ(FreeSpace(p, 9), -1);
  SetFreeSpaceOverride(p, 4, 1234);
  EXPECT_EQ(FreeSpace(p, 4), 1234);
  // Drive 0 reaches the current drive C:, read back as 3. The amount needs more than 32 bits.
  SetFreeSpaceOverride(p, 0, 5'000'000'000LL);
  EXPECT_EQ(FreeSpace(p, 3), 5'000'000'000LL);
  // Setting -1 lifts the override. The real figure cannot be known here, so the check is only that
  // the old one is gone.
  SetFreeSpaceOverride(p, 4, -1);
  EXPECT_NE(FreeSpace(p, 4), 1234);
}

TEST_F(DiskTest, EraseRemovesTheFileAndALinkNotItsTarget) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  fs::path dir = rig->c.path() / "Docs";
  EXPECT_EQ(EraseFile(p, "C:\\DOCS\\LINK.TXT"), IoCodes::Ok);
  // is_symlink looks at the link itself, whereas exists would follow it.
  EXPECT_FALSE(fs::is_symlink(dir / "link.txt"));
  EXPECT_TRUE(fs::exists(dir / "b.txt"));
  EXPECT_EQ(EraseFile(p, "C:\\DOCS\\MEETIN~1.TXT"), IoCodes::Ok);
  EXPECT_FALSE(fs::exists(dir / "Meeting notes 2026.txt"));
  // The alias is derived from the files present, so it goes with its file.
  EXPECT_EQ(EraseFile(p, "C:\\DOCS\\MEETIN~1.TXT"), IoCodes::FileNotFound);
}

TEST_F(DiskTest, TerminateErasesRegisteredFilesAndUnwinds) {
  auto rig = MakeRig();
  Platform& p = *rig->platform;
  TextOutput out;
  ASSERT_EQ(out.Create(p, "C:\\Wq6Doc.Tmp"), IoCodes::Ok);
  ASSERT_EQ(out.Close(), IoCodes::Ok);
  RegisterTemporaryFile(p, "C:\\WQ6DOC.TMP");
  // Another spelling of the same file, relative and in other case. Both resolve to one host path,
  // so the register holds one entry.
  RegisterTemporaryFile(p, "Wq6Doc.Tmp");
  ASSERT_EQ(State(p).disk.temporaryFiles.size(), 1u);
  // The file really exists, so its survival below is due to the unregistering alone.
  rig->c.Write("keep.tmp", "");
  RegisterTemporaryFile(p, "C:\\KEEP.TMP");
  UnregisterTemporaryFile(p, "C:\\KEEP.TMP");
  // A marker put straight into the state: registering resolves a path, and this shows that doing
  // so does not overwrite the last I/O code.
  State(p).ioCode = static_cast<IoCodes>(77);
  RegisterTemporaryFile(p, "C:\\X.TMP");
  EXPECT_EQ(IoCode(p), static_cast<IoCodes>(77)) << "registering is no file operation";
  UnregisterTemporaryFile(p, "C:\\X.TMP");

  // Terminate does not return into the lambda; Run catches the unwinding and gives back the exit
  // code passed, here 0. The platform outlives it, so its state can still be examined.
  EXPECT_EQ(rig->Run([&] { Terminate(p, 0); }), 0);
  EXPECT_FALSE(fs::exists(rig->c.path() / "Wq6Doc.Tmp"));
  EXPECT_TRUE(fs::exists(rig->c.path() / "keep.tmp"));
  EXPECT_TRUE(State(p).disk.temporaryFiles.empty());
}

}  // namespace
}  // namespace quillet
