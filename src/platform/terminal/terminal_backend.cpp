// The terminal back end's lifecycle and drawing: taking over the terminal
// (alternate screen, raw keys, colours), mirroring the cell grid with only
// the changed cells drawn, the cursor, the bell per burst of tones, time and
// the display kind.
#include "platform/terminal/terminal_backend.h"

#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/terminal/terminal_impl.h"
#include "platform/text/cp437.h"

namespace quillet {

namespace {

// CGA colour numbers 0..7 in curses numbering (curses 1 is red, 4 is blue).
constexpr short kCgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short CursesColour(int cga, bool sixteen) {
  short base = kCgaToCurses[cga & 7];
  return static_cast<short>(sixteen && (cga & 8) ? base + 8 : base);
}

// Appends a terminfo string without its padding marks ($<5>), for the
// signal handlers, which cannot call curses.
void AppendCap(char* buf, size_t& len, size_t cap, const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end;
        continue;
      }
    }
    if (len + 1 < cap) buf[len++] = *s;
  }
}

// The baud rate a terminal's output speed names.
int64_t Baud(speed_t speed) {
  struct Speed {
    speed_t code;
    int64_t baud;
  };
  static constexpr Speed kSpeeds[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},     {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},   {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200}, {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
  };
  for (const Speed& s : kSpeeds)
    if (s.code == speed) return s.baud;
  return 0;
}

// Roughly what a drawn cell costs on the line: its character, a colour
// change when its attribute differs from the cell drawn before, a cursor
// move when it does not follow that cell.
int64_t CellBytes(const Cell& c, const Cell* before, bool follows, bool utf8) {
  int64_t bytes = 1;
  if (utf8) {
    const char32_t u = Cp437ToUnicode(c.ch);
    bytes = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  if (before == nullptr || before->attr != c.attr) bytes += 11;
  if (!follows) bytes += 8;
  return bytes;
}

}  // namespace

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  m.utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
  const char* sound = std::getenv("QUILLET_SOUND");
  m.soundOn = !(sound && strcasecmp(sound, "off") == 0);
  const char* noColor = std::getenv("NO_COLOR");
  bool noColorSet = noColor && *noColor;
  m.haveTermios = tcgetattr(STDIN_FILENO, &m.savedTermios) == 0;
  struct termios out {};
  if (tcgetattr(STDOUT_FILENO, &out) == 0)
    m.pace = LinePace(PacedBytesPerSecond(Baud(cfgetospeed(&out))));

  m.screen = newterm(nullptr, stdout, stdin);
  if (m.screen == nullptr) throw std::runtime_error("the terminal cannot be set up");
  set_term(m.screen);
  raw();  // Ctrl-C is an ordinary key
  noecho();
  nonl();  // Enter comes as 13
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(25);
  typeahead(-1);  // the keys are read by the back end, never by curses
  scrollok(stdscr, FALSE);

  int colours = tigetnum("colors");
  m.monoAdapter = noColorSet || !has_colors() || colours < 8;
  if (!m.monoAdapter && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      m.pairs16 = m.colour = true;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(bg * 16 + fg + 1), CursesColour(fg, true),
                    CursesColour(bg, false));
    } else if (COLOR_PAIRS >= 64) {
      m.colour = true;
      for (int i = 1; i < 64; ++i)
        init_pair(static_cast<short>(i), CursesColour(i & 7, false), CursesColour(i >> 3, false));
    }
  }
  m.SetUpKeys();

  // Bracketed paste where the terminal type knows how to turn it on and off
  // again: a paste comes marked and the key decoder drops it whole.
  char pasteOn[32] = {};
  size_t pasteOnLen = 0;
  AppendCap(pasteOn, pasteOnLen, sizeof pasteOn, "BE");
  AppendCap(m.pasteOff, m.pasteOffLen, sizeof m.pasteOff, "BD");
  if (pasteOnLen > 0 && m.pasteOffLen > 0) {
    [[maybe_unused]] auto n = write(STDOUT_FILENO, pasteOn, pasteOnLen);
    AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "BD");
  } else {
    m.pasteOffLen = 0;
  }

  AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "sgr0");
  AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "cnorm");
  AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "rmkx");
  AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "rmcup");
  // Without an alternate screen the program's last screen would stay under
  // the shell's prompt: the screen is cleared instead.
  const char* smcup = tigetstr("smcup");
  m.alternateScreen = smcup != nullptr && smcup != reinterpret_cast<const char*>(-1) && *smcup;
  if (!m.alternateScreen) AppendCap(m.restoreSeq, m.restoreLen, sizeof m.restoreSeq, "clear");

  wclear(stdscr);
  m.taken = 1;
}

TerminalBackend::~TerminalBackend() {
  GiveBack();
  DetachSafetyNet(impl_.get());
  delscreen(impl_->screen);
}

