// Drawing the browser window. A name-layout cell is 14 columns (a space, the
// 12-character name, a space), four to a row; a detail-layout cell is 53
// columns (a space, the 51-character detail line, a space) and fills the
// inside of the frame.
#include "browser/list_display.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "browser/entry_list.h"
#include "platform/console/screen.h"
#include "platform/files/disk.h"
#include "platform/platform.h"
#include "platform/text/cp437.h"

namespace quillet {

namespace {

// Distance from one name cell to the next: a space, 12 characters and a space.
constexpr int kNameCellWidth = 14;
// Counts from the left frame column to the right one, so 54 leaves 53 cells between them: the
// 51-character line and a space on each side.
constexpr int kDetailWidth = 54;
constexpr size_t kPathMax = 80;

// The background goes in the high four bits: foreground 15 on background 1 gives 1 * 16 + 15 = 31.
uint8_t Pair(int fg, int bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

// Longer text comes back uncut. The 12-character name field holds because an entry has at most 8 +
// 1 + 3 characters.
std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string TwoDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

// Size field: "<DIR>", or the size in bytes when its digits fit the 8
// cells; else in the first of K, M and G (1024 each, rounded up, so no file
// shows smaller than it is) that fits in 7 digits and its letter.
std::string SizeField(const DirEntry& e) {
  if (e.Attributes & kAttrDirectory) return PadLeft("<DIR>", 8);
  constexpr int64_t kBytesMax = 99'999'999, kUnitsMax = 9'999'999;
  // A negative size is shown as 0.
  const int64_t size = std::max<int64_t>(e.Size, 0);
  if (size <= kBytesMax) return PadLeft(std::to_string(size), 8);
  int64_t units = size;
  char unit = 'K';
  // Each round divides the rounded result of the one before. 100,000,000 bytes give 97,657K;
  // 10,737,418,240 bytes give 10,485,760K, which is too wide, so a second round makes it 10240M.
  for (const char next : {'K', 'M', 'G'}) {
    units = units / 1024 + (units % 1024 != 0 ? 1 : 0);
    unit = next;
    if (units <= kUnitsMax) break;
  }
  return PadLeft(std::to_string(std::min(units, kUnitsMax)) + unit, 8);
}

// A host name's UTF-8 as screen characters: what code page 437 lacks, and
// any control character, shows as '?'.
std::string ScreenText(const std::string& host) {
  std::string out;
  for (size_t i = 0; i < host.size();) {
    const auto lead = static_cast<unsigned char>(host[i]);
    // The lead byte tells how many continuation bytes should follow; a stray continuation byte
    // (0x80 to 0xBF) gets 0 here and is turned down by the test for whole below.
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    size_t j = i + 1;
    // Stops at the first byte that is not a continuation, so a broken sequence gives one '?' and
    // the next character is still read from its own start. For C3 A9, 3 << 6 | 0x29 gives U+00E9.
    for (int k = 0; k < more && j < host.size() && (host[j] & 0xC0) == 0x80; ++k, ++j)
      cp = (cp << 6) | (host[j] & 0x3F);
    const bool whole = static_cast<int>(j - i) == more + 1 && (lead < 0x80 || more > 0);
    const int code = whole && cp >= 0x20 && cp != 0x7F ? UnicodeToCp437(cp) : -1;
    out.push_back(code > 0 ? static_cast<char>(code) : '?');
    i = j;
  }
  return out;
}

// Callers may pass an entry that is off the page or not in the list: nothing is drawn then, which
// keeps EntryCell's result inside the window.
void WriteCell(Platform& p, const BrowseState& s, int n, uint8_t attr) {
  if (n < s.PageTop || n > s.PageLast || n < 1 || n > EntryCount(s)) return;
  CellPlace at = EntryCell(s, n);
  WriteAt(p, at.row, at.col, attr, " " + EntryText(s, n) + " ");
}

}  // namespace

uint8_t FrameAttr(const BrowserSettings& b) {
  return Pair(b.BoxForeground, b.BoxBackground);
}
uint8_t InsideAttr(const BrowserSettings& b) {
  return Pair(b.ListForeground, b.ListBackground);
}
uint8_t DirectoryAttr(const BrowserSettings& b) {
  return Pair(b.DirectoryForeground, b.ListBackground);
}
uint8_t HighlightAttr(const BrowserSettings& b) {
  return Pair(b.HighlightForeground, b.HighlightBackground);
}

void LayoutWindow(BrowseState& s) {
  const BrowserSettings& b = s.settings;
  // w is the distance between the two frame columns, not the number of columns covered. Four name
  // columns give 57: centred, the frame stands at columns 11 and 68 with 56 cells between.
  int w = s.DetailLayout ? kDetailWidth : s.Columns * kNameCellWidth + 1;
  int column = b.WindowColumn;
  if (column >= 1 && column <= 80)
    s.WindowLeft = std::min(column, 80 - w);
  else
    s.WindowLeft = (80 - w) / 2;
  s.WindowRight = s.WindowLeft + w;
  s.ListRows = (b.EntryRows >= 1 && b.EntryRows <= 23) ? b.EntryRows : 8;
  s.WindowTop = (b.WindowRow >= 1 && b.WindowRow <= kScreenRows - 2) ? b.WindowRow : 5;
  s.WindowBottom = s.WindowTop + s.ListRows + 1;
  // A window too low for its rows moves up and keeps its height, so ListRows, and with it
  // PageSize, stays valid.
  if (s.WindowBottom > kScreenRows) {
    s.WindowBottom = kScreenRows;
    s.WindowTop = kScreenRows - s.ListRows - 1;
  }
}

void DrawWindow(Platform& p, const BrowseState& s) {
  const BrowserSettings& b = s.settings;
  int right = std::min(s.WindowRight, kScreenColumns);
  // The fill also covers the frame's cells, so it has to come before Box.
  FillBlock(p, s.WindowTop, s.WindowLeft, s.WindowBottom - s.WindowTop + 1,
            right - s.WindowLeft + 1, InsideAttr(b), ' ');
  Box(p, s.WindowLeft, s.WindowTop, s.WindowRight, s.WindowBottom, b.BoxForeground, b.BoxBackground,
      b.BoxStyle);
}

void ShowPath(Platform& p, const BrowseState& s) {
  std::string path = s.ListDirectory + s.ListMask;
  if (path.size() > kPathMax) path.resize(kPathMax);
  // Text starts two columns right of the corner and ends one before the other corner. With frame
  // columns 11 and 68 there is room for 55; a longer path keeps its last 54 characters behind the
  // mark, so the mask stays in view.
  size_t room = static_cast<size_t>(std::max(s.WindowRight - s.WindowLeft - 2, 1));
  if (path.size() > room)
    path = std::string(1, kPathLeadIn) + path.substr(path.size() - (room - 1));
  WriteAt(p, s.WindowTop, s.WindowLeft + 2, FrameAttr(s.settings), path);
}

std::string AttributeFlags(uint8_t attributes) {
  std::string flags = "    ";
  if (attributes & kAttrReadOnly) flags[0] = 'R';
  if (attributes & kAttrHidden) flags[1] = 'H';
  if (attributes & kAttrSystem) flags[2] = 'S';
  if (attributes & kAttrArchive) flags[3] = 'A';
  return flags;
}

std::string EntryText(const DirEntry& e, bool detailLayout) {
  std::string name = PadRight(EntryName(e), 12);
  if (!detailLayout) return name;

  static constexpr std::array<const char*, 12> kMonths = {"Jan ", "Feb ", "Mar ", "Apr ",
                                                          "May ", "Jun ", "Jul ", "Aug ",
                                                          "Sep ", "Oct ", "Nov ", "Dec "};
  DateTime t = UnpackTime(e.Stamp);
  std::string line = name + SizeField(e) + "    ";
  // The test also guards the array index. With a month outside 1 to 12 the field is left out, not
  // blanked, and the rest of the line moves 4 cells left.
  if (t.month >= 1 && t.month <= 12) line += kMonths[t.month - 1];
  line += TwoDigits(t.day) + "," + std::to_string(t.year) + "    ";
  // Noon is 12 with "a" and midnight 0 with "a": only 13 to 23 are "p".
  bool afternoon = t.hour >= 13 && t.hour <= 23;
  int hour = afternoon ? t.hour - 12 : t.hour;
  line += PadLeft(std::to_string(hour), 2) + ":" + TwoDigits(t.min) + (afternoon ? "p" : "a");
  line += "  " + AttributeFlags(e.Attributes);
  return line;
}

std::string EntryText(const BrowseState& s, int n) {
  return EntryText(EntryAt(s, n), s.DetailLayout);
}

// Entries run along the rows. With PageTop 1 and 4 columns, entry 6 has k = 5: second list row,
// second cell, at WindowLeft + 15. DetailLayout is not looked at, so one entry per row there
// depends on Columns being 1.
CellPlace EntryCell(const BrowseState& s, int n) {
  int k = n - s.PageTop;
  return {s.WindowTop + 1 + k / s.Columns, s.WindowLeft + 1 + (k % s.Columns) * kNameCellWidth};
}

int EntryUnder(const BrowseState& s, int row, int col) {
  for (int n = s.PageTop; n <= s.PageLast && n <= EntryCount(s); ++n) {
    const CellPlace at = EntryCell(s, n);
    // The same width WriteCell draws, the two spaces included, so a hit matches what is on the
    // screen. Since entries count from 1, 0 is free to mean none.
    const int width = static_cast<int>(EntryText(s, n).size()) + 2;
    if (row == at.row && col >= at.col && col < at.col + width) return n;
  }
  return 0;
}

void DrawEntry(Platform& p, const BrowseState& s, int n) {
  // Must come before EntryAt, whose at() throws for a number outside the list.
  if (n < 1 || n > EntryCount(s)) return;
  bool directory = EntryAt(s, n).Attributes & kAttrDirectory;
  WriteCell(p, s, n, directory ? DirectoryAttr(s.settings) : InsideAttr(s.settings));
}

// The entry the bar leaves is not restored here; that takes a DrawEntry call for it.
void DrawCursorEntry(Platform& p, const BrowseState& s, int n) {
  WriteCell(p, s, n, HighlightAttr(s.settings));
  ShowBottomLine(p, s, n);
}

void ShowBottomLine(Platform& p, const BrowseState& s, int n) {
  int right = std::min(s.WindowRight, kScreenColumns + 1);
  const int from = s.WindowLeft + 1;
  if (right - 1 < from) return;
  // Takes the frame's character and colours from the screen, so DrawWindow must have run. Neither
  // text below is written to this cell, which keeps it a clean sample for the next call.
  const Cell line = CellAt(p, s.WindowBottom, from);  // the frame as drawn
  FillBlock(p, s.WindowBottom, from, 1, right - from, line.attr, line.ch);
  constexpr int kNoteLength = static_cast<int>(sizeof kListingCutNote - 1);
  // With frame columns 11 and 68 the 13-character note takes columns 54 to 66. The lowered right
  // then limits the host name to columns 13 to 52, one frame cell short of the note.
  if (s.ListingCut && right - from >= kNoteLength + 2) {
    right -= kNoteLength + 1;  // one frame cell stays before the corner
    WriteAt(p, s.WindowBottom, right, FrameAttr(s.settings), kListingCutNote);
  }
  if (n < 1 || n > EntryCount(s)) return;
  const auto host = s.Entries.hostNames.find(n);
  if (host == s.Entries.hostNames.end()) return;
  // Converted before it is cut: one byte is then one screen cell, and the cut cannot split a UTF-8
  // sequence.
  std::string shown = ScreenText(host->second);
  const size_t room = static_cast<size_t>(std::max(right - from - 2, 0));
  if (shown.size() > room) shown.resize(room);
  WriteAt(p, s.WindowBottom, from + 1, FrameAttr(s.settings), shown);
}

void RedrawPage(Platform& p, const BrowseState& s) {
  // A short last row of the name layout must not show the cells of the page before.
  if (s.Columns > 1 && s.PageLast == EntryCount(s))
    FillBlock(p, s.WindowBottom - 1, s.WindowLeft + 1, 1, s.WindowRight - s.WindowLeft - 1,
              InsideAttr(s.settings), ' ');
  // PageLast may lie beyond the last entry, hence the second test. The cursor entry is skipped
  // because the call after the loop draws it, together with the bottom line.
  for (int n = s.PageTop; n <= s.PageLast; ++n)
    if (n != s.Cursor && n <= EntryCount(s)) DrawEntry(p, s, n);
  DrawCursorEntry(p, s, s.Cursor);
}

}  // namespace quillet
