// The printer port on the host: the BIOS status decoding, the three
// targets QUILLET_PRINTER can name (a character device, a command's
// standard input, a capture file), and the channel's buffer in front of
// them that hands bytes on at line ends (device, command) or in large
// blocks (file).
#include "platform/printers/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/files/host_paths.h"
#include "platform/os/linux_calls.h"
#include "platform/os/setting_text.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/printers/block_writer.h"
#include "platform/printers/ipp_printer.h"

extern char** environ;

namespace quillet {

namespace {

constexpr size_t kBlock = 64 * 1024;
// A capture file takes its bytes in blocks of this size, each written on
// the block writer's thread while the print makes the next: a print of
// hundreds of megabytes costs a thousand writes, not several thousand, and
// none of them holds the print up. Two blocks are held (the one being made
// and the one being written).
constexpr size_t kFileBlock = 256 * 1024;

void SleepMs(int ms) {
  struct timespec t {
    ms / 1000, (ms % 1000) * 1000000L
  };
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The status lines of a parallel port, each true when the signal is active.
// ReadPortStatus gives the status register as the port shows it:
//   kPortBusy         0x80  the port inverts BUSY, so the bit is set when NOT busy
//   kPortAcknowledge  0x40  active low: clear while the printer acknowledges
//   kPortPaperOut     0x20  active high: set when out of paper
//   kPortSelected     0x10  active high: set when selected (on-line)
//   kPortError        0x08  active low: clear on an error
struct PortLines {
  bool busy = false;
  bool acknowledge = false;
  bool paperOut = false;
  bool selected = false;
  bool error = false;
};

PortLines FromStatusRegister(int reg) {
  PortLines l;
  l.busy = (reg & kPortBusy) == 0;
  l.acknowledge = (reg & kPortAcknowledge) == 0;
  l.paperOut = (reg & kPortPaperOut) != 0;
  l.selected = (reg & kPortSelected) != 0;
  l.error = (reg & kPortError) == 0;
  return l;
}

// The BIOS status byte: 7 not busy, 6 acknowledge, 5 out of paper,
// 4 selected, 3 I/O error.
uint8_t BiosStatus(const PortLines& l) {
  return static_cast<uint8_t>((l.busy ? 0 : 0x80) | (l.acknowledge ? 0x40 : 0) |
                              (l.paperOut ? 0x20 : 0) | (l.selected ? 0x10 : 0) |
                              (l.error ? 0x08 : 0));
}

// write(2) with SIGPIPE held back: a reader that has gone (a FIFO's, a
// command's) gives EPIPE here and can never end the program.
ssize_t WriteHoldingSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeOnly, old, pendingBefore;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !wasPending) {
    struct timespec zero {
      0, 0
    };
    while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return n;
}

// Bytes for a descriptor that never blocks the program: what it cannot take
// yet waits and is offered again at the next write or state query.
class Backlog {
 public:
  // Offers what waits; Ok, or the code of a hard failure (what waits is then
  // dropped: the reader has gone).
  IoCodes Offer(int fd) {
    size_t done = 0;
    IoCodes code = IoCodes::Ok;
    while (done < bytes_.size()) {
      const ssize_t n = WriteHoldingSigpipe(fd, bytes_.data() + done, bytes_.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
      code = IoCodeFromErrno(errno, HostOp::Write);
      if (code == IoCodes::Ok) code = IoCodes::OtherFault;
      Drop();
      return code;
    }
    bytes_.erase(0, done);
    return code;
  }
  // Offers what waits for as long as the reader keeps taking it, and no
  // longer than idleMs without progress; true when everything went.
  bool Drain(int fd, int idleMs) {
    int idle = 0;
    while (!bytes_.empty() && idle < idleMs) {
      const size_t before = bytes_.size();
      if (Offer(fd) != IoCodes::Ok) return false;
      if (bytes_.size() == before) {
        idle += 10;
        SleepMs(10);
      } else {
        idle = 0;
      }
    }
    return bytes_.empty();
  }
  void Add(std::string_view bytes) { bytes_.append(bytes); }
  bool Empty() const { return bytes_.empty(); }
  size_t Size() const { return bytes_.size(); }
  // What waits is given up, never to be offered again.
  void Drop() {
    dropped_ += bytes_.size();
    bytes_.clear();
  }
  // Bytes given up so far.
  size_t Dropped() const { return dropped_; }

 private:
  std::string bytes_;
  size_t dropped_ = 0;
};

// At the end of the run a printer that still takes bytes gets the last of
// them; one that has taken nothing for this long is given up.
constexpr int kLastBytesIdleMs = 500;

// A printer on a character device or a FIFO, opened non-blocking, so that
// neither the open (a FIFO nobody reads) nor a write (a printer that takes
// nothing) ever holds the program: a device that cannot be opened is
// off-line and is opened again at the next write or query; bytes it cannot
// take yet wait and make it busy. A write that fails makes it off-line: the
// next query says so, and the ones after open the device again.
class DeviceTarget : public PrinterTarget {
 public:
  explicit DeviceTarget(std::string path) : path_(std::move(path)) { Open(); }
  ~DeviceTarget() override { Finish(""); }

