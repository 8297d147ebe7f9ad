// The network printer target: the setting's forms, the state an answer of
// the printer gives, and the job of a print run. Two threads stand behind
// the program: one asks the printer for its state when the program's clock
// says an ask is due, one hands the job's bytes on; the program only ever
// waits for them a bounded time, or for room when the printer takes bytes
// more slowly than the program makes them.
#include "platform/printers/ipp_printer.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/os/io_code.h"
#include "platform/os/quiet_thread.h"
#include "platform/os/setting_text.h"
#include "platform/printers/cups_library.h"

namespace quillet {

namespace {

constexpr size_t kSendBlock = 64 * 1024;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A keyword without its severity suffix.
std::string_view Keyword(std::string_view reason) {
  for (std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.size() > suffix.size() &&
        reason.compare(reason.size() - suffix.size(), suffix.size(), suffix) == 0)
      return reason.substr(0, reason.size() - suffix.size());
  }
  return reason;
}

bool ValidQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 127 || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"')
      return false;
  }
  return true;
}

}  // namespace

namespace {

// The setting without its "pdf:" in front.
std::string_view WithoutDrawn(std::string_view setting, bool& drawn) {
  drawn = StartsWithNoCase(setting, "pdf:");
  return drawn ? setting.substr(4) : setting;
}

}  // namespace

bool IsNetworkPrinterSetting(std::string_view setting) {
  // Whatever follows "pdf:" is meant as a printer to draw the pages for.
  return StartsWithNoCase(setting, "pdf:") || StartsWithNoCase(setting, "ipp:") ||
         StartsWithNoCase(setting, "ipps:") || StartsWithNoCase(setting, "cups:");
}

bool ParseNetworkPrinter(std::string_view setting, NetworkPrinter& out, std::string& error) {
  const std::string whole(setting);
  bool drawn = false;
  const std::string value(WithoutDrawn(setting, drawn));
  const std::string bad = "QUILLET_PRINTER: bad value " + QuotedSetting(whole);
  if (StartsWithNoCase(value, "cups:")) {
    const std::string queue = value.substr(5);
    if (!ValidQueueName(queue)) {
      error = bad + " (want cups:QUEUE, a queue name)";
      return false;
    }
    out = NetworkPrinter{NetworkPrinter::Kind::Queue, "", queue, false, drawn};
    return true;
  }
  if (drawn && !StartsWithNoCase(value, "ipp:") && !StartsWithNoCase(value, "ipps:")) {
    error = bad + " (want pdf:ipp://..., pdf:ipps://... or pdf:cups:QUEUE)";
    return false;
  }
  const std::string want = " (want ipp://HOST[:PORT]/PATH or ipps://HOST[:PORT]/PATH)";
  // The scheme in its usual form, as the printer compares the address it is
  // given with its own; "?format=raw" is this program's, not the printer's.
  std::string uri = value;
  constexpr std::string_view kRaw = "?format=raw";
  const bool raw =
      uri.size() > kRaw.size() && uri.compare(uri.size() - kRaw.size(), kRaw.size(), kRaw) == 0;
  if (raw) uri.resize(uri.size() - kRaw.size());
  for (size_t i = 0; i < uri.size() && uri[i] != ':'; ++i)
    if (uri[i] >= 'A' && uri[i] <= 'Z') uri[i] = static_cast<char>(uri[i] - 'A' + 'a');
  const CupsLibrary* cups = LoadCups(error);
  if (cups == nullptr) {
    error = NoCupsMessage(error);
    return false;
  }
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  const http_uri_status_t status =
      cups->httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user,
                            sizeof user, host, sizeof host, &port, resource, sizeof resource);
  const bool schemeOk = std::strcmp(scheme, "ipp") == 0 || std::strcmp(scheme, "ipps") == 0;
  // The path must be there: "ipp://host" names no printer on it.
  const size_t afterHost =
      uri.find("//") == std::string::npos ? std::string::npos : uri.find('/', uri.find("//") + 2);
  if (status < HTTP_URI_STATUS_OK || !schemeOk || host[0] == '\0' || port <= 0 || port > 65535 ||
      afterHost == std::string::npos || afterHost + 1 >= uri.size() ||
      uri.find_first_of(" \t\r\n") != std::string::npos) {
    error = bad + want;
    return false;
  }
  out = NetworkPrinter{NetworkPrinter::Kind::Direct, uri, "", raw, drawn};
  return true;
}

