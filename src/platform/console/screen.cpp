// The text screen services: direct cell writes, boxes, the ten screen
// copies, the cursor and the console. Everything writes into the in-memory
// grid; the back end only mirrors it (Present) before the program waits.
#include "platform/console/screen.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace quillet {

namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

// Box characters in code page 437, per style: top-left, top-right,
// bottom-left, bottom-right, horizontal, vertical.
struct BoxChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr BoxChars kBoxStyles[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},       {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single line
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},                                        // double line
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // double sides, single top and bottom
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // single sides, double top and bottom
};

BoxChars BoxStyle(int style) {
  if (style >= 0 && style <= 4) return kBoxStyles[style];
  auto c = static_cast<uint8_t>(style);
  return {c, c, c, c, c, c};
}

// One cell by 1-based row and column; cells off the screen are not written.
void Put(Platform& p, int row, int col, uint8_t attr, uint8_t ch) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) return;
  State(p).screen.grid.at(row, col) = Cell{ch, attr};
}

// Writes text from a linear cell index (0 is row 1, column 1), going on at
// the next row past column 80, and remembers where WriteNext goes on.
void WriteLinear(Platform& p, int index, uint8_t attr, std::string_view text) {
  for (char c : text) {
    // Each cell is checked by itself, so a text that starts at index -2 still shows from its third
    // character on, in cell 0.
    if (index >= 0 && index < kCells)
      State(p).screen.grid.cells[index / kScreenColumns][index % kScreenColumns] =
          Cell{static_cast<uint8_t>(c), attr};
    ++index;
  }
  // Index 80 gives row 2, column 1. After the last cell, index 2000 gives row 26, column 1, from
  // where WriteNext draws nothing.
  State(p).screen.nextRow = index / kScreenColumns + 1;
  State(p).screen.nextCol = index % kScreenColumns + 1;
}

// Rounds down also below zero, where the division of C++ cuts towards zero: -3 by 2 gives -2, not
// -1.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Background in the high four bits, foreground in the low: 15 on 1 gives 0x1F. Nothing is masked,
// so a foreground of 16 or more would change the background.
uint8_t BoxAttr(int fg, int bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

void FillInside(Platform& p, int col1, int row1, int col2, int row2, uint8_t attr) {
  for (int r = row1 + 1; r < row2; ++r)
    for (int c = col1 + 1; c < col2; ++c) Put(p, r, c, attr, ' ');
}

// The console moves one row down, scrolling the whole screen at the bottom.
void ConsoleLineFeed(Platform& p) {
  auto& s = State(p).screen;
  if (s.cursor.row < kScreenRows) {
    ++s.cursor.row;
    return;
  }
  for (int r = 0; r + 1 < kScreenRows; ++r) s.grid.cells[r] = s.grid.cells[r + 1];
  // The cursor stays on the last row, and the freed row takes the current console colours.
  s.grid.cells[kScreenRows - 1].fill(Cell{' ', s.textAttr});
}

// The message goes through the console, so it changes the grid, moves the cursor and can scroll
// the screen.
void ScreenSlotError(Platform& p) {
  WriteConsoleLine(p, "Max screens exceeded");
}

}  // namespace

void WriteAt(Platform& p, int row, int col, uint8_t attr, std::string_view text) {
  WriteLinear(p, (row - 1) * kScreenColumns + (col - 1), attr, text);
}

void WriteNext(Platform& p, uint8_t attr, std::string_view text) {
  WriteAt(p, State(p).screen.nextRow, State(p).screen.nextCol, attr, text);
}

void WriteCentred(Platform& p, int row, int leftCol, int rightCol, uint8_t attr,
                  std::string_view text) {
  int len = static_cast<int>(text.size());
  // Ten characters between columns 1 and 80 give 70 / 2 + 1 = 36, with 35 cells free on either
  // side. With nine, the odd free cell falls on the right. A text wider than the span starts left
  // of leftCol, and FloorDiv keeps the rounding the same there.
  WriteAt(p, row, FloorDiv(leftCol + rightCol - 1 - len, 2) + 1, attr, text);
}