  void Finish(std::string_view /*notice*/) override {
    if (fd_ >= 0) {
      if (!waiting_.Drain(fd_, kLastBytesIdleMs)) waiting_.Drop();
      ::close(fd_);
      fd_ = -1;
    }
  }

  PrinterReport Report() const override {
    if (waiting_.Dropped() == 0) return {};
    return {"quillet: the printer " + path_ + " stopped taking bytes before the end of the print\n",
            true};
  }

  IoCodes Write(std::string_view bytes) override {
    if (failed_ || (fd_ < 0 && !Open())) return IoCodes::FileNotOpen;
    waiting_.Add(bytes);
    return Fail(waiting_.Offer(fd_));
  }

  PrinterStates State() override {
    if (failed_ && !reported_) {
      reported_ = true;
      return PrinterStates::Off;
    }
    if (failed_) {
      failed_ = false;
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0 && !Open()) return PrinterStates::Off;
    if (!waiting_.Empty()) {
      if (Fail(waiting_.Offer(fd_)) != IoCodes::Ok) return State();
      if (!waiting_.Empty()) {
        SleepMs(10);
        if (Fail(waiting_.Offer(fd_)) != IoCodes::Ok) return State();
        if (!waiting_.Empty()) return PrinterStates::Busy;
      }
    }
    int reg = 0;
    if (!ReadPortStatus(fd_, reg)) {
      // A character device without status lines (a serial adapter, or
      // /dev/null) and a FIFO are taken as ready.
      return (errno == ENOTTY || errno == EINVAL) ? PrinterStates::Ready : PrinterStates::Off;
    }
    return DecodePrinterStatus(BiosStatusFromPort(reg));
  }

  bool Interactive() const override { return true; }

  size_t Waiting() override {
    if (fd_ >= 0 && !failed_) (void)Fail(waiting_.Offer(fd_));
    return waiting_.Size();
  }

 private:
  bool Open() {
    // A FIFO without a reader gives ENXIO at once.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }

  // A write that failed gives up the print: what waits is dropped, and the
  // device is closed at once. A FIFO keeps what its reader left unread for
  // as long as a writer has it open: a reader that came later would get it.
  IoCodes Fail(IoCodes code) {
    if (code != IoCodes::Ok) {
      failed_ = true;
      reported_ = false;
      waiting_.Drop();
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
    return code;
  }

  std::string path_;
  int fd_ = -1;
  Backlog waiting_;
  bool failed_ = false;    // a write failed: off-line
  bool reported_ = false;  // a state query has said so since
};

// The last bytes a command wrote on its standard error, at most kKept: read
// as it writes them, so that a chatty command never waits on a full pipe.
class ErrorTail {
 public:
  static constexpr size_t kKept = 4096;
  ~ErrorTail() { Close(); }
  void Take(int fd) { fd_ = fd; }
  // Reads what is there without waiting, a pipe's worth at most (a command
  // that never stops talking must not hold the program here); at the end
  // of the stream the pipe is closed.
  void Read() {
    char chunk[4096];
    for (int i = 0; i < 16 && fd_ >= 0; ++i) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) {
        Close();
        return;
      }
      kept_.append(chunk, static_cast<size_t>(n));
      if (kept_.size() > kKept) {
        kept_.erase(0, kept_.size() - kKept);
        cut_ = true;
      }
    }
  }
  // Waits up to ms for more words (or the end of them), then reads them.
  void Await(int ms) {
    if (fd_ < 0) {
      SleepMs(ms);
      return;
    }
    struct pollfd one {
      fd_, POLLIN, 0
    };
    (void)::poll(&one, 1, ms);
    Read();
  }
  // The kept words as lines, each behind the prefix; a line cut at the
  // front of the tail is left out, and a control character (an escape that
  // would speak to the terminal) shows as '?'.
  std::string Lines(std::string_view prefix) const {
    std::string_view text = kept_;
    if (cut_) {
      const size_t first = text.find('\n');
      text = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
    }
    std::string out;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out += prefix;
      for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 && c != '\t') || u == 0x7f ? '?' : c;
      }
      out += '\n';
    }
    return out;
  }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::string kept_;
  bool cut_ = false;  // more came than was kept
};

