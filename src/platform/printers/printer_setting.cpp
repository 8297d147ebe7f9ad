// QUILLET_PRINTER read: what it names, and the target built for it (a
// device, a command, a capture file, a network printer or the virtual
// printer the program gives), and the lookup of a network printer's host.

#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/setting_text.h"
#include "platform/printers/ipp_printer.h"
#include "platform/printers/printer_port.h"
#include "platform/printers/printer_targets.h"

namespace quillet {

namespace {

// A printer on the network: its address checked, a queue looked up, and
// the printer asked once, so that one that takes no document this program
// sends (ESC/P, or the pages drawn as PDF, PWG raster or URF) is refused
// here.
bool OpenNetworkPrinter(const std::string& value, std::unique_ptr<PrinterTarget>& out,
                        std::string& error, PageRendererMaker renderPages) {
  NetworkPrinter printer;
  if (!ParseNetworkPrinter(value, printer, error)) return false;
  std::unique_ptr<IppLink> link;
  if (!MakeCupsLink(printer, link, error)) return false;
  IppAnswer first = link->Ask();
  if (first.reached && !first.wantsPassword && !first.takesDocument) {
    std::string takes;
    for (const std::string& format : first.listed) takes += (takes.empty() ? "" : ", ") + format;
    error = "QUILLET_PRINTER: the printer at " + QuotedSetting(value) +
            " takes none of application/vnd.epson.escp, application/pdf, image/pwg-raster and "
            "image/urf (it takes " +
            (takes.empty() ? std::string("no format it names") : takes) + ")";
    return false;
  }
  if (first.takesDocument && KindOfFormat(first.format) != DocumentKind::Raw &&
      renderPages == nullptr) {
    error = "QUILLET_PRINTER: the printer at " + QuotedSetting(value) + " takes " + first.format +
            ", and this program draws no pages";
    return false;
  }
  link = MakeDrawingLink(std::move(link), renderPages);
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

}  // namespace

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

bool NetworkPrinterHostUnknown(const std::string& setting) {
  const std::string host = HostOf(setting);
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (found != nullptr) freeaddrinfo(found);
  return rc == EAI_NONAME || rc == EAI_FAIL;
}

bool OpenPrinterTarget(const char* setting, std::unique_ptr<PrinterTarget>& out, std::string& error,
                       VirtualPrinterOpener openVirtual, Clock& clock,
                       PageRendererMaker renderPages) {
  PrinterSetting parsed;
  if (!ParsePrinterSetting(setting, parsed, error)) return false;
  if (parsed.kind == PrinterSetting::Kind::Default) {
    for (const char* device : {"/dev/usb/lp0", "/dev/lp0"}) {
      if (Exists(device)) {
        out = MakeDeviceTarget(device, clock);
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
    out = MakeCommandTarget(parsed.value, clock);
    return true;
  }
  if (parsed.kind == PrinterSetting::Kind::Network)
    return OpenNetworkPrinter(parsed.value, out, error, renderPages);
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
    out = MakeDeviceTarget(value, clock);
    return true;
  }
  return CaptureTarget(value, "QUILLET_PRINTER: " + QuotedSetting(value), out, error);
}

}  // namespace quillet
