// The text check of a file's first line and the count of its lines, its
// widest line and its form feeds. A UTF-8 file, or one in a named character
// set, is seen as converted text: its widths count the code page 437 bytes
// it prints as. Lines are measured whole, however long, as the scanner tells
// them in parts.
#include "engine/survey.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/printer_codes.h"
#include "platform/text/line_scan.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace quillet {

namespace {

constexpr char kFormFeed = 12;

// Control codes other than tab, line feed, form feed and carriage return, and
// the upper codes that are accented letters, signs and Greek and mathematical
// characters in the PC character set. The line drawing and block characters
// 169 to 223 pass.
constexpr std::array<bool, 256> MakeNonTextBytes() {
  std::array<bool, 256> bad{};
  for (int b = 0; b <= 8; ++b) bad[b] = true;
  bad[11] = true;
  for (int b = 14; b <= 31; ++b) bad[b] = true;
  for (int b = 127; b <= 168; ++b) bad[b] = true;
  for (int b = 224; b <= 255; ++b) bad[b] = true;
  return bad;
}

constexpr std::array<bool, 256> kNonTextBytes = MakeNonTextBytes();

// The raw bytes of a UTF-8 first line that hold its first 200 code points: a
// byte-order mark, then at most 4 bytes each. A sequence cut at this length
// lies beyond the 200th code point.
constexpr size_t kUtf8SampleBytes = 3 + 4 * kTextSampleSize;

// The control characters a UTF-8 text may not hold: C0 controls other than
// tab, line feed, form feed and carriage return, delete, and the C1 controls.
// A byte of an invalid sequence prints as "?" and passes.
bool NonTextCodePoint(char32_t cp) {
  if (cp == kBadByte) return false;
  if (cp < 32) return NonTextByte(static_cast<uint8_t>(cp));
  return cp >= 0x7F && cp <= 0x9F;
}

// The byte-for-byte check: the first 200 cells of the first line, spaces
// after its end. Leaves cell 200 in LastChar.
bool Cp437SampleRefused(TextInput& text, uint8_t& lastChar) {
  std::string sample;
  sample.reserve(kTextSampleSize);
  text.ReadLine(sample, kTextSampleSize);
  sample.resize(kTextSampleSize, ' ');  // cells after the line's end stay spaces
  lastChar = static_cast<uint8_t>(sample[kTextSampleSize - 1]);
  return std::any_of(sample.begin(), sample.end(),
                     [](char c) { return NonTextByte(static_cast<uint8_t>(c)); });
}

// The check on the first 200 code points of a first line in UTF-8 after a
// byte-order mark; ended: the line ends within line. LastChar gets the code
// page 437 form of cell 200, a space when the line is shorter.
bool Utf8LineRefused(std::string_view line, bool ended, uint8_t& lastChar) {
  if (StartsWithByteOrderMark(line)) line.remove_prefix(3);
  int cells = 0;
  bool refused = false;
  char32_t last = ' ';
  auto look = [&](char32_t cp) {
    if (cells == kTextSampleSize) return;
    ++cells;
    last = cp;
    refused = refused || NonTextCodePoint(cp);
  };
  Utf8Decoder decoder;
  decoder.Feed(reinterpret_cast<const uint8_t*>(line.data()), line.size(), look);
  if (ended) decoder.Finish(look);
  const Cp437Text lastCell = CodePointToCp437(cells == kTextSampleSize ? last : U' ');
  lastChar = lastCell.size > 0 ? static_cast<uint8_t>(lastCell.bytes[lastCell.size - 1]) : ' ';
  return refused;
}

// The UTF-8 check (CurrentText still reads bytes: the encoding takes effect
// when the survey opens the file again).
bool Utf8SampleRefused(TextInput& text, uint8_t& lastChar) {
  std::string raw;
  raw.reserve(kUtf8SampleBytes);
  text.ReadLine(raw, kUtf8SampleBytes);
  return Utf8LineRefused(raw, raw.size() < kUtf8SampleBytes, lastChar);
}

// A named character set's file is checked as its first line decoded into
// UTF-8: the same characters are refused whatever the character set.
bool NamedSampleRefused(TextInput& text, const std::string& charset, uint8_t& lastChar) {
  bool ended = true;
  const std::string line = text.FirstLineDecoded(charset, kUtf8SampleBytes, ended);
  return Utf8LineRefused(line, ended, lastChar);
}

// One run's counters.
struct SurveyTally {
  int64_t lines = 0;
  int64_t longest = 0;
  int64_t longestLine = 0;
  int64_t formFeeds = 0;
  bool lastNonEmptyEndsInFormFeed = false;
  bool inLine = false;  // a line told in parts goes on
  int64_t column = 0;   // where the stretch being measured stands
};

// An earlier line keeps its place when a later one is only as wide.
void Measure(SurveyTally& t, int64_t width) {
  if (width > t.longest) {
    t.longest = width;
    t.longestLine = t.lines;
  }
}

// A line is measured as stretches between form feeds, each as wide as it
// is on paper (its tabs at the tab size, those of size 8 to the printer's
// stops); the text after the last form feed is a stretch of its own, as the
// work file prints it on a line of its own. A line may come in parts.
// Most of a line's cost lies here: kept inline in the scan's loop.
[[gnu::always_inline]] inline void SurveyLine(SurveyTally& t, const ScannedLine& part,
                                              int64_t tabSize) {
  if (!t.inLine) {
    ++t.lines;
    t.column = 0;
    t.inLine = true;
  }
  const std::string_view text = part.text;
  const int tab = static_cast<int>(tabSize);
  if (!text.empty()) {
    t.lastNonEmptyEndsInFormFeed = text.back() == kFormFeed;
    const int64_t n = static_cast<int64_t>(text.size());
    if (!part.formFeed) {
      // Most lines hold no form feed. Without tabs, or at a tab size other
      // than 8, the width follows from the count; a tab at 8 takes 1 to 8
      // columns, so a whole line that could not pass the widest even at 8
      // each is not measured.
      if (part.tabs == 0 || tab != kPrinterTabStop)
        t.column += n + part.tabs * (tab - 1);
      else if (t.column == 0 && !part.more && n + part.tabs * (kPrinterTabStop - 1) <= t.longest)
        t.column = 0;
      else
        t.column = ColumnAfter(text, tab, t.column);
    } else {
      for (size_t at = 0;;) {
        const size_t ff = text.find(kFormFeed, at);
        t.column = ColumnAfter(text.substr(at, ff - at), tab, t.column);
        if (ff == std::string_view::npos) break;
        ++t.formFeeds;
        Measure(t, t.column);
        t.column = 0;
        at = ff + 1;
      }
    }
  }
  if (part.more) return;
  t.inLine = false;
  Measure(t, t.column);
}

}  // namespace