// A command run through /bin/sh with its standard input a pipe, started at
// the first byte for the printer: a run that prints nothing never runs it
// (a "cat > job.prn" would empty the file). Its standard output goes
// nowhere (it would land on the program's screen); the last of its standard
// error is kept and told after the run, with its exit status when it failed.
// A command that ends with bytes of the print unread, or that fails after
// taking the whole print, makes the print a failed one.
class CommandTarget : public PrinterTarget {
 public:
  explicit CommandTarget(std::string command) : command_(std::move(command)) {}

  ~CommandTarget() override { Finish(""); }

  void Finish(std::string_view notice) override {
    if (pid_ <= 0 || finished_) return;
    finished_ = true;
    // A command that has stopped reading its input is not waited for: the
    // bytes it left are given up and it is left to end by itself.
    const bool tookAll = fd_ < 0 || gone_ || waiting_.Drain(fd_, kLastBytesIdleMs);
    cutShort_ = gone_ || !tookAll || waiting_.Dropped() > 0;
    // A read end of its own on the input lets the pipe be looked at once the
    // command has ended: what it never read is still in it. It does not
    // keep the command from seeing the end of its input.
    int peek = -1;
    if (fd_ >= 0) {
      peek = OpenAgain(fd_, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ::close(fd_);
    }
    fd_ = -1;
    if (tookAll && !reaped_) Wait(notice);
    reaped_ = true;
    errors_.Read();
    int unread = 0;
    if (peek >= 0 && ended_ && ioctl(peek, FIONREAD, &unread) == 0 && unread > 0)
      unread_ = static_cast<size_t>(unread);
    if (peek >= 0) ::close(peek);
  }

  PrinterReport Report() const override {
    PrinterReport report;
    report.words = errors_.Lines("quillet: printer command: ");
    auto say = [&report](const std::string& line) {
      report.words += "quillet: printer command " + line + "\n";
      report.failed = true;
    };
    if (!startError_.empty()) say("could not be started: " + startError_);
    if (ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) != 0)
      say("failed (exit status " + std::to_string(WEXITSTATUS(status_)) + ")");
    if (ended_ && WIFSIGNALED(status_))
      say("was ended by signal " + std::to_string(WTERMSIG(status_)));
    if (cutShort_)
      say("stopped reading before the end of the print");
    else if (unread_ > 0)
      say("ended with " + std::to_string(unread_) + " bytes of the print unread");
    return report;
  }

  IoCodes Write(std::string_view bytes) override {
    if (bytes.empty()) return IoCodes::Ok;
    if (!Started() || gone_) return IoCodes::FileNotOpen;
    waiting_.Add(bytes);
    return Offer();
  }

