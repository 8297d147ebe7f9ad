// The browser's entry point: takes a copy of the screen, lists the mask's
// directory, runs the key loop and puts the screen, the cursor and the
// memory back exactly as they were on every way out.
#include <algorithm>

#include "browser/browse_state.h"
#include "browser/browser.h"
#include "browser/entry_list.h"
#include "browser/list_display.h"
#include "browser/navigation.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/os/memory.h"
#include "platform/platform.h"

namespace quillet {

namespace {

constexpr size_t kMaskMax = 80;

// Closes the browse when it goes out of scope, so that no return (nor an
// unwinding Terminate) leaves the window on the screen or memory taken.
class OpenBrowse {
 public:
  OpenBrowse(Platform& p, BrowseState& s) : p_(p), s_(s) {
    s_.screenCopy.grid = Grid(p_);
    s_.screenCopy.cursor = GetCursorState(p_);
    s_.screenCopyTaken = true;
    SetCursor(p_, kCursorHidden);
    EnableMouse(p_, true);
  }
  ~OpenBrowse() {
    PutGrid(p_, s_.screenCopy.grid);
    SetCursorState(p_, s_.screenCopy.cursor);
    DropEntries(p_, s_);
    Release(p_, kScreenCopyBytes);
    EnableMouse(p_, false);
  }
  OpenBrowse(const OpenBrowse&) = delete;
  OpenBrowse& operator=(const OpenBrowse&) = delete;

 private:
  Platform& p_;
  BrowseState& s_;
};

void RunKeyLoop(Platform& p, BrowseState& s) {
  if (EntryCount(s) == 0) {
    // The window closes at once: "No files ... " is not waited on.
    s.Code = BrowseCodes::NothingListed;
    return;
  }
  for (;;) {
    HandleBrowseKey(p, s, GetKey(p));
    if (EntryCount(s) == 0) {
      s.Code = BrowseCodes::NothingListed;
      return;
    }
    if (s.Done) return;
  }
}

}  // namespace

void ResetBrowserSettings(BrowserSettings& settings, bool colorDisplay) {
  settings = BrowserSettings{};
  settings.WindowColumn = 0;
  settings.WindowRow = 7;
  settings.EntryRows = 9;
  settings.SearchAttributes = 0x31;
  settings.BoxStyle = 1;
  settings.BoxForeground = 15;
  settings.BoxBackground = colorDisplay ? 1 : 0;
  settings.ListBackground = colorDisplay ? 7 : 0;
  settings.ListForeground = colorDisplay ? 0 : 15;
  settings.DirectoryForeground = colorDisplay ? 4 : 7;
  settings.HighlightForeground = colorDisplay ? 15 : 0;
  settings.HighlightBackground = colorDisplay ? 6 : 7;
  settings.NameColumns = 4;
  settings.ListDirectories = true;
}

BrowseResult BrowseFiles(Platform& p, const BrowserSettings& settings, std::string_view mask) {
  std::string keptMask(mask.substr(0, std::min(mask.size(), kMaskMax)));
  BrowseState s;
  s.settings = settings;
  s.MemoryShort = false;
  s.ChosenName.clear();
  s.DetailLayout = false;
  s.Columns = std::max<int>(settings.NameColumns, 1);

  if (LargestFreeBlock(p) < kScreenCopyBytes || !Allocate(p, kScreenCopyBytes))
    return {"", BrowseCodes::MemoryShort, ""};

  {
    OpenBrowse open(p, s);
    if (CurrentDirectory(p, 0, s.StartDirectory) != IoCodes::Ok) {
      s.Code = BrowseCodes::NoCurrentDirectory;
    } else {
      s.Code = BrowseCodes::Chosen;
      SplitMaskPath(p, s, keptMask);
      LayoutWindow(s);
      ReadListing(p, s);
      // A listing cut short (more entries than it holds, or memory short)
      // shows what it could hold, and its bottom frame says it is cut; one
      // that could hold nothing ends here.
      if (s.MemoryShort && EntryCount(s) == 0)
        s.Code = BrowseCodes::MemoryShort;
      else
        RunKeyLoop(p, s);
    }
  }

  BrowseResult result;
  result.BrowseCode = s.Code;
  if (s.Code == BrowseCodes::Chosen) {
    result.ChosenName = s.ChosenName;
    result.ChosenHostName = s.ChosenHostName;
  }
  return result;
}

}  // namespace quillet
