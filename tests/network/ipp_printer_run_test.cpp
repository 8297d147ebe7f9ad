// Whole dialogues printing to a real IPP printer (ippeveprinter on a free
// port of this machine): each print run arrives as one job, byte for byte
// the stream a capture file gets; a printer stopped before the print or out
// of paper brings its prompt, and the print completes once it is back; a
// printer killed in mid-print and started again gets every line, one that
// stalls keeps its one job; a 100 MB print streams through a bounded buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/screen_areas.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "dns_sd.h"
#include "platform/printers/ipp_printer.h"
#include "support/ipp_server.h"
#include "support/raster_pages.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::IppServer;
using test::Rig;
using test::RigOptions;

using test::DnsSd;

struct Dialogue {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string keys;  // up to the print; "Press any key to exit" is added
};

const Dialogue kNumbered{"numbered", {{"A.TXT", "one\r\ntwo\tthree\r\n"}}, "\r{F1}"};
const Dialogue kStacked{
    "stacked", {{"A.TXT", "aaa\r\n"}, {"B.TXT", "bbb\r\nccc\r\n"}}, "\r{F4}{Right}\r\r\r\rn{F1}y"};

class IppPrinterRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!DnsSd::reason.empty()) GTEST_SKIP() << DnsSd::reason;
    server = std::make_unique<IppServer>(spoolRoot.path() / "spool");
    ASSERT_TRUE(server->Start()) << "ippeveprinter did not start; see " << server->Log();
  }

  // A rig whose printer is the network printer at the server's address.
  std::unique_ptr<Rig> NetworkRig() {
    RigOptions options;
    const std::string uri = server->Uri();
    options.target = [this, uri] {
      std::unique_ptr<PrinterTarget> target;
      std::string error;
      EXPECT_TRUE(OpenPrinterTarget(uri.c_str(), target, error)) << error;
      network = dynamic_cast<IppPrinterTarget*>(target.get());
      return target;
    };
    return std::make_unique<Rig>(options);
  }

  // screen: what the user saw at the last key wait.
  static int Run(Rig& rig, const Dialogue& d, std::string* screen = nullptr) {
    for (const auto& [name, text] : d.files) rig.c.Write(name, text);
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    if (screen != nullptr) {
      auto before = rig.backend.onWait;
      rig.backend.onWait = [&rig, screen, before](int n) {
        if (before) before(n);
        *screen = rig.ScreenDump();
      };
    }
    try {
      return rig.Run([&] { DialogueLoop(*rig.ctx); });
    } catch (const ScriptExhausted& e) {
      ADD_FAILURE() << d.name << ": " << e.what << "\n" << rig.ScreenDump().substr(0, 25 * 81);
      return -2;
    }
  }

  static void PushExit(Rig& rig) {
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
  }

  // The bytes a capture file gets from the same dialogue.
  static std::string Captured(const Dialogue& d, std::string* screen = nullptr) {
    Rig rig;
    rig.Keys(d.keys);
    PushExit(rig);
    EXPECT_EQ(Run(rig, d, screen), 0);
    return rig.Printed();
  }

  static bool Shows(Rig& rig, const std::string& text) {
    return rig.ScreenDump().find(text) != std::string::npos;
  }

  test::TempDir spoolRoot;
  std::unique_ptr<IppServer> server;
  IppPrinterTarget* network = nullptr;  // the last rig's printer
};

TEST_F(IppPrinterRun, EachRunIsOneJobEqualToTheCaptureStream) {
  std::vector<std::string> expected;
  for (const Dialogue* d : {&kNumbered, &kStacked}) {
    expected.push_back(Captured(*d));
    auto rig = NetworkRig();
    rig->Keys(d->keys);
    PushExit(*rig);
    EXPECT_EQ(Run(*rig, *d), 0) << d->name;
  }
  const auto jobs = server->Jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], expected[0]) << "numbered";
  EXPECT_EQ(jobs[1], expected[1]) << "stacked";
}

