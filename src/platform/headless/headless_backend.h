// The test back end: keys and mouse events from a script, a virtual clock
// that Pause advances without sleeping, tones recorded with their virtual
// time, and a printer that records every byte and answers scripted states.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/screen.h"
#include "platform/printers/printer_port.h"

namespace quillet {

// Thrown when the program waits for a key and the script has none left that
// can ever arrive: a test never hangs.
struct ScriptExhausted {
  std::string what;
};

class RecordingPrinter;

class HeadlessBackend : public Backend {
 public:
  struct ScriptedEvent {
    RawEvent event;
    int64_t notBeforeMs = 0;     // held back until the virtual clock reaches this
    int64_t notBeforeBytes = 0;  // held back until this many bytes were printed
  };
  struct ToneRecord {
    int64_t atMs;
    int hz;  // 0 for StopTone
  };

  HeadlessBackend();

  // Script.
  void PushKey(uint8_t ch);               // an ordinary key
  void PushExtended(int scan);            // 0 then the scan code
  void PushKeys(std::string_view chars);  // each character a key
  // A move that tells only its distance, as the wheel's.
  void PushMouseMove(int dx, int dy);
  // The pointer moved onto a screen cell (1-based), as a terminal reports it.
  void PushPointer(int row, int col);
  // 1 left, 2 right; at a screen cell (1-based), or 0, 0 where not known.
  void PushMouseButton(int button, int row = 0, int col = 0);
  void PushEvent(ScriptedEvent e);
  // The next pushed events wait until this many printer bytes were written.
  void HoldUntilBytes(int64_t bytes);
  void HoldUntilMs(int64_t ms);
  size_t PendingEvents() const { return script_.size(); }

  // Runs as the program waits for its n-th event (from 1), before the event
  // is taken: a test looks at the screen there, or changes the disk under
  // the program as a user's other programs might.
  std::function<void(int n)> onWait;

  // The printer whose byte count gates held events.
  void WatchPrinter(const RecordingPrinter* printer) { printer_ = printer; }

  void SetDisplay(DisplayAdapter d) { display_ = d; }

  // What happened.
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  int64_t Clock() const { return nowMs_; }
  int PresentCount() const { return presents_; }
  // The frame last presented: what the user is looking at.
  const ScreenGrid& PresentedGrid() const { return presentedGrid_; }
  const CursorState& PresentedCursor() const { return presentedCursor_; }
  bool MouseOn() const { return mouseOn_; }

  // Backend.
  void Present(const ScreenGrid& grid, const CursorState& cursor) override;
  // As on the terminal, at most every 10 ms of the virtual clock: a print
  // asks once per line, and a copy of the frame per line would cost more
  // than the line.
  void PresentSoon(const ScreenGrid& grid, const CursorState& cursor) override;
  RawEvent WaitEvent() override;
  bool EventWaiting() override;
  void EnableMouse(bool on) override { mouseOn_ = on; }
  void StartTone(int hz) override;
  void StopTone() override;
  void Sleep(int ms) override { nowMs_ += ms; }
  int64_t NowMs() override { return nowMs_; }
  DisplayAdapter Display() override { return display_; }

 private:
  bool Ready(const ScriptedEvent& e) const;
  std::deque<ScriptedEvent> script_;
  int waits_ = 0;
  int64_t holdBytes_ = 0;
  int64_t holdMs_ = 0;
  const RecordingPrinter* printer_ = nullptr;
  std::vector<ToneRecord> tones_;
  int64_t nowMs_ = 0;
  int presents_ = 0;
  int64_t lastPresentMs_ = -1000;
  ScreenGrid presentedGrid_{};
  CursorState presentedCursor_{};
  bool mouseOn_ = false;
  int pointerRow_ = 0, pointerCol_ = 0;  // where the last PushPointer put it
  DisplayAdapter display_ = DisplayAdapter::Vga;
};

// A printer target that records every byte. Its state answers from a script
// (one value per query, the last repeated; ready when empty), and each write
// may be given a result.
class RecordingPrinter : public PrinterTarget {
 public:
  IoCodes Write(std::string_view bytes) override;
  PrinterStates State() override;
  bool Interactive() const override { return interactive_; }
  size_t Waiting() override { return waitingFn ? waitingFn() : 0; }
  void SetFamily(PrinterFamily f) override { family = f; }

  std::string bytes;                            // everything the printer took
  PrinterFamily family = PrinterFamily::Epson;  // as the program told it
  std::deque<PrinterStates> states;             // scripted PrinterState answers
  std::deque<IoCodes> writeResults;             // scripted IoCodes, one per Write call
  std::function<PrinterStates()> stateFn;       // when set, answers State instead
  std::function<size_t()> waitingFn;            // bytes not taken yet (none when unset)
  int stateQueries = 0;
  int writeCalls = 0;
  bool interactive_ = true;  // set before the channel is made
};

}  // namespace quillet
