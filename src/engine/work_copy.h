// The work file's copy of a file, with no screen (engine/work_file.h makes
// the file around it).
#pragma once

#include <cstdint>

#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {

// Copies the open text into the work file from where it stands, at the tab
// size; lastChar carries the last character copied in and out. Returns the
// first failing write's IoCode (the copy stops there), else Ok.
[[nodiscard]] IoCodes CopyToWorkFile(TextInput& in, TextOutput& file, int tabSize,
                                     uint8_t& lastChar);

}  // namespace quillet
