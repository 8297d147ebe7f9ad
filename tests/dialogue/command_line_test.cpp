/*
 * Checks how the program's parameters are read: whether they ask for help or the version, which
 * one is the file and which are left as switches, and whether that file can be printed. Telling a
 * file from a switch depends on the disk as well as on the word, so those tests run with a Rig and
 * put their own files into its working directory. The file check gives an exit status and, when it
 * fails, a message, and both are compared exactly. The help and version texts are tested on their
 * own at the end.
 */
#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

struct RequestCase {
  const char* name;
  std::vector<std::string> args;
  CommandLineRequest want;
};

class CommandLineRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CommandLineRequests, AreFoundWhereverTheyStand) {
  EXPECT_EQ(ReadCommandLineRequest(GetParam().args), GetParam().want);
}

// The first request or unknown long option decides: --version before -h gives Version, and
// --frobnicate before --help gives BadOption. After -- a word such as --help is no longer a
// request.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRequests,
    ::testing::Values(
        RequestCase{"None", {}, CommandLineRequest::Run},
        RequestCase{"Switches", {"t", "m"}, CommandLineRequest::Run},
        RequestCase{"Help", {"--help"}, CommandLineRequest::Help},
        RequestCase{"ShortHelp", {"-h"}, CommandLineRequest::Help},
        RequestCase{"Version", {"--version"}, CommandLineRequest::Version},
        RequestCase{"AfterASwitch", {"s", "--version"}, CommandLineRequest::Version},
        RequestCase{"FirstWins", {"--version", "-h"}, CommandLineRequest::Version},
        // Only exact words count: these stay parameters the
        // switches pass over.
        RequestCase{"OtherHyphen", {"-x"}, CommandLineRequest::Run},
        RequestCase{"SlashHelp", {"/h"}, CommandLineRequest::Run},
        RequestCase{"File", {"notes.txt"}, CommandLineRequest::Run},
        // A long option the program does not know is refused,
        // unless a request stands before it.
        RequestCase{"LongerWord", {"--helpme"}, CommandLineRequest::BadOption},
        RequestCase{"Unknown", {"t", "--frobnicate"}, CommandLineRequest::BadOption},
        RequestCase{"UnknownFirst", {"--frobnicate", "--help"}, CommandLineRequest::BadOption},
        RequestCase{"HelpFirst", {"--help", "--frobnicate"}, CommandLineRequest::Help},
        RequestCase{"AfterEndOfOptions", {"--", "--help"}, CommandLineRequest::Run},
        RequestCase{"TwoFiles", {"a.txt", "b.txt"}, CommandLineRequest::BadOption}),
    test::CaseName());

// Which parameter is the file to print and which are left to the switches.
struct FileCase {
  const char* name;
  std::vector<std::string> args;
  std::string file;
  std::vector<std::string> switches;
};

class FileParameters : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileParameters, AreTakenOutOfTheSwitches) {
  // The working directory holds a file named "s" and a directory "mono".
  test::Rig rig;
  // The word s would otherwise be left to the switches; the file of that name makes it the file to
  // print. The directory mono does the same for its name, but Mono with a capital does not match
  // it and stays a switch.
  rig.c.Write("s", "text\n");
  rig.c.Mkdir("mono");
  const CommandLine line = ReadCommandLine(GetParam().args);
  EXPECT_EQ(line.request, CommandLineRequest::Run);
  EXPECT_EQ(line.file, GetParam().file);
  EXPECT_EQ(line.switches, GetParam().switches);
}

// A name with an ending or a slash is taken as the file even when the working directory holds
// nothing of that name. After -- the first parameter is the file in spite of its hyphens, and the
// -x behind it goes to the switches.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileParameters,
    ::testing::Values(
        FileCase{"WithAnEnding", {"secret.txt"}, "secret.txt", {}},
        FileCase{"WithADirectory", {"docs/notes"}, "docs/notes", {}},
        FileCase{"Absolute", {"/tmp/x"}, "/tmp/x", {}},
        FileCase{"SwitchesAround", {"t", "myfile.txt", "m"}, "myfile.txt", {"t", "m"}},
        FileCase{"ExistingName", {"s"}, "s", {}},
        FileCase{"ExistingDirectory", {"mono"}, "mono", {}},
        FileCase{"Words", {"Mono", "toshiba"}, "", {"Mono", "toshiba"}},
        FileCase{"HyphenAfterEndOfOptions", {"--", "--odd.txt", "-x"}, "--odd.txt", {"-x"}}),
    test::CaseName());

