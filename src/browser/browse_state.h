// Everything one browse keeps while its window is open: the listing (the
// directory, the pattern and the entries read), the window's layout and the
// page on show, and what the key loop has decided. A BrowseState lives only
// for one call of BrowseFiles; tests build one to drive the pieces directly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "platform/console/screen.h"

namespace quillet {

// One listed entry. Name and Extension are the found name split at its first
// point; the parent entry is ".." with no extension.
struct DirEntry {
  std::string Name;       // at most 8 characters
  std::string Extension;  // at most 3 characters
  int64_t Size = 0;       // bytes; shown in K, M or G when the digits do not fit
  uint32_t Stamp = 0;     // packed DOS date and time
  uint8_t Attributes = 0;
};

// The entries of one listing, in reading order, and the memory they hold
// from the budget: dropped as a whole, never entry by entry.
struct EntryList {
  std::vector<DirEntry> entries;
  // Entry number -> its host name, for the entries whose host name is more
  // than their DOS name in another case (a long name behind an alias).
  std::map<int, std::string> hostNames;
  int64_t bytesHeld = 0;
};

struct BrowseState {
  BrowserSettings settings;

  // Listing.
  std::string StartDirectory;  // the current drive's directory at the start
  std::string ListDirectory;   // ends in a backslash, at most 80 characters
  std::string ListMask;        // at most 80 characters
  bool MemoryShort = false;
  bool ListingCut = false;  // entries of the directory were left out of the list
  EntryList Entries;

  // Display. Entry numbers count from 1.
  bool DetailLayout = false;
  int Columns = 4;
  int WindowLeft = 0;
  int WindowRight = 0;
  int WindowTop = 0;
  int WindowBottom = 0;
  int ListRows = 0;
  int PageTop = 1;
  int PageLast = 0;
  int Cursor = 1;

  // Navigation.
  std::string ChosenName;
  std::string ChosenHostName;  // when the chosen entry's name is an alias
  BrowseCodes Code = BrowseCodes::Chosen;
  bool Done = false;

  // The screen as it was when the browse started, and the cursor with it.
  SavedScreenCopy screenCopy;
  bool screenCopyTaken = false;
};

// Entries are 16-bit signed numbers: a listing never holds more.
constexpr int kMaxEntries = 32767;
// What the memory budget is charged.
constexpr int64_t kEntryBytes = 32;
constexpr int64_t kPassStartBytes = 64;
constexpr int64_t kScreenCopyBytes = int64_t{kScreenRows} * 160;

// PageSize: entries on a full page.
inline int PageSize(const BrowseState& s) {
  return s.ListRows * s.Columns;
}

}  // namespace quillet
