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
#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "engine/survey.h"
#include "intake/file_name_step.h"
#include "platform/console/screen.h"
#include "platform/os/io_code.h"
#include "platform/text/line_scan.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace quillet {

namespace {

// The choice made for the file, for its slot and the file line.
void KeepEncoding(Context& ctx, TextEncoding encoding) {
  ctx.WorkingSettings().Encoding = encoding;
  ctx.CurrentJob.Encoding = encoding;
  ShowCharsetTag(ctx, encoding);
}

// The page-number field and the form-feed flags, as the survey settled them.
void ApplyFormFeeds(Context& ctx, FormFeeds formFeeds) {
  CurrentJobState& job = ctx.CurrentJob;
  if (formFeeds == FormFeeds::LoneTrailing) {
    job.EmbeddedFormFeeds = 0;
    ctx.Carry.TrailingFormFeed = true;
    WriteField(ctx, Field::Page, "Yes");
    job.PageNumbers = 'Y';
  } else if (formFeeds == FormFeeds::Embedded) {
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

Intake TextCheck(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  // The survey, the work file and the print read the file as decided here;
  // a stacked file takes the choice along in its slot.
  const TextCheckResult check = CheckText(job.CurrentText, ctx.Charset, ctx.Carry.LastChar);
  const TextEncoding encoding = check.encoding;
  ctx.WorkingSettings().Encoding = encoding;
  job.Encoding = encoding;
  if (check.refused) {
    job.CurrentText.Close();
    return Intake::Refused;
  }
  ShowCharsetTag(ctx, encoding);
  return Intake::Accepted;
}

Intake SurveyFile(Context& ctx) {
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
    return Intake::Refused;
  }

  const SurveyResult survey = SurveyText(text, job.TabSize);
  if (survey.ending == TextEnding::ReadFailed) {
    // Counts of part of a file are no survey of it: the file is refused,
    // and the operator chooses again.
    text.Close();
    ClearMessageArea(ctx);
    ReportOpenFailure(ctx, kCannotReadMessage);
    return Intake::Refused;
  }
  if (survey.formFeeds != FormFeeds::None) job.EmbeddedFormFeeds = 1;
  // A file of ASCII in its first block has its encoding chosen by now.
  if (undecided) KeepEncoding(ctx, text.SettleEncoding());

  ctx.SurveyLines = survey.lines;
  ctx.LongestLine = survey.longest;
  ctx.LongestLineNumber = survey.longestLine;
  ApplyFormFeeds(ctx, survey.formFeeds);

  WriteField(ctx, Field::Mash, TooWideToMash(ctx) ? "N/A" : "No ");
  if (MashingOff(ctx)) WriteField(ctx, Field::Mash, "N/A");

  ShowResults(ctx);

  const int64_t step = ctx.SurveyLines / 20 + 1;
  ctx.WorkingSettings().ProgressStep = step;
  job.ProgressStep = step;
  job.ProgressCount = 0;
  return Intake::Accepted;
}

void ApplyIntake(Context& ctx, Intake intake) {
  if (intake == Intake::Refused) ctx.StepCode = StepCodes::BackUp;
}

}  // namespace quillet