  PrinterStates State() override {
    // Not started yet: it is started with the first byte.
    if (pid_ == 0) return PrinterStates::Ready;
    if (fd_ < 0 || gone_) return PrinterStates::Off;
    if (!reaped_) {
      pid_t r = waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) reaped_ = ended_ = true;
      if (r < 0 && errno == ECHILD) reaped_ = true;
    }
    if (reaped_) return PrinterStates::Off;
    // A command that does not read what it was given is busy.
    if (Offer() != IoCodes::Ok) return PrinterStates::Off;
    return waiting_.Empty() ? PrinterStates::Ready : PrinterStates::Busy;
  }

  size_t Waiting() override {
    if (fd_ >= 0 && !gone_) (void)Offer();
    return waiting_.Size();
  }

  bool Interactive() const override { return true; }

 private:
  // Starts the command once; false when it cannot be (the printer is then
  // off-line for good).
  bool Started() {
    if (pid_ != 0) return pid_ > 0;
    pid_ = -1;
    int input[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
      startError_ = std::strerror(errno);
      return false;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
      startError_ = std::strerror(errno);
      ::close(input[0]);
      ::close(input[1]);
      return false;
    }
    // Only this end never waits: the command's own writes wait as usual.
    fcntl(errors[0], F_SETFL, fcntl(errors[0], F_GETFL) | O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, pipeOnly;
    sigemptyset(&none);
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipeOnly);
    // A process group of its own: Ctrl-C while the program waits for the
    // command at exit ends the wait, not the command.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char sh[] = "/bin/sh", dashC[] = "-c";
    std::string text = command_;
    char* argv[] = {sh, dashC, text.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    ::close(input[0]);
    ::close(errors[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) {
      startError_ = std::strerror(spawned);
      ::close(input[1]);
      ::close(errors[0]);
      return false;
    }
    pid_ = pid;
    fd_ = input[1];
    errors_.Take(errors[0]);
    // A command that does not read must never hold the program in a write.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Waits for the command to end, reading its words meanwhile; after a
  // second the notice (when not empty) goes to standard error once. A
  // signal that ends the program ends the wait.
  void Wait(std::string_view notice) {
    const auto noticeAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
      const pid_t r = waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) {
        ended_ = true;
        return;
      }
      if (r < 0 && errno != EINTR) return;
      if (!notice.empty() && std::chrono::steady_clock::now() >= noticeAt) {
        [[maybe_unused]] auto n = ::write(STDERR_FILENO, notice.data(), notice.size());
        notice = {};
      }
      errors_.Await(10);
    }
  }

  // What the command takes now; a command that has ended makes every
  // write fail from here on. One that is behind may be waiting for room on
  // its standard error.
  IoCodes Offer() {
    const IoCodes code = waiting_.Offer(fd_);
    if (code != IoCodes::Ok) gone_ = true;
    if (!waiting_.Empty() || gone_) errors_.Read();
    return code;
  }

  std::string command_;
  pid_t pid_ = 0;  // 0 not started yet, -1 could not be started
  int fd_ = -1;
  Backlog waiting_;
  ErrorTail errors_;
  std::string startError_;
  int status_ = 0;
  bool gone_ = false;      // it stopped reading its input
  bool reaped_ = false;    // waited for, or given up
  bool ended_ = false;     // its status is known
  bool finished_ = false;  // the run is over
  bool cutShort_ = false;  // bytes of the print were given up before they reached it
  size_t unread_ = 0;      // bytes it was given and never read
};

// A capture file: appended to, never truncated, created with the first byte.
// The channel's large blocks are written on a thread of their own, beside
// the print (BlockWriter); every other write, and every flush, waits for the
// block in flight first, so that a key wait, a pause, the end of a file and
// the exit find every byte in the file. A write that fails (a full disk, a
// quota, the file removed) makes the printer off-line, seen at the next
// hand-on or flush after it: the bytes not written wait here, the next state
// query says off-line, and each query after it tries them again, so the
// operator can make room and go on without a gap ("Printer not on!" and
// Enter). Bytes still waiting when the run ends were given up with the
// print: they are never written, and the print counts as failed.
//
// The file is locked (flock) for the whole run from its first byte, or from
// the start when it is there already: two runs never mix their prints in
// one file. A run that finds it locked at its first byte waits off-line.
class FileTarget : public PrinterTarget {
 public:
  explicit FileTarget(std::string path) : path_(std::move(path)), writer_(kFileBlock + kBlock) {}

