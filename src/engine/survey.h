// The text check and the count of a file, with no screen: what the survey
// of the chosen file shows and settles is worked out here.
#pragma once

#include <cstdint>

#include "engine/print_settings.h"
#include "platform/text/line_scan.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace quillet {

constexpr int kTextSampleSize = 200;  // cells of the sample the text check reads

// True for the bytes that mark a file as not text.
bool NonTextByte(uint8_t b);

// The check of the open text's first line as read in the encoding: true
// when its first 200 cells (code points of a UTF-8 file, after a byte-order
// mark) hold a character plain text does not. lastChar gets cell 200 in
// code page 437 (a space after the line's end).
[[nodiscard]] bool SampleRefused(TextInput& text, const TextEncoding& encoding, uint8_t& lastChar);

struct [[nodiscard]] TextCheckResult {
  TextEncoding encoding = TextEncoding::Cp437;  // how the file is read
  bool refused = false;                         // not a text file
};

// The text check of the open text: how it is read, by the setting (or, when
// that is auto, by its first block: a first block of ASCII alone leaves the
// choice to the reading, and code page 437 is reported meanwhile), set on
// the text; then the sample test (SampleRefused).
TextCheckResult CheckText(TextInput& text, const CharsetSetting& charset, uint8_t& lastChar);

// The form feeds a survey found: none, only one that ends the file (it
// ends the last page alone), or any other.
enum class FormFeeds { None, LoneTrailing, Embedded };

struct [[nodiscard]] SurveyResult {
  int64_t lines = 0;
  int64_t longest = 0;      // the widest line's width, its tabs at the tab size
  int64_t longestLine = 0;  // its number (the first of as wide ones)
  FormFeeds formFeeds = FormFeeds::None;
  // ReadFailed: the counts are of part of the file, and are not given.
  TextEnding ending = TextEnding::Whole;
};

// The open text read to its end and counted.
SurveyResult SurveyText(TextInput& text, int64_t tabSize);

}  // namespace quillet
