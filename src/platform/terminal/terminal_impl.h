// The terminal back end's state, shared by its drawing, input and signal
// files. Only the files of this folder include it (it brings in curses).
#pragma once

#include <curses.h>
#include <termios.h>

#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/screen.h"
#include "platform/os/tick_flags.h"
#include "platform/terminal/key_burst.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_pace.h"
#include "platform/terminal/terminal_backend.h"

namespace quillet {

struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  bool utf8 = false;     // draw CP437 as Unicode, else as ASCII stand-ins
  bool colour = false;   // curses colours in use at all
  bool pairs16 = false;  // a pair per 16 foregrounds x 8 backgrounds; else 8 x 8 and bold
  bool monoAdapter = false;
  bool soundOn = true;
  int64_t lastToneMs = -1000000;

  // A slow line's pace (none on a fast one).
  LinePace pace;

  // What the terminal shows, to draw only what changed.
  ScreenGrid shadow;
  bool shadowValid = false;
  CursorState shownCursor;
  bool cursorValid = false;

  // Raised every 10 ms: when PresentSoon draws and EventWaiting looks.
  static constexpr int kPresentDue = 0;
  static constexpr int kLookDue = 1;
  std::unique_ptr<TickFlags> ticks = std::make_unique<TickFlags>(std::chrono::milliseconds(10));

  // Input.
  std::deque<RawEvent> queue;
  std::unique_ptr<KeyDecoder> decoder;
  KeyBurstFilter burst;
  int escDelayMs = 25;
  // A bracketed paste whose end does not come within this is over.
  static constexpr int kPasteQuietMs = 500;
  int64_t heldSinceMs = 0;  // when the decoder began to hold bytes
  volatile sig_atomic_t mouseOn = 0;
  // Raised by SIGWINCH: the terminal was resized, and what it shows is lost.
  volatile sig_atomic_t resized = 0;

  // What the signal handlers write and set to give the terminal back.
  struct termios savedTermios {};
  bool haveTermios = false;
  bool alternateScreen = true;  // else the screen is cleared on the way out
  char pasteOff[32] = {};       // bracketed paste off again, empty when never on
  size_t pasteOffLen = 0;
  char restoreSeq[256] = {};
  size_t restoreLen = 0;
  Platform* platform = nullptr;         // for the temporary files
  volatile sig_atomic_t taken = 0;      // the program holds the terminal
  volatile sig_atomic_t exitCode = -1;  // once the program has finished, its code

  void DrawCell(int row, int col, const Cell& c);
  void Redraw();
  void ShowCursor(const CursorState& c);
  void SetUpKeys();
  // Reads what the terminal sent (waiting for it or not) and queues the
  // events decoded; false when there were none. Held bytes are settled once
  // the Esc delay has passed.
  bool ReadInput(bool wait);
  // True when the terminal was resized since the last look (curses learns
  // the new size): everything must be drawn again.
  bool SizeChanged();
  // The same, drawing the screen again at once.
  void CheckSize();
};

// The key sequences of the terminal type (from terminfo) and the common ones.
std::vector<KeySequence> TerminalKeySequences();

// Writes the saved restore sequence and terminal modes; safe in a signal
// handler.
void RestoreTerminalNow(const TerminalBackend::Impl& m);
// The safety net forgets a back end that is going away.
void DetachSafetyNet(const TerminalBackend::Impl* m);

}  // namespace quillet
