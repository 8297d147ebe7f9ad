// Ready printer data copied as it is.
#include "filter/pass_through.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/printer_codes.h"

namespace quillet::filter {

bool StartsWithEscape(const std::string& path) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char start[2] = {};
  const ssize_t n = ::read(in, start, sizeof start);
  ::close(in);
  return (n >= 1 && start[0] == '\x1b') || (n == 2 && start[0] == '\0' && start[1] == '\x1b');
}

batch::Problem PassThrough(const std::string& path, int copies, PrinterFamily family,
                           SheetOutput& out, const PrintWatch& watch) {
  using batch::Cause;
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {Cause::CannotOpen, std::strerror(errno)};
  struct stat st {};
  const int64_t size = ::fstat(in, &st) == 0 && st.st_size > 0 ? st.st_size : 1;
  std::vector<char> block(1 << 16);
  batch::Problem problem;
  for (int copy = 0; copy < copies && !problem; ++copy) {
    if (::lseek(in, 0, SEEK_SET) != 0) problem = {Cause::CannotOpen, std::strerror(errno)};
    int64_t sent = 0;
    while (!problem) {
      watch.progress(static_cast<int>((copy * 100 + sent * 100 / size) / copies));
      if (watch.cancelled()) {
        std::string ending = "\r\n\f";
        ending += FamilyReset(family);
        problem = out.Write(ending) ? batch::Problem{Cause::Interrupted, "interrupted"}
                                    : batch::Problem{Cause::WriteFailed, "a write failed"};
        break;
      }
      const ssize_t n = ::read(in, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) problem = {Cause::CannotOpen, "cannot be read whole"};
      if (n <= 0) break;
      if (!out.Write(std::string_view(block.data(), static_cast<size_t>(n))))
        problem = {Cause::WriteFailed, "a write failed"};
      sent += n;
    }
  }
  ::close(in);
  if (!problem) watch.progress(100);
  return problem;
}

}  // namespace quillet::filter
