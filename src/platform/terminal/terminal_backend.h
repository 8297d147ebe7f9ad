// The real program's back end: the cell grid mirrored on a terminal through
// ncursesw, keys and mouse read from it, the bell for tones. This header
// keeps curses out of everything that includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console/backend.h"
#include "platform/os/clock.h"

namespace quillet {

class Platform;

// True when the program can run here: standard input and output are
// terminals, TERM names a type terminfo knows, and the terminal has at least
// 80 columns and 25 rows. Otherwise false with one line for standard error.
bool TerminalUsable(std::string& error);

// The clock the terminal back end keeps its time and pauses by: real time.
// The printer target is opened on it before the terminal is taken.
Clock& TerminalClock();

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal: its alternate screen, raw keys, colours.
  TerminalBackend();
  // Gives the terminal back as it was (if GiveBack has not).
  ~TerminalBackend() override;
  // Gives the terminal back now: main screen, cooked modes, and the screen
  // cleared on a terminal without an alternate screen. Nothing is drawn
  // after it.
  void GiveBack();
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Present(const ScreenGrid& grid, const CursorState& cursor) override;
  // At most every 10 ms: a print asks once per line.
  void PresentSoon(const ScreenGrid& grid, const CursorState& cursor) override;
  // Left out while a slow line still carries what went before.
  void PresentFrame(const ScreenGrid& grid, const CursorState& cursor) override;
  RawEvent WaitEvent() override;
  bool EventWaiting() override;
  void DropEvents() override;
  void EnableMouse(bool on) override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Sleep(int ms) override;
  int64_t NowMs() override;
  DisplayAdapter Display() override;

  struct Impl;
  Impl* impl() { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Every signal whose default action ends the program (TERM, HUP, INT,
// QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ, PIPE; one the program
// was started with ignored stays ignored) gives the terminal back while the
// program holds it, erases the registered temporary files and ends the
// program with 128 + the signal. SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP and SIGSYS do the same before the program dies of them. The
// handlers use only what was written into fixed buffers beforehand. SIGWINCH
// marks the screen to be drawn again whole. The platform's back end must be
// a TerminalBackend.
void InstallTerminalSafetyNet(Platform& p);
// Once the program has finished and given the terminal back: an ending
// signal now ends it with this code (the one it would have ended with).
void SetSafetyNetExitCode(int code);
// Undoes InstallTerminalSafetyNet (before the platform goes away).
void RemoveTerminalSafetyNet();

}  // namespace quillet
