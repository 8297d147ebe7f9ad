// Helpers for the browser tests: a back end that runs a hook whenever the
// browser waits for a key (to look at the window or change the disk under
// it), a platform over the rig's drive C:, and synthetic listings.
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

class HookBackend : public HeadlessBackend {
 public:
  std::function<void()> onWait;
  RawEvent WaitEvent() override {
    if (onWait) onWait();
    return HeadlessBackend::WaitEvent();
  }
};

// The rig's temporary drive C: (and its working directory) under a platform
// whose key waits can be watched.
struct BrowseRig {
  explicit BrowseRig(RigOptions options = {}) : rig(options) {
    DriveMap drives;
    drives.roots[3] = rig.c.path().string();
    for (auto& [letter, dir] : options.drives) drives.roots[letter - 'A' + 1] = dir.string();
    platform = std::make_unique<Platform>(backend, drives, std::make_unique<RecordingPrinter>(),
                                          std::vector<std::string>{});
    ResetBrowserSettings(settings, true);
  }
  Platform& p() { return *platform; }
  BrowseResult Browse(std::string_view mask = "*.*") {
    return BrowseFiles(*platform, settings, mask);
  }

  Rig rig;
  HookBackend backend;
  std::unique_ptr<Platform> platform;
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
