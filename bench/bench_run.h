// The runs of the benchmark programs. EnginePrint prints one host file
// through the engine: a channel of its own, a counting operator, no back
// end and no drives (a work file goes into the file's directory). The printer
// bytes go to a capture file, or are recorded when no capture is given.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/print_job.h"
#include "engine/work_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/printers/printer_port.h"

namespace quillet::bench {

// The printer target the capture names, or a recorder when none is given.
inline bool OpenBenchTarget(const char* tool, const char* capture,
                            std::unique_ptr<PrinterTarget>& target) {
  if (capture == nullptr) {
    target = std::make_unique<RecordingPrinter>();
    return true;
  }
  const std::string where = std::filesystem::absolute(capture).string();
  std::string error;
  if (OpenPrinterTarget(where.c_str(), target, error)) return true;
  std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
  return false;
}

// An operator that never stops a print and counts its progress as the bar
// of 20 cells does.
class CountingOperator final : public Operator {
 public:
  void PrintStarts(int64_t step) override {
    step_ = step;
    count_ = 0;
    cells = 0;
  }
  void LinePrinted() override {
    if (++count_ >= step_ && cells < 20) {
      ++cells;
      count_ = 0;
    }
  }
  void PrintEnds() override { cells = 20; }
  bool StopAsked() override { return false; }
  StopAnswer AskStop() override { return StopAnswer::GoOn; }
  bool PrinterPause(PrinterStates) override { return false; }
  void PrinterGoesOn() override {}
  bool AwaitPrinter(const std::function<std::string()>&) override { return false; }
  ProgressMark ProgressNow() override { return {}; }
  void ProgressFrom(const ProgressMark&) override {}
  void PrinterTurnedOff() override {}
  ProbeAnswer PrinterProblem() override { return ProbeAnswer::Leave; }

  int cells = 0;

 private:
  int64_t step_ = 1;
  int64_t count_ = 0;
};

// The work file's operator of a run with one directory: the file goes
// there or nowhere.
class NoOtherDrive final : public WorkFileOperator {
 public:
  bool AnotherDrive() override { return false; }
  std::optional<char> ChooseDrive() override { return std::nullopt; }
  void DriveNotReady(char) override {}
  void NotEnoughSpaceOn(char) override {}
  void CannotCreate() override {}
  void NoMoreSpace() override {}
  void CopyStarts() override {}
};

// One file printed by the engine alone, with the settings given.
struct EnginePrint {
  std::unique_ptr<PrinterChannel> channel;
  std::unique_ptr<ChannelLink> link;
  CountingOperator op;
  PrintCarry carry;
  PrintSettings settings;
  TextInput text;
};

// False, with a line on standard error, when the file or the capture cannot
// be opened.
inline bool OpenEnginePrint(const char* tool, const char* path, const char* capture,
                            EnginePrint& run) {
  const std::string file = std::filesystem::absolute(path).string();
  const HeldFile held = HoldHostFile(file);
  if (!held.known) {
    std::fprintf(stderr, "%s: %s is not a file\n", tool, path);
    return false;
  }
  std::unique_ptr<PrinterTarget> target;
  if (!OpenBenchTarget(tool, capture, target)) return false;
  run.channel = std::make_unique<PrinterChannel>(std::move(target));
  run.link = std::make_unique<ChannelLink>(*run.channel);
  run.text.Hold(held);
  return true;
}

// Prints on the path; false, with a line on standard error, when the print
// did not go out whole.
inline bool RunEnginePrint(const char* tool, EnginePrint& run, PrintPath path) {
  const EngineJob job{run.settings, "bench", PrinterFamily::Epson, true};
  PrintRun print{job, run.text, run.carry, *run.link, run.op};
  const PrintResult result =
      path == PrintPath::Mashed ? PrintMashedText(print) : PrintSingleColumn(print, path);
  (void)run.channel->HandOn();  // a capture file's last block too
  if (result.outcome == PrintOutcome::Printed && result.ending == TextEnding::Whole) return true;
  std::fprintf(stderr, "%s: the print did not go out whole\n", tool);
  return false;
}

inline long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace quillet::bench
