// The console room: what the user sees and presses. The cell grid and the
// operations on it (screen), keys and the mouse (keys), the speaker, time
// and the display adapter (sound), and the face a back end shows the
// platform (backend). It knows no terminal: the back ends, in
// platform/terminal/ and platform/headless/, stand above it.
//
// The 80 x ScreenRows text screen: a grid of (character, attribute) cells in
// memory that every screen operation writes into, the cursor, the console
// text colours, and ten numbered whole-screen copies. Characters are code
// page 437 codes. Rows and columns count from 1. Direct writes (WriteAt and
// the rest) leave the cursor alone; console writes go at the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

class Platform;

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;  // ScreenRows

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct ScreenGrid {
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells{};
  // 1-based access.
  Cell& at(int row, int col) { return cells[row - 1][col - 1]; }
  const Cell& at(int row, int col) const { return cells[row - 1][col - 1]; }
  bool operator==(const ScreenGrid&) const = default;
};

// Cursor place and shape. Shape is (first scan line << 8 | last scan line);
// SetCursor (0x2000) hides it, SetCursor (0) shows the normal shape.
struct CursorState {
  int col = 1;
  int row = 1;
  uint16_t shape = 0x0607;
  bool hidden = false;
  bool operator==(const CursorState&) const = default;
};

struct SavedScreenCopy {
  ScreenGrid grid;
  CursorState cursor;
};

// Screen state held by the platform.
struct Screen {
  ScreenGrid grid;
  CursorState cursor;
  int nextRow = 1;  // where WriteNext goes on
  int nextCol = 1;
  uint8_t textAttr = 0x07;                               // console colours
  std::array<std::optional<SavedScreenCopy>, 11> slots;  // 1..10
};

// Direct writes; text beyond column 80 goes on at the next row, nothing
// beyond the last cell of the screen is written.
void WriteAt(Platform& p, int row, int col, uint8_t attr, std::string_view text);
void WriteNext(Platform& p, uint8_t attr, std::string_view text);
void WriteCentred(Platform& p, int row, int leftCol, int rightCol, uint8_t attr,
                  std::string_view text);
void FillBlock(Platform& p, int row, int col, int height, int width, uint8_t attr, uint8_t ch);

// Boxes take the column first. Style 0 spaces, 1 single line, 2 double line,
// 3 double sides with single top and bottom, 4 the reverse; any other value
// is the character drawn all round.
void Box(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style);
void FramedBox(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style);
void GrowBox(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style);

// Slots 1..10. Above 10 (or below 1): false, and "Max screens exceeded" is
// written on the console.
bool SaveScreen(Platform& p, int n);
bool RestoreScreen(Platform& p, int n);

// Shows the grid and the cursor on the output device now. Called before
// work that can take long, so that a message written just before it
// ("Reading file") is seen while the work runs; key waits and pauses
// present by themselves.
void PresentScreen(Platform& p);

// SetCursor's two shapes.
inline constexpr uint16_t kCursorHidden = 0x2000;
inline constexpr uint16_t kCursorNormal = 0;

void SetCursor(Platform& p, uint16_t flags);
CursorState GetCursorState(const Platform& p);
void SetCursorState(Platform& p, const CursorState& c);
void MoveCursor(Platform& p, int col, int row);

// Console text at the cursor in the console colours. Handles CR, LF and
// Backspace (8, one column back) as a DOS console does.
void SetTextColor(Platform& p, int fg);
void SetTextBackground(Platform& p, int bg);
void NormalAttribute(Platform& p);
void WriteConsole(Platform& p, std::string_view text);
void WriteConsoleLine(Platform& p, std::string_view text);  // text, then CR LF
void WriteAtXY(Platform& p, int col, int row, std::string_view text);

// Reading the screen back (tests and the browser's own copy), and putting
// such a copy back whole.
const ScreenGrid& Grid(const Platform& p);
void PutGrid(Platform& p, const ScreenGrid& grid);
Cell CellAt(const Platform& p, int row, int col);
// The characters of one row from col, count cells, as text.
std::string RowText(const Platform& p, int row, int col = 1, int count = kScreenColumns);

}  // namespace quillet
