// The filter's status lines on standard error.
#include "filter/status_lines.h"

#include <string>

namespace quillet::filter {

void StatusLines::Line(std::string_view tag, std::string_view text) {
  std::string line(tag);
  // A line is one message: a line break in the text would start another.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

void StatusLines::Sheet() {
  // Each copy is printed by the filter, so every sheet is one copy of its page.
  std::fprintf(out_, "PAGE: %lld 1\n", static_cast<long long>(++sheets_));
  std::fflush(out_);
}

void StatusLines::Progress(int percent) {
  if (percent == percent_) return;
  percent_ = percent;
  std::fprintf(out_, "ATTR: job-media-progress=%d\n", percent);
  std::fflush(out_);
}

}  // namespace quillet::filter
