// The batch run as a caller sees it: each check's cause, the events of a
// print (the sheets as their form feeds go, the lines of each file), a stop
// in mid-print, and a printer waited for up to the timeout.
#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/printer_codes.h"
#include "platform/headless/headless_backend.h"
#include "support/rig.h"

namespace quillet::batch {
namespace {

using test::TempDir;

// Says what it heard; can ask for a stop after a number of lines.
struct Listener final : BatchEvents {
  void FileStarts(size_t index, int64_t expected) override {
    heard.push_back("file " + std::to_string(index) + " of " + std::to_string(expected));
  }
  void LineSent(size_t, int64_t sent) override {
    lines = sent;
    if (stopAfter > 0 && sent >= stopAfter) *stop = SIGTERM;
  }
  void FileEnds(size_t index) override { heard.push_back("end " + std::to_string(index)); }
  void SheetEnded(int64_t n) override { sheets = n; }
  void PrinterWaits(PrinterStates state) override {
    heard.push_back(state == PrinterStates::Ready ? "ready" : "waits");
  }
  std::vector<std::string> heard;
  int64_t lines = 0;
  int64_t sheets = 0;
  int64_t stopAfter = 0;
  StopFlag* stop = nullptr;
};

// Files in a directory, checked and printed to a recording printer.
struct BatchRig {
  TempDir dir;
  BatchSettings settings;
  RecordingPrinter* printer;
  PrinterChannel channel;
  PrintCarry carry;
  StopFlag stop = 0;
  Listener listener;
  std::vector<CheckedFile> files;

  BatchRig() : BatchRig(std::make_unique<RecordingPrinter>()) {}
  explicit BatchRig(std::unique_ptr<RecordingPrinter> target)
      : printer(target.get()), channel(std::move(target)) {
    settings.workDir = dir.path().string();
    listener.stop = &stop;
  }
  void Check(const std::vector<std::string>& texts) {
    std::vector<InputFile> inputs;
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      inputs.push_back({name, dir.Write(name, texts[i]).string()});
    }
    files = CheckFiles(inputs, settings, &channel, carry);
  }
  BatchResult Print(bool resetAfterStop = false) {
    WorkDir work(settings.workDir);
    BatchPrint print(settings, files, channel, carry, work, stop);
    print.events = &listener;
    print.resetAfterStop = resetAfterStop;
    const BatchResult result = PrintFiles(print);
    channel.Flush();
    return result;
  }
};

std::string Lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

TEST(CheckFiles, EachFileItsCause) {
  struct Case {
    const char* name;
    std::string text;
    bool mashed;
    Cause cause;
  };
  for (const Case& c : {
           Case{"plain", "text\r\n", false, Cause::None},
           Case{"empty", "", false, Cause::None},
           Case{"not text", "\x01\x02\r\n", false, Cause::NotText},
           Case{"78 columns mash", std::string(78, 'x') + "\r\n", true, Cause::None},
           Case{"79 columns do not", std::string(79, 'x') + "\r\n", true, Cause::CannotMash},
       }) {
    BatchRig run;
    run.settings.mashed = c.mashed;
    run.Check({c.text});
    EXPECT_EQ(run.files[0].problem.cause, c.cause) << c.name << ": " << run.files[0].problem.what;
  }
  // A file gone between its naming and its check, beside one that is fine.
  BatchRig run;
  run.files = CheckFiles({{"gone", (run.dir.path() / "gone").string()},
                          {"ok", run.dir.Write("ok", "ok\r\n").string()}},
                         run.settings, &run.channel, run.carry);
  EXPECT_EQ(run.files[0].problem.cause, Cause::CannotOpen);
  EXPECT_EQ(run.files[1].problem.cause, Cause::None);
}

TEST(CheckFiles, TheSurveySettlesEachFilesPages) {
  BatchRig run;
  run.Check({"a\fb\r\n", "ends\f", Lines(45)});
  ASSERT_EQ(run.files.size(), 3u);
  EXPECT_EQ(run.files[0].settings.EmbeddedFormFeeds, 1);
  EXPECT_EQ(run.files[0].settings.PageNumbers, 'N');  // its own pages
  EXPECT_EQ(run.files[1].settings.EmbeddedFormFeeds, 0);
  EXPECT_TRUE(run.carry.TrailingFormFeed);           // and it stays for the run
  EXPECT_EQ(run.files[2].settings.ProgressStep, 3);  // 45 lines / 20 + 1
  EXPECT_EQ(run.files[2].survey.lines, 45);
}

TEST(PrintFiles, TellsFilesLinesAndSheets) {
  BatchRig run;
  run.Check({Lines(70), "own\fpages\f\r\nend\r\n"});
  const BatchResult result = run.Print();
  EXPECT_FALSE(result.problem) << result.problem.what;
  EXPECT_EQ(result.filesSent, 2u);
  const std::string& bytes = run.printer->bytes;
  const int64_t formFeeds = std::count(bytes.begin(), bytes.end(), '\f');
  EXPECT_EQ(run.listener.sheets, formFeeds);
  EXPECT_EQ(result.sheets, formFeeds);
  EXPECT_EQ(run.listener.heard,
            (std::vector<std::string>{"file 0 of 70", "end 0", "file 1 of 2", "end 1"}));
  EXPECT_EQ(run.listener.lines, 2);
}

TEST(PrintFiles, AStopEjectsThePageAndResets) {
  BatchRig run;
  run.listener.stopAfter = 3;
  run.Check({Lines(10), Lines(10)});
  const BatchResult result = run.Print(true);
  EXPECT_EQ(result.problem.cause, Cause::Interrupted);
  EXPECT_EQ(result.filesSent, 0u);
  EXPECT_EQ(result.stoppedIn, 0u);
  EXPECT_EQ(result.linesSent, 3);
  // The stacked job's set-up, three lines, the page out, the reset.
  EXPECT_EQ(run.printer->bytes, std::string(EpsonReset) + std::string(EpsonReset) +
                                    "line 1\r\nline 2\r\nline 3\r\n\f" + std::string(EpsonReset));
}

TEST(PrintFiles, APrinterNotReadyIsWaitedForUpToTheTimeout) {
  // Busy for the first looks, then ready: printed whole after a wait.
  auto busy = std::make_unique<RecordingPrinter>();
  busy->stateFn = [n = 0]() mutable {
    return ++n <= 3 ? PrinterStates::Busy : PrinterStates::Ready;
  };
  BatchRig waited(std::move(busy));
  waited.Check({"one\r\n"});
  const BatchResult done = waited.Print();
  EXPECT_FALSE(done.problem) << done.problem.what;
  EXPECT_EQ(waited.listener.heard,
            (std::vector<std::string>{"waits", "ready", "file 0 of 1", "end 0"}));

  // Out of paper for good: given up after the timeout, nothing sent.
  auto empty = std::make_unique<RecordingPrinter>();
  empty->stateFn = [] { return PrinterStates::OutOfPaper; };
  BatchRig given(std::move(empty));
  given.settings.timeoutSeconds = 1;
  given.Check({"one\r\n"});
  const BatchResult result = given.Print();
  EXPECT_EQ(result.problem.cause, Cause::NotReady);
  EXPECT_EQ(result.problem.what, "the printer stayed out of paper for 1 second");
  EXPECT_EQ(given.printer->bytes, "");
}

}  // namespace
}  // namespace quillet::batch
