// Paper sizes, and the host's choice through libpaper.
#include "preview/paper.h"

#include <paper.h>

#include <array>
#include <cstdlib>
#include <string>

namespace quillet::preview {

namespace {

constexpr std::array<Paper, 2> kPapers{{{"letter", 8.5, 11.0}, {"a4", 210 / 25.4, 297 / 25.4}}};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

const Paper* FindPaper(std::string_view name) {
  for (const Paper& p : kPapers)
    if (SameName(name, p.name)) return &p;
  return nullptr;
}

const Paper& DefaultPaper() {
  const Paper* found = nullptr;
  if (paperinit() == 0) {
    // systempapername gives a name of its own making, to be freed.
    if (char* name = systempapername()) {
      found = FindPaper(name);
      std::free(name);
    }
    paperdone();
  }
  return found ? *found : kPapers[0];
}

}  // namespace quillet::preview