PrinterStates PrinterStateFromAnswer(const IppAnswer& answer) {
  if (!answer.reached || answer.wantsPassword || !answer.takesDocument) return PrinterStates::Off;
  for (const std::string& reason : answer.reasons) {
    const std::string_view k = Keyword(reason);
    if (k == "media-empty" || k == "media-needed") return PrinterStates::OutOfPaper;
  }
  if (answer.printerState == 5) return PrinterStates::Off;
  for (const std::string& reason : answer.reasons) {
    const std::string_view k = Keyword(reason);
    if (k == "offline" || k == "shutdown" || k == "paused" || k == "connecting-to-device" ||
        k == "timed-out")
      return PrinterStates::Off;
  }
  return PrinterStates::Ready;
}

std::string LoginName() {
  char name[256];
  if (getlogin_r(name, sizeof name) == 0 && name[0] != '\0') return name;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  return "anonymous";
}

IppPrinterTarget::IppPrinterTarget(std::unique_ptr<IppLink> link, std::string user, IppAnswer first)
    : link_(std::move(link)), user_(std::move(user)), answer_(std::move(first)) {
  answers_ = 1;
  document_ = answer_;
  // Both helpers take no signals. Without either the printer cannot be
  // spoken to at all: the other is stopped, and the opener says so.
  started_ = StartQuietThread(asker_, [this] { AskLoop(); }) &&
             StartQuietThread(sender_, [this] { SendLoop(); });
  if (!started_) {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      closed_ = true;
    }
    cv_.notify_all();
  }
}

IppPrinterTarget::~IppPrinterTarget() {
  Close();
  if (asker_.joinable()) asker_.join();
  if (sender_.joinable()) sender_.join();
  // A refused job the asker had no time to cancel.
  if (cancelJob_ != 0) link_->CancelJob(std::exchange(cancelJob_, 0));
}

PrinterReport IppPrinterTarget::Report() const {
  std::lock_guard lock(m_);
  PrinterReport report;
  for (const std::string& why : refusals_) report.words += "quillet: " + why + "\n";
  report.failed = !refusals_.empty();
  return report;
}

void IppPrinterTarget::SetFamily(PrinterFamily family) {
  std::lock_guard lock(m_);
  family_ = family;
}

void IppPrinterTarget::Refuse(const std::string& why, int jobId) {
  job_ = Job::Refused;
  refusals_.push_back(why);
  kept_.clear();
  queue_.clear();
  // A job the printer holds and will not print goes from its queue.
  if (jobId > 0) {
    cancelJob_ = jobId;
    askWanted_ = true;
    cv_.notify_all();
  }
}

void IppPrinterTarget::Finish(std::string_view /*notice*/) {
  Close();
}

void IppPrinterTarget::Close() {
  if (closed_) return;
  closed_ = true;
  // A printer that stops taking bytes does not keep the program from
  // ending: after a while every wait of the link gives up.
  std::mutex watchMutex;
  std::condition_variable watchCv;
  bool ended = false;
  std::thread watchdog;
  const bool watched = StartQuietThread(watchdog, [&] {
    std::unique_lock watchLock(watchMutex);
    if (!watchCv.wait_for(watchLock, std::chrono::milliseconds(kEndWaitMs), [&] { return ended; }))
      link_->Cancel();
  });
  {
    std::unique_lock lock(m_);
    // The program's end ends the print run: what no job took yet gets one
    // try, then the job is closed. Without a watchdog the printer gets no
    // new job, and the close waits kEndWaitMs at most.
    if (watched && job_ != Job::Open && !kept_.empty() &&
        (job_ == Job::None || ReachableSinceLoss()))
      (void)OpenJob(lock, "");
    if (job_ == Job::Open) (void)FinishLocked(lock, watched ? -1 : kEndWaitMs);
    stop_ = true;
  }
  {
    std::lock_guard watchLock(watchMutex);
    ended = true;
  }
  watchCv.notify_all();
  if (watched) watchdog.join();
  link_->Cancel();
  cv_.notify_all();
}

