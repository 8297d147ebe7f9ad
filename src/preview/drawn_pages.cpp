// The stream interpreter over a page writer whose output is the printer's
// document.
#include "preview/drawn_pages.h"

#include <optional>

#include "preview/interpreter.h"
#include "preview/page_writer.h"
#include "preview/paper.h"

namespace quillet::preview {

namespace {

// Joins an interpreter to the page writer it draws on. Open has to succeed before Feed or Finish,
// which use both members unchecked; MakePageRenderer hands out no object whose Open failed.
class DrawnPages : public PageRenderer {
 public:
  bool Open(const PageSetup& setup, DocumentSink sink, std::string& error) {
    WriterOptions w;
    // Both sides must be above zero: a width with a height of 0 takes the default paper whole, not
    // its height alone.
    w.paper = setup.width > 0 && setup.height > 0 ? Paper{"printer", setup.width, setup.height}
                                                  : DefaultPaper();
    w.offsetX = setup.offsetX;
    w.offsetY = setup.offsetY;
    // The sink is moved, so just one of the two branches may take it.
    if (setup.kind == DocumentKind::Pdf) {
      w.pdfSink = std::move(sink);
    } else {
      w.raster = setup.kind;
      w.rasterMedia = setup.media;
      w.rasterDotsPerInch = setup.dotsPerInch;
      w.rasterOneBit = setup.oneBit;
      w.rasterSink = std::move(sink);
    }
    writer_ = PageWriter::Open(w, error);
    if (!writer_) return false;
    interpreter_.emplace(*writer_, InterpreterOptions{setup.family});
    return true;
  }

  bool Feed(std::string_view bytes) override {
    interpreter_->Feed(bytes);
    // The bytes have gone through the interpreter by now; false tells of the writer's state after
    // them.
    return !writer_->failing();
  }

  bool Finish() override {
    // The interpreter ends first, while the writer is still open to take what it may draw.
    interpreter_->Finish();
    std::string error;
    return writer_->Close(error);
  }

 private:
  // Declared before the interpreter built on it, so it is destroyed after it.
  std::unique_ptr<PageWriter> writer_;
  std::optional<StreamInterpreter> interpreter_;
};

}  // namespace

std::unique_ptr<PageRenderer> MakePageRenderer(const PageSetup& setup, DocumentSink sink,
                                               std::string& error) {
  auto pages = std::make_unique<DrawnPages>();
  if (!pages->Open(setup, std::move(sink), error)) return nullptr;
  return pages;
}

}  // namespace quillet::preview
