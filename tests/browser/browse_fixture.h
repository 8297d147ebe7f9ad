// Helpers for the browser tests: the rig with the browser's settings (its
// back end's onWait looks at the window or changes the disk under it while
// the browser waits for a key), and synthetic listings.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/browse_state.h"
#include "browser/browser.h"
#include "browser/entry_list.h"
#include "browser/list_display.h"
#include "browser/navigation.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "support/rig.h"

namespace quillet::test {

// The rig's temporary drive C: (and its working directory), and the colour
// look of the browser.
struct BrowseRig {
  explicit BrowseRig(RigOptions options = {}) : rig(options) {
    ResetBrowserSettings(settings, true);
  }
  Platform& p() { return *rig.platform; }
  BrowseResult Browse(std::string_view mask = "*.*") { return BrowseFiles(p(), settings, mask); }

  Rig rig;
  HeadlessBackend& backend = rig.backend;
  BrowserSettings settings;
};

// The names of a listing, in order.
inline std::vector<std::string> Names(const BrowseState& s) {
  std::vector<std::string> out;
  for (int n = 1; n <= EntryCount(s); ++n) out.push_back(EntryName(s, n));
  return out;
}

// A name-layout cell: a space, the name padded to 12, a space.
inline std::string Cell14(std::string name) {
  name.resize(12, ' ');
  return " " + name + " ";
}

// A browse state over count made-up files, laid out and on its first page.
inline BrowseState SyntheticListing(int count, bool color = true) {
  BrowseState s;
  ResetBrowserSettings(s.settings, color);
  s.Columns = s.settings.NameColumns;
  s.ListDirectory = "C:\\";
  s.ListMask = "*.*";
  for (int n = 1; n <= count; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", n);
    s.Entries.entries.push_back(
        DirEntry{name, "TXT", n, PackTime(DateTime{2024, 1, 5, 10, 0, 0}), kAttrArchive});
  }
  LayoutWindow(s);
  s.PageTop = 1;
  SetPageEnd(s);
  s.Cursor = 1;
  return s;
}

}  // namespace quillet::test