void IppPrinterTarget::AskLoop() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || askWanted_; });
    if (stop_) return;
    askWanted_ = false;
    if (cancelJob_ != 0) {
      const int job = std::exchange(cancelJob_, 0);
      lock.unlock();
      link_->CancelJob(job);
      lock.lock();
    }
    askOut_ = true;
    const uint64_t ask = ++asksStarted_;
    lock.unlock();
    IppAnswer answer = link_->Ask();
    lock.lock();
    answer_ = std::move(answer);
    if (!answer_.format.empty()) document_ = answer_;
    answerAsk_ = ask;
    ++answers_;
    askOut_ = false;
    cv_.notify_all();
    // While a job streams, the printer's report of it: how far it got is
    // where a print that loses the job can go on from.
    if (job_ == Job::Open && answer_.reached && !stop_) {
      const int job = jobsOpened_;
      const IppJobTicket ticket = ticket_;
      lock.unlock();
      const IppJobReport report = link_->AskJob(ticket);
      lock.lock();
      if (report.found && job == jobsOpened_) {
        report_.found = true;
        report_.kOctets = std::max(report_.kOctets, report.kOctets);
        report_.impressions = std::max(report_.impressions, report.impressions);
      }
    }
    // A job sent whole: whether the printer printed it.
    if (job_ == Job::Sent && answer_.reached && !stop_) {
      const int job = sentJob_;
      lock.unlock();
      JobState state = link_->AskJobState(job);
      lock.lock();
      if (job_ == Job::Sent && job == sentJob_) sentState_ = std::move(state);
      cv_.notify_all();
    }
  }
}

void IppPrinterTarget::LoseJob() {
  job_ = Job::Lost;
  lostMidJob_ = true;
  resumeGiven_ = false;
  lostAt_ = asksStarted_;
}

void IppPrinterTarget::SendLoop() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [this] {
      return stop_ || startWanted_ || finishWanted_ || (job_ == Job::Open && !queue_.empty());
    });
    if (stop_) return;
    if (startWanted_) {
      startWanted_ = false;
      const IppJobTicket ticket = ticket_;
      lock.unlock();
      JobAnswer answer = link_->StartJob(ticket);
      lock.lock();
      startAnswer_ = std::move(answer);
      startDone_ = true;
      cv_.notify_all();
      continue;
    }
    if (job_ == Job::Open && !queue_.empty()) {
      inFlight_.swap(queue_);
      queue_.clear();
      const size_t prefix = prefixInQueue_;
      prefixInQueue_ = 0;
      // The stream offset of the first byte after the prefix.
      const uint64_t start = streamed_ - (inFlight_.size() - prefix);
      sending_ = true;
      size_t done = 0;
      bool ok = true;
      while (done < inFlight_.size()) {
        const size_t n = std::min(kSendBlock, inFlight_.size() - done);
        const std::string_view block(inFlight_.data() + done, n);
        lock.unlock();
        ok = link_->Send(block);
        lock.lock();
        if (!ok) break;
        lastSent_.assign(block);
        done += n;
      }
      sending_ = false;
      if (!ok) {
        // What the printer did not take goes into the next job, after the
        // set-up in effect where it stopped.
        resumeSetUp_ = SetUpBefore(start + (done > prefix ? done - prefix : 0));
        kept_ = inFlight_.substr(std::max(done, prefix)) + queue_;
        queue_.clear();
        LoseJob();
        lock.unlock();
        link_->DropJob();
        lock.lock();
      }
      inFlight_.clear();
      cv_.notify_all();
      continue;
    }
    if (finishWanted_) {
      finishWanted_ = false;
      lock.unlock();
      JobAnswer answer = link_->FinishJob();
      lock.lock();
      finishAnswer_ = std::move(answer);
      finishDone_ = true;
      cv_.notify_all();
    }
  }
}

