// The sheets the virtual printer feeds: Letter or A4, the default taken
// from the host's paper setting (libpaper: PAPERSIZE, /etc/papersize).
#pragma once

#include <string_view>

namespace quillet::preview {

struct Paper {
  const char* name;  // "letter", "a4"
  double width;      // inches
  double height;
};

// "letter" or "a4" in any case; nullptr for any other name.
const Paper* FindPaper(std::string_view name);
// The host's paper when it is Letter or A4, else Letter.
const Paper& DefaultPaper();

}  // namespace quillet::preview