  // At start-up: the file, when it is there, is taken for this run; false
  // when another run holds it.
  bool TakeAtStart() {
    struct stat st;
    if (stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;  // the first byte finds out why
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return errno != EWOULDBLOCK;
    }
    fd_ = fd;
    return true;
  }
  ~FileTarget() override {
    SettleBlock();
    if (fd_ >= 0) ::close(fd_);
  }

  IoCodes Write(std::string_view bytes) override {
    SettleBlock();
    if (bytes.empty() && !failed_) return IoCodes::Ok;
    if (failed_) {
      Keep(bytes);
      return code_;
    }
    return Hand(bytes);
  }

  IoCodes TakeBlock(ByteBuffer& block) override {
    SettleBlock();
    if (!failed_ && Opened()) {
      writer_.Start(fd_, block);
      return IoCodes::Ok;
    }
    Keep(block);
    block.clear();
    return code_;
  }

  IoCodes Settle() override {
    const bool wasFailed = failed_;
    SettleBlock();
    return failed_ && !wasFailed ? code_ : IoCodes::Ok;
  }

  PrinterStates State() override {
    if (!failed_) return PrinterStates::Ready;
    if (!reported_) {
      reported_ = true;
      return PrinterStates::Off;
    }
    if (lost_) return PrinterStates::Off;
    std::string waiting;
    waiting.swap(pending_);
    failed_ = false;
    if (Hand(waiting) == IoCodes::Ok) return PrinterStates::Ready;
    reported_ = true;  // this query says so: the next one tries again
    return PrinterStates::Off;
  }

  bool Interactive() const override { return false; }

  // A print whose capture failed goes on once the bytes it kept are written,
  // unless more failed than it could keep.
  bool Resumable() const override { return !lost_; }

  void Finish(std::string_view /*notice*/) override { SettleBlock(); }

  PrinterReport Report() const override {
    if (!failed_ && !lost_) return {};
    const char* why = code_ == IoCodes::DiskFull       ? "the disk is full"
                      : code_ == IoCodes::FileNotFound ? "the file was removed"
                      : locked_                        ? "another run is writing it"
                      : code_ == IoCodes::AccessDenied ? "the file cannot be written"
                                                       : "a write failed";
    return {"quillet: the print into the capture file " + path_ + " was given up before its end (" +
                why + ")\n",
            true};
  }

  bool Captures(uint64_t device, uint64_t inode) const override {
    struct stat st;
    const bool known = fd_ >= 0 ? fstat(fd_, &st) == 0 : stat(path_.c_str(), &st) == 0;
    return known && static_cast<uint64_t>(st.st_dev) == device &&
           static_cast<uint64_t>(st.st_ino) == inode;
  }

