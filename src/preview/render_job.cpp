// The interpreter, the writer and the output file put together.
#include "preview/render_job.h"

#include <utility>

namespace quillet::preview {

namespace {

// The hex escape for 1A ends at the I, which is no hex digit, so this is three bytes: 1B, 1A and
// the letter I.
constexpr std::string_view kToshibaReset = "\x1B\x1AI";
// A stream whose first command has not come in this many bytes is Epson's.
constexpr size_t kHeadLimit = 4096;

}  // namespace

bool RenderJob::Open(const RenderOptions& options, std::string& error) {
  options_ = options;
  if (!output_.Open(options.pdfPath, error)) return false;
  WriterOptions w;
  w.paper = options.paper;
  w.pdfFd = output_.fd();
  w.pngDirectory = options.pngDirectory;
  w.pngDotsPerInch = options.pngDotsPerInch;
  w.smooth = options.smooth;
  w.offsetX = options.offsetX;
  w.offsetY = options.offsetY;
  writer_ = PageWriter::Open(w, error);
  if (!writer_) {
    output_.Abandon();
    return false;
  }
  return true;
}

void RenderJob::Feed(std::string_view bytes) {
  // After Finish or Abandon the writer is gone, and the interpreter was built on it, so late bytes
  // are dropped.
  if (!writer_) return;
  if (!interpreter_ && options_.familyFromStream) {
    // The first bytes wait until the first command shows the family.
    head_.append(bytes);
    const size_t escape = head_.find(kToshibaReset[0]);
    // With an escape found, three bytes from it on are needed to compare. The text AB followed by
    // 1B 1A has its escape at 2, and 4 - 2 = 2, so it waits for one more.
    if (escape == std::string::npos ? head_.size() < kHeadLimit
                                    : head_.size() - escape < kToshibaReset.size())
      return;
    StartFamily();
    bytes = head_;
  }
  if (!interpreter_)
    interpreter_.emplace(*writer_, InterpreterOptions{options_.family, options_.blankSheetCap});
  interpreter_->Feed(bytes);
  // Cleared only now, since bytes may be a view into head_.
  head_.clear();
}

// Only the first escape counts; a reset cut short by the stream's end compares unequal and gives
// Epson. Clearing familyFromStream keeps Feed from waiting again.
void RenderJob::StartFamily() {
  const size_t escape = head_.find(kToshibaReset[0]);
  options_.family =
      escape != std::string::npos && head_.compare(escape, kToshibaReset.size(), kToshibaReset) == 0
          ? PrinterFamily::Toshiba
          : PrinterFamily::Epson;
  options_.familyFromStream = false;
}

const Summary& RenderJob::summary() const {
  static const Summary kNothing;
  return interpreter_ ? interpreter_->summary() : kNothing;
}

bool RenderJob::Finish(std::string& error) {
  if (!writer_) {
    error = "nothing was rendered";
    return false;
  }
  if (!interpreter_) {
    if (options_.familyFromStream) StartFamily();
    // Even with no bytes held, Feed runs to create the interpreter that the next lines use.
    Feed(std::exchange(head_, {}));
  }
  interpreter_->Finish();
  if (interpreter_->summary().sheets == 0) {
    Abandon();
    return true;
  }
  const bool whole = writer_->Close(error);
  writer_.reset();
  if (!whole) {
    output_.Abandon();
    return false;
  }
  wrote_ = output_.Commit(error);
  return wrote_;
}

void RenderJob::Abandon() {
  writer_.reset();
  output_.Abandon();
}

}  // namespace quillet::preview
