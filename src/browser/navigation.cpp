// The browser's key actions. Row tests work on the entry number itself: the
// first row is entries 1..Columns, a row starts where the number mod Columns
// is 1 and ends where it is 0, whatever entry the page starts with.
#include "browser/navigation.h"

#include <algorithm>
#include <array>

#include "browser/entry_list.h"
#include "browser/list_display.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/files/disk.h"
#include "platform/platform.h"

namespace quillet {

namespace {

constexpr size_t kChosenMax = 80;

bool InFirstRow(const BrowseState& s) {
  return s.Cursor <= s.Columns;
}
bool NoRowBelow(const BrowseState& s) {
  return s.Cursor + s.Columns > EntryCount(s);
}
bool AtRowStart(const BrowseState& s) {
  return s.Columns == 1 || s.Cursor % s.Columns == 1;
}
bool AtRowEnd(const BrowseState& s) {
  return s.Cursor % s.Columns == 0;
}

// Moves the cursor by delta entries, scrolling by a row when it leaves the page.
void MoveBy(Platform& p, BrowseState& s, int delta) {
  DrawEntry(p, s, s.Cursor);
  s.Cursor += delta;
  if (delta > 0 && s.Cursor > s.PageLast)
    ScrollDown(p, s);
  else if (delta < 0 && s.Cursor < s.PageTop)
    ScrollUp(p, s);
  else
    DrawCursorEntry(p, s, s.Cursor);
}

void RowDown(Platform& p, BrowseState& s) {
  if (!NoRowBelow(s)) MoveBy(p, s, s.Columns);
}

void RowUp(Platform& p, BrowseState& s) {
  if (!InFirstRow(s)) MoveBy(p, s, -s.Columns);
}

void NextEntry(Platform& p, BrowseState& s) {
  if (s.Cursor < EntryCount(s)) MoveBy(p, s, 1);
}

void PreviousEntry(Platform& p, BrowseState& s) {
  if (s.Cursor > 1) MoveBy(p, s, -1);
}

// A move of the pointer puts the bar on the entry under it (it stays where
// it is while the pointer is on no entry) and never scrolls. True when the
// mouse told where the pointer is; a move it told only as a distance (the
// wheel) moves the bar as below.
bool FollowPointer(Platform& p, BrowseState& s) {
  int row = 0, col = 0;
  if (!LastMouseCell(p, row, col)) return false;
  const int n = EntryUnder(s, row, col);
  if (n >= 1 && n != s.Cursor) StepTo(p, s, n);
  return true;
}

void MouseDown(Platform& p, BrowseState& s) {
  if (!FollowPointer(p, s)) RowDown(p, s);
}

void MouseUp(Platform& p, BrowseState& s) {
  if (!FollowPointer(p, s)) RowUp(p, s);
}

// Sideways the mouse moves within the page's rows and never scrolls.
void MouseRight(Platform& p, BrowseState& s) {
  if (FollowPointer(p, s) || AtRowEnd(s) || s.Cursor >= s.PageLast) return;
  StepTo(p, s, s.Cursor + 1);
}

void MouseLeft(Platform& p, BrowseState& s) {
  if (FollowPointer(p, s) || AtRowStart(s)) return;
  StepTo(p, s, s.Cursor - 1);
}

void RowHome(Platform& p, BrowseState& s) {
  if (s.Columns == 1) {
    if (s.PageTop == 1)
      StepTo(p, s, 1);
    else
      GoHome(p, s);
    return;
  }
  if (AtRowStart(s)) return;
  StepTo(p, s, s.Cursor - ((s.Cursor - 1) % s.Columns));
}

void RowEnd(Platform& p, BrowseState& s) {
  if (s.Columns == 1) {
    if (s.PageLast >= EntryCount(s))
      StepTo(p, s, EntryCount(s));
    else
      GoToEnd(p, s);
    return;
  }
  if (AtRowEnd(s)) return;
  StepTo(p, s, std::min(s.Cursor + s.Columns - (s.Cursor % s.Columns), s.PageLast));
}

void ListStart(Platform& p, BrowseState& s) {
  if (s.Cursor <= 1) return;
  if (s.PageTop == 1)
    StepTo(p, s, 1);
  else
    GoHome(p, s);
}

void ListEnd(Platform& p, BrowseState& s) {
  if (s.Cursor >= EntryCount(s)) return;
  if (s.PageLast == EntryCount(s)) {
    StepTo(p, s, EntryCount(s));
    return;
  }
  s.PageLast = EntryCount(s);
  AlignLastPage(s);
  s.Cursor = EntryCount(s);
  RedrawPage(p, s);
}

void PageUp(Platform& p, BrowseState& s) {
  if (s.Cursor <= 1) return;
  if (s.PageTop > 1) s.PageTop = std::max(s.PageTop - PageSize(s), 1);
  SetPageEnd(s);
  s.Cursor = std::max(s.Cursor - PageSize(s), 1);
  RedrawPage(p, s);
}

void PageDown(Platform& p, BrowseState& s) {
  int count = EntryCount(s);
  if (s.Cursor >= count) return;
  if (s.PageLast == count) {
    StepTo(p, s, count);
    return;
  }
  s.PageTop += PageSize(s);
  s.PageLast += PageSize(s);
  s.Cursor += PageSize(s);
  if (s.PageLast > count) {
    s.PageLast = count;
    AlignLastPage(s);
    while (s.Cursor < s.PageTop) s.Cursor += s.Columns;
    if (s.Cursor > s.PageLast) s.Cursor = s.PageLast;
  }
  RedrawPage(p, s);
}

void Cancel(Platform&, BrowseState& s) {
  s.ChosenName.clear();
  s.Code = BrowseCodes::Cancelled;
  s.Done = true;
}

// A left click picks the entry under the pointer (a click beside every
// entry does nothing); where the mouse did not say, the entry under the bar.
void ClickEntry(Platform& p, BrowseState& s) {
  int row = 0, col = 0;
  if (LastMouseCell(p, row, col)) {
    const int n = EntryUnder(s, row, col);
    if (n < 1) return;
    if (n != s.Cursor) StepTo(p, s, n);
  }
  ChooseEntry(p, s);
}

struct KeyBinding {
  int code;
  void (*action)(Platform&, BrowseState&);
};

// Every code the browser acts on; any other code is ignored.
constexpr std::array<KeyBinding, 19> kKeyTable = {{
    {kKeyDown, RowDown},         {kMouseDown, MouseDown},        {kKeyUp, RowUp},
    {kMouseUp, MouseUp},         {kKeyRight, NextEntry},         {kKeyLeft, PreviousEntry},
    {kMouseRight, MouseRight},   {kMouseLeft, MouseLeft},        {kKeyHome, RowHome},
    {kKeyEnd, RowEnd},           {kKeyCtrlHome, ListStart},      {kKeyCtrlEnd, ListEnd},
    {kKeyPgUp, PageUp},          {kKeyPgDn, PageDown},           {kKeySpace, SwitchLayout},
    {kKeyEnter, ChooseEntry},    {kMouseLeftButton, ClickEntry}, {kKeyEsc, Cancel},
    {kMouseRightButton, Cancel},
}};

}  // namespace

void SetPageEnd(BrowseState& s) {
  s.PageLast = std::min(s.PageTop + PageSize(s) - 1, EntryCount(s));
}

void GoHome(Platform& p, BrowseState& s) {
  s.PageTop = 1;
  SetPageEnd(s);
  s.Cursor = 1;
  RedrawPage(p, s);
}

void GoToEnd(Platform& p, BrowseState& s) {
  s.PageTop = std::max(EntryCount(s) - s.ListRows + 1, 1);
  s.PageLast = EntryCount(s);
  s.Cursor = EntryCount(s);
  RedrawPage(p, s);
}

void ScrollDown(Platform& p, BrowseState& s) {
  s.PageTop += s.Columns;
  SetPageEnd(s);
  RedrawPage(p, s);
}

void ScrollUp(Platform& p, BrowseState& s) {
  // A page that the layout switch started off the row grid could otherwise
  // scroll to entry numbers below 1.
  s.PageTop = std::max(s.PageTop - s.Columns, 1);
  SetPageEnd(s);
  RedrawPage(p, s);
}

void AlignLastPage(BrowseState& s) {
  if (s.Columns == 1)
    s.PageTop = s.PageLast - s.ListRows + 1;
  else
    s.PageTop = s.PageLast - s.Columns * (s.ListRows - 1) - (s.PageLast % s.Columns) + 1;
  s.PageTop = std::max(s.PageTop, 1);
}

void StepTo(Platform& p, BrowseState& s, int m) {
  DrawEntry(p, s, s.Cursor);
  s.Cursor = m;
  DrawCursorEntry(p, s, m);
}

void ReadListing(Platform& p, BrowseState& s) {
  DrawWindow(p, s);
  int statusColumn = s.WindowLeft + 2;
  int statusRow = s.WindowTop + 1;
  ReadEntries(p, s, statusColumn, statusRow);
  ShowPath(p, s);
  if (EntryCount(s) == 0)
    WriteAt(p, statusRow, statusColumn, InsideAttr(s.settings), "No files ... ");
  else
    GoHome(p, s);
}

bool HandleBrowseKey(Platform& p, BrowseState& s, int code) {
  for (const KeyBinding& binding : kKeyTable) {
    if (binding.code == code) {
      binding.action(p, s);
      return true;
    }
  }
  return false;
}

void SwitchLayout(Platform& p, BrowseState& s) {
  s.DetailLayout = !s.DetailLayout;
  s.Columns = s.DetailLayout ? 1 : s.settings.NameColumns;
  PutGrid(p, s.screenCopy.grid);  // takes the old window away
  LayoutWindow(s);

  // Whole pages from the first, the last one pulled back to end on the last entry.
  int count = EntryCount(s);
  int size = PageSize(s);
  s.PageTop = 1;
  for (;;) {
    s.PageLast = s.PageTop + size - 1;
    if (s.PageLast > count) {
      s.PageLast = count;
      if (count - (size - 1) > 0) s.PageTop = count - (size - 1);
    }
    if ((s.PageTop <= s.Cursor && s.Cursor <= s.PageLast) || s.PageLast >= count) break;
    s.PageTop += size;
  }

  DrawWindow(p, s);
  ShowPath(p, s);
  RedrawPage(p, s);
}

void ChooseEntry(Platform& p, BrowseState& s) {
  if (s.Cursor < 1 || s.Cursor > EntryCount(s)) return;
  const DirEntry& e = EntryAt(s, s.Cursor);
  if (e.Attributes & kAttrDirectory) {
    std::string name = EntryName(e);
    s.ListDirectory = name == ".." ? ParentDirectory(s.ListDirectory) : SubDirectory(s, name);
    DropEntries(p, s);
    s.Cursor = 1;
    ReadListing(p, s);
    return;
  }
  std::string chosen = s.ListDirectory + EntryName(e);
  if (chosen.size() > kChosenMax) chosen.resize(kChosenMax);
  s.ChosenName = chosen;
  const auto host = s.Entries.hostNames.find(s.Cursor);
  s.ChosenHostName = host == s.Entries.hostNames.end() ? "" : host->second;
  s.Code = BrowseCodes::Chosen;
  s.Done = true;
}

}  // namespace quillet
