// The text check, which first decides how the chosen file is read (byte for
// byte, or as UTF-8 turned into code page 437) and then refuses it when its
// first line holds characters plain text does not, and the survey, which
// reads the whole file once for its line count, its widest line and its form
// feeds, and shows the results. A file whose first block is plain ASCII
// reads alike both ways: its choice is made as the survey reads it. The
// survey sees a UTF-8 file as converted text: its widths count code page
// 437 bytes.
#include "intake/survey.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/file_name_step.h"
#include "platform/line_scan.h"
#include "platform/utf8.h"

namespace quillet {

namespace {

constexpr char kFormFeed = 12;
constexpr char kTab = 9;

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
bool Cp437SampleRefused(CurrentJobState& job, uint8_t& lastChar) {
  std::string sample;
  sample.reserve(kTextSampleSize);
  job.CurrentText.ReadLine(sample, kTextSampleSize);
  sample.resize(kTextSampleSize, ' ');  // cells after the line's end stay spaces
  lastChar = static_cast<uint8_t>(sample[kTextSampleSize - 1]);
  return std::any_of(sample.begin(), sample.end(),
                     [](char c) { return NonTextByte(static_cast<uint8_t>(c)); });
}

// The UTF-8 check on the first 200 code points of the first line after a
// byte-order mark (CurrentText still reads bytes: the encoding takes effect
// when the survey opens the file again). LastChar gets the code page 437
// form of cell 200, a space when the line is shorter.
bool Utf8SampleRefused(CurrentJobState& job, uint8_t& lastChar) {
  std::string raw;
  raw.reserve(kUtf8SampleBytes);
  job.CurrentText.ReadLine(raw, kUtf8SampleBytes);
  std::string_view line = raw;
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
  if (raw.size() < kUtf8SampleBytes) decoder.Finish(look);  // the line ended here
  const Cp437Text lastCell = CodePointToCp437(cells == kTextSampleSize ? last : U' ');
  lastChar = lastCell.size > 0 ? static_cast<uint8_t>(lastCell.bytes[lastCell.size - 1]) : ' ';
  return refused;
}

// How the chosen file is read, decided before its check; nullopt when the
// file's first block is plain ASCII, which both read alike: the survey then
// makes the choice as it reads the file.
std::optional<TextEncoding> ChooseEncoding(Context& ctx) {
  switch (ctx.Charset) {
    case CharsetSetting::Cp437:
      return TextEncoding::Cp437;
    case CharsetSetting::Utf8:
      return TextEncoding::Utf8;
    case CharsetSetting::Auto:
      break;
  }
  return ctx.CurrentJob.CurrentText.EncodingFromFirstBlock();
}

// The choice made for the file, for its slot and the file line.
void KeepEncoding(Context& ctx, TextEncoding encoding) {
  ctx.WorkingSettings().Encoding = encoding;
  ctx.CurrentJob.Encoding = encoding;
  ShowCharsetTag(ctx, encoding);
}

// One run's counters.
struct SurveyTally {
  int64_t lines = 0;
  int64_t longest = 0;
  int64_t longestLine = 0;
  int64_t formFeeds = 0;
  bool lastNonEmptyEndsInFormFeed = false;
};

// An earlier line keeps its place when a later one is only as wide.
inline void Measure(SurveyTally& t, int64_t width) {
  if (width > t.longest) {
    t.longest = width;
    t.longestLine = t.lines;
  }
}

// A line is measured as stretches between form feeds, each tab counting the
// tab size besides itself; the text after the last form feed is a stretch of
// its own, as the work file prints it on a line of its own.
void SurveyLine(SurveyTally& t, const ScannedLine& line, int64_t tabSize) {
  ++t.lines;
  const char* s = line.text.data();
  const size_t n = line.text.size();
  if (n == 0) return;
  // Most lines hold no form feed and are measured from their tabs alone.
  if (!line.formFeed) {
    t.lastNonEmptyEndsInFormFeed = false;
    Measure(t, line.tabs * tabSize + static_cast<int64_t>(n));
    return;
  }
  t.lastNonEmptyEndsInFormFeed = s[n - 1] == kFormFeed;
  int64_t stretchLength = 0;
  int64_t stretchTabs = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == kFormFeed) {
      ++t.formFeeds;
      Measure(t, stretchTabs * tabSize + stretchLength);
      stretchLength = 0;
      stretchTabs = 0;
    } else {
      ++stretchLength;
      if (s[i] == kTab) ++stretchTabs;
    }
  }
  Measure(t, stretchTabs * tabSize + stretchLength);
}

