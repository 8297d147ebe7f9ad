// Ready printer data copied as it is.
#include "filter/pass_through.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/printer_codes.h"
#include "platform/files/host_files.h"
#include "platform/os/host_io.h"

namespace quillet::filter {

bool StartsWithEscape(const std::string& path) {
  int err = 0;
  const int in = OpenHostFileForReading(path, err);
  if (in < 0) return false;
  // A file of one byte leaves start[1] at 0. The lone ESC is still accepted below, while NUL and
  // ESC need both bytes read.
  char start[2] = {};
  const ssize_t n = ReadAt(in, start, sizeof start, 0);
  CloseHostFile(in);
  return (n >= 1 && start[0] == '\x1b') || (n == 2 && start[0] == '\0' && start[1] == '\x1b');
}

batch::Problem PassThrough(const std::string& path, int copies, PrinterFamily family,
                           SheetOutput& out, const PrintWatch& watch) {
  using batch::Cause;
  int err = 0;
  const int in = OpenHostFileForReading(path, err);
  if (in < 0) return {Cause::CannotOpen, std::strerror(err)};
  const int64_t known = SizeOfOpenHostFile(in);
  // An empty file or an unknown size counts as 1, since the progress sum divides by it.
  const int64_t size = known > 0 ? known : 1;
  std::vector<char> block(1 << 16);
  batch::Problem problem;
  // A problem in one copy also ends the outer loop, so no further copy starts.
  for (int copy = 0; copy < copies && !problem; ++copy) {
    // Each copy reads from the start of the file.
    int64_t sent = 0;
    while (!problem) {
      // The finished copies and the part of this one, over all copies: with 2 copies, halfway
      // through the second, (100 + 50) / 2 = 75.
      watch.progress(static_cast<int>((copy * 100 + sent * 100 / size) / copies));
      // Looked at before each block, so a cancel waits for at most one block of 65536 bytes to be
      // read and written.
      if (watch.cancelled()) {
        std::string ending = "\r\n\f";
        ending += FamilyReset(family);
        // The job is reported as interrupted only if the closing bytes went out; otherwise the
        // failed write is the answer.
        problem = out.Write(ending) ? batch::Problem{Cause::Interrupted, "interrupted"}
                                    : batch::Problem{Cause::WriteFailed, "a write failed"};
        break;
      }
      const ssize_t n = ReadAt(in, block.data(), block.size(), static_cast<off_t>(sent));
      // A failed read leaves the copy through the break below with the problem set; a read of 0
      // bytes is the end of this copy, and the next one may start.
      if (n < 0) problem = {Cause::CannotOpen, "cannot be read whole"};
      if (n <= 0) break;
      if (!out.Write(std::string_view(block.data(), static_cast<size_t>(n))))
        problem = {Cause::WriteFailed, "a write failed"};
      // The count sent is also the next read's offset, so a short read loses nothing.
      sent += n;
    }
  }
  CloseHostFile(in);
  if (!problem) watch.progress(100);
  return problem;
}

}  // namespace quillet::filter
