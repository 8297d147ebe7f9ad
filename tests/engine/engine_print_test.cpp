// The engine on its own: a host file printed through a channel of its own
// and an operator that answers from the test, with no back end and no
// drives. Its bytes are the dialogue's for the same file and settings on
// every path, and a printer turned off, or an operator who leaves, come back
// as outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/print_job.h"
#include "engine/printer_codes.h"
#include "platform/headless/headless_backend.h"
#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"
#include "platform/text/text_file.h"
#include "printing/dialogue_operator.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

// Says what it was asked, and answers as it was told.
class RecordingOperator final : public Operator {
 public:
  void PrintStarts(int64_t step) override { heard.push_back("start " + std::to_string(step)); }
  void LinePrinted() override { ++lines; }
  void PrintEnds() override { heard.push_back("end"); }
  bool StopAsked() override { return stopAfter >= 0 && lines >= stopAfter; }
  StopAnswer AskStop() override {
    heard.push_back("stop?");
    return stopAnswer;
  }
  bool PrinterPause(PrinterStates) override {
    ++pauses;
    return pauseStops;
  }
  void PrinterGoesOn() override {}
  bool AwaitPrinter(const std::function<std::string()>&) override { return false; }
  ProgressMark ProgressNow() override { return {}; }
  void ProgressFrom(const ProgressMark&) override {}
  void PrinterTurnedOff() override { heard.push_back("turned off"); }
  ProbeAnswer PrinterProblem() override { return ProbeAnswer::Ignore; }

  std::vector<std::string> heard;
  int lines = 0;
  int stopAfter = -1;  // asks to stop once this many lines went
  int pauses = 0;
  bool pauseStops = false;  // Esc while the printer is waited for
  StopAnswer stopAnswer = StopAnswer::GoOn;
};

// The channel's link, counting the writes and the largest of them.
class CountingLink final : public ChannelLink {
 public:
  explicit CountingLink(PrinterChannel& channel) : ChannelLink(channel) {}
  IoCodes Write(std::string_view bytes) override {
    ++writes;
    largestWrite = std::max(largestWrite, bytes.size());
    return ChannelLink::Write(bytes);
  }

  size_t writes = 0;
  size_t largestWrite = 0;
};

// The file, the settings and a print of it by the engine alone.
struct EngineRun {
  test::TempDir dir;
  RecordingPrinter* printer;
  PrinterChannel channel;
  CountingLink link{channel};
  RecordingOperator op;
  PrintCarry carry;
  PrintSettings settings;
  TextInput text;

  explicit EngineRun(const std::string& file, std::unique_ptr<RecordingPrinter> target =
                                                  std::make_unique<RecordingPrinter>())
      : printer(target.get()), channel(std::move(target)) {
    text.Hold(HoldHostFile(dir.Write("report.text", file).string()));
    carry.LastChar = 'z';
  }
  PrintResult Print(PrintPath path, PrinterFamily family = PrinterFamily::Epson,
                    const PrinterSetUp& setUp = {}, bool firstOfRun = true) {
    const EngineJob job{settings, "Quillet! report.text", family, true, firstOfRun, true, nullptr,
                        setUp};
    PrintRun run{job, text, carry, link, op};
    PrintResult result =
        path == PrintPath::Mashed ? PrintMashedText(run) : PrintSingleColumn(run, path);
    channel.Flush();
    return result;
  }
};

struct SameBytesCase {
  const char* name;
  PrintPath path;
  std::string file;
  int tab = 8;
  int pad = 0;
  char style = '0';
  bool toshiba = false;
};

std::string Lines(int n, const std::string& text) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += text + std::to_string(i) + "\r\n";
  return out;
}

class SameBytes : public testing::TestWithParam<SameBytesCase> {};

