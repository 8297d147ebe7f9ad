// A child process on a pseudo-terminal, for the terminal back end's tests.
#include "platform/terminal/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quillet::test {

PtyRun RunOnPty(const std::function<void()>& body, const std::string& ready,
                const std::string& toChild) {
  PtyRun run;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return run;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("QUILLET_SOUND", "off", 1);
    unsetenv("NO_COLOR");
    body();
    _exit(0);
  }
  bool sent = ready.empty() && toChild.empty();
  if (ready.empty() && !toChild.empty()) {
    [[maybe_unused]] auto n = write(master, toChild.data(), toChild.size());
    sent = true;
  }
  for (;;) {
    struct pollfd pfd {
      master, POLLIN, 0
    };
    int r = poll(&pfd, 1, 10000);
    if (r <= 0) break;  // ten seconds without a word: the child hangs
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child has closed the terminal
    run.output.append(buf, static_cast<size_t>(n));
    if (!sent && run.output.find(ready) != std::string::npos) {
      [[maybe_unused]] auto w = write(master, toChild.data(), toChild.size());
      sent = true;
    }
  }
  struct termios t {};
  if (tcgetattr(master, &t) == 0) run.canonical = (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  kill(pid, SIGKILL);  // only if it still runs
  waitpid(pid, &run.status, 0);
  close(master);
  return run;
}

}  // namespace quillet::test
