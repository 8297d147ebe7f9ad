// Keys and mouse from the terminal, as the DOS keyboard gives them: the
// bytes are read here and decoded by the key decoder (ASCII and control keys
// as their codes, Backspace as 8, Enter as 13, the keys of the extended set
// and Alt chords as their scan codes, typed UTF-8 as CP437, mouse reports as
// cell movements, clicks and wheel notches). curses only names the
// sequences the terminal type sends.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/terminal/terminal_impl.h"

namespace quillet {

namespace {

RawEvent Extended(int scan) {
  return {RawEvent::Kind::Extended, scan, 0, 0};
}

// Keys the terminal type names by a capability.
struct NamedKey {
  const char* name;
  int scan;
};
constexpr NamedKey kNamedKeys[] = {
    {"kcuu1", 72},  {"kcud1", 80},  {"kcub1", 75},  {"kcuf1", 77},  {"khome", 71},  {"kend", 79},
    {"kpp", 73},    {"knp", 81},    {"kich1", 82},  {"kdch1", 83},  {"kcbt", 15},   {"ka1", 71},
    {"ka3", 73},    {"kb2", 76},    {"kc1", 79},    {"kc3", 81},    {"kEND5", 117}, {"kHOM5", 119},
    {"kLFT5", 115}, {"kRIT5", 116}, {"kNXT5", 118}, {"kPRV5", 132}, {"kEND3", 159}, {"kHOM3", 151},
};

// Function keys: curses numbers shifted, control and alt function keys
// after the first twelve, as xterm sends them.
int FunctionKeyScan(int n) {
  if (n >= 1 && n <= 10) return 58 + n;    // F1..F10: 59..68
  if (n == 11 || n == 12) return 122 + n;  // F11, F12: 133, 134
  if (n >= 13 && n <= 22) return 71 + n;   // Shift+F1..F10: 84..93
  if (n >= 25 && n <= 34) return 69 + n;   // Ctrl+F1..F10: 94..103
  if (n >= 49 && n <= 58) return 55 + n;   // Alt+F1..F10: 104..113
  return -1;
}

int64_t ClockMs() {
  return TerminalClock().NowMs();
}

const char* Capability(const char* name) {
  const char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? nullptr : s;
}

}  // namespace

std::vector<KeySequence> TerminalKeySequences() {
  std::vector<KeySequence> out;
  for (const auto& k : kNamedKeys)
    if (const char* s = Capability(k.name)) out.push_back({s, Extended(k.scan)});
  for (int n = 1; n <= 63; ++n) {
    const std::string name = "kf" + std::to_string(n);
    const int scan = FunctionKeyScan(n);
    if (scan < 0) continue;
    if (const char* s = Capability(name.c_str())) out.push_back({s, Extended(scan)});
  }
  if (const char* s = Capability("kent")) out.push_back({s, {RawEvent::Kind::Char, 13, 0, 0}});
  for (auto& k : CommonKeySequences()) out.push_back(std::move(k));
  return out;
}

void TerminalBackend::Impl::SetUpKeys() {
  decoder = std::make_unique<KeyDecoder>(TerminalKeySequences(), utf8);
  escDelayMs = get_escdelay();
}

// A resize is seen by its signal (even one undone before the program
// looked: shrinking cuts what the terminal shows) or by a size curses does
// not know yet.
bool TerminalBackend::Impl::SizeChanged() {
  const bool signalled = resized != 0;
  resized = 0;
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    return signalled;
  if (ws.ws_row == LINES && ws.ws_col == COLS) return signalled;
  resizeterm(ws.ws_row, ws.ws_col);
  return true;
}

void TerminalBackend::Impl::CheckSize() {
  if (SizeChanged()) Redraw();
}

bool TerminalBackend::Impl::ReadInput(bool wait) {
  const size_t before = queue.size();
  std::deque<RawEvent> fresh;  // decoded, not yet past the burst filter
  for (;;) {
    // Held bytes are settled once the terminal has been quiet for the Esc
    // delay (a paste: longer). A look without waiting does not sit out a
    // paste: it comes back and looks again later.
    int timeout = wait ? -1 : 0;
    bool settleDue = false;
    if (decoder->Holding()) {
      const int64_t delay = decoder->Pasting() ? kPasteQuietMs : escDelayMs;
      const int64_t left = heldSinceMs + delay - ClockMs();
      settleDue = left <= 0 || wait || !decoder->Pasting();
      if (settleDue) timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd pfd {
      STDIN_FILENO, POLLIN, 0
    };
    const int r = poll(&pfd, 1, timeout);
    if (r < 0) {
      if (errno != EINTR) return false;
      CheckSize();  // a window change interrupts the wait
      continue;
    }
    if (r == 0) {
      if (settleDue) {
        decoder->Timeout(fresh);
        burst.Admit(fresh, ClockMs(), queue);
      }
      if (queue.size() > before) return true;
      if (!wait) return false;
      continue;
    }
    unsigned char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0 || (pfd.revents & (POLLHUP | POLLERR)) != 0) {
      // The terminal has gone: the program ends as on a hang-up, or as on
      // SIGTERM when it was started with hang-ups ignored.
      kill(getpid(), SIGHUP);
      kill(getpid(), SIGTERM);
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) decoder->Feed(buf[i], fresh);
    const int64_t now = ClockMs();
    burst.Admit(fresh, now, queue);
    if (decoder->Holding()) heldSinceMs = now;
    if (queue.size() > before) return true;
    // Nothing came through (a paste dropped, say): what is left is read
    // now, so that a burst is timed by the terminal, not by the looks.
  }
}

RawEvent TerminalBackend::WaitEvent() {
  Impl& m = *impl_;
  m.ticks->Raise(Impl::kLookDue);  // what was seen before is taken now: look again next time
  while (m.queue.empty()) m.ReadInput(true);
  RawEvent e = m.queue.front();
  m.queue.pop_front();
  return e;
}

// Asked once per printed line: the terminal is looked at no more often than
// every 10 ms, when the tick has raised its flag, so a long print spends no
// system call and no clock read on each line.
bool TerminalBackend::EventWaiting() {
  Impl& m = *impl_;
  if (!m.queue.empty()) return true;
  if (!m.ticks->Take(Impl::kLookDue)) return false;
  while (m.queue.empty() && m.ReadInput(false)) {
  }
  return !m.queue.empty();
}

void TerminalBackend::DropEvents() {
  Impl& m = *impl_;
  while (m.ReadInput(false)) {
  }
  m.queue.clear();
  m.ticks->Raise(Impl::kLookDue);
}

void TerminalBackend::EnableMouse(bool on) {
  Impl& m = *impl_;
  if (on == static_cast<bool>(m.mouseOn)) return;
  // Button and any-motion tracking (1000, 1003) in the SGR form (1006),
  // decoded here; a terminal without the SGR form sends the X10 one.
  static constexpr char kMouseOn[] = "\033[?1000h\033[?1003h\033[?1006h";
  static constexpr char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1000l";
  wrefresh(stdscr);  // what curses has buffered goes out first
  if (on) {
    [[maybe_unused]] auto n = write(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
    m.mouseOn = 1;
  } else {
    [[maybe_unused]] auto n = write(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    m.mouseOn = 0;
  }
  m.decoder->ForgetPointer();
}

}  // namespace quillet