void IppPrinterTarget::SetClock(int64_t nowMs) {
  std::lock_guard lock(m_);
  nowMs_ = nowMs;
}

void IppPrinterTarget::AskIfDue(std::unique_lock<std::mutex>& lock) {
  if (asked_ && nowMs_ - lastAskMs_ < kAskEveryMs) return;
  asked_ = true;
  lastAskMs_ = nowMs_;
  if (!askOut_) {
    askOut_ = true;
    askWanted_ = true;
    cv_.notify_all();
  }
  const uint64_t before = answers_;
  cv_.wait_for(lock, std::chrono::milliseconds(kAskWaitMs),
               [this, before] { return answers_ > before || stop_; });
}

bool IppPrinterTarget::ReachableSinceLoss() const {
  return answerAsk_ > lostAt_ && PrinterStateFromAnswer(answer_) == PrinterStates::Ready;
}

PrinterStates IppPrinterTarget::State() {
  std::unique_lock lock(m_);
  AskIfDue(lock);
  // A lost job keeps the printer off until it has answered again.
  if (job_ == Job::Lost && answerAsk_ <= lostAt_) return PrinterStates::Off;
  const PrinterStates state = PrinterStateFromAnswer(answer_);
  if (state != PrinterStates::Ready) return state;
  // A printer that said it was busy is left alone for a while.
  if (job_ != Job::Open && nowMs_ < busyUntilMs_) return PrinterStates::Busy;
  // A printer that prints someone else's job takes no other (it would refuse
  // ours once all of it was sent); our own job printing is not busy, unless
  // the printer lags far behind the program.
  if (job_ != Job::Open && answer_.printerState == 4) return PrinterStates::Busy;
  if (job_ == Job::Open && queue_.size() + inFlight_.size() > kBusyMark) return PrinterStates::Busy;
  return PrinterStates::Ready;
}

void IppPrinterTarget::Keep(std::string_view bytes) {
  // Past the limit the oldest bytes are the ones that go: the print goes on
  // from the latest lines.
  kept_.append(bytes);
  if (kept_.size() > kKeepLimit) kept_.erase(0, kept_.size() - kKeepLimit);
}

IoCodes IppPrinterTarget::OpenJob(std::unique_lock<std::mutex>& lock, std::string_view bytes) {
  const bool resuming = lostMidJob_;
  if (nowMs_ < busyUntilMs_) {
    // The printer said it was busy: the bytes wait for the job it takes later.
    Keep(bytes);
    return IoCodes::Ok;
  }
  ticket_ = IppJobTicket{name_.empty() ? std::string("Quillet!") : name_, user_, document_.format,
                         document_.pages, document_.scaling};
  ticket_.pages.family = family_;
  startDone_ = false;
  startWanted_ = true;
  cv_.notify_all();
  cv_.wait(lock, [this] { return startDone_ || stop_; });
  const JobAnswer::Kind start = startDone_ ? startAnswer_.kind : JobAnswer::Kind::Lost;
  if (start == JobAnswer::Kind::Busy) {
    Keep(bytes);
    if (job_ == Job::Sent) job_ = Job::None;
    busyUntilMs_ = nowMs_ + kBusyPauseMs;
    return IoCodes::Ok;
  }
  if (start == JobAnswer::Kind::Refused) {
    Refuse(startAnswer_.why, startAnswer_.jobId);
    return IoCodes::OtherFault;
  }
  if (start != JobAnswer::Kind::Ok) {
    Keep(bytes);
    job_ = Job::Lost;
    lostAt_ = asksStarted_;
    return IoCodes::OtherFault;
  }
  ++jobsOpened_;
  job_ = Job::Open;
  lostMidJob_ = false;
  lastSent_.clear();
  report_ = IppJobReport{};
  // A job that takes up a lost one starts with the printer set-up in effect
  // where it goes on, then the bytes from there.
  queue_ = resuming ? resumeSetUp_ : std::string();
  prefixInQueue_ = jobPrefix_ = queue_.size();
  jobStart_ = streamed_ - kept_.size() - bytes.size();
  queue_ += kept_;
  queue_.append(bytes);
  kept_.clear();
  peakWaiting_ = std::max(peakWaiting_, queue_.size());
  cv_.notify_all();
  return IoCodes::Ok;
}

