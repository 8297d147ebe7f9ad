// The printers room: the way to the printer. The channel and the services
// the print paths call (printer_port), the status lines read as a state
// (printer_status), the targets it hands bytes to: a device
// (device_target), a command (command_target), a capture file written by
// the block writer (capture_target), a network printer (ipp_printer over
// cups_link and the print library loaded when one is named, cups_library;
// the document it is sent chosen from what it lists, document_choice, and
// for one that takes no ESC/P the pages drawn on the way, drawing_link,
// by the page renderer main hands down, page_renderer); the setting that
// picks one (printer_setting), the buffer a print fills (byte_buffer) and
// the printer family; a stream the program was given open, as a target
// (stream_target).
//
// The printer: a channel that takes bytes for the printer and hands them on
// to a target (a character device, a command's standard input, a capture
// file, or in tests a recorder), and the printer's state in BIOS form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/clock.h"
#include "platform/os/io_code.h"
#include "platform/printers/byte_buffer.h"
#include "platform/printers/page_renderer.h"
#include "platform/printers/printer_family.h"

namespace quillet {

class Platform;

// PrinterState values.
enum class PrinterStates : int {
  Ready = 0,
  OutOfPaper = 1,
  Off = 2,  // off-line or switched off
  Busy = 3,
  IoError = 4,
};

// Decodes a BIOS printer status byte, in this order: (status AND 0xB8) =
// 0x90 gives 0; else bit 5 set 1; else bit 4 clear 2; else bit 7 clear 3;
// else 4.
PrinterStates DecodePrinterStatus(uint8_t status);

// The BIOS status byte for a parallel port's status register as the
// LPGETSTATUS ioctl reports it (the polarities of its lines undone).
uint8_t BiosStatusFromPort(int lpStatus);

// What a printer has to say once the run is over: lines for standard error
// (a command's own words, why the print did not reach the printer whole),
// and whether the print failed, which makes the program's exit status 1.
struct PrinterReport {
  std::string words;  // whole lines, each ending in a line feed
  bool failed = false;
};

// A network printer's job lost in mid-print, as far as the printer told of
// it while it printed. Offsets count the bytes of the print run's stream.
struct LostJob {
  uint64_t jobStart = 0;  // where the lost job's bytes began
  // The printer had kept every byte before kept (known: it reported how
  // much of the job it had processed).
  bool keptKnown = false;
  uint64_t kept = 0;
  int64_t sheetsDone = -1;  // sheets of the lost job it reported done; -1: no report
};

// Where printer bytes go.
class PrinterTarget {
 public:
  virtual ~PrinterTarget() = default;
  // Hands bytes on; returns an IoCode (Ok when all were taken).
  virtual IoCodes Write(std::string_view bytes) = 0;
  // Hands on a whole block of the channel's buffer, which comes back empty.
  // A capture file keeps the block and writes it beside the print; its
  // IoCode then tells of the block before (see FileTarget).
  virtual IoCodes TakeBlock(ByteBuffer& block) {
    const IoCodes code = Write(block);
    block.clear();
    return code;
  }
  // Waits for every byte handed on to be written where it goes (a capture
  // file's block in flight); the IoCode of a failure found so.
  virtual IoCodes Settle() { return IoCodes::Ok; }
  // PrinterState of the target.
  virtual PrinterStates State() = 0;
  // True for a device or a command: bytes go out at every line end and
  // before every state query, key wait and pause. False for a file: large
  // blocks, and before every key wait, pause and exit. Asked once, when the
  // channel is made (as WantsClock is): a target's answer never changes.
  virtual bool Interactive() const = 0;
  // The end of the run: the target lets go of the printer. A command gets
  // the end of its input and is waited for; after a second of waiting the
  // notice (when not empty) goes to standard error once.
  virtual void Finish(std::string_view /*notice*/) {}
  // After Finish: what the printer has to say (see PrinterReport).
  virtual PrinterReport Report() const { return {}; }
  // True when the target writes into the file of this device and inode (a
  // capture file), which must then never be read to be printed.
  virtual bool Captures(uint64_t /*device*/, uint64_t /*inode*/) const { return false; }
  // Bytes handed on that the printer has not taken yet (a device or a
  // command that is slow or takes nothing); they are offered again first.
  virtual size_t Waiting() { return 0; }

