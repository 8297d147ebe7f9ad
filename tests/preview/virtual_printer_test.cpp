// The virtual printer target: a QUILLET_PRINTER value ending in ".pdf"
// renders the stream into that PDF, which appears only when the run ends
// and holds a sheet; the Toshiba switch picks the Toshiba reading; the
// platform without an opener refuses the name.
#include "preview/virtual_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "pdf_reader.h"
#include "support/file_size_limit.h"
#include "support/full_disk.h"
#include "support/rig.h"  // TempDir

namespace quillet::preview {
namespace {

namespace fs = std::filesystem;
using quillet::test::TempDir;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<PrinterTarget> Open(const fs::path& path) {
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  EXPECT_TRUE(OpenPrinterTarget(path.c_str(), target, error, OpenVirtualPrinter)) << error;
  return target;
}

TEST(VirtualPrinter, ThePdfIsPutInPlaceWhenTheRunEnds) {
  TempDir dir;
  const fs::path pdf = dir.Write("OUT.PDF", "an earlier file");
  auto target = Open(pdf);
  ASSERT_TRUE(target);
  EXPECT_FALSE(target->Interactive());
  EXPECT_EQ(target->State(), PrinterStates::Ready);
  EXPECT_EQ(target->Write("first sheet\r\n\x0C"), IoCodes::Ok);
  EXPECT_EQ(target->Write("second"), IoCodes::Ok);
  // While the program prints, the earlier file stays as it was, and no
  // other file shows in the folder.
  EXPECT_EQ(Slurp(pdf), "an earlier file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  target->Finish("");
  const test::PdfPages pages = test::ReadPdf(pdf.string());
  EXPECT_EQ(pages.pages, 2);
  EXPECT_TRUE(pages.Find("second", 2));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // The file gets the mode of the program's other files.
  struct stat st;
  ASSERT_EQ(stat(pdf.c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(VirtualPrinter, ARunThatPrintedNoSheetLeavesAnEarlierPdfAlone) {
  TempDir dir;
  const fs::path pdf = dir.Write("out.pdf", "an earlier file");
  {
    auto target = Open(pdf);
    EXPECT_EQ(target->Write("\x1B@"), IoCodes::Ok);  // a reset, nothing printed
  }
  EXPECT_EQ(Slurp(pdf), "an earlier file");
  { auto target = Open(pdf); }
  EXPECT_EQ(Slurp(pdf), "an earlier file");
}

// A PDF that cannot be written (a full disk, or a write refused past a size
// limit) is lost: the run's end says so, so that the program ends with 1,
// and neither the PDF nor anything beside it is left. With room it is put
// in place and the end says nothing is lost.
TEST(VirtualPrinter, APdfThatCannotBeWrittenIsLostAndSaysSo) {
  enum class Room { Plenty, FullDisk, SizeLimit };
  for (Room room : {Room::Plenty, Room::FullDisk, Room::SizeLimit}) {
    SCOPED_TRACE(static_cast<int>(room));
    TempDir dir;
    const fs::path folder = dir.Mkdir("out");
    std::optional<quillet::test::FullDisk> full;
    if (room == Room::FullDisk) {
      full.emplace(folder);
      if (!full->Ready()) {
        std::cout << "mounting is not permitted: no full disk\n";
        continue;
      }
    }
    const fs::path pdf = folder / "job.pdf";
    PrinterChannel channel(Open(pdf));
    std::optional<quillet::test::FileSizeLimit> limit;
    if (room == Room::SizeLimit) {
      limit.emplace(4096);
      ASSERT_TRUE(limit->Ready());
    }
    for (int sheet = 1; sheet <= 20; ++sheet)
      (void)channel.Write("sheet " + std::to_string(sheet) + "\r\n" + std::string(3000, 'x') +
                          "\f");
    const quillet::PrinterReport report = channel.Finish("");
    if (limit) limit->Lift();
    EXPECT_EQ(report.failed, room != Room::Plenty);
    EXPECT_EQ(report.words.empty(), room == Room::Plenty) << report.words;
    EXPECT_EQ(fs::exists(pdf), room == Room::Plenty);
    size_t others = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != pdf && entry.path().filename() != ".filler") ++others;
    EXPECT_EQ(others, 0u) << "nothing is left beside it";
  }
}

TEST(VirtualPrinter, TheToshibaSwitchPicksTheToshibaReading) {
  TempDir dir;
  // ESC E 1 2 is 10 cpi to a Toshiba printer, bold and "12" to an Epson one.
  for (bool toshiba : {false, true}) {
    const fs::path pdf = dir.path() / (toshiba ? "t.pdf" : "e.pdf");
    auto target = Open(pdf);
    if (toshiba) target->SetFamily(PrinterFamily::Toshiba);
    EXPECT_EQ(target->Write("\x1B"
                            "E12word\x0C"),
              IoCodes::Ok);
    target->Finish("");
    const test::PdfPages pages = test::ReadPdf(pdf.string());
    EXPECT_TRUE(pages.Find(toshiba ? "word" : "12word")) << toshiba;
  }
}

TEST(VirtualPrinter, TheNameIsAnyCaseAndNeedsTheOpener) {
  TempDir dir;
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  const std::string pdf = (dir.path() / "Job.Pdf").string();
  EXPECT_FALSE(OpenPrinterTarget(pdf.c_str(), target, error));
  EXPECT_NE(error.find("names a PDF"), std::string::npos) << error;
  EXPECT_TRUE(OpenPrinterTarget(pdf.c_str(), target, error, OpenVirtualPrinter)) << error;
  EXPECT_TRUE(target);
  // A folder that is not there, or a directory of that name, is refused at once.
  const std::string missing = (dir.path() / "none" / "x.pdf").string();
  EXPECT_FALSE(OpenPrinterTarget(missing.c_str(), target, error, OpenVirtualPrinter));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  dir.Mkdir("folder.pdf");
  const std::string folder = (dir.path() / "folder.pdf").string();
  EXPECT_FALSE(OpenPrinterTarget(folder.c_str(), target, error, OpenVirtualPrinter));
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillet::preview
