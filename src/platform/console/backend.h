// What a back end gives the platform layer: a place to show the cell grid,
// raw keys and mouse events, a tone generator, a clock and the display kind.
// The terminal back end maps these onto ncursesw; the headless one onto a
// script and a virtual clock for tests.
#pragma once

#include <cstdint>

namespace quillet {

struct ScreenGrid;
struct CursorState;

// A key or mouse event as the keyboard and mouse services deliver it.
struct RawEvent {
  enum class Kind { None, Char, Extended, MouseMove, MouseButton };
  Kind kind = Kind::None;
  int code = 0;  // Char: 0..255 (CP437); Extended: DOS scan code; MouseButton: 1 left, 2 right
  int dx = 0;    // MouseMove: cells moved sideways (+ right)
  int dy = 0;    // MouseMove: cells moved up or down (+ down)
  // MouseButton, and a MouseMove of the pointer: the screen cell the pointer
  // is on (1-based); 0 when not known (a wheel notch moves no pointer).
  int row = 0;
  int col = 0;
  bool operator==(const RawEvent&) const = default;
};

// The display adapters that DetectDisplay can name.
enum class DisplayAdapter {
  None,
  Mda,
  Cga,
  Ega,
  Ega64,
  EgaMono,
  Ibm8514,
  HerculesMono,
  Att400,
  Vga,
  Pc3270,
  Mcga,
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Mirror the grid and the cursor on the output device. Called before every
  // blocking key read and before every pause.
  virtual void Present(const ScreenGrid& grid, const CursorState& cursor) = 0;
  // The same at KeyWaiting, which a print asks once per line: a back end
  // for which a Present costs a look at every cell may do it less often.
  virtual void PresentSoon(const ScreenGrid& grid, const CursorState& cursor) {
    Present(grid, cursor);
  }
  // A picture of an animation (a growing box, the title's chase) or the
  // screen before a pause: a back end on a slow line may leave it out while
  // the line still carries what went before; the next Present sends
  // everything that changed since.
  virtual void PresentFrame(const ScreenGrid& grid, const CursorState& cursor) {
    Present(grid, cursor);
  }

  // Wait for the next event (blocking) or look for one without waiting.
  virtual RawEvent WaitEvent() = 0;
  virtual bool EventWaiting() = 0;
  // Drop every event that has arrived (FlushKeyboard). A back end that
  // answers EventWaiting from what it saw a moment ago looks afresh here.
  virtual void DropEvents() {
    while (EventWaiting()) WaitEvent();
  }
  // Mouse reporting on or off (the browser wants it while it is open).
  virtual void EnableMouse(bool on) = 0;

  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  // Sleep (terminal) or advance the virtual clock (headless).
  virtual void Sleep(int ms) = 0;
  virtual int64_t NowMs() = 0;

  virtual DisplayAdapter Display() = 0;
};

}  // namespace quillet