  // For a printer on the network (the rest take none of these): the
  // program's clock before each state query; the name of the print run's
  // job; bytes that set the printer up (fresh: a reset, which starts the
  // set-up anew; pending: bytes before them still in the channel's buffer);
  // the end of the print run; and whether a print whose printer went off
  // can go on where it failed once the printer is back (a capture file's
  // answer too).
  virtual void SetClock(int64_t /*nowMs*/) {}
  // True for a target that takes the clock before each state query (asked
  // once per printed line): the others must not cost a clock read each time.
  virtual bool WantsClock() const { return false; }
  virtual void NameJob(std::string_view /*name*/) {}
  virtual void NoteSetUp(std::string_view /*bytes*/, bool /*fresh*/, size_t /*pending*/) {}
  virtual IoCodes EndJob() { return IoCodes::Ok; }
  virtual bool Resumable() const { return false; }
  // True for a target whose job can be lost in mid-print (JobLost can say
  // so): only then do the print paths log the sheets it may have to go on
  // from. A capture file is resumable but never loses what it wrote.
  virtual bool LosesJobs() const { return false; }
  // A job lost in mid-print whose print has not yet said where it goes on.
  virtual bool JobLost(LostJob& /*out*/) { return false; }
  // The print goes on from this offset of the stream: what the target kept
  // of the lost job is dropped, and the next job starts with the set-up in
  // effect there, then the bytes written from now on.
  virtual void ResumeFrom(uint64_t /*offset*/) {}
  // The operator says the printer is ready: the next state comes from an
  // ask begun now, not from an earlier answer. Answered waits for it up to
  // waitMs of real time; true once it is in.
  virtual void AskAgain() {}
  virtual bool Answered(int /*waitMs*/) { return true; }
  // Told at start-up, before any byte: a virtual printer reads the stream
  // as a printer of that family does.
  virtual void SetFamily(PrinterFamily /*family*/) {}
};

// What QUILLET_PRINTER says, before anything is opened or started: unset,
// a command after "|", or a path (a device or a capture file).
struct PrinterSetting {
  enum class Kind { Default, Command, Path, Network };
  Kind kind = Kind::Default;
  std::string value;  // the command, the path, or the network printer's address
};
// False with a message naming the bad value.
bool ParsePrinterSetting(const char* setting, PrinterSetting& out, std::string& error);

// For a network printer's setting (ipp://[USER@]HOST[:PORT]/PATH), before
// it is opened: true when its host name names no host, as the lookup says
// for good. A host that cannot be looked up just now (no network yet) is
// not such an answer: the printer is then waited for like one off line. A
// setting without a host name (cups:QUEUE) gives false.
bool NetworkPrinterHostUnknown(const std::string& setting);

// Opens the virtual printer that a QUILLET_PRINTER value ending in ".pdf"
// names. The platform only knows the name; the pages are drawn above it,
// and main gives the opener. False with a message naming the bad value.
using VirtualPrinterOpener = bool (*)(const std::string& path, std::unique_ptr<PrinterTarget>& out,
                                      std::string& error);

// Builds the target that QUILLET_PRINTER names (unset: nullptr setting).
// False with a message naming the bad value. A device or a command pauses
// on clock: the program's back end's (real time), or a test's. renderPages
// draws the pages of a network printer that takes no ESC/P (or is named
// after "pdf:"); without it such a printer is refused.
bool OpenPrinterTarget(const char* setting, std::unique_ptr<PrinterTarget>& out, std::string& error,
                       VirtualPrinterOpener openVirtual = nullptr, Clock& clock = RealTime(),
                       PageRendererMaker renderPages = nullptr);

// The channel's buffer, in the platform.
class PrinterChannel {
 public:
  explicit PrinterChannel(std::unique_ptr<PrinterTarget> target);
  ~PrinterChannel();
  [[nodiscard]] IoCodes Write(std::string_view bytes);  // the IoCode of this write
  [[nodiscard]] PrinterStates State();                  // flushes first
  void Flush();                                         // hands every buffered byte on
  void FlushIfInteractive();                            // before key waits and pauses
  // Hands every buffered byte on now, a capture file's too; the IoCode of
  // that (Ok when nothing waited).
  [[nodiscard]] IoCodes HandOn();
  bool Captures(uint64_t device, uint64_t inode) const;
  // More than a block handed on and not yet taken: the printer is behind.
  bool Backlogged();
  // Hands every byte on, then lets the target finish (see PrinterTarget);
  // what it has to say afterwards.
  PrinterReport Finish(std::string_view notice);
  [[nodiscard]] IoCodes WriteSetUp(std::string_view bytes, bool fresh);
  [[nodiscard]] IoCodes EndJob();  // flushes first
  PrinterTarget* Target() { return target_.get(); }
  bool WantsClock() const { return wantsClock_; }
  bool LosesJobs() const { return losesJobs_; }
  // The stream offset of the next byte written.
  uint64_t Streamed() const { return streamed_; }
  // Drops what waits in the buffer and goes on from this offset (see
  // PrinterTarget::ResumeFrom).
  void ResumeFrom(uint64_t offset);

