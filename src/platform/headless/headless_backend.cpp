// The test back end: a script of key and mouse events, some held back until
// a virtual time or a number of printed bytes, a virtual clock, recorded
// tones, and a printer that records bytes and answers scripted states.
#include "platform/headless/headless_backend.h"

#include <string>

namespace quillet {

HeadlessBackend::HeadlessBackend() = default;

void HeadlessBackend::PushEvent(ScriptedEvent e) {
  script_.push_back(e);
}

void HeadlessBackend::PushKey(uint8_t ch) {
  RawEvent e{RawEvent::Kind::Char, ch, 0, 0};
  PushEvent({e, holdMs_, holdBytes_});
}

void HeadlessBackend::PushExtended(int scan) {
  RawEvent e{RawEvent::Kind::Extended, scan, 0, 0};
  PushEvent({e, holdMs_, holdBytes_});
}

void HeadlessBackend::PushKeys(std::string_view chars) {
  for (char c : chars) PushKey(static_cast<uint8_t>(c));
}

void HeadlessBackend::PushMouseMove(int dx, int dy) {
  RawEvent e{RawEvent::Kind::MouseMove, 0, dx, dy};
  PushEvent({e, holdMs_, holdBytes_});
}

void HeadlessBackend::PushPointer(int row, int col) {
  RawEvent e{RawEvent::Kind::MouseMove, 0, 0, 0, row, col};
  // Cells count from 1, so row 0 means no earlier place. From row 5, column 10 to row 7, column 14
  // gives dx 4 and dy 2.
  if (pointerRow_ > 0) {  // the distance from the last place, none for the first
    e.dx = col - pointerCol_;
    e.dy = row - pointerRow_;
  }
  pointerRow_ = row;
  pointerCol_ = col;
  PushEvent({e, holdMs_, holdBytes_});
}

void HeadlessBackend::PushMouseButton(int button, int row, int col) {
  RawEvent e{RawEvent::Kind::MouseButton, button, 0, 0, row, col};
  PushEvent({e, holdMs_, holdBytes_});
}

// Stamped on events as they are pushed: those already queued keep their holds, later ones all get
// this value until it is set again, and 0 lifts it. PushEvent takes the holds its caller gives.
void HeadlessBackend::HoldUntilBytes(int64_t bytes) {
  holdBytes_ = bytes;
}

void HeadlessBackend::HoldUntilMs(int64_t ms) {
  holdMs_ = ms;
}

bool HeadlessBackend::Ready(const ScriptedEvent& e) const {
  int64_t printed = printer_ ? static_cast<int64_t>(printer_->bytes.size()) : 0;
  return nowMs_ >= e.notBeforeMs && printed >= e.notBeforeBytes;
}

void HeadlessBackend::Present(const ScreenGrid& grid, const CursorState& cursor) {
  presentedGrid_ = grid;
  presentedCursor_ = cursor;
  ++presents_;
  lastPresentMs_ = nowMs_;
}

void HeadlessBackend::PresentSoon(const ScreenGrid& grid, const CursorState& cursor) {
  // lastPresentMs_ starts at -1000, so the first call at clock 0 gets through. After a frame at 0,
  // a call at 9 is dropped and one at 10 is shown; a dropped frame is not kept for later.
  if (nowMs_ - lastPresentMs_ < 10) return;
  Present(grid, cursor);
}

RawEvent HeadlessBackend::WaitEvent() {
  ++waits_;
  // Runs before the script is looked at, so the callback can still push the event this wait will
  // take.
  if (onWait) onWait(waits_);
  if (script_.empty()) throw ScriptExhausted{"the program waits for a key and the script is empty"};
  ScriptedEvent e = script_.front();
  int64_t printed = printer_ ? static_cast<int64_t>(printer_->bytes.size()) : 0;
  // The program is waiting, so no more bytes can reach the printer.
  if (printed < e.notBeforeBytes)
    throw ScriptExhausted{"the program waits for a key held until " +
                          std::to_string(e.notBeforeBytes) + " printed bytes, and only " +
                          std::to_string(printed) + " were printed"};
  // Waiting costs no real time: with the clock at 200 and a hold until 500 it jumps to 500, and it
  // never goes back.
  if (nowMs_ < e.notBeforeMs) nowMs_ = e.notBeforeMs;
  script_.pop_front();
  return e.event;
}

bool HeadlessBackend::EventWaiting() {
  // Only the front event counts, so a held one keeps back those behind it. Asking does not move
  // the clock; a polling loop reaches a timed event only if something else, such as Sleep,
  // advances it.
  return !script_.empty() && Ready(script_.front());
}

void HeadlessBackend::StartTone(int hz) {
  tones_.push_back({nowMs_, hz});
}

void HeadlessBackend::StopTone() {
  // A tone's length is the gap between records: 440 Hz started at 100 and stopped at 150 leaves
  // {100, 440} and {150, 0}.
  tones_.push_back({nowMs_, 0});
}

IoCodes RecordingPrinter::Write(std::string_view data) {
  ++writeCalls;
  if (!writeResults.empty()) {
    IoCodes result = writeResults.front();
    writeResults.pop_front();
    // A scripted failure takes none of the data, so bytes does not grow and events held for a byte
    // count stay held.
    if (result != IoCodes::Ok) return result;
  }
  bytes.append(data);
  return IoCodes::Ok;
}

PrinterStates RecordingPrinter::State() {
  ++stateQueries;
  if (stateFn) return stateFn();
  if (states.empty()) return PrinterStates::Ready;
  PrinterStates state = states.front();
  // The last state stays in the queue and answers every later query.
  if (states.size() > 1) states.pop_front();
  return state;
}

}  // namespace quillet