TEST_P(SameBytes, AsTheDialoguePrintsThem) {
  const SameBytesCase& c = GetParam();
  // The dialogue's print of the file, through its rig and drive C:.
  test::Rig rig;
  rig.c.Write("A.TXT", c.file);
  auto& job = rig.ctx->CurrentJob;
  job.CurrentText.Assign("A.TXT");
  job.CurrentFileName = "A.TXT";
  job.TabSize = c.tab;
  job.PadSize = c.pad;
  job.Style = c.style;
  job.ProgressStep = 3;
  rig.ctx->ToshibaMode = c.toshiba;
  rig.ctx->Carry.LastChar = 'z';
  PrintCurrentText(*rig.ctx, c.path);

  EngineRun run(c.file);
  run.settings.TabSize = c.tab;
  run.settings.PadSize = c.pad;
  run.settings.Style = c.style;
  run.settings.ProgressStep = 3;
  const PrintResult result =
      run.Print(c.path, c.toshiba ? PrinterFamily::Toshiba : PrinterFamily::Epson);
  EXPECT_EQ(result.outcome, PrintOutcome::Printed);
  EXPECT_EQ(result.ending, TextEnding::Whole);
  EXPECT_EQ(run.printer->bytes, rig.Printed());
  EXPECT_FALSE(run.text.IsOpen());
  EXPECT_EQ(run.op.heard.back(), "end");
}

const std::string kMixed = "one\tword\r\n\r\n" + std::string(90, 'w') + "\r\nlast";

INSTANTIATE_TEST_SUITE_P(
    EveryPath, SameBytes,
    testing::Values(
        SameBytesCase{"Numbered", PrintPath::PagedNumbered, Lines(130, "line ") + kMixed},
        SameBytesCase{"NumberedPaddedCondensed", PrintPath::PagedNumbered, kMixed, 4, 5, '3'},
        SameBytesCase{"Paged", PrintPath::Paged, Lines(70, "row ") + kMixed, 3, 2},
        SameBytesCase{"AsIs", PrintPath::AsIs, "a\fb\r\n\tc\f\r\nd\f", 8, 4},
        SameBytesCase{"Mashed", PrintPath::Mashed, Lines(450, "mash ") + kMixed},
        SameBytesCase{"MashedToshiba", PrintPath::Mashed, Lines(30, "t "), 8, 0, '0', true}),
    test::CaseName{});

TEST(EngineOutcomes, APrinterTurnedOffEndsThePrint) {
  auto target = std::make_unique<RecordingPrinter>();
  target->states = {PrinterStates::Ready, PrinterStates::Ready, PrinterStates::Off};
  EngineRun run("first\r\nsecond\r\nthird\r\n", std::move(target));
  run.settings.ProgressStep = 1;
  const PrintResult result = run.Print(PrintPath::Paged);
  EXPECT_EQ(result.outcome, PrintOutcome::PrinterOff);
  // Two lines went, then the page is ejected.
  EXPECT_EQ(run.printer->bytes, "first\r\nsecond\r\n\f");
  EXPECT_EQ(run.op.heard, (std::vector<std::string>{"start 1", "turned off"}));
  EXPECT_FALSE(run.text.IsOpen());
}

TEST(EngineOutcomes, LeavingAndQuittingComeBackWithThePageEjected) {
  struct Case {
    PrintPath path;
    StopAnswer answer;
    PrintOutcome outcome;
    std::string printed;
  };
  const std::string file = Lines(5, "x");
  const std::string reset(EpsonReset);
  const std::string mashHead = std::string(EpsonMash) + std::string(31, ' ') + "( Column 1 )" +
                               std::string(68, ' ') + "( Column 2 )\r\n\r\n\r\n";
  const std::string row1 = "x1" + std::string(76, ' ') + " |  \r\n";
  for (const Case& c : {
           Case{PrintPath::Paged, StopAnswer::Leave, PrintOutcome::Leave, "x1\r\nx2\r\n\f"},
           Case{PrintPath::AsIs, StopAnswer::QuitFile, PrintOutcome::Quit, "x1\r\nx2\r\n\f"},
           Case{PrintPath::Mashed, StopAnswer::Leave, PrintOutcome::Leave,
                std::string(1, '\0') + mashHead + row1 + "\f" + reset},
       }) {
    EngineRun run(file);
    run.op.stopAfter = c.path == PrintPath::Mashed ? 1 : 2;
    run.op.stopAnswer = c.answer;
    const PrintResult result = run.Print(c.path);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(run.printer->bytes, c.printed);
    EXPECT_FALSE(run.text.IsOpen());
  }
}