IoCodes IppPrinterTarget::Write(std::string_view bytes) {
  std::unique_lock lock(m_);
  streamed_ += bytes.size();
  if (job_ == Job::None && name_.empty()) {
    // Before a file prints (the printer mode menu's set-up) no job is
    // opened: the bytes wait for the job that the first file names.
    Keep(bytes);
    return IoCodes::Ok;
  }
  if (job_ == Job::Lost && !ReachableSinceLoss()) {
    Keep(bytes);
    return IoCodes::OtherFault;
  }
  // A refused run sends nothing more: it fails at its end.
  if (job_ == Job::Refused) return IoCodes::OtherFault;
  if (job_ != Job::Open) return OpenJob(lock, bytes);
  queue_.append(bytes);
  peakWaiting_ = std::max(peakWaiting_, queue_.size() + inFlight_.size());
  cv_.notify_all();
  // A write never waits: past the busy mark the printer is busy, and the
  // print paths wait for it between lines, with Esc and the printer prompts
  // at hand; so memory stays bounded.
  return IoCodes::Ok;
}

void IppPrinterTarget::NameJob(std::string_view name) {
  std::lock_guard lock(m_);
  if (!name_.empty()) return;
  name_.assign(name);
  // A new print run: a refusal was the last run's.
  if (job_ == Job::Refused) job_ = Job::None;
}

void IppPrinterTarget::NoteSetUp(std::string_view bytes, bool fresh, size_t pending) {
  std::lock_guard lock(m_);
  if (fresh) setUp_.clear();
  setUp_.append(bytes);
  setUps_.emplace_back(streamed_ + pending, setUp_);
}

std::string IppPrinterTarget::SetUpBefore(uint64_t offset) const {
  std::string found;
  for (const auto& [at, setUp] : setUps_)
    if (at < offset) found = setUp;
  return found;
}

IoCodes IppPrinterTarget::FinishLocked(std::unique_lock<std::mutex>& lock, int waitMs) {
  // waitMs < 0: as long as it takes (the program's end, which has its watchdog).
  auto waitFor = [&](auto done) {
    if (waitMs >= 0) return cv_.wait_for(lock, std::chrono::milliseconds(waitMs), done);
    cv_.wait(lock, done);
    return true;
  };
  if (!finishing_) {
    // Everything queued goes first.
    if (!waitFor([this] { return stop_ || job_ != Job::Open || (queue_.empty() && !sending_); }))
      return IoCodes::DriveNotReady;
    if (job_ != Job::Open) return IoCodes::OtherFault;
    finishDone_ = false;
    finishWanted_ = true;
    finishing_ = true;
    cv_.notify_all();
  }
  if (!waitFor([this] { return stop_ || finishDone_; })) return IoCodes::DriveNotReady;
  finishing_ = false;
  const JobAnswer::Kind end = finishDone_ ? finishAnswer_.kind : JobAnswer::Kind::Lost;
  if (end == JobAnswer::Kind::Ok) {
    lastSent_.clear();
    // The job's final state is asked for until the printer says it.
    job_ = finishAnswer_.jobId > 0 ? Job::Sent : Job::None;
    sentJob_ = finishAnswer_.jobId;
    sentState_ = JobState{};
    return IoCodes::Ok;
  }
  if (end == JobAnswer::Kind::Refused) {
    lastSent_.clear();
    Refuse(finishAnswer_.why, finishAnswer_.jobId);
    return IoCodes::OtherFault;
  }
  // The end of the document did not arrive: its last block goes again.
  resumeSetUp_ = setUp_;
  kept_ = lastSent_ + kept_;
  lastSent_.clear();
  LoseJob();
  return IoCodes::OtherFault;
}