// The page-number field and the form-feed flags. A single form feed that ends
// the file only ends its last page; any other form feed sets the pages.
void SettleFormFeeds(Context& ctx, const SurveyTally& t) {
  CurrentJobState& job = ctx.CurrentJob;
  if (t.lastNonEmptyEndsInFormFeed && t.formFeeds == 1) {
    job.EmbeddedFormFeeds = 0;
    ctx.Carry.TrailingFormFeed = true;
    WriteField(ctx, Field::Page, "Yes");
    job.PageNumbers = 'Y';
  } else if (job.EmbeddedFormFeeds == 1) {
    ctx.WorkingSettings().PageNumbers = 'N';
    ctx.WorkingSettings().EmbeddedFormFeeds = 1;
    WriteField(ctx, Field::Page, "N/A");
  } else {
    WriteField(ctx, Field::Page, "Yes");
    job.PageNumbers = 'Y';
  }
}

// The two result lines; the counts are shown in full.
void ShowResults(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t words = Colour(ctx, Role::Words);
  const uint8_t lineCount = Colour(ctx, Role::Value);
  const uint8_t figures = Colour(ctx, Role::Figure);
  WriteAt(p, kMessageRow, 28, words, "File contains ");
  WriteNext(p, lineCount, std::to_string(ctx.SurveyLines));
  WriteNext(p, words, " lines.");
  WriteAt(p, kMessageRow2, 16, words, "Longest line in file is line ");
  WriteNext(p, figures, std::to_string(ctx.LongestLineNumber));
  WriteNext(p, words, " with ");
  WriteNext(p, figures, std::to_string(ctx.LongestLine));
  WriteNext(p, words, Text(ctx, ModeText::LongestLineEnd));
}

}  // namespace

bool NonTextByte(uint8_t b) {
  return kNonTextBytes[b];
}

void TextCheck(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  // The survey, the work file and the print read the file as decided here;
  // a stacked file takes the choice along in its slot.
  const std::optional<TextEncoding> chosen = ChooseEncoding(ctx);
  const TextEncoding encoding = chosen.value_or(TextEncoding::Cp437);
  const bool refused = encoding == TextEncoding::Utf8 ? Utf8SampleRefused(job, ctx.Carry.LastChar)
                                                      : Cp437SampleRefused(job, ctx.Carry.LastChar);
  if (chosen)
    job.CurrentText.SetEncoding(encoding);
  else
    job.CurrentText.ChooseEncodingWhileReading();
  ctx.WorkingSettings().Encoding = encoding;
  job.Encoding = encoding;
  if (refused) {
    job.CurrentText.Close();
    ctx.StepCode = StepCodes::BackUp;
    return;
  }
  ShowCharsetTag(ctx, encoding);
}

void SurveyFile(Context& ctx) {
  Platform& p = ctx.dos;
  CurrentJobState& job = ctx.CurrentJob;
  ctx.SurveyLines = 0;
  ClearMessageArea(ctx);
  WriteMessageLine(ctx, kMessageRow2, Role::Value, "Reading file");
  PresentScreen(p);  // seen while a long file is read

  job.EmbeddedFormFeeds = 0;
  TextInput& text = job.CurrentText;
  const bool undecided = text.EncodingUndecided();
  if (text.Reset(p) != IoCodes::Ok) {
    // Gone or unreadable since the text check: refused as the check refuses
    // a file, with the message of a file that cannot be opened.
    text.Close();
    ClearMessageArea(ctx);
    ReportOpenFailure(ctx, kCannotOpenMessage);
    ctx.StepCode = StepCodes::BackUp;
    return;
  }

  SurveyTally tally;
  const int64_t tabSize = job.TabSize;
  LineScanner scanner(kMaxLineLength);
  auto survey = [&tally, tabSize](const ScannedLine& line) { SurveyLine(tally, line, tabSize); };
  for (std::string_view piece = text.ReadPiece(); !piece.empty(); piece = text.ReadPiece())
    scanner.Feed(piece, survey);
  if (text.Ending() == TextEnding::ReadFailed) {
    // Counts of part of a file are no survey of it: the file is refused,
    // and the operator chooses again.
    text.Close();
    ClearMessageArea(ctx);
    ReportOpenFailure(ctx, kCannotReadMessage);
    ctx.StepCode = StepCodes::BackUp;
    return;
  }
  scanner.Finish(survey);
  if (tally.formFeeds > 0) job.EmbeddedFormFeeds = 1;
  // A file of ASCII in its first block has its encoding chosen by now.
  if (undecided) KeepEncoding(ctx, text.SettleEncoding());

  ctx.SurveyLines = tally.lines;
  ctx.LongestLine = tally.longest;
  ctx.LongestLineNumber = tally.longestLine;
  SettleFormFeeds(ctx, tally);

  WriteField(ctx, Field::Mash, TooWideToMash(ctx) ? "N/A" : "No ");
  if (!ctx.PrinterModesEnabled) WriteField(ctx, Field::Mash, "N/A");

  ShowResults(ctx);

  const int64_t step = ctx.SurveyLines / 20 + 1;
  ctx.WorkingSettings().ProgressStep = step;
  job.ProgressStep = step;
  job.ProgressCount = 0;
}

}  // namespace quillet
