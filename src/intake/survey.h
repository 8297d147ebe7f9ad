// The text check and the survey of the chosen file.
#pragma once

#include <cstdint>

namespace quillet {

struct Context;

constexpr int kTextSampleSize = 200;  // cells of TextSample

// Refuses a file whose first 200 cells hold a byte plain text does not:
// CurrentText closed, StepCode -1. Leaves cell 200 in LastChar.
void TextCheck(Context& ctx);
// Reads the whole file: line count, widest line, form feeds, ProgressStep;
// shows the results. Leaves CurrentText open; a file that cannot be opened
// again is refused as the text check refuses one (StepCode -1), with a message.
void SurveyFile(Context& ctx);

// True for the bytes that mark a file as not text.
bool NonTextByte(uint8_t b);

}  // namespace quillet
