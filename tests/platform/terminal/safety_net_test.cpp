// The safety net on a real (pseudo-)terminal: every signal that ends the
// program gives the terminal back (bracketed paste off too) and erases the
// work file; a fault does the same and still kills the program; once the
// terminal is given back, a signal ends the program with its own code and
// draws nothing more.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/terminal/pty_child.h"
#include "platform/terminal/terminal_backend.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr char kLeaveAlternateScreen[] = "\033[?1049l";

// Bracketed paste was turned on, and off again after that (before `end`).
bool PasteModeUndone(const std::string& output, size_t end = std::string::npos) {
  const size_t on = output.find("\033[?2004h");
  const size_t off = output.rfind("\033[?2004l", end);
  return on != std::string::npos && off != std::string::npos && off > on;
}

// In the child: the terminal taken, a work file registered, the safety net
// up; then `then` runs.
void TakeTerminal(const fs::path& work, const std::function<void(TerminalBackend&)>& then) {
  TerminalBackend backend;
  DriveMap drives;
  drives.roots[3] = work.parent_path().string();
  Platform platform(backend, drives, nullptr, {});
  State(platform).disk.temporaryFiles.Add(work.string());
  InstallTerminalSafetyNet(platform);
  then(backend);
  RemoveTerminalSafetyNet();
}

TEST(SafetyNet, EveryEndingSignalGivesTheTerminalBackAndErasesTheWorkFile) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGXCPU, SIGXFSZ, SIGPIPE}) {
    test::TempDir dir;
    const fs::path work = dir.Write("Wq6Doc.Tmp", "a copy");
    test::PtyRun run = test::RunOnPty(
        [&] { TakeTerminal(work, [sig](TerminalBackend&) { kill(getpid(), sig); }); });
    SCOPED_TRACE(strsignal(sig));
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + sig);
    EXPECT_NE(run.output.rfind(kLeaveAlternateScreen), std::string::npos);
    EXPECT_TRUE(PasteModeUndone(run.output));
    EXPECT_TRUE(run.canonical);
    EXPECT_FALSE(fs::exists(work));
  }
}

TEST(SafetyNet, AFaultCleansUpAndStillKills) {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    test::TempDir dir;
    const fs::path work = dir.Write("Wq6Doc.Tmp", "a copy");
    test::PtyRun run =
        test::RunOnPty([&] { TakeTerminal(work, [sig](TerminalBackend&) { raise(sig); }); });
    SCOPED_TRACE(strsignal(sig));
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), sig);
    EXPECT_NE(run.output.rfind(kLeaveAlternateScreen), std::string::npos);
    EXPECT_TRUE(PasteModeUndone(run.output));
    EXPECT_TRUE(run.canonical);
    EXPECT_FALSE(fs::exists(work));
  }
}

TEST(SafetyNet, AfterTheTerminalIsGivenBackASignalEndsWithTheProgramsCode) {
  test::TempDir dir;
  const fs::path work = dir.Write("Wq6Doc.Tmp", "a copy");
  test::PtyRun run = test::RunOnPty([&] {
    TakeTerminal(work, [](TerminalBackend& backend) {
      backend.GiveBack();
      SetSafetyNetExitCode(3);
      [[maybe_unused]] auto n = write(STDOUT_FILENO, "GIVEN-BACK", 10);
      kill(getpid(), SIGINT);
    });
  });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 3);
  const size_t mark = run.output.find("GIVEN-BACK");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_NE(run.output.rfind(kLeaveAlternateScreen, mark), std::string::npos);
  EXPECT_TRUE(PasteModeUndone(run.output, mark));
  EXPECT_EQ(run.output.size(), mark + 10) << "nothing is drawn after the terminal is given back";
  EXPECT_TRUE(run.canonical);
  EXPECT_FALSE(fs::exists(work));
}

}  // namespace
}  // namespace quillet
