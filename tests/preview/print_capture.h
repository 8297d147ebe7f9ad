// The printer stream of the program's own print paths, on the headless
// back end: what the preview tests render.
#pragma once

#include <string>

#include "support/rig.h"

namespace quillet::preview::test {

enum class Path { Numbered, Paged, AsIs };

// The bytes a single-column path sends for a file (A.TXT, tab size 8),
// after the style's set-up as the job runner sends it.
std::string PrintSingle(quillet::test::Rig& rig, const std::string& text, Path path,
                        char style = '0', int pad = 0);

// The bytes of a mashed print of a file (DOC.TXT, tab size 8), after the
// printer's reset as the job runner sends it; toshiba (in a rig made with
// the T switch) prints for a Toshiba printer.
std::string PrintMashedFile(quillet::test::Rig& rig, const std::string& text, bool toshiba = false);

}  // namespace quillet::preview::test
