// The document a network printer is sent: the format chosen from what it
// lists, the sheet and margins of pages drawn for it, the link that draws
// them on the way; and a job's faults as the target meets them (a busy
// printer, a refused document, a job that ends aborted), against a link
// that stands in for the print system.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/io_code.h"
#include "platform/printers/ipp_printer.h"
#include "support/fake_ipp_link.h"

namespace quillet {
namespace {

using test::FakeLink;
using test::FakeSystem;

constexpr const char* kEscp = "application/vnd.epson.escp";
constexpr const char* kOctets = "application/octet-stream";
constexpr const char* kPdf = "application/pdf";
constexpr const char* kPwg = "image/pwg-raster";
constexpr const char* kUrf = "image/urf";

PrinterMedia Rasters() {
  PrinterMedia m;
  m.rasterResolutions = {150, 300, 600};
  m.rasterTypes = {"black_1", "sgray_8"};
  m.urf = {"CP1", "RS600", "W8"};
  return m;
}

TEST(DocumentChoice, FromWhatThePrinterLists) {
  NetworkPrinter direct, raw, drawn, queue, drawnQueue;
  raw.raw = true;
  drawn.drawn = true;
  queue.kind = drawnQueue.kind = NetworkPrinter::Kind::Queue;
  drawnQueue.drawn = true;
  PrinterMedia noRasters;
  PrinterMedia colourUrf = Rasters();
  colourUrf.urf = {"RS300", "SRGB24"};  // no grey: not drawn for
  struct Case {
    const char* what;
    const NetworkPrinter& printer;
    std::vector<std::string> listed;
    PrinterMedia media;
    std::vector<std::string> candidates;
  } cases[] = {
      {"ESC/P first", direct, {kOctets, kPdf, kEscp}, Rasters(), {kEscp, kPdf}},
      {"octet-stream is no guess", direct, {kOctets, "text/plain"}, Rasters(), {}},
      {"octet-stream when asked", raw, {kOctets, kPdf}, Rasters(), {kOctets, kPdf}},
      {"office printer", direct, {kOctets, kUrf, kPwg, kPdf}, Rasters(), {kPdf, kPwg, kUrf}},
      {"rasters without resolution", direct, {kPwg, kUrf}, noRasters, {}},
      {"URF only in grey", direct, {kUrf}, colourUrf, {}},
      {"drawn for an ESC/P printer", drawn, {kEscp, kPdf, kPwg}, Rasters(), {kPdf, kPwg}},
      {"queue: its raw type", queue, {}, noRasters, {"application/vnd.cups-raw"}},
      {"queue drawn: PDF", drawnQueue, {}, noRasters, {kPdf}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(DocumentCandidates(k.printer, k.listed, k.media), k.candidates) << k.what;
  for (const char* f : {kPdf, kPwg, kUrf}) EXPECT_NE(KindOfFormat(f), DocumentKind::Raw) << f;
  EXPECT_EQ(KindOfFormat(kEscp), DocumentKind::Raw);
  EXPECT_EQ(KindOfFormat(kOctets), DocumentKind::Raw);
}

TEST(DocumentChoice, TheSheetItsScalingAndTheMargins) {
  PrinterMedia letter = Rasters();
  letter.ready = {"na_number-10_4.125x9.5in", "na_letter_8.5x11in"};
  letter.margins = {{"na_letter_8.5x11in", 635, 635}};
  letter.scaling = {"auto", "fit", "none"};
  PrinterMedia a4 = Rasters();
  a4.byDefault = "iso_a4_210x297mm";  // nothing ready: the default
  a4.leftMargin = 500;
  a4.topMargin = 420;
  PrinterMedia legal = Rasters();
  legal.ready = {"na_legal_8.5x14in"};
  legal.scaling = {"fit", "none"};
  PrinterMedia unscaled = letter;
  unscaled.scaling = {};
  struct Case {
    const char* what;
    PrinterMedia media;
    DocumentKind kind;
    const char* sheet;
    double width, offsetX, offsetY;
    const char* scaling;
    int dpi;
    bool oneBit;
  } cases[] = {
      // The print line stands centred: a quarter inch each side of Letter.
      {"letter ready", letter, DocumentKind::Pdf, "na_letter_8.5x11in", 8.5, 0, 0.25, "none", 300,
       false},
      // A4 is narrower: 0.135 inches each side, moved in to the 5 mm margin.
      {"A4 by default", a4, DocumentKind::PwgRaster, "iso_a4_210x297mm", 210 / 25.4, 0.07, 0.17, "",
       300, true},
      {"legal: the host's paper, fitted", legal, DocumentKind::Urf, "", 0, 0, 0, "fit", 600, false},
      {"no scaling listed", unscaled, DocumentKind::Pdf, "na_letter_8.5x11in", 8.5, 0, 0.25, "",
       300, false},
  };
  for (const auto& k : cases) {
    PageSetup setup;
    std::string scaling;
    ChoosePageSetup(k.kind, k.media, setup, scaling);
    EXPECT_EQ(setup.kind, k.kind) << k.what;
    EXPECT_EQ(setup.media, k.sheet) << k.what;
    EXPECT_NEAR(setup.width, k.width, 1e-9) << k.what;
    EXPECT_NEAR(setup.offsetX, k.offsetX, 1e-9) << k.what;
    EXPECT_NEAR(setup.offsetY, k.offsetY, 1e-9) << k.what;
    EXPECT_EQ(scaling, k.scaling) << k.what;
    if (k.kind != DocumentKind::Pdf) {
      EXPECT_EQ(setup.dotsPerInch, k.dpi) << k.what;
      EXPECT_EQ(setup.oneBit, k.oneBit) << k.what;
    }
  }
}

// A renderer that writes "<page>" and the stream's bytes in capitals, a
// sheet per form feed, and "<end>" at its end.
class ShoutingPages : public PageRenderer {
 public:
  explicit ShoutingPages(DocumentSink sink) : sink_(std::move(sink)) {}
  bool Feed(std::string_view bytes) override {
    std::string out;
    for (char c : bytes) out += c == '\f' ? std::string("<page>") : std::string(1, char(c & ~32));
    return sink_(out);
  }
  bool Finish() override { return sink_("<end>"); }

 private:
  DocumentSink sink_;
};

std::unique_ptr<PageRenderer> MakeShouting(const PageSetup& setup, DocumentSink sink,
                                           std::string& error) {
  if (setup.media == "none") {
    error = "no font";
    return nullptr;
  }
  return std::make_unique<ShoutingPages>(std::move(sink));
}

TEST(DrawingLink, DrawsAJobOfADrawnFormatAndPassesARawOne) {
  FakeSystem system;
  system.up = true;
  auto link = MakeDrawingLink(std::make_unique<FakeLink>(system), MakeShouting);
  IppJobTicket raw{"Quillet! A.TXT", "ann", kEscp, {}, ""};
  IppJobTicket drawn{"Quillet! A.TXT", "ann", kPdf, {}, "none"};
  for (const IppJobTicket* ticket : {&raw, &drawn}) {
    ASSERT_EQ(link->StartJob(*ticket).kind, JobAnswer::Kind::Ok);
    EXPECT_TRUE(link->Send("ab\f"));
    EXPECT_TRUE(link->Send("cd"));
    EXPECT_EQ(link->FinishJob().kind, JobAnswer::Kind::Ok);
  }
  ASSERT_EQ(system.jobs.size(), 2u);
  EXPECT_EQ(system.jobs[0], "ab\fcd");
  EXPECT_EQ(system.jobs[1], "AB<page>CD<end>");
  // The printer's count of a drawn document's bytes says nothing of the
  // stream's; its sheets still count.
  system.report = {true, 7, 2};
  EXPECT_EQ(link->AskJob(raw).kOctets, 7);
  EXPECT_EQ(link->AskJob(drawn).kOctets, -1);
  EXPECT_EQ(link->AskJob(drawn).impressions, 2);
  // Pages that cannot be drawn open no job: the printer is not troubled.
  IppJobTicket undrawable = drawn;
  undrawable.pages.media = "none";
  const JobAnswer refused = link->StartJob(undrawable);
  EXPECT_EQ(refused.kind, JobAnswer::Kind::Refused);
  EXPECT_NE(refused.why.find("no font"), std::string::npos) << refused.why;
  EXPECT_EQ(system.tickets.size(), 2u);
}

class JobFaults : public testing::Test {
 protected:
  JobFaults() {
    system.answer = system.Ready();
    target = std::make_unique<IppPrinterTarget>(std::make_unique<FakeLink>(system), "ann",
                                                system.answer);
    target->NameJob("Quillet! A.TXT");
  }
  template <typename F>
  void Script(F change) {
    std::lock_guard lock(system.m);
    change(system);
  }
  PrinterStates StateAt(int64_t ms) {
    target->SetClock(ms);
    return target->State();
  }
  // Ends the run as the dialogue does: asks again while the printer has not
  // taken it all, the clock running.
  IoCodes EndRun(int64_t& clock) {
    IoCodes end = IoCodes::DriveNotReady;
    for (int i = 0; i < 200 && end == IoCodes::DriveNotReady; ++i, clock += 100) {
      end = target->EndJob();
      if (end == IoCodes::DriveNotReady) (void)StateAt(clock);
    }
    return end;
  }
  FakeSystem system;
  std::unique_ptr<IppPrinterTarget> target;
};

TEST_F(JobFaults, ABusyPrinterIsAskedAgainAfterAPauseForTheSameJob) {
  Script([](FakeSystem& s) { s.busyStarts = 2; });
  int64_t clock = 0;
  EXPECT_EQ(StateAt(clock), PrinterStates::Ready);
  EXPECT_EQ(target->Write("line 1\r\n"), IoCodes::Ok);
  // Busy for a while: the print paths wait, Esc at hand.
  EXPECT_EQ(StateAt(clock += 100), PrinterStates::Busy);
  EXPECT_EQ(StateAt(clock += IppPrinterTarget::kBusyPauseMs), PrinterStates::Ready);
  EXPECT_EQ(target->Write("line 2\r\n"), IoCodes::Ok);  // busy again
  EXPECT_EQ(StateAt(clock += 100), PrinterStates::Busy);
  EXPECT_EQ(target->EndJob(), IoCodes::DriveNotReady);
  clock += IppPrinterTarget::kBusyPauseMs;
  EXPECT_EQ(EndRun(clock), IoCodes::Ok);
  ASSERT_EQ(system.jobs.size(), 1u);
  EXPECT_EQ(system.jobs[0], "line 1\r\nline 2\r\n");
  EXPECT_FALSE(target->Report().failed);
}

TEST(JobEnd, ARefusedDocumentFailsTheRunAndIsReported) {
  struct Case {
    const char* what;
    bool atStart;  // refused when the job opens, else at its end
  } cases[] = {{"at the start", true}, {"at the end", false}};
  for (const auto& k : cases) {
    FakeSystem s;
    s.answer = s.Ready();
    if (k.atStart)
      s.refuseStart = "the printer refused the job (client-error-document-format-not-supported)";
    else
      s.refuseFinish = "the printer refused the job (client-error-document-unprintable)";
    {
      IppPrinterTarget t(std::make_unique<FakeLink>(s), "ann", s.answer);
      t.NameJob("Quillet! A.TXT");
      (void)t.Write("line 1\r\n");
      (void)t.Write("line 2\r\n");
      int64_t clock = 0;
      IoCodes end = IoCodes::DriveNotReady;
      for (int i = 0; i < 100 && end == IoCodes::DriveNotReady; ++i, clock += 100) {
        end = t.EndJob();
        t.SetClock(clock);
        (void)t.State();
      }
      EXPECT_NE(end, IoCodes::Ok) << k.what;
      EXPECT_NE(end, IoCodes::DriveNotReady) << k.what;
      EXPECT_NE(t.EndJob(), IoCodes::Ok) << k.what << ": the run stays failed";
      const PrinterReport report = t.Report();
      EXPECT_TRUE(report.failed) << k.what;
      EXPECT_EQ(report.words, "quillet: " +
                                  (k.atStart ? s.refuseStart
                                             : std::string("the printer refused the job "
                                                           "(client-error-document-"
                                                           "unprintable)")) +
                                  "\n")
          << k.what;
    }
    // A job the printer holds is cancelled; one never opened has nothing to cancel.
    EXPECT_EQ(s.cancelled, k.atStart ? std::vector<int>{} : std::vector<int>{1}) << k.what;
  }
}

TEST(JobEnd, TheRunEndsWhenThePrinterHasPrintedTheJob) {
  struct Case {
    JobState state;
    bool ok;
    const char* words;
  } cases[] = {
      {{9, {"job-completed-successfully"}}, true, ""},
      {{8, {"document-format-error"}},
       false,
       "quillet: the printer aborted the job (document-format-error)\n"},
      {{7, {"job-canceled-at-device"}},
       false,
       "quillet: the printer cancelled the job (job-canceled-at-device)\n"},
  };
  for (const auto& k : cases) {
    FakeSystem s;
    s.answer = s.Ready();
    s.finalState = {5, {}};  // processing, at first
    IppPrinterTarget t(std::make_unique<FakeLink>(s), "ann", s.answer);
    t.NameJob("Quillet! A.TXT");
    ASSERT_EQ(t.Write("line 1\r\n"), IoCodes::Ok);
    // Still printing: the caller waits, keys at hand.
    EXPECT_EQ(t.EndJob(), IoCodes::DriveNotReady);
    {
      std::lock_guard lock(s.m);
      s.finalState = k.state;
    }
    IoCodes end = IoCodes::DriveNotReady;
    for (int64_t clock = 500; clock < 20000 && end == IoCodes::DriveNotReady; clock += 500) {
      t.SetClock(clock);
      (void)t.State();
      end = t.EndJob();
    }
    EXPECT_EQ(end == IoCodes::Ok, k.ok) << k.words;
    EXPECT_EQ(t.Report().failed, !k.ok) << k.words;
    EXPECT_EQ(t.Report().words, k.words);
  }
}

}  // namespace
}  // namespace quillet
