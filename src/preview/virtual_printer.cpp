// The virtual printer target over a rendering job.
#include "preview/virtual_printer.h"

#include "preview/render_job.h"

namespace quillet::preview {

namespace {

class VirtualPrinter : public PrinterTarget {
 public:
  ~VirtualPrinter() override { Finish(""); }

  bool Open(const std::string& path, std::string& error) {
    RenderOptions options;
    options.pdfPath = path;
    return job_.Open(options, error);
  }

  IoCodes Write(std::string_view bytes) override {
    if (finished_) return IoCodes::FileNotOpen;
    job_.Feed(bytes);
    return job_.failing() ? IoCodes::DiskFull : IoCodes::Ok;
  }

  PrinterStates State() override {
    return finished_ || job_.failing() ? PrinterStates::Off : PrinterStates::Ready;
  }

  bool Interactive() const override { return false; }

  // The PDF is put in place when it holds a sheet; a run that printed
  // nothing leaves an earlier file of that name alone. A PDF that could not
  // be written (a full disk) is lost, and so is one whose first bytes failed.
  void Finish(std::string_view /*notice*/) override {
    if (finished_) return;
    finished_ = true;
    if (job_.started() && job_.summary().sheets > 0) {
      std::string error;
      if (!job_.Finish(error)) report_ = {"quillet: " + error + "\n", true};
    } else {
      report_.failed = job_.failing();
      job_.Abandon();
    }
  }

  PrinterReport Report() const override { return report_; }

  void SetFamily(quillet::PrinterFamily family) override { job_.SetFamily(family); }

 private:
  RenderJob job_;
  bool finished_ = false;
  PrinterReport report_;
};

}  // namespace

bool OpenVirtualPrinter(const std::string& path, std::unique_ptr<PrinterTarget>& out,
                        std::string& error) {
  auto printer = std::make_unique<VirtualPrinter>();
  if (!printer->Open(path, error)) {
    error = "QUILLET_PRINTER: " + error;
    return false;
  }
  out = std::move(printer);
  return true;
}

}  // namespace quillet::preview
