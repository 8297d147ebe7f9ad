// The register of temporary files: each path once, only the registered file
// erased (not one that took its name since), bounded fixed buffers.
#include "platform/files/temporary_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFiles, ErasesOnlyTheFilesRegisteredAndForgetsThem) {
  test::TempDir dir;
  const std::string work = dir.Write("Wq6Doc.Tmp", "copy").string();
  const std::string other = dir.Write("other.tmp", "x").string();
  TemporaryFiles files;
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(files.Add(work));
  EXPECT_TRUE(files.Add(work));
  EXPECT_TRUE(files.Add(other));
  EXPECT_EQ(files.size(), 2u) << "a path is registered once";
  files.Remove(other);
  EXPECT_FALSE(files.Contains(other));
  EXPECT_TRUE(files.Contains(work));
  files.EraseAll();
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::exists(other)) << "a forgotten file is left alone";
  EXPECT_TRUE(files.empty());
}

TEST(TemporaryFiles, AFileThatTookTheNameSinceIsLeftAlone) {
  test::TempDir dir;
  const std::string work = dir.Write("Wq6Doc.Tmp", "ours").string();
  TemporaryFiles files;
  ASSERT_TRUE(files.Add(work));
  // Another run's file takes the name (made while ours existed, so it is
  // surely another inode).
  fs::rename(dir.Write("keep.tmp", "theirs"), work);
  files.EraseAll();
  EXPECT_TRUE(fs::exists(work));
  EXPECT_TRUE(files.empty());
}

TEST(TemporaryFiles, BuffersAreBounded) {
  TemporaryFiles files;
  EXPECT_FALSE(files.Add(std::string(TemporaryFiles::kPathBytes, 'a')));
  EXPECT_FALSE(files.Add(""));
  for (int i = 0; i < TemporaryFiles::kSlots; ++i)
    EXPECT_TRUE(files.Add("/nowhere/" + std::to_string(i)));
  EXPECT_FALSE(files.Add("/nowhere/one-too-many"));
  files.Remove("/nowhere/0");
  EXPECT_TRUE(files.Add("/nowhere/one-too-many")) << "a freed slot is used again";
}

}  // namespace
}  // namespace quillet