// The form length and the character table go out at the start of a print
// run, and again after each reset the engine sends; with neither set the
// bytes are as they were. A 24-pin printer's mashed set-up spaces its lines
// in its own units.
TEST(EngineSetUp, TheFormAndTableAtTheRunsStartAndAfterEachReset) {
  const std::string form12(
      "\x1B"
      "C\0\x0C",
      4),
      table(
          "\x1B"
          "t\x01\x1B"
          "6\x1B"
          "R\0",
          8);
  const std::string head =
      std::string(31, ' ') + "( Column 1 )" + std::string(68, ' ') + "( Column 2 )\r\n\r\n\r\n";
  const std::string mashed = head + "m1" + std::string(76, ' ') + " |  \r\n\f";
  const std::string nul(1, '\0'), reset(EpsonReset);
  struct Case {
    const char* name;
    PrintPath path;
    PrinterFamily family;
    PrinterSetUp setUp;
    bool firstOfRun;
    std::string printed;
  };
  for (const Case& c : {
           Case{"nothing set", PrintPath::Paged, PrinterFamily::Epson, {}, true, "m1\r\n\f"},
           Case{"a form at the run's start",
                PrintPath::Paged,
                PrinterFamily::Epson,
                {FormLength{12, 0}, false},
                true,
                form12 + "m1\r\n\f"},
           Case{"not for the run's second file",
                PrintPath::Paged,
                PrinterFamily::Epson,
                {FormLength{12, 0}, false},
                false,
                "m1\r\n\f"},
           Case{"form and table, mashed: after the test byte and after the reset",
                PrintPath::Mashed,
                PrinterFamily::Epson,
                {FormLength{12, 0}, true},
                true,
                nul + form12 + table + std::string(EpsonMash) + mashed + reset + form12 + table},
           Case{"a 24-pin printer's mashed set-up",
                PrintPath::Mashed,
                PrinterFamily::Escp2,
                {},
                true,
                nul + "\x1B\x33\x0F\x0F\x1B\x4D\x1B\x53" + std::string(1, '\0') + mashed + reset},
       }) {
    EngineRun run("m1\r\n");
    run.settings.ProgressStep = 1;
    const PrintResult result = run.Print(c.path, c.family, c.setUp, c.firstOfRun);
    EXPECT_EQ(result.outcome, PrintOutcome::Printed) << c.name;
    EXPECT_EQ(run.printer->bytes, c.printed) << c.name;
  }
}

// A line of 10,000,000 characters prints whole, its rows counted on pages
// of 61, and goes to the printer in pieces no larger than the file's read
// blocks: memory does not grow with a line's length.
TEST(EngineLongLines, ALineOfTenMillionCharactersStreams) {
  constexpr size_t kLength = 10'000'000;
  EngineRun run(std::string(kLength, 'x') + "\r\nend\r\n");
  run.settings.ProgressStep = 1;
  ASSERT_EQ(run.Print(PrintPath::PagedNumbered).outcome, PrintOutcome::Printed);
  const std::string& bytes = run.printer->bytes;
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), static_cast<std::ptrdiff_t>(kLength));
  // 125,000 rows of 80: 2049 full pages of 61 rows, then 11 rows and "end"
  // on page 2050.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2050);
  const std::string lastFull = std::string(34, ' ') + "Page 2049\r\n\f";
  const size_t at = bytes.rfind(lastFull);
  ASSERT_NE(at, std::string::npos);
  std::string lastPage = std::string(11 * 80, 'x') + "\r\nend\r\n";
  for (int i = 13; i < 63; ++i) lastPage += "\r\n";
  lastPage += std::string(34, ' ') + "Page 2050\r\n\f";
  EXPECT_EQ(bytes.substr(at + lastFull.size()), lastPage);
  EXPECT_EQ(bytes.substr(0, 80 * 61 + 4), std::string(80 * 61, 'x') + "\r\n\r\n");
  EXPECT_GT(run.link.writes, kLength / (128u * 1024u));
  EXPECT_LE(run.link.largestWrite, 128u * 1024u);
}