// Columns past 80 are cut off here, not carried to the next row as in WriteAt. An empty block
// leaves WriteNext's place as it was.
void FillBlock(Platform& p, int row, int col, int height, int width, uint8_t attr, uint8_t ch) {
  if (height <= 0 || width <= 0) return;
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) Put(p, r, c, attr, ch);
  // The linear index of the bottom right cell; WriteNext goes on just after it. A block at row 1,
  // column 1, 2 high and 10 wide gives 89, so the next place is row 2, column 11.
  int last = (row + height - 2) * kScreenColumns + (col + width - 2);
  State(p).screen.nextRow = (last + 1) / kScreenColumns + 1;
  State(p).screen.nextCol = (last + 1) % kScreenColumns + 1;
}

// Draws the frame only: the inside keeps its cells, parts off the screen are cut by Put, and
// WriteNext's place does not move.
void Box(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style) {
  BoxChars b = BoxStyle(style);
  uint8_t attr = BoxAttr(fg, bg);
  for (int c = col1 + 1; c < col2; ++c) {
    Put(p, row1, c, attr, b.h);
    Put(p, row2, c, attr, b.h);
  }
  for (int r = row1 + 1; r < row2; ++r) {
    Put(p, r, col1, attr, b.v);
    Put(p, r, col2, attr, b.v);
  }
  Put(p, row1, col1, attr, b.tl);
  Put(p, row1, col2, attr, b.tr);
  Put(p, row2, col1, attr, b.bl);
  Put(p, row2, col2, attr, b.br);
}

void FramedBox(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style) {
  FillInside(p, col1, row1, col2, row2, BoxAttr(fg, bg));
  Box(p, col1, row1, col2, row2, fg, bg, style);
}

// Draws ever larger framed boxes from the middle outwards, with a short sleep after each. A box of
// at most 4 by 4 skips the animation. The full box is drawn last and only into the grid; a later
// Present shows it.
void GrowBox(Platform& p, int col1, int row1, int col2, int row2, int fg, int bg, int style) {
  constexpr int kStart = 4;    // the box starts as 4 by 4 in the middle
  constexpr int kStepMs = 10;  // the wait between two pictures
  int width = col2 - col1 + 1;
  int height = row2 - row1 + 1;
  int c1 = col1, c2 = col2, r1 = row1, r2 = row2;
  if (width > kStart) {
    c1 = col1 + (width - kStart) / 2;
    c2 = c1 + kStart - 1;
  }
  if (height > kStart) {
    r1 = row1 + (height - kStart) / 2;
    r2 = r1 + kStart - 1;
  }
  // A box 30 wide and 20 high has 13 columns and 8 rows to grow on each side. At 2 columns a step
  // the sides need 7 steps and the rows 8, so both finish nearly together.
  int colStep = width < 2 * height ? 2 : 1;
  while (c1 > col1 || c2 < col2 || r1 > row1 || r2 < row2) {
    FramedBox(p, c1, r1, c2, r2, fg, bg, style);
    State(p).backend.PresentFrame(State(p).screen.grid, State(p).screen.cursor);
    State(p).backend.Sleep(kStepMs);
    // The clamps hold an edge that has arrived while the others still move, and they make the loop
    // end exactly on the wanted corners.
    c1 = std::max(col1, c1 - colStep);
    c2 = std::min(col2, c2 + colStep);
    r1 = std::max(row1, r1 - 1);
    r2 = std::min(row2, r2 + 1);
  }
  FramedBox(p, col1, row1, col2, row2, fg, bg, style);
}

bool SaveScreen(Platform& p, int n) {
  if (n < 1 || n > 10) {
    ScreenSlotError(p);
    return false;
  }
  // Only the grid and the cursor are kept; the console colours and WriteNext's place are not part
  // of a copy. An earlier copy in the slot is replaced.
  State(p).screen.slots[n] = SavedScreenCopy{State(p).screen.grid, State(p).screen.cursor};
  return true;
}