TEST_F(IppPrinterRun, PrinterStoppedBeforeF1ThenBackAndEnter) {
  const std::string expected = Captured(kNumbered);
  auto rig = NetworkRig();
  server->Stop();
  rig->Keys(kNumbered.keys);
  bool prompted = false;
  rig->backend.onWait = [&](int) {
    if (prompted || !Shows(*rig, "Printer not on!")) return;
    prompted = true;
    EXPECT_TRUE(server->Start());
  };
  rig->backend.HoldUntilMs(100000);  // the operator takes a while
  rig->Keys("\r");
  PushExit(*rig);
  EXPECT_EQ(Run(*rig, kNumbered), 0);
  EXPECT_TRUE(prompted);
  const auto jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], expected);
}

TEST_F(IppPrinterRun, OutOfPaperBringsThePromptBeforeAStackedJob) {
  const std::string expected = Captured(kStacked);
  ASSERT_TRUE(server->EmptyTheTray());
  auto rig = NetworkRig();
  rig->Keys(kStacked.keys);
  bool prompted = false;
  rig->backend.onWait = [&](int) {
    if (prompted || !Shows(*rig, "Printer not on or not ready.")) return;
    prompted = true;
    // Paper in: the printer starts afresh with its trays full.
    EXPECT_TRUE(server->Start());
  };
  rig->backend.HoldUntilMs(100000);
  rig->Keys("\r");
  PushExit(*rig);
  EXPECT_EQ(Run(*rig, kStacked), 0);
  EXPECT_TRUE(prompted);
  const auto jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], expected);
}

// A file of numbered lines, 80 bytes each, so that every line can be found
// in what the printer got.
std::string NumberedLines(int64_t count) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * 80);
  char line[96];
  for (int64_t i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "line %-73lld\r\n", static_cast<long long>(i));
    text += line;
  }
  return text;
}

