// The virtual printer's pages are written out of sight and put in place
// only when whole: the platform's OutputFile.
#pragma once

#include "platform/files/output_file.h"

namespace quillet::preview {

using quillet::OutputFile;

}  // namespace quillet::preview