// A file named on the command line is checked before the screen is taken.
struct CheckCase {
  const char* name;
  std::string file;
  int status;
  std::string error;  // "" when it passes
};

class CommandLineFileChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CommandLineFileChecks, TellWhyAFileCannotBePrinted) {
  test::Rig rig;
  rig.c.Write("notes.txt", "Francois\r\nline two\r\n");
  rig.c.Write("empty.txt", "");
  // The literal is split after the 7f escape because the E would be read as another hex digit. The
  // length 9 is given because the string would otherwise end at the first zero byte.
  rig.c.Write("program.bin", std::string("\x7f"
                                         "ELF\x02\x01\x01\0\0",
                                         9));
  // Serves two cases: named itself it is refused, and docs/../notes.txt leads through it to a file
  // that passes.
  rig.c.Mkdir("docs");
  DriveMap drives;
  std::string error;
  ASSERT_TRUE(ParseDriveMap("", drives, error));
  EXPECT_EQ(CheckCommandLineFile(GetParam().file, drives, CharsetSetting::Cp437, error),
            GetParam().status);
  if (GetParam().status != 0) {
    EXPECT_EQ(error, GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFileChecks,
    ::testing::Values(
        CheckCase{"Text", "notes.txt", 0, ""}, CheckCase{"Empty", "empty.txt", 0, ""},
        CheckCase{"ThroughItsDirectory", "docs/../notes.txt", 0, ""},
        CheckCase{"Missing", "nosuch.txt", kExitCannotOpen, "\"nosuch.txt\": no such file"},
        CheckCase{"Directory", "docs", kExitCannotOpen,
                  "\"docs\": not a file (a directory, a device, or a link to nothing)"},
        CheckCase{"NotText", "program.bin", kExitNotText, "\"program.bin\": not a text file"}),
    test::CaseName());

TEST(CommandLineFileChecks, AFileOnNoDriveCannotBeOpened) {
  test::Rig rig;
  rig.c.Write("notes.txt", "text\r\n");
  // A real directory, but not the one that holds notes.txt, so the file exists and still cannot be
  // reached through a drive. The status is the same as for a missing file; only the message tells
  // the two apart.
  const test::TempDir elsewhere;
  DriveMap drives;
  std::string error;
  // C: mapped elsewhere: nothing reaches the working directory.
  ASSERT_TRUE(ParseDriveMap("C=" + elsewhere.path().string(), drives, error));
  EXPECT_EQ(CheckCommandLineFile("notes.txt", drives, CharsetSetting::Auto, error),
            kExitCannotOpen);
  EXPECT_EQ(error, "\"notes.txt\": on none of the drives (see QUILLET_DRIVES)");
}

TEST(CommandLineTexts, VersionIsTheProgramNameAndNumber) {
  EXPECT_EQ(VersionText(), "quillet 1.0\n");
}

TEST(CommandLineTexts, UsageNamesEverySwitchAndSetting) {
  const std::string usage = UsageText();
  // The switch letters are looked for with spaces around them, since a bare S, T or M would also
  // be found inside other words.
  for (const char* word :
       {"Usage: quillet", "[FILE]", "  S ", "  T ", "  M ", "QUILLET_PRINTER", "QUILLET_DRIVES",
        "QUILLET_CHARSET", "QUILLET_PRINTER_TYPE", "QUILLET_FORM", "QUILLET_CHARTABLE",
        "QUILLET_SOUND", "NO_COLOR", "Exit status", "man quillet"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // Fits an 80-column terminal.
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find('\n', start);
    // The line break is not counted, so a line of 80 passes and one of 81 fails.
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace quillet
