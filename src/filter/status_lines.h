// What the filter tells the print system on standard error: one line a
// message, each read as it comes (INFO: and ERROR: for the queue's state,
// PAGE: for the page log, ATTR: for the job's attributes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quillet::filter {

class StatusLines {
 public:
  explicit StatusLines(std::FILE* out) : out_(out) {}
  void Info(std::string_view text) { Line("INFO: ", text); }
  void Error(std::string_view text) { Line("ERROR: ", text); }
  // One sheet sent, its number counted from 1 over the job.
  void Sheet();
  // The share of the job sent, 0 to 100; a line only when it moves.
  void Progress(int percent);
  int64_t Sheets() const { return sheets_; }

 private:
  void Line(std::string_view tag, std::string_view text);
  std::FILE* out_;
  int64_t sheets_ = 0;
  int percent_ = -1;
};

}  // namespace quillet::filter
