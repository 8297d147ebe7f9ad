#include "batch/batch_operator.h"

#include <cstring>
#include <string>

#include "platform/os/clock.h"

namespace quillet::batch {

namespace {

std::string NotReadyWhat(PrinterStates state) {
  switch (state) {
    case PrinterStates::OutOfPaper:
      return "the printer stayed out of paper";
    case PrinterStates::Off:
      return "the printer stayed off line";
    case PrinterStates::Busy:
      return "the printer stayed busy";
    default:
      return "the printer kept reporting an error";
  }
}

}  // namespace

IoCodes BatchLink::Write(std::string_view bytes) {
  // The sheets end where their form feeds go; with nobody to tell, they
  // are not looked for (a print of a long file would pay for it).
  if (events_ == nullptr) return ChannelLink::Write(bytes);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\f', static_cast<size_t>(end - p))))) {
    ++p;
    events_->SheetEnded(++sheets_);
  }
  return ChannelLink::Write(bytes);
}

bool BatchOperator::Pause(PrinterStates state) {
  if (stop_ != 0) return true;
  if (!waiting_) {
    waiting_ = true;
    waitStartMs_ = RealTime().NowMs();
    if (events_ != nullptr) events_->PrinterWaits(state);
  }
  if (timeoutMs_ > 0 && RealTime().NowMs() - waitStartMs_ >= timeoutMs_) {
    left_ = {Cause::NotReady, NotReadyWhat(state) + " for " + std::to_string(timeoutMs_ / 1000) +
                                  (timeoutMs_ == 1000 ? " second" : " seconds")};
    return true;
  }
  // A stop asked meanwhile is seen when the pause is over.
  RealTime().Sleep(kPauseMs);
  return stop_ != 0;
}

bool BatchOperator::WaitWhile(bool (*waits)(PrinterStates)) {
  for (PrinterStates state; waits(state = printer_.State());) {
    if (Pause(state)) {
      (void)AskStop();
      return false;
    }
  }
  PrinterGoesOn();
  return true;
}

bool BatchOperator::AwaitReady() {
  return WaitWhile([](PrinterStates state) { return state != PrinterStates::Ready; });
}

void BatchOperator::PrinterGoesOn() {
  if (!waiting_) return;
  waiting_ = false;
  if (events_ != nullptr) events_->PrinterWaits(PrinterStates::Ready);
}

void BatchOperator::PrintStarts(int64_t /*progressStep*/) {
  sent_ = 0;
}

void BatchOperator::LinePrinted() {
  ++sent_;
  if (events_ != nullptr) events_->LineSent(index_, sent_);
}

StopAnswer BatchOperator::AskStop() {
  if (!left_) left_ = {Cause::Interrupted, "interrupted"};
  return StopAnswer::Leave;
}

bool BatchOperator::AwaitPrinter(const std::function<std::string()>& /*where*/) {
  // A write cut short by a stop is the stop's. A file or a stream that
  // failed a write does not come back by itself.
  if (stop_ != 0) {
    (void)AskStop();
    return false;
  }
  if (finalWrites_) {
    left_ = {Cause::WriteFailed, "a write failed"};
    return false;
  }
  return WaitWhile([](PrinterStates state) { return state == PrinterStates::Off; });
}

void BatchOperator::PrinterTurnedOff() {
  if (stop_ != 0) {
    (void)AskStop();
    return;
  }
  left_ = {Cause::WriteFailed, finalWrites_ ? "a write failed" : "the printer went off line"};
}

ProbeAnswer BatchOperator::PrinterProblem() {
  if (stop_ == 0 && finalWrites_) {
    left_ = {Cause::WriteFailed, "a write failed"};
    return ProbeAnswer::Leave;
  }
  if (Pause(PrinterStates::Off)) {
    (void)AskStop();
    return ProbeAnswer::Leave;
  }
  return ProbeAnswer::TryAgain;
}

}  // namespace quillet::batch