bool RestoreScreen(Platform& p, int n) {
  if (n < 1 || n > 10) {
    ScreenSlotError(p);
    return false;
  }
  // A slot never saved fails without a message. A restored copy stays in its slot and can be
  // restored again.
  if (!State(p).screen.slots[n]) return false;
  State(p).screen.grid = State(p).screen.slots[n]->grid;
  State(p).screen.cursor = State(p).screen.slots[n]->cursor;
  return true;
}

void SetCursor(Platform& p, uint16_t flags) {
  auto& c = State(p).screen.cursor;
  if (flags & 0x2000) {
    c.hidden = true;  // the shape is kept for when it shows again
    return;
  }
  c.hidden = false;
  c.shape = flags == 0 ? 0x0607 : flags;
}

CursorState GetCursorState(const Platform& p) {
  return State(p).screen.cursor;
}

void PresentScreen(Platform& p) {
  PlatformState& s = State(p);
  s.backend.Present(s.screen.grid, s.screen.cursor);
}

void SetCursorState(Platform& p, const CursorState& c) {
  State(p).screen.cursor = c;
}

void MoveCursor(Platform& p, int col, int row) {
  if (col < 1 || col > kScreenColumns || row < 1 || row > kScreenRows) return;
  State(p).screen.cursor.col = col;
  State(p).screen.cursor.row = row;
}

// Colours as the console takes them: a foreground above 15 sets blink.
void SetTextColor(Platform& p, int fg) {
  auto& a = State(p).screen.textAttr;
  // The background bits stay: 20 over 0x17 gives 0x94, which is blink, background 1 and foreground
  // 4.
  a = static_cast<uint8_t>((a & 0x70) | (fg & 0x0F) | (fg > 15 ? 0x80 : 0));
}

void SetTextBackground(Platform& p, int bg) {
  auto& a = State(p).screen.textAttr;
  // Only three bits are taken, since the top bit of the attribute is the blink that SetTextColor
  // sets.
  a = static_cast<uint8_t>((a & 0x8F) | ((bg & 0x07) << 4));
}

void NormalAttribute(Platform& p) {
  State(p).screen.textAttr = 0x07;
}

void WriteConsole(Platform& p, std::string_view text) {
  auto& cur = State(p).screen.cursor;
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case '\r':
        cur.col = 1;
        break;
      case '\n':
        ConsoleLineFeed(p);
        break;
      case 8:
        // Moves back without erasing the character, and stops at column 1.
        if (cur.col > 1) --cur.col;
        break;
      case 7:  // the bell is not drawn
        break;
      default:
        Put(p, cur.row, cur.col, State(p).screen.textAttr, c);
        // The wrap comes at once after column 80, so a character put in the last cell of the
        // screen scrolls it.
        if (++cur.col > kScreenColumns) {
          cur.col = 1;
          ConsoleLineFeed(p);
        }
    }
  }
}

void WriteConsoleLine(Platform& p, std::string_view text) {
  WriteConsole(p, text);
  // A text that ends in column 80 has already wrapped, so this line end leaves an empty row below
  // it.
  WriteConsole(p, "\r\n");
}

void WriteAtXY(Platform& p, int col, int row, std::string_view text) {
  // Checked here too, because MoveCursor ignores a bad place and the text would then land at the
  // old cursor.
  if (col < 1 || col > kScreenColumns || row < 1 || row > kScreenRows) return;
  MoveCursor(p, col, row);
  WriteConsole(p, text);
}

const ScreenGrid& Grid(const Platform& p) {
  return State(p).screen.grid;
}

void PutGrid(Platform& p, const ScreenGrid& grid) {
  State(p).screen.grid = grid;
}

Cell CellAt(const Platform& p, int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) return Cell{};
  return State(p).screen.grid.at(row, col);
}

std::string RowText(const Platform& p, int row, int col, int count) {
  std::string out;
  if (row < 1 || row > kScreenRows) return out;
  // Cells left of column 1 still use up the count: column -1 with a count of 5 gives columns 1 to
  // 3.
  for (int c = std::max(col, 1); c < col + count && c <= kScreenColumns; ++c)
    out += static_cast<char>(State(p).screen.grid.at(row, c).ch);
  return out;
}

}  // namespace quillet
