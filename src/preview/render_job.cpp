// The interpreter, the writer and the output file put together.
#include "preview/render_job.h"

namespace quillet::preview {

bool RenderJob::Open(const RenderOptions& options, std::string& error) {
  options_ = options;
  if (!output_.Open(options.pdfPath, error)) return false;
  WriterOptions w;
  w.paper = options.paper;
  w.pdfFd = output_.fd();
  w.pngDirectory = options.pngDirectory;
  writer_ = PageWriter::Open(w, error);
  if (!writer_) {
    output_.Abandon();
    return false;
  }
  return true;
}

void RenderJob::Feed(std::string_view bytes) {
  if (!writer_) return;
  if (!interpreter_)
    interpreter_.emplace(*writer_, InterpreterOptions{options_.family, options_.blankSheetCap});
  interpreter_->Feed(bytes);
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
  if (!interpreter_) Feed({});
  interpreter_->Finish();
  const bool whole = writer_->Close(error);
  writer_.reset();
  if (!whole) {
    output_.Abandon();
    return false;
  }
  return output_.Commit(error);
}

void RenderJob::Abandon() {
  writer_.reset();
  output_.Abandon();
}

}  // namespace quillet::preview
