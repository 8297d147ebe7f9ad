// quillet-print gives the dialogue's pages: for each path, the bytes the
// program writes into its capture file are those the dialogue sends for the
// same files and answers, the dialogue run in the test on the headless back
// end with the keys a user would press.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "printing/job_runner.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;
using test::ReadAll;
using test::Rig;
using test::TempDir;

// The program run with the arguments; its exit status.
int RunPrint(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<char*> argv;
  std::string binary = QUILLET_PRINT_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_RDONLY);
    dup2(err, STDERR_FILENO);
    dup2(null, STDIN_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct SameCase {
  const char* name;
  std::vector<std::string> files;  // A.TXT, B.TXT, C.TXT
  std::vector<std::string> args;
  std::string keys;  // the dialogue's, from the first browser on
  bool toshiba = false;
  bool noModes = false;
};

std::string Lines(int n, const std::string& text) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += text + std::to_string(i) + "\r\n";
  return out;
}

// An empty first line (the text check's last character decides its line
// end), tabs, a line the printer wraps, a line feed alone, no last line end.
const std::string kMixed = "\r\none\tword\r\n\r\n" + std::string(90, 'w') + "\nlf\r\nlast";
const std::string kOwnPages = "one\r\n\ftwo\r\nthree\f\r\n\r\nfour\tfive\r\n";
const std::string kEndsInFormFeed = Lines(70, "end ") + "\f";
const std::string kMashable = Lines(230, "mash ") + "x\ty\r\n";
const std::string kMashWorkFile = Lines(120, "work ") + "a\tb\fc\r\n\f\r\n" + Lines(5, "tail ");

class SamePages : public testing::TestWithParam<SameCase> {};

TEST_P(SamePages, AsTheDialogueSendsThem) {
  const SameCase& c = GetParam();
  const std::vector<std::string> names = {"A.TXT", "B.TXT", "C.TXT"};

  Rig rig;
  for (size_t i = 0; i < c.files.size(); ++i) rig.c.Write(names[i], c.files[i]);
  Context& ctx = *rig.ctx;
  ctx.ToshibaMode = c.toshiba;
  ctx.PrinterModesEnabled = !c.noModes;
  SaveScreen(ctx.dos, 1);
  DrawMainScreen(ctx);
  if (c.files.size() < 3) {
    rig.Keys(c.keys);
    rig.backend.HoldUntilMs(1000000000);  // "Press any key to exit", once printed
    rig.Keys("x");
    EXPECT_EQ(rig.Run([&] { DialogueLoop(ctx); }), 0);
  } else {
    // The dialogue stacks two files; the job runner takes a third as it
    // takes them, from the settings the third file's steps leave.
    rig.Keys(c.keys);
    LoopState state = LoopState::FileStart;
    for (int stacked = 0; stacked < 2;) {
      const int before = ctx.StackIndex;
      state = RunLoopState(ctx, state);
      if (ctx.StackIndex > before) ++stacked;
    }
    ASSERT_EQ(RunLoopState(ctx, LoopState::FileStart), LoopState::TabStep);
    ctx.StackIndex = 3;
    RunPrintJob(ctx);
  }
  const std::string dialogue = rig.Printed();

  TempDir dir;
  std::vector<std::string> args = c.args;
  const std::string capture = (dir.path() / "OUT.PRN").string();
  args.insert(args.end(), {"-q", "-o", capture});
  for (size_t i = 0; i < c.files.size(); ++i)
    args.push_back(dir.Write(names[i], c.files[i]).string());
  const std::string err = (dir.path() / "err.txt").string();
  EXPECT_EQ(RunPrint(args, err), 0) << ReadAll(err);
  EXPECT_EQ(ReadAll(capture), dialogue);
  EXPECT_FALSE(dialogue.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, SamePages,
    testing::Values(
        SameCase{"Numbered", {Lines(130, "line ") + kMixed}, {}, "\r{F1}"},
        SameCase{"NumberedTabAndPad", {kMixed + Lines(70, "\tx")}, {"-T", "4", "-i3"}, "\r43{F1}"},
        SameCase{"Plain", {Lines(140, "row ") + kMixed}, {"-B"}, "\r\r\r\rn{F1}"},
        SameCase{"OwnFormFeeds", {kOwnPages}, {"-B", "-T", "3"}, "\r3\r\r{F1}"},
        SameCase{"EndsInAFormFeed", {kEndsInFormFeed}, {}, "\r{F1}"},
        SameCase{"Mashed", {kMashable}, {"--mashed"}, "\r\r\ry{F1}"},
        SameCase{"MashedThroughTheWorkFile", {kMashWorkFile}, {"-2", "-T", "4"}, "\r4\ry{F1}"},
        SameCase{"StyleCondensed",
                 {Lines(70, std::string(100, 'c'))},
                 {"--style=condensed"},
                 "\rs3{F1}"},
        SameCase{"StyleDefault", {kMixed}, {"--style", "default"}, "\rs0{F1}"},
        SameCase{"StyleTenNlqMashed", {kMashable}, {"--style=10-nlq", "-2"}, "\rs4\r\ry{F1}"},
        SameCase{"Toshiba", {kMixed}, {"--toshiba", "--style=12-draft"}, "\rs2{F1}", true},
        SameCase{"ToshibaMashed", {kMashable}, {"--toshiba", "-2"}, "\r\r\ry{F1}", true},
        SameCase{
            "NoModes", {Lines(70, std::string(100, 'n'))}, {"--no-modes"}, "\r{F1}", false, true},
        SameCase{"TwoFiles", {kMixed, kOwnPages}, {}, "\r{F4}{Right}\r{F1}y"},
        SameCase{"TwoFilesMashed",
                 {kMashable, kMashWorkFile},
                 {"-2B", "-T4"},
                 "\r4\ry{F4}{Right}\r4\ry{F1}y"},
        SameCase{"TwoFilesToshibaStyled",
                 {kEndsInFormFeed, kMixed},
                 {"--toshiba", "--style=12-nlq", "-B"},
                 "\rs1\r\r\rn{F4}{Right}\rs1\r\r\rn{F1}y",
                 true},
        SameCase{"TwoFilesNoModes",
                 {kMixed, kMixed},
                 {"--no-modes"},
                 "\r{F4}{Right}\r{F1}y",
                 false,
                 true},
        SameCase{"ThreeFiles",
                 {kMixed, kEndsInFormFeed, kOwnPages},
                 {},
                 "\r{F4}{Right}\r{F4}{Right}{Right}\r"}),
    test::CaseName{});

}  // namespace
}  // namespace quillet
