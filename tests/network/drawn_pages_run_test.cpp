// Whole dialogues printing to a real IPP printer that takes no ESC/P
// (ippeveprinter taking PDF, PWG raster or URF): a numbered print arrives
// as one job whose sheets are the virtual printer's sheets of the same
// stream; "pdf:" draws the pages for a printer that takes ESC/P too; a
// printer that takes none of these is refused at start-up; a job the
// printer aborts is a failure, never "File(s) sent"; a printer killed in
// mid-print prompts, and Enter prints every sheet in a new job.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/screen_areas.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "dns_sd.h"
#include "platform/printers/ipp_printer.h"
#include "preview/drawn_pages.h"
#include "preview/pdf_reader.h"
#include "preview/render_job.h"
#include "support/ipp_server.h"
#include "support/raster_pages.h"
#include "support/rig.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory aside (256 MB of it by default),
// which a print that draws a thousand sheets, each freed when it is sent,
// would seem to hold: here it keeps 16 MB.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
#endif

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::IppServer;
using test::Rig;
using test::RigOptions;

using test::DnsSd;

// Lines numbered so that each sheet's text differs: 130 of them fill two
// sheets of 61 and part of a third.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// One sheet as a reader of the document sees it: its words in order, or
// for a raster the number of inked bands (a line of print each).
struct Sheet {
  std::vector<std::string> words;
  int bands = 0;
  bool operator==(const Sheet&) const = default;
};

std::vector<Sheet> PdfSheets(const fs::path& pdf) {
  const preview::test::PdfPages pages = preview::test::ReadPdf(pdf.string());
  std::vector<Sheet> sheets(static_cast<size_t>(pages.pages));
  for (int p = 1; p <= pages.pages; ++p) {
    const auto words = pages.OnPage(p);
    for (size_t i = 0; i < words.size(); ++i) {
      sheets[p - 1].words.push_back(words[i].text);
      if (i == 0 || words[i].yMin > words[i - 1].yMin + 1) ++sheets[p - 1].bands;
    }
  }
  return sheets;
}

// The virtual printer's PDF of a stream, on Letter.
std::vector<Sheet> VirtualSheets(const std::string& stream, const fs::path& pdf) {
  preview::RenderOptions options;
  options.paper = *preview::FindPaper("letter");
  options.pdfPath = pdf.string();
  preview::RenderJob job;
  std::string error;
  EXPECT_TRUE(job.Open(options, error)) << error;
  job.Feed(stream);
  EXPECT_TRUE(job.Finish(error)) << error;
  return PdfSheets(pdf);
}

struct Format {
  const char* name;
  const char* formats;  // what the printer takes
  const char* prefix;   // before its address
  const char* spooled;  // the job's document's ending in the spool
  DocumentKind kind;
};

const Format kFormats[] = {
    {"pdf", "application/pdf", "", ".pdf", DocumentKind::Pdf},
    {"pwg", "image/pwg-raster", "", ".pwg", DocumentKind::PwgRaster},
    {"urf", "image/urf", "", ".urf", DocumentKind::Urf},
    // pdf: draws the pages for a printer that takes ESC/P as well.
    {"pdf_prefix", "application/vnd.epson.escp,application/pdf", "pdf:", ".pdf", DocumentKind::Pdf},
};

class DrawnPagesRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!DnsSd::reason.empty()) GTEST_SKIP() << DnsSd::reason;
  }

  void StartPrinter(const std::string& formats, const std::string& command = "/bin/true") {
    server = std::make_unique<IppServer>(root.path() / "spool", formats, command);
    ASSERT_TRUE(server->Start()) << "ippeveprinter did not start; see " << server->Log();
  }

  std::unique_ptr<Rig> NetworkRig(const std::string& prefix = "") {
    RigOptions options;
    const std::string uri = prefix + server->Uri();
    options.target = [uri] {
      std::unique_ptr<PrinterTarget> target;
      std::string error;
      EXPECT_TRUE(OpenPrinterTarget(uri.c_str(), target, error, nullptr, RealTime(),
                                    preview::MakePageRenderer))
          << error;
      return target;
    };
    return std::make_unique<Rig>(options);
  }

  // screen: what the user saw at the last key wait.
  static int Run(Rig& rig, const std::string& text, const std::string& keys,
                 std::string* screen = nullptr) {
    rig.c.Write("A.TXT", text);
    rig.Keys(keys);
    rig.backend.HoldUntilMs(1000000000);
    rig.Keys("x");
    if (screen != nullptr) rig.backend.onWait = [&rig, screen](int) { *screen = rig.ScreenDump(); };
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    try {
      return rig.Run([&] { DialogueLoop(*rig.ctx); });
    } catch (const ScriptExhausted& e) {
      ADD_FAILURE() << e.what << "\n" << rig.ScreenDump().substr(0, 25 * 81);
      return -2;
    }
  }

  // The bytes a capture file gets from the same print.
  static std::string Captured(const std::string& text, const std::string& keys = "\r{F1}") {
    Rig rig;
    EXPECT_EQ(Run(rig, text, keys), 0);
    return rig.Printed();
  }

  // The spooled documents of the jobs, in order.
  std::vector<fs::path> Documents(const char* ending, size_t count) {
    std::vector<fs::path> found;
    for (int i = 0; i < 200 && found.size() < count; ++i) {
      found.clear();
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(server->Spool(), ec))
        if (e.path().extension() == ending) found.push_back(e.path());
      if (found.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  test::TempDir root;
  std::unique_ptr<IppServer> server;
};

TEST_F(DrawnPagesRun, ANumberedPrintIsOneJobOfTheVirtualPrintersSheets) {
  const std::string text = Lines(130);
  const std::vector<Sheet> expected = VirtualSheets(Captured(text), root.path() / "virtual.pdf");
  ASSERT_EQ(expected.size(), 3u);
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    StartPrinter(f.formats);
    if (HasFatalFailure()) return;
    auto rig = NetworkRig(f.prefix);
    std::string screen;
    EXPECT_EQ(Run(*rig, text, "\r{F1}", &screen), 0);
    EXPECT_NE(screen.find("File(s) sent"), std::string::npos);
    rig.reset();
    const std::vector<fs::path> documents = Documents(f.spooled, 1);
    ASSERT_EQ(documents.size(), 1u);
    if (f.kind == DocumentKind::Pdf) {
      const std::vector<Sheet> got = PdfSheets(documents[0]);
      EXPECT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        EXPECT_EQ(got[i].words, expected[i].words) << "sheet " << i + 1;
        EXPECT_EQ(got[i].bands, expected[i].bands) << "sheet " << i + 1;
      }
    } else {
      const std::vector<test::RasterPage> pages =
          test::ReadRasterPages(test::ReadAll(documents[0]));
      ASSERT_EQ(pages.size(), expected.size());
      for (size_t i = 0; i < pages.size(); ++i) {
        // Letter at a resolution the printer lists, each line of print a band.
        EXPECT_EQ(pages[i].width, 85 * pages[i].dpi / 10) << "sheet " << i + 1;
        EXPECT_EQ(pages[i].height, 11 * pages[i].dpi) << "sheet " << i + 1;
        EXPECT_TRUE(pages[i].dpi == 300 || pages[i].dpi == 600) << pages[i].dpi;
        EXPECT_EQ(pages[i].bits, f.kind == DocumentKind::Urf ? 8u : 1u);
        EXPECT_EQ(pages[i].bands, expected[i].bands) << "sheet " << i + 1;
      }
    }
    server.reset();
    fs::remove_all(root.path() / "spool");
  }
}

// Two columns of 100 lines a sheet, in the printer's smallest print: the
// compact listing an office printer gets as the virtual printer draws it.
TEST_F(DrawnPagesRun, AMashedPrintIsTheVirtualPrintersSheets) {
  const std::string text = Lines(450);
  const std::string keys = "\r\r\ry{F1}";  // tabs of 8, no pad, mashed
  const std::vector<Sheet> expected =
      VirtualSheets(Captured(text, keys), root.path() / "virtual.pdf");
  ASSERT_EQ(expected.size(), 3u);
  StartPrinter("application/pdf");
  if (HasFatalFailure()) return;
  auto rig = NetworkRig();
  std::string screen;
  EXPECT_EQ(Run(*rig, text, keys, &screen), 0);
  EXPECT_NE(screen.find("File(s) sent"), std::string::npos);
  rig.reset();
  const std::vector<fs::path> documents = Documents(".pdf", 1);
  ASSERT_EQ(documents.size(), 1u);
  const std::vector<Sheet> got = PdfSheets(documents[0]);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].words, expected[i].words) << i + 1;
}

TEST_F(DrawnPagesRun, APrinterThatTakesNoneOfTheFormatsIsRefusedWithOneLine) {
  StartPrinter("text/plain");
  if (HasFatalFailure()) return;
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  EXPECT_FALSE(OpenPrinterTarget(server->Uri().c_str(), target, error, nullptr, RealTime(),
                                 preview::MakePageRenderer));
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find(server->Uri()), std::string::npos) << error;
  EXPECT_NE(error.find("text/plain"), std::string::npos) << error;
}