void TerminalBackend::GiveBack() {
  Impl& m = *impl_;
  if (!m.taken) return;
  if (m.mouseOn) EnableMouse(false);
  endwin();
  if (m.pasteOffLen > 0) {
    [[maybe_unused]] auto n = write(STDOUT_FILENO, m.pasteOff, m.pasteOffLen);
  }
  if (!m.alternateScreen) {
    const char* clear = tigetstr("clear");
    if (clear != nullptr && clear != reinterpret_cast<const char*>(-1)) putp(clear);
  }
  std::fflush(stdout);
  m.taken = 0;
}

void TerminalBackend::Impl::DrawCell(int row, int col, const Cell& c) {
  int fg = c.attr & 0x0F;
  int bg = (c.attr >> 4) & 0x07;
  uint8_t ch = c.ch;
  attr_t a = (c.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colour && pairs16) {
    pair = static_cast<short>(bg * 16 + fg + 1);
  } else if (colour) {
    int index = bg * 8 + (fg & 7);
    if (index == 0) {
      // Black on black has no pair of its own: dark grey shows as grey,
      // anything else as the blank it is.
      pair = 7;
      if (fg != 8) ch = ' ';
    } else {
      pair = static_cast<short>(index);
      if (fg & 8) a |= A_BOLD;
    }
  } else {
    if (bg != 0) a |= A_REVERSE;
    if (fg & 8) a |= A_BOLD;
    if (fg == 0 && bg == 0) ch = ' ';
  }
  if (utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);  // ERR in the last cell is expected
  } else {
    mvwaddch(
        stdscr, row - 1, col - 1,
        static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(ch))) | a | COLOR_PAIR(pair));
  }
}

void TerminalBackend::Impl::ShowCursor(const CursorState& c) {
  if (c.hidden) {
    curs_set(0);
  } else {
    curs_set((c.shape >> 8) < 4 ? 2 : 1);  // a cursor from the top line is a block
  }
  wmove(stdscr, c.row - 1, c.col - 1);
  shownCursor = c;
  cursorValid = true;
}

void TerminalBackend::Impl::Redraw() {
  if (!shadowValid) return;
  wclear(stdscr);
  for (int r = 1; r <= kScreenRows; ++r)
    for (int col = 1; col <= kScreenColumns; ++col) DrawCell(r, col, shadow.at(r, col));
  if (cursorValid) ShowCursor(shownCursor);
  wrefresh(stdscr);
}

void TerminalBackend::Present(const ScreenGrid& grid, const CursorState& cursor) {
  Impl& m = *impl_;
  // After a resize (during a print, say, where no key read waits) the
  // terminal has lost what it showed: every cell goes again.
  if (m.SizeChanged()) {
    m.shadowValid = false;
    m.cursorValid = false;
    wclear(stdscr);
  }
  int drawn = 0;
  int64_t bytes = 0;  // on a paced line: what this picture costs it
  const Cell* last = nullptr;
  int lastIndex = -2;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const Cell& c = grid.cells[r][col];
      if (m.shadowValid && m.shadow.cells[r][col] == c) continue;
      m.shadow.cells[r][col] = c;
      m.DrawCell(r + 1, col + 1, c);
      ++drawn;
      if (m.pace.Paced()) {
        const int index = r * kScreenColumns + col;
        bytes += CellBytes(c, last, index == lastIndex + 1, m.utf8);
        last = &c;
        lastIndex = index;
      }
    }
  }
  m.shadowValid = true;
  bool cursorChanged = !m.cursorValid || !(m.shownCursor == cursor);
  if (drawn == 0 && !cursorChanged) return;  // nothing to send
  m.ShowCursor(cursor);
  wrefresh(stdscr);
  if (m.pace.Paced()) m.pace.Sent(bytes + 16, NowMs());  // and the cursor's place
}

void TerminalBackend::PresentSoon(const ScreenGrid& grid, const CursorState& cursor) {
  if (!impl_->ticks->Take(Impl::kPresentDue)) return;
  if (impl_->pace.Busy(NowMs())) return;
  Present(grid, cursor);
}

void TerminalBackend::PresentFrame(const ScreenGrid& grid, const CursorState& cursor) {
  if (impl_->pace.Busy(NowMs())) return;
  Present(grid, cursor);
}

// A terminal has no tone generator: the bell marks the start of a burst.
void TerminalBackend::StartTone(int) {
  Impl& m = *impl_;
  int64_t now = NowMs();
  if (now - m.lastToneMs > 300 && m.soundOn) beep();
  m.lastToneMs = now;
}

void TerminalBackend::StopTone() {}

Clock& TerminalClock() {
  return RealTime();
}

void TerminalBackend::Sleep(int ms) {
  TerminalClock().Sleep(ms);
}

int64_t TerminalBackend::NowMs() {
  return TerminalClock().NowMs();
}

DisplayAdapter TerminalBackend::Display() {
  return impl_->monoAdapter ? DisplayAdapter::HerculesMono : DisplayAdapter::Vga;
}

}  // namespace quillet
