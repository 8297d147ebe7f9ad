// Keys through a real (pseudo-)terminal: each cut-off or malformed sequence
// followed by Enter delivers the Enter within the Esc delay plus 100 ms, and
// Alt+X arrives as the extended key 45, not as Esc; a paste, marked or not,
// gives no key and never holds a look that does not wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

#include "platform/terminal/terminal_backend.h"

namespace quillet {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from the terminal until text has come, at most ms; true when it came.
bool ReadUntil(int fd, const std::string& text, int ms, std::string& seen) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (seen.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd pfd {
      fd, POLLIN, 0
    };
    if (poll(&pfd, 1, static_cast<int>(left)) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// A child on a pseudo-terminal of 80 x 25 (TERM=xterm-256color), as fork
// returns; the parent gets the terminal's master side.
pid_t ForkOnPty(int& master) {
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) setenv("TERM", "xterm-256color", 1);
  return pid;
}

// An event as the child reports it: <kind:code>.
std::string Word(const RawEvent& e) {
  return "<" + std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.code) + ">";
}

TEST(TerminalKeys, NoSequenceHoldsTheKeyThatFollows) {
  const std::string inputs[] = {
      "\x1b[<",         "\x1b[<0;",  "\x1b[<0;10;5", "\x1b[M", "\x1b[M !", "\x1b[1;5",
      "\x1b[<0;1;1;1M", "\x1b[<x;y", "\x1bO",        "\x1b[",  "\xc3",     "\x1b[15",
  };
  int master = -1;
  const pid_t pid = ForkOnPty(master);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TerminalBackend backend;
    backend.EnableMouse(true);  // the mouse reports on, as in the browser
    [[maybe_unused]] auto n = write(STDOUT_FILENO, "READY", 5);
    for (;;) {
      const RawEvent e = backend.WaitEvent();
      const std::string word = Word(e);
      n = write(STDOUT_FILENO, word.data(), word.size());
      if (e.kind == RawEvent::Kind::Char && e.code == 'q') break;
    }
    _exit(0);
  }
  std::string seen;
  ASSERT_TRUE(ReadUntil(master, "READY", 5000, seen));
  const std::string enter = "<1:13>";
  for (const std::string& broken : inputs) {
    seen.clear();
    const auto start = Clock::now();
    const std::string bytes = broken + "\r";
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(ReadUntil(master, enter, 2000, seen)) << broken.substr(1) << ": " << seen;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LE(ms, 25 + 100) << broken.substr(1);
  }
  seen.clear();
  ASSERT_EQ(write(master, "\x1bx", 2), 2);
  EXPECT_TRUE(ReadUntil(master, "<2:45>", 2000, seen)) << "Alt+X: " << seen;
  ASSERT_EQ(write(master, "q", 1), 1);
  int status = 0;
  ReadUntil(master, "never", 2000, seen);
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

TEST(TerminalKeys, PastesGiveNoKeyAndHoldNoLook) {
  int master = -1;
  const pid_t pid = ForkOnPty(master);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TerminalBackend backend;
    [[maybe_unused]] auto n = write(STDOUT_FILENO, "READY", 5);
    // Looks without waiting, as a print makes them, until q; each event
    // is reported, then the longest look.
    long longest = 0;
    for (;;) {
      const auto start = Clock::now();
      const bool waiting = backend.EventWaiting();
      longest = std::max<long>(
          longest,
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
      if (!waiting) {
        usleep(1000);
        continue;
      }
      const RawEvent e = backend.WaitEvent();
      std::string word = Word(e);
      if (e.kind == RawEvent::Kind::Char && e.code == 'q')
        word += "<longest " + std::to_string(longest) + ">";
      n = write(STDOUT_FILENO, word.data(), word.size());
      if (e.kind == RawEvent::Kind::Char && e.code == 'q') break;
    }
    _exit(0);
  }
  std::string seen;
  ASSERT_TRUE(ReadUntil(master, "READY", 5000, seen));
  seen.clear();
  std::string text;
  for (int i = 0; i < 400; ++i) text += "Some words, S\r";
  // A marked paste whose end comes a while after its start, then x.
  WriteAll(master, "\x1b[200~" + text);
  usleep(100000);
  WriteAll(master, "\x1b[201~x");
  EXPECT_TRUE(ReadUntil(master, "<1:120>", 2000, seen)) << seen.substr(0, 200);
  // The same text unmarked, then q a moment later.
  WriteAll(master, text);
  usleep(100000);
  WriteAll(master, "q");
  EXPECT_TRUE(ReadUntil(master, "<longest", 2000, seen)) << seen.substr(0, 200);
  ReadUntil(master, "never", 500, seen);
  const size_t at = seen.find("<longest ");
  ASSERT_NE(at, std::string::npos) << seen.substr(0, 200);
  EXPECT_EQ(seen.substr(0, at), "<1:120><1:113>");
  EXPECT_LT(std::stol(seen.substr(at + 9)), 50) << "a look waited for the paste";
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace quillet
