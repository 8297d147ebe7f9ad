// The browser window on the screen: its place for the name and the detail
// layout, the frame with the listed path, each entry's text and cell, and the
// page of entries with the cursor bar.
#pragma once

#include <cstdint>
#include <string>

#include "browser/browse_state.h"

namespace quillet {

class Platform;

// The lead-in of a path too long for the top border: a left-pointing mark.
constexpr char kPathLeadIn = 17;

// Colours of the window, formed from the settings.
uint8_t FrameAttr(const BrowserSettings& b);
uint8_t InsideAttr(const BrowserSettings& b);
uint8_t DirectoryAttr(const BrowserSettings& b);
uint8_t HighlightAttr(const BrowserSettings& b);

// Window place and ListRows for the current layout.
void LayoutWindow(BrowseState& s);
// Clears the window and draws its frame.
void DrawWindow(Platform& p, const BrowseState& s);
// ListDirectory and ListMask on the top border.
void ShowPath(Platform& p, const BrowseState& s);

// "R", "H", "S", "A" or a space each.
std::string AttributeFlags(uint8_t attributes);
// 12 characters in the name layout; 51 in the detail layout (47 when the
// stamp's month is not valid).
std::string EntryText(const DirEntry& e, bool detailLayout);
std::string EntryText(const BrowseState& s, int n);

struct CellPlace {
  int row = 0;
  int col = 0;
};
// Where entry n's cell starts, for n on the page.
CellPlace EntryCell(const BrowseState& s, int n);
// The entry on the page whose cell holds the screen cell, or 0.
int EntryUnder(const BrowseState& s, int row, int col);

// Entry n's cell in its own colours or in the highlight; nothing for an
// entry off the page.
void DrawEntry(Platform& p, const BrowseState& s, int n);
void DrawCursorEntry(Platform& p, const BrowseState& s, int n);
// Said on the bottom frame line of a listing that left entries out (more
// than a listing holds, or memory short).
inline constexpr char kListingCutNote[] = " Listing cut ";
// The bottom frame line while the bar is on entry n: the frame, and on it
// (in the frame's colours) the entry's host name, cut to fit, when the host
// name is more than its DOS name, and at its right end kListingCutNote when
// the listing is cut.
void ShowBottomLine(Platform& p, const BrowseState& s, int n);
// The whole page, the cursor entry last.
void RedrawPage(Platform& p, const BrowseState& s);

}  // namespace quillet
