// The work file that mashed printing reads when the file has form feeds or
// the tab size is not 8: a copy with visible separators and tabs as spaces.
#pragma once

#include "engine/work_file.h"

namespace quillet {

struct Context;

// Made: CurrentText closed and naming the work file, WorkFileInUse set.
// Not made: StepCode -1 and no work file.
void PrepareWorkFile(Context& ctx);

// When WorkFileInUse: erases the file CurrentText names (closed by the
// caller), forgets it as a temporary file and clears WorkFileInUse. Never
// erases the operator's own file, whatever CurrentText names.
void EraseWorkFile(Context& ctx);

}  // namespace quillet
