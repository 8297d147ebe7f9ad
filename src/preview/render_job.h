// One rendering of a printer stream: bytes in, as they come, and at the end
// a PDF put in place (and, when asked, a PNG a sheet). What the quillet-
// preview command and the virtual printer target share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "preview/interpreter.h"
#include "preview/output_file.h"
#include "preview/page_writer.h"
#include "preview/paper.h"

namespace quillet::preview {

struct RenderOptions {
  PrinterFamily family = PrinterFamily::Epson;
  // The family from the stream: Toshiba when its first command is the
  // Toshiba reset (ESC SUB I), else Epson.
  bool familyFromStream = false;
  Paper paper = DefaultPaper();
  std::string pdfPath;
  std::string pngDirectory;  // "" for no pictures
  double pngDotsPerInch = 150;
  bool smooth = false;
  double offsetX = 0, offsetY = 0;  // inches
  int64_t blankSheetCap = 10000;
};

class RenderJob {
 public:
  // Finds the font and creates the PDF under its temporary name. False,
  // with the reason, when either fails.
  bool Open(const RenderOptions& options, std::string& error);
  // The family may change until the first byte arrives.
  void SetFamily(PrinterFamily family) { options_.family = family; }
  void Feed(std::string_view bytes);
  // Ends the stream and puts the PDF in place, when the stream fed a sheet
  // (a PDF cannot be without a page): else nothing is put in place and
  // wrote() says so. False, with the reason, when it cannot be completed;
  // the earlier file of that name stays whenever nothing is put in place.
  bool Finish(std::string& error);
  bool wrote() const { return wrote_; }
  // Ends without putting anything in place.
  void Abandon();

  bool started() const { return interpreter_.has_value(); }
  PrinterFamily family() const { return options_.family; }
  // A write of the PDF has failed: it can no longer be completed.
  bool failing() const { return writer_ && writer_->failing(); }
  const Summary& summary() const;
  int64_t offSheet() const { return writer_ ? writer_->offSheet() : 0; }
  const std::string& temporaryPath() const { return output_.temporaryPath(); }

 private:
  RenderOptions options_;
  OutputFile output_;
  std::unique_ptr<PageWriter> writer_;
  std::optional<StreamInterpreter> interpreter_;
  void StartFamily();  // decides the family from head_
  std::string head_;
  bool wrote_ = false;  // the stream's first bytes, while its family is not yet known
};

}  // namespace quillet::preview
