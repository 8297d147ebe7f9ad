// The printer channel: the buffer in front of a target that hands bytes on
// at line ends (device, command) or in large blocks (file), and the
// printer services the rest of the program calls.
#include "platform/printers/printer_port.h"

#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/printers/target_io.h"

namespace quillet {

PrinterChannel::PrinterChannel(std::unique_ptr<PrinterTarget> target)
    : target_(std::move(target)),
      interactive_(target_ && target_->Interactive()),
      wantsClock_(target_ && target_->WantsClock()),
      losesJobs_(target_ && target_->LosesJobs()) {
  // Room for a whole block and the line that fills it, made once.
  if (target_ && !interactive_) buffer_.reserve(kFileBlock + kBlock);
}

PrinterChannel::~PrinterChannel() {
  Flush();
}

IoCodes PrinterChannel::Write(std::string_view bytes) {
  textSinceSetUp_ = true;
  return Put(bytes);
}

IoCodes PrinterChannel::Put(std::string_view bytes) {
  if (!target_) return IoCodes::FileNotOpen;
  streamed_ += bytes.size();
  const bool interactive = interactive_;
  buffer_ += bytes;
  bool handOn = buffer_.size() >= (interactive ? kBlock : kFileBlock);
  if (interactive) {
    // A line end sends the line. The first write of a line goes at once
    // too, so that a test byte written after a wait learns the printer's
    // answer; the rest of the line waits for its end.
    bool lineEnd = bytes.find('\n') != std::string_view::npos;
    handOn = handOn || lineEnd || !lineOpen_;
    lineOpen_ = !lineEnd;
  }
  IoCodes code;
  if (handOn) {
    code = failing_ = target_->TakeBlock(buffer_);
  } else {
    // Bytes that wait in the buffer share the fate of the last hand-on: a
    // printer that has gone fails every write.
    code = interactive ? failing_ : IoCodes::Ok;
  }
  if (code == IoCodes::Ok) code = pendingError_;
  pendingError_ = IoCodes::Ok;
  return code;
}

PrinterStates PrinterChannel::State() {
  if (!target_) return PrinterStates::Off;
  // A device or a command gets its bytes before every query; a capture file
  // keeps its large blocks (the print paths ask once per line).
  FlushIfInteractive();
  return target_->State();
}

void PrinterChannel::Flush() {
  lineOpen_ = false;
  if (!target_) return;
  IoCodes code = buffer_.empty() ? target_->Settle() : (failing_ = target_->Write(buffer_));
  buffer_.clear();
  if (code != IoCodes::Ok) pendingError_ = code;
}

IoCodes PrinterChannel::HandOn() {
  lineOpen_ = false;
  if (!target_) return IoCodes::FileNotOpen;
  if (buffer_.empty()) return target_->Settle();
  IoCodes code = failing_ = target_->Write(buffer_);
  buffer_.clear();
  return code;
}

bool PrinterChannel::Backlogged() {
  FlushIfInteractive();
  return target_ && target_->Waiting() > kBlock;
}

bool PrinterChannel::Captures(uint64_t device, uint64_t inode) const {
  return target_ && target_->Captures(device, inode);
}

PrinterReport PrinterChannel::Finish(std::string_view notice) {
  Flush();
  if (!target_) return {};
  target_->Finish(notice);
  return target_->Report();
}

void PrinterChannel::FlushIfInteractive() {
  if (interactive_) Flush();
}

void FlushPrinter(Platform& p) {
  State(p).printer.Flush();
}

PrinterReport FinishPrinter(Platform& p, std::string_view notice) {
  return State(p).printer.Finish(notice);
}

IoCodes PrinterChannel::WriteSetUp(std::string_view bytes, bool fresh) {
  if (!target_) return IoCodes::FileNotOpen;
  // A reset starts the set-up anew only after text: the style that follows
  // a reset may be a reset itself.
  target_->NoteSetUp(bytes, fresh && textSinceSetUp_, buffer_.size());
  textSinceSetUp_ = false;
  return Put(bytes);
}

IoCodes PrinterChannel::EndJob() {
  if (!target_) return IoCodes::Ok;
  Flush();
  const IoCodes code = pendingError_;
  pendingError_ = IoCodes::Ok;
  const IoCodes end = target_->EndJob();
  return end != IoCodes::Ok ? end : code;
}

void PrinterChannel::ResumeFrom(uint64_t offset) {
  buffer_.clear();
  pendingError_ = failing_ = IoCodes::Ok;
  lineOpen_ = false;
  streamed_ = offset;
  if (target_) target_->ResumeFrom(offset);
}

IoCodes PrinterWrite(Platform& p, std::string_view bytes) {
  return State(p).ioCode = State(p).printer.Write(bytes);
}

IoCodes PrinterWriteByte(Platform& p, uint8_t byte) {
  char c = static_cast<char>(byte);
  return PrinterWrite(p, std::string_view(&c, 1));
}

// A state query leaves IoCode alone: the code of the last write is still
// to be read after it.
PrinterStates PrinterState(Platform& p) {
  PlatformState& state = State(p);
  if (state.printer.WantsClock()) state.printer.Target()->SetClock(state.backend.NowMs());
  return state.printer.State();
}

bool PrinterBacklogged(Platform& p) {
  return State(p).printer.Backlogged();
}

IoCodes PrinterHandOn(Platform& p) {
  return State(p).printer.HandOn();
}

void SetPrinterFamily(Platform& p, PrinterFamily family) {
  if (PrinterTarget* target = State(p).printer.Target()) target->SetFamily(family);
}

bool PrinterReady(Platform& p) {
  return PrinterState(p) == PrinterStates::Ready;
}

IoCodes PrinterWriteSetUp(Platform& p, std::string_view bytes, bool fresh) {
  return State(p).ioCode = State(p).printer.WriteSetUp(bytes, fresh);
}

void PrinterNameJob(Platform& p, std::string_view name) {
  if (State(p).printer.Target()) State(p).printer.Target()->NameJob(name);
}

IoCodes PrinterEndJob(Platform& p) {
  return State(p).ioCode = State(p).printer.EndJob();
}

bool PrinterResumable(Platform& p) {
  return State(p).printer.Target() != nullptr && State(p).printer.Target()->Resumable();
}

bool PrinterLosesJobs(Platform& p) {
  return State(p).printer.LosesJobs();
}

bool PrinterJobLost(Platform& p, LostJob& out) {
  return State(p).printer.Target() != nullptr && State(p).printer.Target()->JobLost(out);
}

uint64_t PrinterStreamed(Platform& p) {
  return State(p).printer.Streamed();
}

void PrinterResumeFrom(Platform& p, uint64_t offset) {
  State(p).printer.ResumeFrom(offset);
}

void PrinterAskAgain(Platform& p) {
  if (PrinterTarget* target = State(p).printer.Target()) target->AskAgain();
}

bool PrinterAnswered(Platform& p, int waitMs) {
  PrinterTarget* target = State(p).printer.Target();
  return target == nullptr || target->Answered(waitMs);
}

}  // namespace quillet
