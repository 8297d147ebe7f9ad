// The link that draws a job's pages on the way to the printer: a job of a
// drawn format gets a renderer of its own when it starts, the program's
// stream is fed to it as the target hands it on, and what it draws goes to
// the link below as it comes (a sheet's worth at a time).
#include <memory>
#include <string>

#include "platform/printers/ipp_printer.h"

namespace quillet {

namespace {

class DrawingLink : public IppLink {
 public:
  DrawingLink(std::unique_ptr<IppLink> below, PageRendererMaker maker)
      : below_(std::move(below)), maker_(maker) {}

  IppAnswer Ask() override { return below_->Ask(); }

  IppJobReport AskJob(const IppJobTicket& ticket) override {
    IppJobReport report = below_->AskJob(ticket);
    // The printer counts the document's bytes, which are not the stream's.
    if (KindOfFormat(ticket.format) != DocumentKind::Raw) report.kOctets = -1;
    return report;
  }

  JobAnswer StartJob(const IppJobTicket& ticket) override {
    renderer_.reset();
    const DocumentKind kind = KindOfFormat(ticket.format);
    if (kind == DocumentKind::Raw) return below_->StartJob(ticket);
    PageSetup setup = ticket.pages;
    setup.kind = kind;
    std::string error;
    // The renderer is made first: one that cannot be had opens no job.
    std::unique_ptr<PageRenderer> renderer =
        maker_ ? maker_(
                     setup, [this](std::string_view bytes) { return below_->Send(bytes); }, error)
               : nullptr;
    if (!renderer) {
      JobAnswer refused{JobAnswer::Kind::Refused, 0,
                        "the pages for the printer cannot be drawn (" +
                            (error.empty() ? std::string("no page renderer") : error) + ")"};
      return refused;
    }
    JobAnswer answer = below_->StartJob(ticket);
    if (answer.kind == JobAnswer::Kind::Ok) renderer_ = std::move(renderer);
    return answer;
  }

  bool Send(std::string_view bytes) override {
    return renderer_ ? renderer_->Feed(bytes) : below_->Send(bytes);
  }

  JobAnswer FinishJob() override {
    if (renderer_) {
      const bool whole = renderer_->Finish();
      renderer_.reset();
      if (!whole) {
        below_->DropJob();
        return {};
      }
    }
    return below_->FinishJob();
  }

  void DropJob() override {
    renderer_.reset();
    below_->DropJob();
  }

  JobState AskJobState(int jobId) override { return below_->AskJobState(jobId); }
  void CancelJob(int jobId) override { below_->CancelJob(jobId); }
  void Cancel() override { below_->Cancel(); }

 private:
  std::unique_ptr<IppLink> below_;
  PageRendererMaker maker_;
  std::unique_ptr<PageRenderer> renderer_;  // the sender's thread only
};

}  // namespace

std::unique_ptr<IppLink> MakeDrawingLink(std::unique_ptr<IppLink> below, PageRendererMaker maker) {
  return std::make_unique<DrawingLink>(std::move(below), maker);
}

}  // namespace quillet
