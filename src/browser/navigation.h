// Moving through a listing: the page operations, the key codes the browser
// acts on (one table), the layout switch, and choosing an entry.
#pragma once

#include "browser/browse_state.h"

namespace quillet {

class Platform;

// Key codes from GetKey.
enum BrowseKeys : int {
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeySpace = 32,
  kMouseUp = 128,
  kMouseDown = 129,
  kMouseLeft = 130,
  kMouseRight = 131,
  kMouseRightButton = 132,
  kMouseLeftButton = 133,
  kKeyHome = 199,
  kKeyUp = 200,
  kKeyPgUp = 201,
  kKeyLeft = 203,
  kKeyRight = 205,
  kKeyEnd = 207,
  kKeyDown = 208,
  kKeyPgDn = 209,
  kKeyCtrlEnd = 245,
  kKeyCtrlHome = 247,
};

// Page operations.
void SetPageEnd(BrowseState& s);
void GoHome(Platform& p, BrowseState& s);
void GoToEnd(Platform& p, BrowseState& s);
void ScrollDown(Platform& p, BrowseState& s);
void ScrollUp(Platform& p, BrowseState& s);
void AlignLastPage(BrowseState& s);
void StepTo(Platform& p, BrowseState& s, int m);

// Draws the window, reads the entries and shows the path; "No files ... "
// for an empty listing, otherwise the first page with the cursor on entry 1.
void ReadListing(Platform& p, BrowseState& s);

// Acts on one GetKey code; false when the browser ignores the code.
bool HandleBrowseKey(Platform& p, BrowseState& s, int code);

void SwitchLayout(Platform& p, BrowseState& s);
// Enter: walks into a directory (relisting it) or takes the file's name.
void ChooseEntry(Platform& p, BrowseState& s);

}  // namespace quillet