 private:
  // The file open for appending and locked, opened with the first byte;
  // false (and failed) when it cannot be.
  bool Opened() {
    if (fd_ >= 0) return true;
    // O_NONBLOCK: a FIFO put at the name (LPT1.PRN) must not hold the
    // program at the open; with nobody reading it fails at once.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) {
      (void)Fail(IoCodeFromErrno(errno, HostOp::Write), {});
      return false;
    }
    struct stat st;
    locked_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && flock(fd_, LOCK_EX | LOCK_NB) != 0;
    if (locked_) {
      ::close(fd_);
      fd_ = -1;
      (void)Fail(IoCodes::AccessDenied, {});
      return false;
    }
    return true;
  }

  // Appends the bytes to the file; on a failure keeps what was not written.
  IoCodes Hand(std::string_view bytes) {
    if (!Opened()) {
      Keep(bytes);
      return code_;
    }
    const WriteOutcome outcome = WriteAll(fd_, bytes);
    if (outcome.code != IoCodes::Ok) return Fail(outcome.code, bytes.substr(outcome.written));
    if (Removed()) return Fail(IoCodes::FileNotFound, bytes);
    return IoCodes::Ok;
  }

  // Waits for the block in flight; a failure of it is the target's now,
  // with the block's unwritten rest kept first.
  void SettleBlock() {
    if (!writer_.InFlight()) return;
    const BlockWriter::Outcome outcome = writer_.Wait();
    const std::string_view block = writer_.Block();
    if (outcome.code != IoCodes::Ok)
      (void)Fail(outcome.code, block.substr(outcome.written));
    else if (Removed())
      (void)Fail(IoCodes::FileNotFound, block);
  }

  // Bytes written to a file that was removed meanwhile reach nobody: they
  // wait for a new file at the name.
  bool Removed() const {
    struct stat st;
    return fstat(fd_, &st) == 0 && st.st_nlink == 0;
  }

  // A file still at its name stays open, and locked, for the bytes to go on
  // once there is room; any other is opened again.
  IoCodes Fail(IoCodes code, std::string_view notWritten) {
    if (code == IoCodes::Ok) code = IoCodes::OtherFault;
    struct stat st;
    const bool keep = fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 0;
    if (fd_ >= 0 && !keep) {
      ::close(fd_);
      fd_ = -1;
    }
    failed_ = true;
    reported_ = false;
    code_ = code;
    Keep(notWritten);
    return code;
  }

  // Memory stays bounded: past this much the print is lost for good and the
  // printer stays off-line. A failed block is seen a block late, so the room
  // holds two blocks and more.
  void Keep(std::string_view bytes) {
    if (pending_.size() + bytes.size() > kKeptAtMost) {
      lost_ = true;
      pending_.clear();
      pending_.shrink_to_fit();
    }
    if (!lost_) pending_.append(bytes);
  }

  static constexpr size_t kKeptAtMost = 4 * kFileBlock;
  std::string path_;
  int fd_ = -1;
  BlockWriter writer_;
  std::string pending_;         // not written since the failure
  IoCodes code_ = IoCodes::Ok;  // the failure's code
  bool failed_ = false;
  bool reported_ = false;  // a state query has said off-line since the failure
  bool lost_ = false;      // more failed than could be kept
  bool locked_ = false;    // another run holds the file
};

// A printer on the network: its address checked, a queue looked up, and
// the printer asked once, so that one that takes no raw document is refused
// here.
bool OpenNetworkPrinter(const std::string& value, std::unique_ptr<PrinterTarget>& out,
                        std::string& error) {
  NetworkPrinter printer;
  if (!ParseNetworkPrinter(value, printer, error)) return false;
  std::unique_ptr<IppLink> link;
  if (!MakeCupsLink(printer, link, error)) return false;
  IppAnswer first = link->Ask();
  if (first.reached && !first.wantsPassword && !first.takesRaw) {
    error = "QUILLET_PRINTER: the printer at " + QuotedSetting(value) +
            " takes no raw document (neither application/vnd.epson.escp nor "
            "application/octet-stream)";
    return false;
  }
  auto target = std::make_unique<IppPrinterTarget>(std::move(link), LoginName(), std::move(first));
  if (!target->Started()) {
    error = "QUILLET_PRINTER: the system gives no thread to speak to the printer at " +
            QuotedSetting(value);
    return false;
  }
  out = std::move(target);
  return true;
}

