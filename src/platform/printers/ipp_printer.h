// A printer on the network: a printer spoken to directly over IPP
// (ipp://, ipps://) or a queue of the print system (cups:QUEUE). The bytes
// go out as one raw job per print run, streamed while the program prints;
// the printer's state comes from what the printer itself says, asked at most
// every 500 ms of the program's clock and from a thread of its own, so that
// a printer that does not answer never holds up the screen. While a job
// streams the printer is also asked how far it got with it: a job lost in
// mid-print is taken up by the print paths from a sheet the printer kept.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/printers/page_renderer.h"
#include "platform/printers/printer_port.h"

namespace quillet {

// What QUILLET_PRINTER names when it names a network printer.
struct NetworkPrinter {
  enum class Kind { Direct, Queue };
  Kind kind = Kind::Direct;
  std::string uri;    // Direct: the printer's own address
  std::string queue;  // Queue: the print system's destination
  // "?format=raw" after the address: application/octet-stream may be sent.
  bool raw = false;
  // "pdf:" before the address: the pages are drawn, even for a printer that
  // takes ESC/P.
  bool drawn = false;
};

// True when the setting is meant as a network printer (ipp:, ipps:,
// cups:, or anything after pdf:); then out or error is filled in, error
// naming a bad value.
bool IsNetworkPrinterSetting(std::string_view setting);
bool ParseNetworkPrinter(std::string_view setting, NetworkPrinter& out, std::string& error);

// What a printer says of its sheets and of the pictures it takes, for the
// pages drawn for it. Margins in hundredths of a millimetre, -1 unknown.
struct PrinterMedia {
  std::vector<std::string> ready;  // media-ready
  std::string byDefault;           // media-default
  struct Margins {
    std::string media;  // media-size-name
    int left = -1, top = -1;
  };
  std::vector<Margins> margins;          // media-col-ready, then media-col-default
  int leftMargin = -1, topMargin = -1;   // the largest of media-*-margin-supported
  std::vector<std::string> scaling;      // print-scaling-supported
  std::vector<int> rasterResolutions;    // pwg-raster-document-resolution-supported (dpi)
  std::vector<std::string> rasterTypes;  // pwg-raster-document-type-supported
  std::vector<std::string> urf;          // urf-supported
};

// The document formats to try, best first, for a printer that lists these
// (a queue lists none that count: it is sent its raw type, or PDF when the
// pages are drawn). A raster format comes in only when the printer lists a
// resolution and a type this program draws.
std::vector<std::string> DocumentCandidates(const NetworkPrinter& printer,
                                            const std::vector<std::string>& listed,
                                            const PrinterMedia& media);
// The kind of document a format is.
DocumentKind KindOfFormat(std::string_view format);

// The sheet pages are drawn on for this printer: its ready media (else its
// default) when that is Letter or A4, printed unscaled, moved right and down
// as far as its margins ask; else the host's paper (media "", no size),
// fitted to the printer's. scaling: "none" or "fit", "" when the printer
// lists neither.
void ChoosePageSetup(DocumentKind kind, const PrinterMedia& media, PageSetup& out,
                     std::string& scaling);

// What one ask of the printer gave.
struct IppAnswer {
  bool reached = false;              // the printer answered in time
  bool wantsPassword = false;        // it asked for a password
  int printerState = 3;              // printer-state: 3 idle, 4 processing, 5 stopped
  std::vector<std::string> reasons;  // printer-state-reasons
  bool takesDocument = true;         // it takes a document this program sends
  std::string format;                // the format it is sent
  std::vector<std::string> listed;   // document-format-supported
  // Pages drawn for it (format not a raw one): on what, and how scaled.
  PageSetup pages;
  std::string scaling;
};

// PrinterState from an answer: media-empty or media-needed give out of
// paper; a printer stopped, off line, shut down, paused, connecting to its
// device or timed out, one that did not answer, one that asks for a password
// or takes no document this program sends gives off line; everything else
// is ready.
PrinterStates PrinterStateFromAnswer(const IppAnswer& answer);

// The job a print run opens.
struct IppJobTicket {
  std::string name;    // "Quillet! REPORT.TXT"
  std::string user;    // the login name
  std::string format;  // the document format
  PageSetup pages;     // pages drawn: the sheet (media) and the rest
  std::string scaling;
};

// How the printer answered the start or the end of a job.
struct JobAnswer {
  enum class Kind {
    Ok,
    Lost,     // no answer, or the connection went: the job may be taken up again
    Busy,     // server-error-busy: the same job again after a pause
    Refused,  // the printer will not print this document
  };
  Kind kind = Kind::Lost;
  int jobId = 0;    // the printer's number for the job; 0 when it gave none
  std::string why;  // Refused: the printer's words
};

// A job's state once it was sent: job-state (3 pending ... 7 canceled,
// 8 aborted, 9 completed), 0 when the printer did not say.
struct JobState {
  int state = 0;
  std::vector<std::string> reasons;  // job-state-reasons
};

// What the printer says of the job it is being sent: how much of it it has
// processed, in units of 1024 bytes rounded up (job-k-octets-processed), and
// how many sheets of it are done (job-impressions-completed); -1 where it
// says nothing.
struct IppJobReport {
  bool found = false;
  int64_t kOctets = -1;
  int64_t impressions = -1;
};

// The boundary to the print system. Ask is called from one thread, the job
// calls from another; each may block up to its time-out.
class IppLink {
 public:
  virtual ~IppLink() = default;
  virtual IppAnswer Ask() = 0;
  // Asked on the asker's thread while a job streams: the printer's report
  // of that job (not found when it lists none of that name and user).
  virtual IppJobReport AskJob(const IppJobTicket& /*ticket*/) { return {}; }
  // Opens a job whose document is streamed.
  virtual JobAnswer StartJob(const IppJobTicket& ticket) = 0;
  // Hands on document bytes; false once the job is lost.
  virtual bool Send(std::string_view bytes) = 0;
  // Ends the document and reads the printer's answer (not Ok when the job
  // did not arrive whole or was refused).
  virtual JobAnswer FinishJob() = 0;
  // Asked on the asker's thread once a job was sent whole: its state.
  virtual JobState AskJobState(int /*jobId*/) { return {9, {}}; }
  // Cancels a job the printer refused to print.
  virtual void CancelJob(int /*jobId*/) {}
  // Gives up a job after a failure.
  virtual void DropJob() = 0;
  // From now on every wait gives up at once (the program ends).
  virtual void Cancel() = 0;
};

// The link through libcups. Queue: false with a message when the print
// system has no such destination.
bool MakeCupsLink(const NetworkPrinter& printer, std::unique_ptr<IppLink>& out, std::string& error);

// A link whose jobs of a drawn format are drawn on the way: the program's
// stream goes to a renderer made for the job, and the document it draws to
// the link below, page by page. A raw job passes as it is. The printer's
// report of how much of a drawn job it processed counts the document's
// bytes, not the stream's: it is not passed on.
std::unique_ptr<IppLink> MakeDrawingLink(std::unique_ptr<IppLink> below, PageRendererMaker maker);

// The login name, as the requesting user of a job.
std::string LoginName();

class IppPrinterTarget : public PrinterTarget {
 public:
  static constexpr int64_t kAskEveryMs = 500;
  // How long a state query waits for an ask that is out before it answers
  // from the last one (real time).
  static constexpr int kAskWaitMs = 300;
  // Bytes waiting for the printer beyond which the printer counts as busy
  // (the print paths then wait between lines, Esc and the printer prompts at
  // hand; a write itself never waits), and the most that ever wait.
  static constexpr size_t kBusyMark = 256 * 1024;
  static constexpr size_t kHighWater = 512 * 1024;
  // Bytes kept while no job can be had.
  static constexpr size_t kKeepLimit = 1024 * 1024;
  // How long the program's end waits for the printer to take the rest.
  static constexpr int kEndWaitMs = 10000;
  // How long the end of a print run waits for the printer at a time (real
  // time): then it says DriveNotReady, and the caller waits with Esc at hand.
  static constexpr int kEndSliceMs = 100;
  // A printer that says it is busy (server-error-busy) is asked again for
  // the job after this long on the program's clock; meanwhile it is busy.
  static constexpr int64_t kBusyPauseMs = 2000;

