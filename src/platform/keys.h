// Keyboard and mouse. ReadKeyChar gives one character; an extended key comes
// as 0 followed by its DOS scan code. GetKey (the browser's reader) gives a
// single code: characters as themselves, extended keys as 128 + scan code,
// mouse moves and buttons as 128..133.
#pragma once

#include <cstdint>

namespace quillet {

class Platform;

uint8_t ReadKeyChar(Platform& p);
bool KeyWaiting(Platform& p);
void FlushKeyboard(Platform& p);

// Mouse movement is counted in cells: each row up or down is one event
// (128 up, 129 down); a sideways movement counts only past the threshold.
int GetKey(Platform& p);
void SetMouseThreshold(Platform& p, int columns);
// The screen cell (1-based) the pointer was on at the last button GetKey
// gave; false when the mouse did not say.
bool LastClickCell(const Platform& p, int& row, int& col);
void EnableMouse(Platform& p, bool on);

// The code GetKey gives for an extended key's scan code, or -1 when ignored.
int ExtendedKeyCode(int scan);

}  // namespace quillet
