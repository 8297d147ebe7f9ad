// The capture target: the printer's bytes go into a file, in large blocks
// written beside the print.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/os/host_io.h"
#include "platform/printers/block_writer.h"
#include "platform/printers/printer_port.h"
#include "platform/printers/printer_targets.h"
#include "platform/printers/target_io.h"

namespace quillet {

namespace {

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

}  // namespace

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

}  // namespace quillet
