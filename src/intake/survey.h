// The text check and the survey of the chosen file.
#pragma once

#include <cstdint>

#include "engine/survey.h"

namespace quillet {

struct Context;

// What the text check or the survey made of the file: taken for printing,
// or refused (the operator chooses again).
enum class [[nodiscard]] Intake{Accepted, Refused};

// Decides how the file is read (QUILLET_CHARSET; WorkingSettings and
// CurrentText keep it), then refuses a file whose first 200 cells (code
// points of a UTF-8 file) hold a character plain text does not: CurrentText
// closed, Refused. Leaves cell 200 in LastChar. An accepted UTF-8 file is
// marked on the file line.
[[nodiscard]] Intake TextCheck(Context& ctx);
// Reads the whole file: line count, widest line, form feeds, ProgressStep;
// shows the results. Leaves CurrentText open; a file that cannot be opened
// again, or whose reading fails, is refused as the text check refuses one,
// with a message.
[[nodiscard]] Intake SurveyFile(Context& ctx);

// The dialogue's step after a refusal: back up (StepCode -1); an accepted
// file leaves the step as it was.
void ApplyIntake(Context& ctx, Intake intake);

}  // namespace quillet
