// The filter's printer data written to its output, sheet by sheet.
#include "filter/sheet_output.h"

#include <algorithm>

#include "platform/os/host_io.h"

namespace quillet::filter {

bool SheetOutput::Write(std::string_view bytes) {
  if (failed_) return false;
  const WriteOutcome outcome = WriteAll(fd_, bytes);
  // The sheets of what went out, a failed write's part included.
  const std::string_view sent = bytes.substr(0, outcome.written);
  const int64_t sheets = std::count(sent.begin(), sent.end(), '\f');
  for (int64_t i = 0; i < sheets; ++i) sheet_();
  written_ += outcome.written;
  failed_ = outcome.code != IoCodes::Ok;
  return !failed_;
}

}  // namespace quillet::filter