// A name ending in ".pdf", in any case.
bool NamesPdf(const std::string& value) {
  if (value.size() < 4) return false;
  std::string end = value.substr(value.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Why a capture file at path could never be written ("" when it can): the
// path is a directory, its directory is missing or not writable, a name in
// it is longer than its file system allows, or the file is there and not
// writable.
std::string CaptureProblem(const std::string& path) {
  static constexpr char kTooLong[] = "has a name too long for its file system";
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (access(path.c_str(), W_OK) != 0) return "cannot be written";
    return "";
  }
  if (errno == ENAMETOOLONG) return kTooLong;
  const size_t slash = path.find_last_of('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (stat(dir.c_str(), &st) != 0)
    return errno == ENAMETOOLONG ? kTooLong : "is in a directory that does not exist";
  if (!S_ISDIR(st.st_mode)) return "is in a directory that does not exist";
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "is in a directory that cannot be written";
  // A file system may allow shorter names than the host's own limit.
  const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  const size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  if (nameMax > 0 && nameLength > static_cast<size_t>(nameMax)) return kTooLong;
  return "";
}

// A capture file that can work, or false with the message.
bool CaptureTarget(const std::string& path, const std::string& what,
                   std::unique_ptr<PrinterTarget>& out, std::string& error) {
  const std::string problem = CaptureProblem(path);
  if (!problem.empty()) {
    error = what + " " + problem + " (the printer's capture file must be writable)";
    return false;
  }
  auto file = std::make_unique<FileTarget>(path);
  if (!file->TakeAtStart()) {
    error = what + " is being written by another run of the program (the capture file is locked)";
    return false;
  }
  out = std::move(file);
  return true;
}

}  // namespace

uint8_t BiosStatusFromPort(int lpStatus) {
  return BiosStatus(FromStatusRegister(lpStatus));
}

PrinterStates DecodePrinterStatus(uint8_t status) {
  if ((status & 0xB8) == 0x90) return PrinterStates::Ready;
  if (status & 0x20) return PrinterStates::OutOfPaper;
  if (!(status & 0x10)) return PrinterStates::Off;
  if (!(status & 0x80)) return PrinterStates::Busy;
  return PrinterStates::IoError;
}

bool ParsePrinterSetting(const char* setting, PrinterSetting& out, std::string& error) {
  if (setting == nullptr) {
    out = {PrinterSetting::Kind::Default, ""};
    return true;
  }
  std::string value = setting;
  if (IsNetworkPrinterSetting(value)) {
    NetworkPrinter network;
    if (!ParseNetworkPrinter(value, network, error)) return false;
    out = {PrinterSetting::Kind::Network, value};
    return true;
  }
  if (value.empty()) {
    error = "QUILLET_PRINTER: empty value (want a device, |command or a file name)";
    return false;
  }
  if (value[0] == '|') {
    std::string command = value.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      error =
          "QUILLET_PRINTER: bad value " + QuotedSetting(value) + " (want a command after the |)";
      return false;
    }
    out = {PrinterSetting::Kind::Command, command};
    return true;
  }
  out = {PrinterSetting::Kind::Path, value};
  return true;
}

bool OpenPrinterTarget(const char* setting, std::unique_ptr<PrinterTarget>& out, std::string& error,
                       VirtualPrinterOpener openVirtual) {
  PrinterSetting parsed;
  if (!ParsePrinterSetting(setting, parsed, error)) return false;
  if (parsed.kind == PrinterSetting::Kind::Default) {
    for (const char* device : {"/dev/usb/lp0", "/dev/lp0"}) {
      if (Exists(device)) {
        out = std::make_unique<DeviceTarget>(device);
        return true;
      }
    }
    char cwd[4096];
    std::string dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    return CaptureTarget(dir + (dir == "/" ? "" : "/") + "LPT1.PRN",
                         "QUILLET_PRINTER is not set, and LPT1.PRN in the working directory", out,
                         error);
  }
  if (parsed.kind == PrinterSetting::Kind::Command) {
    out = std::make_unique<CommandTarget>(parsed.value);
    return true;
  }
  if (parsed.kind == PrinterSetting::Kind::Network)
    return OpenNetworkPrinter(parsed.value, out, error);
  const std::string& value = parsed.value;
  struct stat st;
  bool device = stat(value.c_str(), &st) == 0 ? S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)
                                              : value.rfind("/dev/", 0) == 0;
  if (!device && NamesPdf(value)) {
    if (openVirtual == nullptr) {
      error = "QUILLET_PRINTER: " + QuotedSetting(value) +
              " names a PDF, and this program has no virtual printer";
      return false;
    }
    return openVirtual(value, out, error);
  }
  // A device that is not there yet (a printer not plugged in) is still a
  // device, off-line, and never a file made in /dev. A FIFO is written as a
  // device is: its reader is the printer.
  if (device) {
    out = std::make_unique<DeviceTarget>(value);
    return true;
  }
  return CaptureTarget(value, "QUILLET_PRINTER: " + QuotedSetting(value), out, error);
}

PrinterChannel::PrinterChannel(std::unique_ptr<PrinterTarget> target)
    : target_(std::move(target)),
      interactive_(target_ && target_->Interactive()),
      wantsClock_(target_ && target_->WantsClock()) {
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
