// The keyboard and mouse services over the back end's raw events: the
// DOS two-part extended keys of ReadKeyChar, and the single codes of GetKey
// that the directory browser reads (keys, mouse rows and columns, buttons).
#include "platform/console/keys.h"

#include <cstdlib>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace quillet {

namespace {

// Everything pending reaches the printer and the screen before the program
// waits for the user.
void BeforeWait(Platform& p) {
  State(p).printer.Flush();
  State(p).backend.Present(State(p).screen.grid, State(p).screen.cursor);
}

// A mouse movement turned into at most one GetKey code now; the rows left
// over are reported by the next calls. -1 when it does not count yet.
int MouseMoveCode(Platform& p, const RawEvent& e) {
  auto& k = State(p).keys;
  k.mouseRowsPending += e.dy;
  k.mouseAccumX += e.dx;
  if (k.mouseRowsPending != 0) return -1;  // the caller reports rows first
  if (k.mouseAccumX > k.mouseThreshold) {
    k.mouseAccumX = 0;
    return 131;
  }
  if (k.mouseAccumX < -k.mouseThreshold) {
    k.mouseAccumX = 0;
    return 130;
  }
  return -1;
}

// A move of the pointer: one code, the pointer's cell kept for the browser,
// and whatever the wheel left pending forgotten.
int PointerMoveCode(KeyboardState& k, const RawEvent& e) {
  k.mouseRowsPending = 0;
  k.mouseAccumX = 0;
  k.pointerRow = e.row;
  k.pointerCol = e.col;
  if (e.dy != 0 && std::abs(e.dy) >= std::abs(e.dx)) return e.dy < 0 ? 128 : 129;
  if (e.dx != 0) return e.dx < 0 ? 130 : 131;
  return 129;
}

// One pending mouse row as a code, or -1 when none is left.
int TakeMouseRow(KeyboardState& k) {
  if (k.mouseRowsPending < 0) {
    ++k.mouseRowsPending;
    return 128;
  }
  if (k.mouseRowsPending > 0) {
    --k.mouseRowsPending;
    return 129;
  }
  return -1;
}

}  // namespace

uint8_t ReadKeyChar(Platform& p) {
  if (State(p).keys.pendingScan >= 0) {
    auto scan = static_cast<uint8_t>(State(p).keys.pendingScan);
    State(p).keys.pendingScan = -1;
    return scan;
  }
  BeforeWait(p);
  for (;;) {
    RawEvent e = State(p).backend.WaitEvent();
    if (e.kind == RawEvent::Kind::Char) return static_cast<uint8_t>(e.code);
    if (e.kind == RawEvent::Kind::Extended) {
      State(p).keys.pendingScan = e.code & 0xFF;
      return 0;
    }
    // Mouse events are no keys here.
  }
}

Key ReadKey(Platform& p) {
  Key key;
  key.ch = ReadKeyChar(p);
  if (key.ch == 0) key.scan = ReadKeyChar(p);
  return key;
}

// The terminal back end keeps this cheap: it looks at the terminal at most
// every 10 ms and draws only what changed.
bool KeyWaiting(Platform& p) {
  if (State(p).keys.pendingScan >= 0) return true;
  State(p).backend.PresentSoon(State(p).screen.grid, State(p).screen.cursor);
  return State(p).backend.EventWaiting();
}

void FlushKeyboard(Platform& p) {
  State(p).keys.pendingScan = -1;
  State(p).keys.mouseRowsPending = 0;
  State(p).keys.mouseAccumX = 0;
  State(p).backend.DropEvents();
}

int ExtendedKeyCode(int scan) {
  auto in = [scan](int lo, int hi) { return scan >= lo && scan <= hi; };
  if (in(15, 25) || in(30, 38) || in(44, 50) || in(59, 68) || in(71, 73) || scan == 75 ||
      scan == 77 || in(79, 127))
    return 128 + scan;
  if (in(128, 140)) return scan + 6;
  return -1;
}

int GetKey(Platform& p) {
  auto& k = State(p).keys;
  k.pointerRow = 0;  // said again by a code that comes with the pointer's cell
  k.pointerCol = 0;
  if (k.pendingScan >= 0) {
    int scan = k.pendingScan;
    k.pendingScan = -1;
    int code = ExtendedKeyCode(scan);
    if (code >= 0) return code;
  }
  if (int row = TakeMouseRow(k); row >= 0) return row;
  BeforeWait(p);
  for (;;) {
    RawEvent e = State(p).backend.WaitEvent();
    switch (e.kind) {
      case RawEvent::Kind::Char:
        return e.code & 0xFF;
      case RawEvent::Kind::Extended:
        if (int code = ExtendedKeyCode(e.code); code >= 0) return code;
        break;
      case RawEvent::Kind::MouseMove:
        if (e.row >= 1 && e.col >= 1) return PointerMoveCode(k, e);
        if (int code = MouseMoveCode(p, e); code >= 0) return code;
        if (int row = TakeMouseRow(k); row >= 0) return row;
        break;
      case RawEvent::Kind::MouseButton:
        if (e.code != 1 && e.code != 2) break;
        k.pointerRow = e.row;
        k.pointerCol = e.col;
        return e.code == 1 ? 133 : 132;
      case RawEvent::Kind::None:
        break;
    }
  }
}

bool LastMouseCell(const Platform& p, int& row, int& col) {
  row = State(p).keys.pointerRow;
  col = State(p).keys.pointerCol;
  return row >= 1 && col >= 1;
}

void SetMouseThreshold(Platform& p, int columns) {
  State(p).keys.mouseThreshold = std::abs(columns);
}

void EnableMouse(Platform& p, bool on) {
  State(p).keys.mouseAccumX = 0;
  State(p).keys.mouseRowsPending = 0;
  State(p).backend.EnableMouse(on);
}

}  // namespace quillet
