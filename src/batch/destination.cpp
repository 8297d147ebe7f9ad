// The printer or output file a batch print goes to, and the stream target
// for standard output.
#include "batch/destination.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/host_io.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"

namespace quillet::batch {

namespace {

// Bytes go to the descriptor as they come, waiting for a slow reader; a
// signal's stop ends the wait. A failed write leaves it off line.
class StreamTarget final : public PrinterTarget {
 public:
  StreamTarget(int fd, const StopFlag& stop) : fd_(fd), stop_(stop) {}
  IoCodes Write(std::string_view bytes) override {
    if (failed_) return code_;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR && stop_ == 0) continue;
      if (n < 0 && errno == EAGAIN && stop_ == 0) {
        pollfd p{fd_, POLLOUT, 0};
        (void)poll(&p, 1, 100);
        continue;
      }
      failed_ = true;
      code_ = n < 0 ? IoCodeFromErrno(errno, HostOp::Write) : IoCodes::DiskFull;
      return code_;
    }
    return IoCodes::Ok;
  }
  PrinterStates State() override { return failed_ ? PrinterStates::Off : PrinterStates::Ready; }
  bool Interactive() const override { return false; }
  PrinterReport Report() const override {
    if (!failed_) return {};
    return {"a write to standard output failed\n", true};
  }

 private:
  int fd_;
  const StopFlag& stop_;
  bool failed_ = false;
  IoCodes code_ = IoCodes::Ok;
};

// The setting's own name for the value ("QUILLET_PRINTER: ...") left out:
// the caller says where the value came from.
std::string WithoutSettingName(const std::string& error) {
  const std::string prefix = "QUILLET_PRINTER: ";
  return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// The host of ipp://[user@]HOST[:PORT]/PATH, "" when there is none.
std::string HostOf(const std::string& uri) {
  const size_t start = uri.find("://");
  if (start == std::string::npos) return {};
  std::string rest = uri.substr(start + 3);
  rest = rest.substr(0, rest.find('/'));
  if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest[0] == '[') return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

// A host name that names no host is no printer; one that cannot be looked up
// just now (no network yet) is waited for like a printer off line.
bool NoSuchHost(const std::string& host) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (found != nullptr) freeaddrinfo(found);
  return rc == EAI_NONAME || rc == EAI_FAIL;
}

Problem OpenPrinter(const Destination& where, VirtualPrinterOpener openVirtual,
                    OpenedPrinter& out) {
  const char* setting = where.given ? where.value.c_str() : nullptr;
  out.name = where.given ? where.value : "the printer";
  PrinterSetting parsed;
  std::string error;
  if (!ParsePrinterSetting(setting, parsed, error))
    return {Cause::PrinterUnavailable, WithoutSettingName(error)};
  if (parsed.kind == PrinterSetting::Kind::Path && parsed.value.rfind("/dev/", 0) == 0) {
    struct stat st;
    if (::stat(parsed.value.c_str(), &st) != 0)
      return {Cause::PrinterUnavailable, "no such device"};
  }
  if (parsed.kind == PrinterSetting::Kind::Network) {
    const std::string host = HostOf(parsed.value);
    if (!host.empty() && NoSuchHost(host)) return {Cause::PrinterUnavailable, "no such host"};
  }
  std::unique_ptr<PrinterTarget> target;
  if (!OpenPrinterTarget(setting, target, error, openVirtual))
    return {Cause::PrinterUnavailable, WithoutSettingName(error)};
  out.channel = std::make_unique<PrinterChannel>(std::move(target));
  return {};
}

Problem OpenOutput(const Destination& where, VirtualPrinterOpener openVirtual, const StopFlag& stop,
                   OpenedPrinter& out) {
  out.finalWrites = true;
  if (where.value == "-") {
    out.name = "standard output";
    out.channel = std::make_unique<PrinterChannel>(MakeStreamTarget(STDOUT_FILENO, stop));
    return {};
  }
  out.name = where.value;
  if (where.value.empty()) return {Cause::CannotCreate, "an empty name is no file"};
  // A path, whatever it looks like: never a command or a network printer.
  std::error_code failed;
  const std::string path = std::filesystem::absolute(where.value, failed).string();
  if (failed) return {Cause::CannotCreate, failed.message()};
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  if (!OpenPrinterTarget(path.c_str(), target, error, openVirtual))
    return {Cause::CannotCreate, WithoutSettingName(error)};
  out.channel = std::make_unique<PrinterChannel>(std::move(target));
  // A capture file takes the new print alone; the virtual printer's PDF is
  // made anew by itself.
  std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct stat st;
  if (ending != ".pdf" && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    out.emptyBefore = path;
  return {};
}

}  // namespace

std::unique_ptr<PrinterTarget> MakeStreamTarget(int fd, const StopFlag& stop) {
  return std::make_unique<StreamTarget>(fd, stop);
}

Problem OpenDestination(const Destination& where, VirtualPrinterOpener openVirtual,
                        const StopFlag& stop, OpenedPrinter& out) {
  out = OpenedPrinter{};
  return where.kind == Destination::Kind::Output ? OpenOutput(where, openVirtual, stop, out)
                                                 : OpenPrinter(where, openVirtual, out);
}

Problem EmptyOutput(const OpenedPrinter& printer) {
  if (printer.emptyBefore.empty()) return {};
  if (::truncate(printer.emptyBefore.c_str(), 0) != 0)
    return {Cause::CannotCreate, std::strerror(errno)};
  return {};
}

}  // namespace quillet::batch
