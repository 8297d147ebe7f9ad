// Keys and mouse from the terminal, as the DOS keyboard gives them: ASCII
// and control keys as their codes, Backspace as 8, Enter as 13, the keys of
// the extended set as their scan codes, typed UTF-8 as CP437, and xterm
// mouse reports as cell movements and buttons.
#include <unistd.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal/terminal_impl.h"

namespace quillet {

namespace {

RawEvent Char(int code) {
  return {RawEvent::Kind::Char, code, 0, 0};
}
RawEvent Extended(int scan) {
  return {RawEvent::Kind::Extended, scan, 0, 0};
}

// Modified keys that terminfo names by their extended capability.
struct NamedKey {
  const char* name;
  int scan;
};
constexpr NamedKey kNamedKeys[] = {
    {"kEND5", 117}, {"kHOM5", 119}, {"kLFT5", 115}, {"kRIT5", 116},
    {"kNXT5", 118}, {"kPRV5", 132}, {"kEND3", 159}, {"kHOM3", 151},
};

// The sequences xterm-like terminals send for them, taught to curses where
// the terminfo entry lacks them (as "screen" does inside tmux).
struct SequenceKey {
  const char* seq;
  int scan;
};
constexpr SequenceKey kSequenceKeys[] = {
    {"\033[1;5F", 117}, {"\033[1;5H", 119}, {"\033[4;5~", 117}, {"\033[1;5~", 119},
    {"\033[8^", 117},   {"\033[7^", 119},   {"\033[1;5D", 115}, {"\033[1;5C", 116},
    {"\033[6;5~", 118}, {"\033[5;5~", 132}, {"\033Od", 115},    {"\033Oc", 116},
};
constexpr int kOwnKeyCodes = 0x7000;  // far above the codes curses hands out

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

}  // namespace

void TerminalBackend::Impl::SetUpKeys() {
  int own = kOwnKeyCodes;
  for (const auto& k : kSequenceKeys) {
    int code = key_defined(k.seq);
    if (code > 0) {
      extraKeys.emplace(code, k.scan);
    } else if (code == 0 && define_key(k.seq, own) == OK) {
      extraKeys.emplace(own++, k.scan);
    }
  }
}

void TerminalBackend::Impl::KeyCode(int key) {
  switch (key) {
    case KEY_RESIZE:
      Redraw();
      return;
    case KEY_MOUSE:
      Mouse();
      return;
    case KEY_BACKSPACE:
      queue.push_back(Char(8));
      return;
    case KEY_ENTER:
      queue.push_back(Char(13));
      return;
    case KEY_BTAB:
      queue.push_back(Extended(15));
      return;
  }
  int scan = -1;
  switch (key) {
    case KEY_HOME:
    case KEY_A1:
      scan = 71;
      break;
    case KEY_UP:
      scan = 72;
      break;
    case KEY_PPAGE:
    case KEY_A3:
      scan = 73;
      break;
    case KEY_LEFT:
      scan = 75;
      break;
    case KEY_B2:
      scan = 76;
      break;
    case KEY_RIGHT:
      scan = 77;
      break;
    case KEY_END:
    case KEY_C1:
      scan = 79;
      break;
    case KEY_DOWN:
      scan = 80;
      break;
    case KEY_NPAGE:
    case KEY_C3:
      scan = 81;
      break;
    case KEY_IC:
      scan = 82;
      break;
    case KEY_DC:
      scan = 83;
      break;
    default:
      if (key >= KEY_F0 && key <= KEY_F(63)) {
        scan = FunctionKeyScan(key - KEY_F0);
      } else if (auto it = extraKeys.find(key); it != extraKeys.end()) {
        scan = it->second;
      } else if (const char* name = keyname(key)) {
        for (const auto& k : kNamedKeys)
          if (std::strcmp(name, k.name) == 0) scan = k.scan;
      }
  }
  if (scan >= 0) queue.push_back(Extended(scan));
}

void TerminalBackend::Impl::Mouse() {
  MEVENT ev;
  if (getmouse(&ev) != OK) return;
  if (mouseKnown && (ev.x != mouseX || ev.y != mouseY))
    queue.push_back({RawEvent::Kind::MouseMove, 0, ev.x - mouseX, ev.y - mouseY});
  mouseKnown = true;
  mouseX = ev.x;
  mouseY = ev.y;
  if (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
    queue.push_back({RawEvent::Kind::MouseButton, 1, 0, 0});
  } else if (ev.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) {
    queue.push_back({RawEvent::Kind::MouseButton, 2, 0, 0});
  } else if (ev.bstate & BUTTON4_PRESSED) {
    queue.push_back({RawEvent::Kind::MouseMove, 0, 0, -1});  // the wheel moves by rows
  } else if (ev.bstate & BUTTON5_PRESSED) {
    queue.push_back({RawEvent::Kind::MouseMove, 0, 0, 1});
  }
}

bool TerminalBackend::Impl::ReadInput(bool wait) {
  wtimeout(stdscr, wait ? -1 : 0);
  wint_t ch = 0;
  int rc = wget_wch(stdscr, &ch);
  if (rc == ERR) return false;
  if (rc == KEY_CODE_YES) {
    KeyCode(static_cast<int>(ch));
  } else if (ch == 0) {
    queue.push_back(Extended(3));  // Ctrl+@ (Ctrl+Space), as the PC keyboard gives it
  } else if (ch == 127 || ch == 8) {
    queue.push_back(Char(8));
  } else if (ch < 128) {
    queue.push_back(Char(static_cast<int>(ch)));
  } else if (int code = UnicodeToCp437(static_cast<char32_t>(ch)); code >= 0) {
    queue.push_back(Char(code));
  }
  return true;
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
  // Any-motion tracking (1003) on top of what curses switches on, so that
  // movement is reported without a button held.
  static constexpr char kMotionOn[] = "\033[?1003h";
  static constexpr char kMotionOff[] = "\033[?1003l";
  if (on) {
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
    wrefresh(stdscr);  // what curses has buffered goes out first
    [[maybe_unused]] auto n = write(STDOUT_FILENO, kMotionOn, sizeof kMotionOn - 1);
    m.mouseOn = 1;
  } else {
    wrefresh(stdscr);
    [[maybe_unused]] auto n = write(STDOUT_FILENO, kMotionOff, sizeof kMotionOff - 1);
    mousemask(0, nullptr);
    m.mouseOn = 0;
  }
  m.mouseKnown = false;
}

}  // namespace quillet
