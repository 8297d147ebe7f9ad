// Whether the program can run on this terminal, and the safety net that
// gives the terminal back when a signal ends the program or a fault kills it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/os/setting_text.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/terminal/terminal_impl.h"

// Last: its capability macros (lines, columns) would break the headers above.
#include <term.h>

namespace quillet {

namespace {

// The one process-wide variable: a signal handler takes no argument, so the
// back end it must restore is reached through this pointer. It is set by
// InstallTerminalSafetyNet and cleared before the back end goes away.
TerminalBackend::Impl* volatile gSafetyNet = nullptr;

void WriteAll(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// Every signal whose default action ends the program ends it as SIGTERM
// does: the terminal back (while the program still holds it), the temporary
// files gone, and the exit code 128 + the signal, or once the program has
// finished the code it had.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};
// A fault: the same, then the default action, so the program still dies of it.
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void CleanUp(TerminalBackend::Impl& m) {
  if (m.taken) RestoreTerminalNow(m);
  if (m.platform) State(*m.platform).disk.temporaryFiles.EraseAll();
}

void OnEndSignal(int sig) {
  int code = 128 + sig;
  if (TerminalBackend::Impl* m = gSafetyNet) {
    CleanUp(*m);
    if (m->exitCode >= 0) code = m->exitCode;
  }
  _exit(code);
}

// A resize: the back end draws the screen again when it next shows it. The
// interrupted key wait notices at once; other calls go on (SA_RESTART).
void OnResize(int) {
  if (TerminalBackend::Impl* m = gSafetyNet) m->resized = 1;
}

// The handler was reset on entry: raising the signal again ends the program.
void OnFault(int sig) {
  if (TerminalBackend::Impl* m = gSafetyNet) CleanUp(*m);
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // one handler at a time
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// A signal the program was started with ignored (nohup) stays ignored.
bool Ignored(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

}  // namespace

void RestoreTerminalNow(const TerminalBackend::Impl& m) {
  static constexpr char kMouseOff[] = "\033[?1003l\033[?1006l\033[?1002l\033[?1000l";
  if (m.mouseOn) WriteAll(kMouseOff, sizeof kMouseOff - 1);
  WriteAll(m.restoreSeq, m.restoreLen);
  if (m.haveTermios) tcsetattr(STDIN_FILENO, TCSANOW, &m.savedTermios);
}

void DetachSafetyNet(const TerminalBackend::Impl* m) {
  if (gSafetyNet == m) gSafetyNet = nullptr;
}

bool TerminalUsable(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set: the terminal type is needed";
    return false;
  }
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    error = "the terminal type " + QuotedSetting(term) + " (TERM) is not known";
    return false;
  }
  // A terminal that cannot place the cursor (dumb, a printing terminal)
  // would show the screen as a stream of garbage.
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1) || tigetflag("hc") > 0 ||
      tigetflag("gn") > 0) {
    del_curterm(cur_term);
    error = "the terminal type " + QuotedSetting(term) + " (TERM) cannot place the cursor";
    return false;
  }
  int cols = tigetnum("cols");
  int rows = tigetnum("lines");
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  del_curterm(cur_term);
  if (cols < kScreenColumns || rows < kScreenRows) {
    error = "the screen needs at least 80 columns and 25 rows; this terminal has " +
            std::to_string(cols) + " columns and " + std::to_string(rows) + " rows";
    return false;
  }
  return true;
}

void InstallTerminalSafetyNet(Platform& p) {
  auto* backend = dynamic_cast<TerminalBackend*>(&State(p).backend);
  if (backend == nullptr) return;
  TerminalBackend::Impl* m = backend->impl();
  m->platform = &p;
  m->exitCode = -1;
  gSafetyNet = m;
  for (int sig : kEndingSignals)
    if (!Ignored(sig)) Handle(sig, OnEndSignal, 0);
  for (int sig : kFaultSignals) Handle(sig, OnFault, SA_RESETHAND | SA_NODEFER);
  Handle(SIGWINCH, OnResize, SA_RESTART);
}

void SetSafetyNetExitCode(int code) {
  if (TerminalBackend::Impl* m = gSafetyNet) m->exitCode = code;
}

void RemoveTerminalSafetyNet() {
  if (TerminalBackend::Impl* m = gSafetyNet) m->platform = nullptr;
  gSafetyNet = nullptr;
}

}  // namespace quillet
