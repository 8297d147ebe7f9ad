// The engine's work file in a host directory, with no back end and no
// drives: the copy made there, what is already at the name left alone, and
// the operator asked where the file cannot go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/work_copy.h"
#include "engine/work_file.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"
#include "support/rig.h"

namespace quillet {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Answers no to every drive, and counts what it was asked and told.
struct CountingWorkOperator final : WorkFileOperator {
  bool AnotherDrive() override {
    ++roomAsked;
    return false;
  }
  std::optional<char> ChooseDrive() override {
    ++driveAsked;
    return std::nullopt;
  }
  void DriveNotReady(char) override {}
  void NotEnoughSpaceOn(char) override {}
  void CannotCreate() override { ++cannotCreate; }
  void NoMoreSpace() override {}
  void CopyStarts() override { ++copies; }
  int roomAsked = 0, driveAsked = 0, cannotCreate = 0, copies = 0;
};

constexpr const char* kFile = "a\tbc\td\r\none\ftwo\r\nlast";

TEST(HostWorkFile, MadeAsTheCopyIsAndErasedAfter) {
  test::TempDir dir;
  const std::string source = dir.Write("long name.text", kFile).string();
  TextInput text;
  text.Hold(HoldHostFile(source));
  HostWorkPlace place(dir.path().string(), nullptr);
  CountingWorkOperator op;
  uint8_t lastChar = 0;
  const WorkFileResult made = MakeWorkFile(place, op, text, 4, lastChar);
  ASSERT_EQ(made.outcome, WorkFileOutcome::Made);
  EXPECT_EQ(made.name, kWorkFileName);
  EXPECT_FALSE(text.IsOpen());
  EXPECT_EQ(op.copies, 1);
  EXPECT_EQ(op.roomAsked + op.driveAsked + op.cannotCreate, 0);

  // The same bytes as the copy gives on its own.
  TextInput again;
  again.Hold(HoldHostFile(source));
  ASSERT_EQ(again.ResetHeld(nullptr), IoCodes::Ok);
  TextOutput reference;
  ASSERT_EQ(reference.CreateHost((dir.path() / "reference").string()), IoCodes::Ok);
  uint8_t referenceLast = 0;
  ASSERT_EQ(CopyToWorkFile(again, reference, 4, referenceLast), IoCodes::Ok);
  ASSERT_EQ(reference.Close(), IoCodes::Ok);
  const std::filesystem::path work = place.PathOf(made.name);
  EXPECT_EQ(Slurp(work), Slurp(dir.path() / "reference"));
  EXPECT_EQ(lastChar, referenceLast);

  EraseMadeWorkFile(place, made.name, made.id);
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_EQ(Slurp(source), kFile);
}

TEST(HostWorkFile, WhatIsAtTheNameStaysAndAGoneFileIsNotCopied) {
  test::TempDir dir;
  const std::string source = dir.Write("f.txt", kFile).string();
  const std::filesystem::path theirs = dir.Write(kWorkFileName, "another run's");
  HostWorkPlace place(dir.path().string(), nullptr);
  {
    TextInput text;
    text.Hold(HoldHostFile(source));
    CountingWorkOperator op;
    uint8_t lastChar = 0;
    const WorkFileResult made = MakeWorkFile(place, op, text, 4, lastChar);
    EXPECT_EQ(made.outcome, WorkFileOutcome::Declined);
    EXPECT_EQ(op.cannotCreate, 1);  // then the drive choice, declined
    EXPECT_EQ(op.driveAsked, 1);
    EXPECT_EQ(Slurp(theirs), "another run's");
  }
  std::filesystem::remove(theirs);
  TextInput text;
  text.Hold(HoldHostFile(source));
  std::filesystem::remove(source);
  CountingWorkOperator op;
  uint8_t lastChar = 0;
  EXPECT_EQ(MakeWorkFile(place, op, text, 4, lastChar).outcome, WorkFileOutcome::NotOpened);
  EXPECT_FALSE(std::filesystem::exists(theirs));
  EXPECT_EQ(op.copies, 0);
}

}  // namespace
}  // namespace quillet
