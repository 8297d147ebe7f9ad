// The command target: the printer is a command's standard input (the value
// after "|" in QUILLET_PRINTER), run by the shell.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/linux_calls.h"
#include "platform/printers/printer_port.h"
#include "platform/printers/printer_targets.h"
#include "platform/printers/target_io.h"

extern char** environ;

namespace quillet {

namespace {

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
// taking the whole print, makes the print a failed one. Its pauses and its
// wait at the end are on the clock it is given.
class CommandTarget : public PrinterTarget {
 public:
  CommandTarget(std::string command, Clock& clock) : command_(std::move(command)), clock_(clock) {}

  ~CommandTarget() override { Finish(""); }

  void Finish(std::string_view notice) override {
    if (pid_ <= 0 || finished_) return;
    finished_ = true;
    // A command that has stopped reading its input is not waited for: the
    // bytes it left are given up and it is left to end by itself.
    const bool tookAll = fd_ < 0 || gone_ || waiting_.Drain(fd_, kLastBytesIdleMs, clock_);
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
    const int64_t noticeAt = clock_.NowMs() + kNoticeAfterMs;
    for (;;) {
      const pid_t r = waitpid(pid_, &status_, WNOHANG);
      if (r == pid_) {
        ended_ = true;
        return;
      }
      if (r < 0 && errno != EINTR) return;
      if (!notice.empty() && clock_.NowMs() >= noticeAt) {
        [[maybe_unused]] auto n = ::write(STDERR_FILENO, notice.data(), notice.size());
        notice = {};
      }
      errors_.Read();
      clock_.Sleep(kEndLookMs);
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

  static constexpr int64_t kNoticeAfterMs = 1000;
  static constexpr int kEndLookMs = 10;  // between two looks for the command's end

  std::string command_;
  Clock& clock_;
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

}  // namespace

// A target that starts command (by the shell) at its first byte.
std::unique_ptr<PrinterTarget> MakeCommandTarget(const std::string& command, Clock& clock) {
  return std::make_unique<CommandTarget>(command, clock);
}

}  // namespace quillet
