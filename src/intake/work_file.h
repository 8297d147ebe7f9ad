// The work file that mashed printing reads when the file has form feeds or
// the tab size is not 8: a copy with visible separators and tabs as spaces.
#pragma once

#include "engine/work_file.h"

namespace quillet {

struct Context;

enum class [[nodiscard]] WorkFileStep{Made, NotMade};

// Made: CurrentText closed and naming the work file, WorkFileInUse set.
// NotMade: no work file (declined, or the file is gone; the operator was
// told).
[[nodiscard]] WorkFileStep PrepareWorkFile(Context& ctx);

// The dialogue's step after it: NotMade backs up (StepCode -1); Made clears a
// -1 an earlier stacked file left, so that it does not stop this file.
void ApplyWorkFileStep(Context& ctx, WorkFileStep step);

// When WorkFileInUse: erases the file CurrentText names (closed by the
// caller), forgets it as a temporary file and clears WorkFileInUse. Never
// erases the operator's own file, whatever CurrentText names.
void EraseWorkFile(Context& ctx);

}  // namespace quillet
