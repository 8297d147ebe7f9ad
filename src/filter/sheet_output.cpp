// The filter's printer data written to its output, sheet by sheet.
#include "filter/sheet_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quillet::filter {

bool SheetOutput::Write(std::string_view bytes) {
  if (failed_) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    // The sheets of this piece went out with it.
    const int64_t sheets = std::count(p, p + n, '\f');
    for (int64_t i = 0; i < sheets; ++i) sheet_();
    p += n;
    left -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace quillet::filter