IoCodes IppPrinterTarget::EndJob() {
  std::unique_lock lock(m_);
  IoCodes code = IoCodes::Ok;
  if (job_ == Job::Refused) return IoCodes::OtherFault;
  if (job_ == Job::Lost && !kept_.empty()) {
    if (!ReachableSinceLoss()) return IoCodes::OtherFault;
    code = OpenJob(lock, "");
    if (code != IoCodes::Ok) return code;
  } else if ((job_ == Job::None || job_ == Job::Sent) && !kept_.empty() && !name_.empty()) {
    code = OpenJob(lock, "");
    if (code != IoCodes::Ok) return code;
  }
  // A busy printer has not taken the job yet: the caller waits, Esc at hand.
  if (job_ != Job::Open && !kept_.empty() && !name_.empty()) return IoCodes::DriveNotReady;
  if (job_ == Job::Open) code = FinishLocked(lock, kEndSliceMs);
  if (code == IoCodes::Ok && job_ == Job::Sent) {
    // The run is over when the printer has printed the job, or failed it:
    // its state is asked for now, and waited for a slice at a time.
    if (sentState_.state < 7) {
      if (!askOut_) {
        askOut_ = true;
        askWanted_ = true;
        cv_.notify_all();
      }
      cv_.wait_for(lock, std::chrono::milliseconds(kEndSliceMs),
                   [this] { return stop_ || job_ != Job::Sent || sentState_.state >= 7; });
      if (job_ != Job::Sent) return IoCodes::OtherFault;
    }
    const int state = sentState_.state;
    if (state == 7 || state == 8) {
      std::string why =
          std::string("the printer ") + (state == 8 ? "aborted" : "cancelled") + " the job";
      std::string reasons;
      for (const std::string& r : sentState_.reasons)
        if (r != "none") reasons += (reasons.empty() ? "" : ", ") + r;
      if (!reasons.empty()) why += " (" + reasons + ")";
      Refuse(why, 0);
      return IoCodes::OtherFault;
    }
    if (state != 9) return IoCodes::DriveNotReady;
    job_ = Job::None;
  }
  if (code == IoCodes::Ok) {
    // The next print run names a job of its own.
    name_.clear();
    setUp_.clear();
    setUps_.clear();
    if (job_ == Job::Lost) job_ = Job::None;
  }
  return code;
}

bool IppPrinterTarget::JobLost(LostJob& out) {
  std::lock_guard lock(m_);
  if (job_ != Job::Lost || !lostMidJob_ || resumeGiven_) return false;
  out = LostJob{};
  out.jobStart = jobStart_;
  if (report_.kOctets >= 0) {
    // Rounded up: the last unit may be short of its 1024 bytes.
    const uint64_t processed = report_.kOctets > 0 ? uint64_t(report_.kOctets - 1) * 1024 : 0;
    out.keptKnown = true;
    out.kept = jobStart_ + (processed > jobPrefix_ ? processed - jobPrefix_ : 0);
  }
  out.sheetsDone = report_.impressions;
  return true;
}

void IppPrinterTarget::ResumeFrom(uint64_t offset) {
  std::lock_guard lock(m_);
  kept_.clear();
  queue_.clear();
  prefixInQueue_ = 0;
  streamed_ = offset;
  resumeSetUp_ = SetUpBefore(offset);
  resumeGiven_ = true;
}

void IppPrinterTarget::AskAgain() {
  std::lock_guard lock(m_);
  // An ask already out began before the operator's word: its answer does
  // not count.
  freshAfter_ = asksStarted_;
  asked_ = true;
  lastAskMs_ = nowMs_;
  askWanted_ = true;
  cv_.notify_all();
}

bool IppPrinterTarget::Answered(int waitMs) {
  std::unique_lock lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(waitMs),
                      [this] { return answerAsk_ > freshAfter_ || stop_; });
}

size_t IppPrinterTarget::Waiting() {
  std::lock_guard lock(m_);
  return queue_.size() + inFlight_.size();
}

size_t IppPrinterTarget::PeakWaiting() const {
  std::lock_guard lock(m_);
  return peakWaiting_;
}

int IppPrinterTarget::JobsOpened() const {
  std::lock_guard lock(m_);
  return jobsOpened_;
}

}  // namespace quillet