  // first: the answer of the ask made at start-up.
  IppPrinterTarget(std::unique_ptr<IppLink> link, std::string user, IppAnswer first);
  ~IppPrinterTarget() override;
  // False when the system gave no thread for the asker or the sender: the
  // printer cannot be used.
  bool Started() const { return started_; }

  IoCodes Write(std::string_view bytes) override;
  PrinterStates State() override;
  bool Interactive() const override { return true; }
  void SetClock(int64_t nowMs) override;
  bool WantsClock() const override { return true; }
  void NameJob(std::string_view name) override;
  void NoteSetUp(std::string_view bytes, bool fresh, size_t pending) override;
  IoCodes EndJob() override;
  bool Resumable() const override { return true; }
  bool LosesJobs() const override { return true; }
  bool JobLost(LostJob& out) override;
  void ResumeFrom(uint64_t offset) override;
  void AskAgain() override;
  bool Answered(int waitMs) override;
  // Bytes waiting for the printer: past a block the print paths wait.
  size_t Waiting() override;
  // The program's end: the job is closed (what no job took yet gets one
  // more try), waiting at most kEndWaitMs for the printer.
  void Finish(std::string_view notice) override;
  // A job the printer refused, or one that ended aborted or cancelled.
  PrinterReport Report() const override;
  // Pages drawn for the printer read the stream as this family's printer.
  void SetFamily(PrinterFamily family) override;

