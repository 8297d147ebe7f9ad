// A file of the print that cannot be printed whole: it cannot be opened
// (gone, or another file stands where the chosen one was), a read fails,
// or it shrinks while it prints. The operator is told, the file counts as
// failed (the run ends with exit status 1), and nothing is printed as if
// it were the file.
#pragma once

#include "platform/text/text_file.h"

namespace quillet {

struct Context;

// The file could not be opened for its print: "File cannot be opened.
// Press any key." in the message area, and the file is passed over.
void FileNotOpened(Context& ctx);

// After a file's text has ended: true when it ended short of the file's end
// (a read failed, or the file shrank), told on the print's message line: a
// read error with a key to acknowledge it, a shrunk file with a notice
// that stays.
bool FileEndedShort(Context& ctx, TextEnding ending);

}  // namespace quillet
