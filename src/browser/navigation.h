// Moving through a listing: the page operations, the key codes the browser
// acts on (one table), the layout switch, and choosing an entry.
#pragma once

#include "browser/browse_state.h"
#include "platform/console/keys.h"

namespace quillet {

class Platform;

// Key codes from GetKey besides the control keys (kKeyEnter, kKeyEsc,
// kKeySpace): mouse rows, columns and buttons, and extended keys as 128 +
// their scan codes.
inline constexpr int kMouseUp = 128;
inline constexpr int kMouseDown = 129;
inline constexpr int kMouseLeft = 130;
inline constexpr int kMouseRight = 131;
inline constexpr int kMouseRightButton = 132;
inline constexpr int kMouseLeftButton = 133;
inline constexpr int kKeyHome = 128 + kScanHome;
inline constexpr int kKeyUp = 128 + kScanUp;
inline constexpr int kKeyPgUp = 128 + kScanPgUp;
inline constexpr int kKeyLeft = 128 + kScanLeft;
inline constexpr int kKeyRight = 128 + kScanRight;
inline constexpr int kKeyEnd = 128 + kScanEnd;
inline constexpr int kKeyDown = 128 + kScanDown;
inline constexpr int kKeyPgDn = 128 + kScanPgDn;
inline constexpr int kKeyCtrlEnd = 128 + kScanCtrlEnd;
inline constexpr int kKeyCtrlHome = 128 + kScanCtrlHome;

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