  // For tests: how many bytes waited at most, and the number of jobs opened.
  size_t PeakWaiting() const;
  int JobsOpened() const;

 private:
  // Sent: the whole job is with the printer, its final state not yet
  // known. Refused: the printer will not print it; the run fails.
  enum class Job { None, Open, Lost, Sent, Refused };
  void Close();
  void AskLoop();
  void SendLoop();
  void AskIfDue(std::unique_lock<std::mutex>& lock);
  void LoseJob();
  void Refuse(const std::string& why, int jobId);
  IoCodes OpenJob(std::unique_lock<std::mutex>& lock, std::string_view bytes);
  bool ReachableSinceLoss() const;
  void Keep(std::string_view bytes);
  std::string SetUpBefore(uint64_t offset) const;
  IoCodes FinishLocked(std::unique_lock<std::mutex>& lock, int waitMs);

  std::unique_ptr<IppLink> link_;
  const std::string user_;

  mutable std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool closed_ = false;  // main thread only

  // Asks.
  IppAnswer answer_;
  uint64_t answers_ = 0;      // answers received so far
  uint64_t asksStarted_ = 0;  // asks begun so far
  uint64_t answerAsk_ = 0;    // the ask that gave answer_ (0: the one at start-up)
  uint64_t freshAfter_ = 0;   // an answer asked for afresh comes from a later ask
  bool askWanted_ = false;
  bool askOut_ = false;
  bool asked_ = false;
  int64_t nowMs_ = 0;
  int64_t lastAskMs_ = 0;

  // The job.
  Job job_ = Job::None;
  std::string name_;   // of this print run's job; empty until a file prints
  std::string setUp_;  // the printer set-up sent so far in this run
  // Each change of the set-up with the stream offset where its bytes begin,
  // back to the one in effect where the printer's taking stopped.
  std::deque<std::pair<uint64_t, std::string>> setUps_;
  std::string resumeSetUp_;   // what a job that takes up a lost one starts with
  uint64_t streamed_ = 0;     // bytes written so far
  uint64_t jobStart_ = 0;     // the stream offset of the job's first byte after its prefix
  size_t jobPrefix_ = 0;      // set-up bytes at the head of the job, not of the stream
  IppJobReport report_;       // the printer's last report of the job (the lost one's after a loss)
  size_t prefixInQueue_ = 0;  // set-up bytes at the head of queue_, not of the stream
  std::string kept_;          // bytes no job has accepted yet
  std::string queue_;         // bytes waiting for the sender
  std::string inFlight_;      // bytes the sender is handing on
  std::string lastSent_;      // the last block handed on, until the job is finished
  uint64_t lostAt_ = 0;       // asksStarted_ when the job was lost: later asks tell
  bool lostMidJob_ = false;   // a job was lost after bytes went out
  bool resumeGiven_ = false;  // the print has said where it goes on after the loss
  bool startWanted_ = false;
  bool startDone_ = false;
  bool finishWanted_ = false;
  bool finishing_ = false;  // the job's end is asked for, its answer awaited
  bool finishDone_ = false;
  bool sending_ = false;
  IppJobTicket ticket_;
  // What a job is sent as, from the last answer that said (an ask that got
  // no answer says nothing of it).
  IppAnswer document_;
  PrinterFamily family_ = PrinterFamily::Epson;
  JobAnswer startAnswer_;              // the answer to the last job start
  JobAnswer finishAnswer_;             // and to the last job end
  int64_t busyUntilMs_ = -1;           // a busy printer is asked again from then on
  int sentJob_ = 0;                    // Sent: the printer's number for the job
  JobState sentState_;                 // Sent: its state as last asked
  std::vector<std::string> refusals_;  // every refusal of the program's runs
  int cancelJob_ = 0;                  // a refused job to cancel, on the sender's thread
  size_t peakWaiting_ = 0;
  int jobsOpened_ = 0;

  std::thread asker_;   // started through StartQuietThread
  std::thread sender_;  // likewise
  bool started_ = false;
};

}  // namespace quillet