bool NonTextByte(uint8_t b) {
  return kNonTextBytes[b];
}

bool SampleRefused(TextInput& text, const TextEncoding& encoding, uint8_t& lastChar) {
  switch (encoding.kind) {
    case TextEncoding::Utf8:
      return Utf8SampleRefused(text, lastChar);
    case TextEncoding::Named:
      return NamedSampleRefused(text, encoding.name, lastChar);
    default:
      return Cp437SampleRefused(text, lastChar);
  }
}

SurveyResult SurveyText(TextInput& text, int64_t tabSize) {
  SurveyTally tally;
  LineScanner scanner(kWholeLines);
  auto survey = [&tally, tabSize](const ScannedLine& line) { SurveyLine(tally, line, tabSize); };
  for (std::string_view piece = text.ReadPiece(); !piece.empty(); piece = text.ReadPiece())
    scanner.Feed(piece, survey);
  SurveyResult result;
  result.ending = text.Ending();
  // Counts of part of a file are no survey of it.
  if (result.ending == TextEnding::ReadFailed) return result;
  scanner.Finish(survey);
  result.lines = tally.lines;
  result.longest = tally.longest;
  result.longestLine = tally.longestLine;
  // A single form feed that ends the file only ends its last page; any
  // other form feed sets the pages.
  result.formFeeds = tally.formFeeds == 0 ? FormFeeds::None
                     : tally.lastNonEmptyEndsInFormFeed && tally.formFeeds == 1
                         ? FormFeeds::LoneTrailing
                         : FormFeeds::Embedded;
  return result;
}

TextCheckResult CheckText(TextInput& text, const CharsetSetting& charset, uint8_t& lastChar) {
  std::optional<TextEncoding> chosen;
  switch (charset.kind) {
    case CharsetSetting::Cp437:
      chosen = TextEncoding::Cp437;
      break;
    case CharsetSetting::Utf8:
      chosen = TextEncoding::Utf8;
      break;
    case CharsetSetting::Named:
      chosen = TextEncoding::Charset(charset.name);
      break;
    case CharsetSetting::Auto:
      chosen = text.EncodingFromFirstBlock();
      break;
  }
  TextCheckResult result;
  result.encoding = chosen.value_or(TextEncoding::Cp437);
  result.refused = SampleRefused(text, result.encoding, lastChar);
  if (chosen)
    text.SetEncoding(result.encoding);
  else
    text.ChooseEncodingWhileReading();
  return result;
}

}  // namespace quillet