// Between the parts of a long line a printer more than a block behind is
// waited for, and Esc there quits the file in mid-line.
TEST(EngineLongLines, APrinterBehindIsWaitedForInMidLine) {
  for (const bool stop : {false, true}) {
    auto target = std::make_unique<RecordingPrinter>();
    int behind = 3;  // the printer catches up after three looks
    target->waitingFn = [&behind] { return behind > 0 ? --behind, size_t{1} << 20 : 0; };
    EngineRun run(std::string(300000, 'q') + "\r\nnext\r\n", std::move(target));
    run.settings.ProgressStep = 1;
    run.op.pauseStops = stop;
    run.op.stopAnswer = StopAnswer::QuitFile;
    const PrintResult result = run.Print(PrintPath::Paged);
    const std::string& bytes = run.printer->bytes;
    EXPECT_GE(run.op.pauses, 1) << stop;
    if (stop) {
      EXPECT_EQ(result.outcome, PrintOutcome::Quit);
      EXPECT_LT(std::count(bytes.begin(), bytes.end(), 'q'), 300000);
      EXPECT_EQ(bytes.find("next"), std::string::npos);
      EXPECT_TRUE(bytes.ends_with("\f"));
    } else {
      EXPECT_EQ(result.outcome, PrintOutcome::Printed);
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'q'), 300000);
      EXPECT_NE(bytes.find("next\r\n"), std::string::npos);
    }
  }
}

TEST(EngineOutcomes, AFileGoneIsNotPrinted) {
  EngineRun run("text\r\n");
  std::filesystem::remove(run.dir.path() / "report.text");
  EXPECT_EQ(run.Print(PrintPath::Paged).outcome, PrintOutcome::NotOpened);
  EXPECT_EQ(run.printer->bytes, "");
  EXPECT_TRUE(run.op.heard.empty());
}

// The dialogue tests the file's own page breaks before page numbers; the
// job runner page numbers first.
TEST(ChoosePrintPath, TheDialoguesOrderAndTheRunners) {
  struct Case {
    char mash, pages;
    int formFeeds;
    PrintPath dialogue, runner;
  };
  for (const Case& c : {
           Case{'Y', 'Y', 1, PrintPath::Mashed, PrintPath::Mashed},
           Case{'N', 'Y', 1, PrintPath::AsIs, PrintPath::PagedNumbered},
           Case{'N', 'N', 1, PrintPath::AsIs, PrintPath::AsIs},
           Case{'N', 'Y', 0, PrintPath::PagedNumbered, PrintPath::PagedNumbered},
           Case{'N', 'N', 0, PrintPath::Paged, PrintPath::Paged},
       }) {
    PrintSettings s;
    s.MashText = c.mash;
    s.PageNumbers = c.pages;
    s.EmbeddedFormFeeds = c.formFeeds;
    EXPECT_EQ(ChoosePrintPath(s, PathOrder::Dialogue), c.dialogue);
    EXPECT_EQ(ChoosePrintPath(s, PathOrder::JobRunner), c.runner);
  }
}

}  // namespace
}  // namespace quillet
