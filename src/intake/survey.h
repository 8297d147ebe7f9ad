// The text check and the survey of the chosen file.
#pragma once

namespace quillet {

struct Context;

// Refuses a file whose first 200 cells hold a byte plain text does not:
// CurrentText closed, StepCode -1.
void TextCheck(Context& ctx);
// Reads the whole file: line count, widest line, form feeds, ProgressStep;
// shows the results. Leaves CurrentText open.
void SurveyFile(Context& ctx);

}  // namespace quillet
