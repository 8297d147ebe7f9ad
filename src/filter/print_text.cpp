// A queue's text file through the engine, with an operator that never
// asks: it prints on, and stops only when the job is cancelled.
#include "filter/print_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/carry.h"
#include "engine/print_job.h"
#include "engine/printer_codes.h"
#include "engine/survey.h"
#include "engine/work_file.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"

namespace quillet::filter {

namespace {

// Looking for a cancel costs a system call: once every so many lines.
constexpr int64_t kLinesPerLook = 64;

class QueueOperator final : public Operator {
 public:
  QueueOperator(const PrintWatch& watch, int copies) : watch_(watch), copies_(copies) {}
  void StartCopy(int copy) {
    copy_ = copy;
    Report(0);
  }

  void PrintStarts(int64_t step) override {
    units_ = std::max<int64_t>(1, step) * 20;
    done_ = 0;
  }
  void LinePrinted() override {
    if (++done_ % kLinesPerLook == 0) Report(std::min<int64_t>(99, done_ * 100 / units_));
  }
  void PrintEnds() override { Report(100); }
  ProgressMark ProgressNow() override { return {}; }
  void ProgressFrom(const ProgressMark&) override {}
  bool StopAsked() override {
    if (++looks_ % kLinesPerLook != 0) return false;
    return watch_.cancelled();
  }
  StopAnswer AskStop() override { return StopAnswer::Leave; }
  bool PrinterPause(PrinterStates) override { return watch_.cancelled(); }
  void PrinterGoesOn() override {}
  bool AwaitPrinter(const std::function<std::string()>&) override { return false; }
  void PrinterTurnedOff() override {}
  ProbeAnswer PrinterProblem() override { return ProbeAnswer::Leave; }

 private:
  void Report(int64_t percentOfCopy) {
    watch_.progress(static_cast<int>((copy_ * 100 + percentOfCopy) / copies_));
  }
  const PrintWatch& watch_;
  int copies_;
  int copy_ = 0;
  int64_t units_ = 20;
  int64_t done_ = 0;
  int64_t looks_ = 0;
};

// The work file goes into the work directory or nowhere.
class WorkDirOnly final : public WorkFileOperator {
 public:
  bool AnotherDrive() override { return false; }
  std::optional<char> ChooseDrive() override { return std::nullopt; }
  void DriveNotReady(char) override {}
  void NotEnoughSpaceOn(char) override {}
  void CannotCreate() override {}
  void NoMoreSpace() override {}
  void CopyStarts() override {}
};

}  // namespace

TextPrint PrintQueueText(const std::string& path, const QueueSettings& settings, int copies,
                         const std::string& workDir, PrinterChannel& channel,
                         const PrintWatch& watch) {
  const HeldFile held = HoldHostFile(path);
  if (!held.known) return {TextPrintEnd::CannotOpen};
  TextInput text;
  text.Hold(held);
  if (text.ResetHeld(&channel) != IoCodes::Ok) return {TextPrintEnd::CannotOpen};

  // The text check and the survey, as the dialogue's.
  PrintCarry carry;
  const TextCheckResult check = CheckText(text, CharsetSetting::Auto, carry.LastChar);
  if (check.refused) return {TextPrintEnd::NotText};
  const bool undecided = text.EncodingUndecided();
  if (text.ResetHeld(&channel) != IoCodes::Ok) return {TextPrintEnd::CannotOpen};
  const SurveyResult survey = SurveyText(text, settings.tabSize);
  if (survey.ending == TextEnding::ReadFailed) return {TextPrintEnd::CannotOpen};
  if (undecided) text.SettleEncoding();
  text.Close();
  if (settings.mashed && survey.longest > MashColumns::kWidth)
    return {TextPrintEnd::TooWideToMash, survey.longest};

  PrintSettings job;
  job.Path = std::filesystem::path(path).filename().string();
  job.ShortName = job.Path;
  job.TabSize = settings.tabSize;
  job.PadSize = settings.pad;
  job.MashText = settings.mashed ? 'Y' : 'N';
  job.PageNumbers = settings.pageNumbers ? 'Y' : 'N';
  job.Style = settings.style;
  job.Encoding = text.Encoding();
  job.ChosenFile = held;
  job.ProgressStep = survey.lines / 20 + 1;
  if (survey.formFeeds == FormFeeds::LoneTrailing) carry.TrailingFormFeed = true;
  if (survey.formFeeds == FormFeeds::Embedded) {
    job.EmbeddedFormFeeds = 1;
    job.PageNumbers = 'N';
  }

  ChannelLink link(channel);
  QueueOperator op(watch, copies);
  // A mashed file with tabs to widen or form feeds to mark is printed from
  // its work file.
  HostWorkPlace place(workDir, &channel);
  std::optional<WorkFileResult> made;
  if (job.MashText == 'Y' && NeedsWorkFile(job, carry)) {
    WorkDirOnly ask;
    made = MakeWorkFile(place, ask, text, job.TabSize, carry.LastChar);
    if (made->outcome != WorkFileOutcome::Made) return {TextPrintEnd::NoWorkFile};
    text.Hold(HoldHostFile(place.PathOf(made->name)));
  }

  // Every copy is the same stream: each starts from what the survey left.
  const PrintCarry start = carry;
  const PrintPath printPath = ChoosePrintPath(job, PathOrder::Dialogue);
  const EngineJob engineJob{job, "Quillet!", settings.family, true};
  TextPrint result;
  for (int copy = 0; copy < copies && result.end == TextPrintEnd::Printed; ++copy) {
    op.StartCopy(copy);
    carry.LastChar = start.LastChar;
    carry.TrailingFormFeed = start.TrailingFormFeed;
    // The printer mode, as if it had been chosen in the mode menu.
    if (job.Style != '0') {
      SendSequence(link, settings.family, FamilyReset(settings.family));
      SendSequence(link, settings.family, StyleSequence(settings.family, job.Style));
    }
    PrintRun run{engineJob, text, carry, link, op};
    const PrintResult printed =
        printPath == PrintPath::Mashed ? PrintMashedText(run) : PrintSingleColumn(run, printPath);
    switch (printed.outcome) {
      case PrintOutcome::Printed:
        if (printed.ending != TextEnding::Whole) result.end = TextPrintEnd::CannotOpen;
        break;
      case PrintOutcome::Leave:
      case PrintOutcome::Quit:
        // The engine ended the page (and a mashed print's small type); the
        // printer is reset for the next job.
        if (printPath != PrintPath::Mashed)
          SendSequence(link, settings.family, FamilyReset(settings.family));
        result.end = TextPrintEnd::Cancelled;
        break;
      case PrintOutcome::NotOpened:
        result.end = TextPrintEnd::CannotOpen;
        break;
      case PrintOutcome::PrinterOff:
        result.end = TextPrintEnd::OutputFailed;
        break;
    }
  }
  text.Close();
  if (made) EraseMadeWorkFile(place, made->name, made->id);
  if (channel.HandOn() != IoCodes::Ok || channel.State() != PrinterStates::Ready)
    result.end = TextPrintEnd::OutputFailed;
  return result;
}

}  // namespace quillet::filter
