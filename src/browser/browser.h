// The directory browser's entry point: a pop-up window that lists one
// directory, lets the user walk through directories and returns the chosen
// file's full name with a code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class Platform;

struct BrowserSettings {
  uint8_t WindowColumn = 0;
  uint8_t WindowRow = 7;
  uint8_t EntryRows = 9;
  uint8_t SearchAttributes = 0x31;
  uint8_t BoxStyle = 1;
  uint8_t BoxForeground = 15;
  uint8_t BoxBackground = 1;
  uint8_t ListBackground = 7;
  uint8_t ListForeground = 0;
  uint8_t DirectoryForeground = 4;
  uint8_t HighlightForeground = 15;
  uint8_t HighlightBackground = 6;
  uint8_t NameColumns = 4;
  bool ListDirectories = true;
};

// The colour or the monochrome look.
void ResetBrowserSettings(BrowserSettings& settings, bool colorDisplay);

// BrowseCode values.
enum class BrowseCodes : int {
  Chosen = 0,
  Cancelled = 1,
  MemoryShort = 2,
  NothingListed = 3,
  NoCurrentDirectory = 99,
};

struct BrowseResult {
  std::string ChosenName;  // at most 80 characters; empty unless code 0
  BrowseCodes BrowseCode = BrowseCodes::Cancelled;
  // The chosen file's host name as the listing showed it, when its DOS name
  // is an alias (empty otherwise): the file the user saw under the bar.
  std::string ChosenHostName;
};

// Lists the mask's directory (a bare pattern lists the current directory).
// On return the screen, the cursor and the memory are as before the call.
[[nodiscard]] BrowseResult BrowseFiles(Platform& p, const BrowserSettings& settings,
                                       std::string_view mask);

}  // namespace quillet
