/*
 * Forwards printing requests to the platform's functions or to a printer channel, so print code
 * runs the same over either. Neither link keeps print state of its own; results and stream offsets
 * come from what lies behind it.
 */
#include "engine/printer_link.h"

#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "platform/text/text_file.h"

namespace quillet {

IoCodes PlatformLink::Write(std::string_view bytes) {
  return PrinterWrite(p_, bytes);
}
PrinterStates PlatformLink::State() {
  return PrinterState(p_);
}
IoCodes PlatformLink::HandOn() {
  return PrinterHandOn(p_);
}
bool PlatformLink::Backlogged() {
  return PrinterBacklogged(p_);
}
IoCodes PlatformLink::WriteSetUp(std::string_view bytes, bool fresh) {
  return PrinterWriteSetUp(p_, bytes, fresh);
}
void PlatformLink::NameJob(std::string_view name) {
  PrinterNameJob(p_, name);
}
bool PlatformLink::Resumable() {
  return PrinterResumable(p_);
}
bool PlatformLink::LosesJobs() {
  return PrinterLosesJobs(p_);
}
bool PlatformLink::JobLost(LostJob& out) {
  return PrinterJobLost(p_, out);
}
// Read before a write, this is the offset of its first byte: at 1000, a form feed at index 99 puts
// the next sheet at 1100.
uint64_t PlatformLink::Streamed() {
  return PrinterStreamed(p_);
}
void PlatformLink::ResumeFrom(uint64_t offset) {
  PrinterResumeFrom(p_, offset);
}
IoCodes PlatformLink::EndJob() {
  return PrinterEndJob(p_);
}
IoCodes PlatformLink::Reopen(TextInput& text) {
  return text.Reset(p_);
}

IoCodes ChannelLink::Write(std::string_view bytes) {
  return channel_.Write(bytes);
}
// WantsClock may be true only while a target exists, since the pointer is used unchecked.
PrinterStates ChannelLink::State() {
  if (channel_.WantsClock()) channel_.Target()->SetClock(clock_.NowMs());
  return channel_.State();
}
IoCodes ChannelLink::HandOn() {
  return channel_.HandOn();
}
bool ChannelLink::Backlogged() {
  return channel_.Backlogged();
}
IoCodes ChannelLink::WriteSetUp(std::string_view bytes, bool fresh) {
  return channel_.WriteSetUp(bytes, fresh);
}
void ChannelLink::NameJob(std::string_view name) {
  if (PrinterTarget* target = channel_.Target()) target->NameJob(name);
}
// With no target the answer is false, which leaves SheetLog inactive.
bool ChannelLink::Resumable() {
  return channel_.Target() != nullptr && channel_.Target()->Resumable();
}
bool ChannelLink::LosesJobs() {
  return channel_.LosesJobs();
}
bool ChannelLink::JobLost(LostJob& out) {
  return channel_.Target() != nullptr && channel_.Target()->JobLost(out);
}
uint64_t ChannelLink::Streamed() {
  return channel_.Streamed();
}
// The offset counts in the run's stream, not the file: for a file begun at 1000, resuming from
// 5000 skips 4000 remade bytes.
void ChannelLink::ResumeFrom(uint64_t offset) {
  channel_.ResumeFrom(offset);
}
// EndRunHere calls this again after DriveNotReady, until it gives Ok.
IoCodes ChannelLink::EndJob() {
  return channel_.EndJob();
}
IoCodes ChannelLink::Reopen(TextInput& text) {
  return text.ResetHeld(&channel_);
}

}  // namespace quillet
