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

bool IsNetworkPrinterSetting(std::string_view setting) {
  return StartsWithNoCase(setting, "ipp:") || StartsWithNoCase(setting, "ipps:") ||
         StartsWithNoCase(setting, "cups:");
}

bool ParseNetworkPrinter(std::string_view setting, NetworkPrinter& out, std::string& error) {
  const std::string value(setting);
  if (StartsWithNoCase(setting, "cups:")) {
    const std::string queue = value.substr(5);
    if (!ValidQueueName(queue)) {
      error =
          "QUILLET_PRINTER: bad value " + QuotedSetting(value) + " (want cups:QUEUE, a queue name)";
      return false;
    }
    out = NetworkPrinter{NetworkPrinter::Kind::Queue, "", queue};
    return true;
  }
  const std::string want = " (want ipp://HOST[:PORT]/PATH or ipps://HOST[:PORT]/PATH)";
  // The scheme in its usual form, as the printer compares the address it is
  // given with its own.
  std::string uri = value;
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
  const size_t afterHost = value.find("//") == std::string::npos
                               ? std::string::npos
                               : value.find('/', value.find("//") + 2);
  if (status < HTTP_URI_STATUS_OK || !schemeOk || host[0] == '\0' || port <= 0 || port > 65535 ||
      afterHost == std::string::npos || afterHost + 1 >= value.size() ||
      value.find_first_of(" \t\r\n") != std::string::npos) {
    error = "QUILLET_PRINTER: bad value " + QuotedSetting(value) + want;
    return false;
  }
  out = NetworkPrinter{NetworkPrinter::Kind::Direct, uri, ""};
  return true;
}

PrinterStates PrinterStateFromAnswer(const IppAnswer& answer) {
  if (!answer.reached || answer.wantsPassword || !answer.takesRaw) return PrinterStates::Off;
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
    askOut_ = true;
    const uint64_t ask = ++asksStarted_;
    lock.unlock();
    IppAnswer answer = link_->Ask();
    lock.lock();
    answer_ = std::move(answer);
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
      const bool ok = link_->StartJob(ticket);
      lock.lock();
      startOk_ = ok;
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
      const bool ok = link_->FinishJob();
      lock.lock();
      finishOk_ = ok;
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
  ticket_ = IppJobTicket{name_.empty() ? std::string("Quillet!") : name_, user_, answer_.format};
  startDone_ = false;
  startWanted_ = true;
  cv_.notify_all();
  cv_.wait(lock, [this] { return startDone_ || stop_; });
  if (!startDone_ || !startOk_) {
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
  if (name_.empty()) name_.assign(name);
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
  if (finishDone_ && finishOk_) {
    job_ = Job::None;
    lastSent_.clear();
    return IoCodes::Ok;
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
  if (job_ == Job::Lost && !kept_.empty()) {
    if (!ReachableSinceLoss()) return IoCodes::OtherFault;
    code = OpenJob(lock, "");
    if (code != IoCodes::Ok) return code;
  } else if (job_ == Job::None && !kept_.empty() && !name_.empty()) {
    code = OpenJob(lock, "");
    if (code != IoCodes::Ok) return code;
  }
  if (job_ == Job::Open) code = FinishLocked(lock, kEndSliceMs);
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
