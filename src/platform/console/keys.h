// Keyboard and mouse. ReadKeyChar gives one character; an extended key comes
// as 0 followed by its DOS scan code. GetKey (the browser's reader) gives a
// single code: characters as themselves, extended keys as 128 + scan code,
// mouse moves and buttons as 128..133.
#pragma once

#include <cstdint>

namespace quillet {

class Platform;

// Control keys as ReadKeyChar gives them.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;

// DOS scan codes of the extended keys.
inline constexpr uint8_t kScanShiftTab = 15;
inline constexpr uint8_t kScanF1 = 59;  // F2..F10 follow: 60..68
inline constexpr uint8_t kScanF4 = 62;
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanCentre = 76;  // keypad 5
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82;
inline constexpr uint8_t kScanDel = 83;
inline constexpr uint8_t kScanShiftF1 = 84;  // to Shift+F10, 93
inline constexpr uint8_t kScanCtrlF1 = 94;   // to Ctrl+F10, 103
inline constexpr uint8_t kScanAltF1 = 104;   // to Alt+F10, 113
inline constexpr uint8_t kScanCtrlLeft = 115;
inline constexpr uint8_t kScanCtrlRight = 116;
inline constexpr uint8_t kScanCtrlEnd = 117;
inline constexpr uint8_t kScanCtrlPgDn = 118;
inline constexpr uint8_t kScanCtrlHome = 119;
inline constexpr uint8_t kScanCtrlPgUp = 132;
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanF12 = 134;

// A key whole: a character, or an extended key (character 0) with its scan
// code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;  // extended keys only
  bool Extended() const { return ch == 0; }
  bool Is(uint8_t c) const { return ch == c && ch != 0; }
  bool IsScan(uint8_t s) const { return ch == 0 && scan == s; }
  bool operator==(const Key&) const = default;
};

uint8_t ReadKeyChar(Platform& p);
// The next key whole: its character, and for an extended key the scan code
// too, so that no scan code is ever read as a character of its own.
Key ReadKey(Platform& p);
bool KeyWaiting(Platform& p);
void FlushKeyboard(Platform& p);

// A move of the pointer, whose cell the mouse tells, is one code whatever
// its size: that of its main direction (128 up, 129 down, 130 left, 131
// right; 129 for the first report, which has no direction), and
// LastMouseCell then says where the pointer is. A move that tells only a
// distance (the wheel) is counted in cells: each row up or down is one
// code; a sideways movement counts only past the threshold.
int GetKey(Platform& p);
void SetMouseThreshold(Platform& p, int columns);
// The screen cell (1-based) the pointer was on at the last code GetKey gave,
// when that code was a button or a move of the pointer; false otherwise
// (a key, the wheel, or a mouse that did not say).
bool LastMouseCell(const Platform& p, int& row, int& col);
void EnableMouse(Platform& p, bool on);

// The code GetKey gives for an extended key's scan code, or -1 when ignored.
int ExtendedKeyCode(int scan);

}  // namespace quillet
