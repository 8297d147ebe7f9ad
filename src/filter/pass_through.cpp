// Ready printer data copied as it is.
#include "filter/pass_through.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "engine/printer_codes.h"

namespace quillet::filter {

TextPrintEnd PassThrough(const std::string& path, int copies, PrinterFamily family,
                         SheetOutput& out, const PrintWatch& watch) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return TextPrintEnd::CannotOpen;
  struct stat st {};
  const int64_t size = ::fstat(in, &st) == 0 && st.st_size > 0 ? st.st_size : 1;
  std::vector<char> block(1 << 16);
  TextPrintEnd end = TextPrintEnd::Printed;
  for (int copy = 0; copy < copies && end == TextPrintEnd::Printed; ++copy) {
    if (::lseek(in, 0, SEEK_SET) != 0) end = TextPrintEnd::CannotOpen;
    int64_t sent = 0;
    while (end == TextPrintEnd::Printed) {
      watch.progress(static_cast<int>((copy * 100 + sent * 100 / size) / copies));
      if (watch.cancelled()) {
        std::string ending = "\r\n\f";
        ending += FamilyReset(family);
        end = out.Write(ending) ? TextPrintEnd::Cancelled : TextPrintEnd::OutputFailed;
        break;
      }
      const ssize_t n = ::read(in, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) end = TextPrintEnd::CannotOpen;
      if (n <= 0) break;
      if (!out.Write(std::string_view(block.data(), static_cast<size_t>(n))))
        end = TextPrintEnd::OutputFailed;
      sent += n;
    }
  }
  ::close(in);
  if (end == TextPrintEnd::Printed) watch.progress(100);
  return end;
}

}  // namespace quillet::filter
