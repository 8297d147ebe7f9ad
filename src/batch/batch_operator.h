// The operator of a batch print, who answers alone: nobody quits a file,
// a printer that is not ready is waited for in short pauses up to the
// timeout, and a stop asked by a signal leaves the print (the engine ejects
// the page). Why it left is kept for the caller. And the batch run's link
// to the printer: the channel's, with the sheets counted as their form
// feeds go (for a listener).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "engine/operator.h"
#include "engine/printer_link.h"

namespace quillet::batch {

class BatchLink final : public ChannelLink {
 public:
  BatchLink(PrinterChannel& channel, BatchEvents* events) : ChannelLink(channel), events_(events) {}
  IoCodes Write(std::string_view bytes) override;
  int64_t Sheets() const { return sheets_; }

 private:
  BatchEvents* events_;
  int64_t sheets_ = 0;
};

class BatchOperator final : public Operator {
 public:
  // The pause between two looks at a printer that is not ready.
  static constexpr int kPauseMs = 50;

  BatchOperator(PrinterLink& printer, const StopFlag& stop, int timeoutSeconds, bool finalWrites,
                BatchEvents* events)
      : printer_(printer),
        stop_(stop),
        timeoutMs_(static_cast<int64_t>(timeoutSeconds) * 1000),
        finalWrites_(finalWrites),
        events_(events) {}

  // The file about to print, for the events.
  void ForFile(size_t index) { index_ = index; }
  int64_t Sent() const { return sent_; }
  // Why the operator left (None while it has not).
  const Problem& Left() const { return left_; }
  // A printer not ready before anything is sent: waited for like one in
  // mid-print; false when given up (Left says why).
  bool AwaitReady();
  // One pause of a wait for the printer in this state; true when the wait
  // is over for good (a stop, or the timeout: Left says why).
  bool Pause(PrinterStates state);

  void PrintStarts(int64_t progressStep) override;
  void LinePrinted() override;
  void PrintEnds() override {}
  ProgressMark ProgressNow() override { return {0, sent_}; }
  void ProgressFrom(const ProgressMark& mark) override { sent_ = mark.count; }
  bool StopAsked() override { return stop_ != 0 || left_; }
  StopAnswer AskStop() override;
  bool PrinterPause(PrinterStates state) override { return Pause(state); }
  void PrinterGoesOn() override;
  bool AwaitPrinter(const std::function<std::string()>& where) override;
  void PrinterTurnedOff() override;
  ProbeAnswer PrinterProblem() override;

 private:
  // Pauses while the printer's state is one waits() holds for; false when
  // the wait was given up.
  bool WaitWhile(bool (*waits)(PrinterStates));

  PrinterLink& printer_;
  const StopFlag& stop_;
  const int64_t timeoutMs_;
  const bool finalWrites_;
  BatchEvents* events_;
  size_t index_ = 0;
  int64_t sent_ = 0;
  Problem left_;
  bool waiting_ = false;
  int64_t waitStartMs_ = 0;  // on the real-time clock the pauses are taken on
};

}  // namespace quillet::batch
