// The printer or output file a batch print goes to.
#include "batch/destination.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/host_files.h"
#include "platform/os/standard_streams.h"
#include "platform/printers/printer_port.h"
#include "platform/printers/stream_target.h"

namespace quillet::batch {

namespace {

// The setting's own name for the value ("QUILLET_PRINTER: ...") left out:
// the caller says where the value came from.
std::string WithoutSettingName(const std::string& error) {
  const std::string prefix = "QUILLET_PRINTER: ";
  // rfind with position 0 matches the prefix only at the very start, so "QUILLET_PRINTER: bad
  // value" becomes "bad value" and any other text comes back unchanged.
  return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

Problem OpenPrinter(const Destination& where, VirtualPrinterOpener openVirtual,
                    PageRendererMaker renderPages, OpenedPrinter& out) {
  // A null setting stands for the program's usual default, and both the parse and the opening
  // below get it as it is.
  const char* setting = where.given ? where.value.c_str() : nullptr;
  out.name = where.given ? where.value : "the printer";
  PrinterSetting parsed;
  std::string error;
  if (!ParsePrinterSetting(setting, parsed, error))
    return {Cause::PrinterUnavailable, WithoutSettingName(error)};
  int err = 0;
  // Only a path under /dev/ must exist already; any other missing path goes on to
  // OpenPrinterTarget.
  if (parsed.kind == PrinterSetting::Kind::Path && parsed.value.rfind("/dev/", 0) == 0 &&
      KindOfHostFile(parsed.value, err) == HostFileKind::Missing)
    return {Cause::PrinterUnavailable, "no such device"};
  if (parsed.kind == PrinterSetting::Kind::Network && NetworkPrinterHostUnknown(parsed.value))
    return {Cause::PrinterUnavailable, "no such host"};
  std::unique_ptr<PrinterTarget> target;
  if (!OpenPrinterTarget(setting, target, error, openVirtual, RealTime(), renderPages))
    return {Cause::PrinterUnavailable, WithoutSettingName(error)};
  out.channel = std::make_unique<PrinterChannel>(std::move(target));
  return {};
}

Problem OpenOutput(const Destination& where, VirtualPrinterOpener openVirtual, const StopFlag& stop,
                   OpenedPrinter& out) {
  // Set ahead of the branches, so that standard output and a named file alike end the print at a
  // failed write.
  out.finalWrites = true;
  if (where.value == "-") {
    out.name = "standard output";
    out.channel = std::make_unique<PrinterChannel>(MakeStreamTarget(kStandardOutput, stop));
    return {};
  }
  out.name = where.value;
  if (where.value.empty()) return {Cause::CannotCreate, "an empty name is no file"};
  // A path, whatever it looks like: never a command or a network printer.
  std::error_code failed;
  // Made absolute, the name starts with a slash: "a" given in /tmp is opened as "/tmp/a".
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
  // Lower case makes "Report.PDF" count as a PDF too. The cast to unsigned char is needed because
  // tolower is undefined for negative values, which bytes of a UTF-8 name can be.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int err = 0;
  // The path is only noted here; the old contents stay until the caller runs EmptyOutput. A device
  // or a pipe is not regular and is never noted.
  if (ending != ".pdf" && KindOfHostFile(path, err) == HostFileKind::Regular)
    out.emptyBefore = path;
  return {};
}

}  // namespace

std::unique_ptr<PrinterTarget> MakeStreamTarget(int fd, const StopFlag& stop) {
  return MakeDescriptorTarget(fd, "standard output", stop);
}

Problem OpenDestination(const Destination& where, VirtualPrinterOpener openVirtual,
                        const StopFlag& stop, OpenedPrinter& out, PageRendererMaker renderPages) {
  // Starts from a blank result, so that a reused one keeps no channel, finalWrites or emptyBefore
  // from an earlier opening. After a failure the channel is null, though the name may be set for
  // the message.
  out = OpenedPrinter{};
  return where.kind == Destination::Kind::Output
             ? OpenOutput(where, openVirtual, stop, out)
             : OpenPrinter(where, openVirtual, renderPages, out);
}

Problem EmptyOutput(const OpenedPrinter& printer) {
  // Nothing was noted for a printer, standard output, a PDF or a path that is not a regular file,
  // and that counts as success.
  if (printer.emptyBefore.empty()) return {};
  if (const int err = EmptyHostFile(printer.emptyBefore))
    return {Cause::CannotCreate, std::strerror(err)};
  return {};
}

}  // namespace quillet::batch
