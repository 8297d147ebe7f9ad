// The text check and the survey of the chosen file.
#pragma once

#include <cstdint>

#include "engine/survey.h"

namespace quillet {

struct Context;

// Decides how the file is read (QUILLET_CHARSET; WorkingSettings and
// CurrentText keep it), then refuses a file whose first 200 cells (code
// points of a UTF-8 file) hold a character plain text does not: CurrentText
// closed, StepCode -1. Leaves cell 200 in LastChar. An accepted UTF-8 file
// is marked on the file line.
void TextCheck(Context& ctx);
// Reads the whole file: line count, widest line, form feeds, ProgressStep;
// shows the results. Leaves CurrentText open; a file that cannot be opened
// again, or whose reading fails, is refused as the text check refuses one
// (StepCode -1), with a message.
void SurveyFile(Context& ctx);

}  // namespace quillet