// A printer that is killed or stopped once it has spooled this much of the
// print, by a thread of the test's own.
class Fault {
 public:
  Fault(IppServer& server, int signal, std::filesystem::path lostJobs = {})
      : thread_([this, &server, signal, lostJobs] {
          while (!done_ && server.Spooled() < 5u * 1000 * 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          if (done_) return;
          server.Signal(signal);
          if (!lostJobs.empty()) server.MoveJobsTo(lostJobs);
          struck_ = true;
        }) {}
  ~Fault() { Join(); }
  // Waits for the fault; true when it struck.
  bool Join() {
    if (thread_.joinable()) {
      if (!struck_) done_ = true;
      thread_.join();
    }
    return struck_;
  }
  bool Struck() const { return struck_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> struck_{false};
  std::thread thread_;
};

// The print of a 50 MB file whose printer is killed in the middle and
// started again: the new job goes on from the start of the file (this
// printer reports nothing of how far it got), so that the two jobs hold
// every line in order; Enter right after the printer is back goes on at
// once, and the screen at the end is the one of a print without the fault.
TEST_F(IppPrinterRun, KilledMidPrintAndStartedAgainLosesNoLine) {
  const Dialogue big{"big", {{"BIG.TXT", NumberedLines(640000)}}, "\r{F1}"};
  std::string faultless;
  const std::string expected = Captured(big, &faultless);
  const std::filesystem::path lostJobs = spoolRoot.path() / "lost";
  auto rig = NetworkRig();
  rig->Keys(big.keys);
  Fault fault(*server, SIGKILL, lostJobs);
  std::string said;  // the title line while "Printer not on!" showed
  rig->backend.onWait = [&](int) {
    if (!said.empty() || !Shows(*rig, "Printer not on!")) return;
    said = rig->Row(kMessageRow);
    EXPECT_TRUE(fault.Join());
    EXPECT_TRUE(server->Start());
    // Enter at once (a key typed before would be dropped by the print's
    // wait for a busy printer).
    rig->Keys("\r");
    PushExit(*rig);
  };
  std::string screen;
  EXPECT_EQ(Run(*rig, big, &screen), 0);
  ASSERT_TRUE(fault.Struck()) << "the print ended before the printer was killed";
  EXPECT_NE(said.find("Printing goes on from the start of the file."), std::string::npos) << said;
  EXPECT_EQ(screen, faultless);

  std::vector<std::filesystem::path> lostFiles;
  for (const auto& e : std::filesystem::directory_iterator(lostJobs))
    if (e.path().extension() != ".prn") lostFiles.push_back(e.path());
  ASSERT_EQ(lostFiles.size(), 1u);
  const std::string lost = test::ReadAll(lostFiles[0]);
  const auto jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  // The lost job is the stream's start; the new one its rest from a sheet at
  // or before the lost one's end.
  EXPECT_EQ(expected.compare(0, lost.size(), lost), 0);
  ASSERT_LE(jobs[0].size(), expected.size());
  const size_t from = expected.size() - jobs[0].size();
  EXPECT_LE(from, lost.size());
  EXPECT_TRUE(from == 0 || expected[from - 1] == '\f');
  EXPECT_TRUE(jobs[0] == expected.substr(from)) << "the new job is not the stream's rest";
}

// A printer that only stalls (stopped, then let go on) keeps its one job,
// byte for byte the stream.
TEST_F(IppPrinterRun, StalledMidPrintKeepsItsOneJob) {
  const Dialogue big{"big", {{"BIG.TXT", NumberedLines(250000)}}, "\r{F1}"};
  const std::string expected = Captured(big);
  auto rig = NetworkRig();
  rig->Keys(big.keys);
  Fault fault(*server, SIGSTOP);
  bool prompted = false;
  rig->backend.onWait = [&](int) {
    if (prompted || !Shows(*rig, "Printer not on!")) return;
    prompted = true;
    EXPECT_TRUE(fault.Join());
    server->Signal(SIGCONT);
    rig->Keys("\r");
    PushExit(*rig);
  };
  EXPECT_EQ(Run(*rig, big), 0);
  ASSERT_TRUE(fault.Struck()) << "the print ended before the printer was stopped";
  EXPECT_TRUE(prompted);
  const auto jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == expected) << "the job is not the stream";
}

TEST_F(IppPrinterRun, AHundredMegabytePrintStreams) {
  constexpr int64_t kLines = 1250000;  // 80 bytes each: 100 MB
  {
    std::ofstream out(spoolRoot.path() / "BIG.TXT", std::ios::binary);
    std::string line(78, 'x');
    line += "\r\n";
    for (int64_t i = 0; i < kLines; ++i) out << line;
  }
  auto rig = NetworkRig();
  std::filesystem::rename(spoolRoot.path() / "BIG.TXT", rig->c.path() / "BIG.TXT");
  IppPrinterTarget* target = network;
  ASSERT_NE(target, nullptr);
  const int64_t before = test::PeakMemory();
  rig->Keys("\r{F1}");
  PushExit(*rig);
  const Dialogue big{"big", {}, ""};
  EXPECT_EQ(Run(*rig, big), 0);
  const int64_t grown = test::PeakMemory() - before;
  const size_t waited = target->PeakWaiting();
  rig.reset();
  // The job is streamed: at most a few blocks wait for the printer, and the
  // program's memory stays small.
  EXPECT_LE(waited, 2u * IppPrinterTarget::kHighWater);
  EXPECT_LT(grown, 20 * 1024 * 1024);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(spoolRoot.path() / "spool", ec))
    if (e.path().extension() != ".prn") files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_GE(std::filesystem::file_size(files[0]), uint64_t(kLines) * 80);
  std::printf("peak memory grew by %lld kB while 100 MB printed; at most %zu bytes waited\n",
              static_cast<long long>(grown / 1024), waited);
}

}  // namespace
}  // namespace quillet
