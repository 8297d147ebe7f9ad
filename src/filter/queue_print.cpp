// A queue's job through the batch run; its events turn into the filter's
// progress, and a cancelled job into the run's stop.
#include "filter/queue_print.h"

#include <vector>

#include "engine/carry.h"
#include "engine/printer_setup.h"
#include "platform/os/cancel_signal.h"

namespace quillet::filter {

namespace {

// Looking for a cancel costs a system call: once every so many lines.
constexpr int64_t kLinesPerLook = 64;

class QueueEvents final : public batch::BatchEvents {
 public:
  QueueEvents(const PrintWatch& watch, batch::StopFlag& stop, int copies)
      : watch_(watch), stop_(stop), copies_(copies) {}
  void StartCopy(int copy) {
    copy_ = copy;
    Report(0);
  }
  void FileStarts(size_t, int64_t expected) override {
    expected_ = expected;
    Look();
  }
  void LineSent(size_t, int64_t sent) override {
    if (sent % kLinesPerLook != 0) return;
    Report(std::min<int64_t>(99, sent * 100 / expected_));
    Look();
  }
  void FileEnds(size_t) override { Report(100); }

 private:
  void Look() {
    if (watch_.cancelled()) stop_ = kCancelSignalNumber;
  }
  void Report(int64_t percentOfCopy) {
    watch_.progress(static_cast<int>((copy_ * 100 + percentOfCopy) / copies_));
  }
  const PrintWatch& watch_;
  batch::StopFlag& stop_;
  int copies_;
  int copy_ = 0;
  int64_t expected_ = 1;
};

}  // namespace

batch::BatchSettings BatchSettingsFor(const QueueSettings& settings, const std::string& workDir) {
  batch::BatchSettings s;
  s.tabSize = settings.tabSize;
  s.padSize = settings.pad;
  s.mashed = settings.mashed;
  s.pageNumbers = settings.pageNumbers;
  s.style = settings.style;
  s.styleChosen = settings.style != '0';
  s.toshiba = settings.family == PrinterFamily::Toshiba;
  s.printerType = settings.family;
  // A continuous form's length goes with every reset; a Toshiba printer's
  // sequence for it is not known, and its pages keep the printer's own.
  std::string unused;
  if (settings.family != PrinterFamily::Toshiba)
    (void)ParseFormSetting(FormSettingFor(settings.pageSize), s.setUp.form, unused);
  s.workDir = workDir;
  return s;
}

batch::Problem PrintQueueText(const batch::InputFile& input, const QueueSettings& settings,
                              int copies, batch::WorkDir& work, PrinterChannel& channel,
                              const PrintWatch& watch) {
  const batch::BatchSettings batchSettings = BatchSettingsFor(settings, work.Parent());
  PrintCarry carry;
  const std::vector<batch::CheckedFile> files =
      batch::CheckFiles({input}, batchSettings, &channel, carry);
  if (files.front().problem) return files.front().problem;

  batch::StopFlag stop = 0;
  QueueEvents events(watch, stop, copies);
  batch::BatchPrint print(batchSettings, files, channel, carry, work, stop);
  print.events = &events;
  print.finalWrites = true;     // the print system's pipe: a failed write is final
  print.resetAfterStop = true;  // a cancelled job leaves the printer reset
  // Every copy is the same stream: each starts from what the checks left.
  const PrintCarry start = carry;
  for (int copy = 0; copy < copies; ++copy) {
    events.StartCopy(copy);
    carry.LastChar = start.LastChar;
    carry.TrailingFormFeed = start.TrailingFormFeed;
    const batch::BatchResult printed = batch::PrintFiles(print);
    if (printed.problem) {
      (void)batch::FinishPrint(channel);
      return printed.problem;
    }
  }
  return batch::FinishPrint(channel);
}

}  // namespace quillet::filter