 private:
  std::unique_ptr<PrinterTarget> target_;
  // The target's answers, asked once: every printed line would ask them.
  const bool interactive_;
  const bool wantsClock_;
  const bool losesJobs_;
  ByteBuffer buffer_;                   // what waits to be handed on
  IoCodes pendingError_ = IoCodes::Ok;  // a failed flush, reported by the next write
  IoCodes failing_ = IoCodes::Ok;       // the code of the last hand-on
  bool lineOpen_ = false;       // an interactive line has begun since the last line end or flush
  bool textSinceSetUp_ = true;  // bytes other than set-up went out since the last set-up
  uint64_t streamed_ = 0;       // bytes written to the channel
  IoCodes Put(std::string_view bytes);
};

// The services the rest of the program calls.
[[nodiscard]] IoCodes PrinterWrite(Platform& p, std::string_view bytes);  // sets IoCode
// Hands every buffered byte on to the target (tests and benchmarks look at
// the target afterwards).
void FlushPrinter(Platform& p);
// The end of the run: every byte handed on, then the target lets go of the
// printer (a command is waited for; see PrinterTarget::Finish); what the
// printer has to say afterwards.
PrinterReport FinishPrinter(Platform& p, std::string_view notice);
[[nodiscard]] IoCodes PrinterWriteByte(Platform& p, uint8_t byte);
[[nodiscard]] PrinterStates PrinterState(Platform& p);
[[nodiscard]] bool PrinterReady(Platform& p);
// At the end of a file: every byte handed on now (a capture file's last
// block too), so that a failure shows before the print counts as sent.
[[nodiscard]] IoCodes PrinterHandOn(Platform& p);
// The printer has fallen more than a block behind: a print path that asks no
// state between lines waits for it here (writes never wait themselves).
[[nodiscard]] bool PrinterBacklogged(Platform& p);
// A printer set-up sequence (fresh: a reset); sets IoCode.
[[nodiscard]] IoCodes PrinterWriteSetUp(Platform& p, std::string_view bytes, bool fresh);
// The print run's job is named after its first file; a run ends at "File(s)
// sent" (or the program's end). IoCode of the end: not Ok when the printer
// did not take the whole job; DriveNotReady while it has not yet taken it
// all (the caller asks again, Esc at hand meanwhile).
void PrinterNameJob(Platform& p, std::string_view name);
[[nodiscard]] IoCodes PrinterEndJob(Platform& p);
[[nodiscard]] bool PrinterResumable(Platform& p);
[[nodiscard]] bool PrinterLosesJobs(Platform& p);
// A resumable printer's lost job (see LostJob), and the offset the print
// goes on from once it has chosen.
[[nodiscard]] bool PrinterJobLost(Platform& p, LostJob& out);
[[nodiscard]] uint64_t PrinterStreamed(Platform& p);
void PrinterResumeFrom(Platform& p, uint64_t offset);
// Enter at a printer prompt: a fresh ask of the printer, and the wait for
// its answer (real time, a slice at a time so that keys stay live).
void PrinterAskAgain(Platform& p);
[[nodiscard]] bool PrinterAnswered(Platform& p, int waitMs);
void SetPrinterFamily(Platform& p, PrinterFamily family);

}  // namespace quillet
