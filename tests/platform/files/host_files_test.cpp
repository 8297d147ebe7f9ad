// Host paths as a program is given them: a directory made for output where
// there is none, an existing one taken as it is, and a name that is no
// directory refused; an open file's kind and size.
#include "platform/files/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/rig.h"

namespace quillet {
namespace {

struct DirectoryCase {
  const char* name;
  const char* path;  // below the test's directory
  int madeErr;       // what MakeHostDirectory gives
  bool writable;     // a directory to write into afterwards
};

TEST(HostFiles, ADirectoryForOutputIsMadeOrTakenOrRefused) {
  const DirectoryCase cases[] = {
      {"NewName", "pages", 0, true},
      {"ExistingDirectory", "there", 0, true},
      {"ExistingFile", "file.txt", 0, false},
      {"MissingParent", "gone/pages", ENOENT, false},
  };
  for (const DirectoryCase& c : cases) {
    test::TempDir dir;
    dir.Mkdir("there");
    dir.Write("file.txt", "text");
    const std::string path = (dir.path() / c.path).string();
    EXPECT_EQ(MakeHostDirectory(path), c.madeErr) << c.name;
    EXPECT_EQ(CanWriteIntoHostDirectory(path), c.writable) << c.name;
  }
}

TEST(HostFiles, AnOpenFileTellsItsKindAndSize) {
  test::TempDir dir;
  const std::string file = dir.Write("five.txt", "12345").string();
  std::FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  int err = 0;
  EXPECT_EQ(KindOfOpenHostFile(in, err), HostFileKind::Regular);
  std::fclose(in);
  std::FILE* folder = std::fopen(dir.path().c_str(), "rb");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(KindOfOpenHostFile(folder, err), HostFileKind::Directory);
  std::fclose(folder);

  const int fd = OpenHostFileForReading(file, err);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(SizeOfOpenHostFile(fd), 5);
  CloseHostFile(fd);
}

}  // namespace
}  // namespace quillet