TEST_F(DrawnPagesRun, AJobThePrinterAbortsIsAFailureNotSent) {
  StartPrinter("application/pdf", "/bin/false");
  if (HasFatalFailure()) return;
  auto rig = NetworkRig();
  std::string screen;
  EXPECT_EQ(Run(*rig, Lines(10), "\r{F1}", &screen), 1);
  EXPECT_EQ(screen.find("File(s) sent"), std::string::npos);
  const PrinterReport report = FinishPrinter(*rig->platform, "");
  EXPECT_TRUE(report.failed);
  EXPECT_NE(report.words.find("aborted the job"), std::string::npos) << report.words;
  EXPECT_EQ(std::count(report.words.begin(), report.words.end(), '\n'), 1) << report.words;
}

// The printer killed once the first sheets of a long print are spooled, and
// started again: "Printer not on!", and Enter prints the file again from its
// start in a job of its own, whose sheets are all the print's.
TEST_F(DrawnPagesRun, KilledMidPrintPromptsAndEnterLosesNoSheet) {
  const std::string text = Lines(61 * 400);
  const std::vector<Sheet> expected = VirtualSheets(Captured(text), root.path() / "virtual.pdf");
  StartPrinter("application/pdf");
  if (HasFatalFailure()) return;
  const fs::path lost = root.path() / "lost";
  auto rig = NetworkRig();
  std::atomic<bool> struck{false}, done{false};
  std::thread fault([&] {
    while (!done && server->Spooled() < 200 * 1000)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done) return;
    server->Signal(SIGKILL);
    server->MoveJobsTo(lost);
    struck = true;
  });
  std::string said, screen;
  rig->backend.onWait = [&](int) {
    screen = rig->ScreenDump();
    if (!said.empty() || screen.find("Printer not on!") == std::string::npos) return;
    said = rig->Row(kMessageRow);
    done = true;
    fault.join();
    EXPECT_TRUE(server->Start());
    rig->Keys("\r");
    rig->backend.HoldUntilMs(1000000);
    rig->Keys("x");
  };
  rig->c.Write("A.TXT", text);
  rig->Keys("\r{F1}");
  SaveScreen(rig->ctx->dos, 1);
  DrawMainScreen(*rig->ctx);
  int code = -2;
  try {
    code = rig->Run([&] { DialogueLoop(*rig->ctx); });
  } catch (const ScriptExhausted& e) {
    ADD_FAILURE() << e.what << "\n" << rig->ScreenDump().substr(0, 25 * 81);
  }
  done = true;
  if (fault.joinable()) fault.join();
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(struck) << "the print ended before the printer was killed";
  // The drawn job's loss may be known only once the printer answers again:
  // the title line says where the print goes on, or still "Printing".
  EXPECT_TRUE(said.find("Printing goes on from the start of the file.") != std::string::npos ||
              said.find_first_not_of(' ') == said.find("Printing"))
      << said;
  EXPECT_NE(screen.find("File(s) sent"), std::string::npos);
  rig.reset();
  const std::vector<fs::path> documents = Documents(".pdf", 1);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_TRUE(PdfSheets(documents[0]) == expected) << "the new job is not every sheet";
}

// A print of a thousand sheets is drawn and sent sheet by sheet (the
// printer killed in mid-print above had the first sheets long before the
// last were drawn): the program's memory stays small whatever the length.
// A raster's sheet is a picture of its own, made and let go each time: a
// few hundred of them show the same.
TEST_F(DrawnPagesRun, AThousandSheetsStreamAsTheyAreDrawn) {
  const struct {
    const Format& format;
    int sheets;
  } cases[] = {{kFormats[0], 1000}, {kFormats[1], 300}};
  for (const auto& k : cases) {
    const Format& f = k.format;
    SCOPED_TRACE(f.name);
    const std::string text = Lines(61 * k.sheets);
    StartPrinter(f.formats);
    if (HasFatalFailure()) return;
    auto rig = NetworkRig();
    const int64_t before = test::PeakMemory();
    EXPECT_EQ(Run(*rig, text, "\r{F1}"), 0);
    const int64_t grown = test::PeakMemory() - before;
    rig.reset();
    EXPECT_LT(grown, 60 * 1024 * 1024);
    std::printf("%s: peak memory grew by %lld kB for %d sheets\n", f.name,
                static_cast<long long>(grown / 1024), k.sheets);
    const std::vector<fs::path> documents = Documents(f.spooled, 1);
    ASSERT_EQ(documents.size(), 1u);
    if (f.kind == DocumentKind::Pdf)
      EXPECT_EQ(preview::test::ReadPdf(documents[0].string()).pages, k.sheets);
    else
      EXPECT_EQ(test::ReadRasterPages(test::ReadAll(documents[0])).size(), size_t(k.sheets));
    server.reset();
    fs::remove_all(root.path() / "spool");
  }
}

}  // namespace
}  // namespace quillet
