// The network printer: the settings that name one, the state a printer's
// answer gives, how often the printer is asked on the program's clock, and
// the job of a print run (held until a file names it, one per run, taken
// up again after a loss) against a link that stands in for the print system.
#include "platform/printers/ipp_printer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/io_code.h"
#include "support/fake_ipp_link.h"

namespace quillet {
namespace {

using test::FakeLink;
using test::FakeSystem;

TEST(NetworkPrinterSetting, AddressesAndQueues) {
  struct Case {
    const char* value;
    bool ok;
    NetworkPrinter::Kind kind;
  } cases[] = {
      {"ipp://printhost/printers/dotmatrix", true, NetworkPrinter::Kind::Direct},
      {"ipp://192.168.1.20:631/ipp/print", true, NetworkPrinter::Kind::Direct},
      {"ipps://printhost:443/ipp/print", true, NetworkPrinter::Kind::Direct},
      {"IPP://printhost/ipp/print", true, NetworkPrinter::Kind::Direct},
      {"ipp://[::1]:8631/ipp/print", true, NetworkPrinter::Kind::Direct},
      {"cups:dotmatrix", true, NetworkPrinter::Kind::Queue},
      {"cups:Epson_LX-300", true, NetworkPrinter::Kind::Queue},
      {"ipp://", false, {}},
      {"ipp://printhost", false, {}},
      {"ipp://printhost/", false, {}},
      {"ipp:printhost/ipp/print", false, {}},
      {"ipp://printhost:0/ipp/print", false, {}},
      {"ipp://printhost:99999/ipp/print", false, {}},
      {"ipp://print host/ipp/print", false, {}},
      {"ipps:///ipp/print", false, {}},
      {"cups:", false, {}},
      {"cups:two words", false, {}},
      {"cups:a/b", false, {}},
  };
  for (const auto& k : cases) {
    EXPECT_TRUE(IsNetworkPrinterSetting(k.value)) << k.value;
    NetworkPrinter printer;
    std::string error;
    EXPECT_EQ(ParseNetworkPrinter(k.value, printer, error), k.ok) << k.value;
    if (k.ok) {
      EXPECT_EQ(printer.kind, k.kind) << k.value;
    } else {
      EXPECT_EQ(error.rfind("QUILLET_PRINTER: bad value \"" + std::string(k.value) + "\"", 0), 0u)
          << error;
    }
  }
  for (const char* other :
       {"/dev/usb/lp0", "|lp -o raw", "out.prn", "ippfile.prn", "cupsfile", "pdffile.prn"})
    EXPECT_FALSE(IsNetworkPrinterSetting(other)) << other;
}

TEST(NetworkPrinterSetting, PagesDrawnAndRawAskedFor) {
  struct Case {
    const char* value;
    bool ok, drawn, raw;
    const char* uri;
  } cases[] = {
      {"pdf:ipp://printhost/ipp/print", true, true, false, "ipp://printhost/ipp/print"},
      {"PDF:ipps://printhost:443/ipp/print", true, true, false, "ipps://printhost:443/ipp/print"},
      {"pdf:cups:office", true, true, false, ""},
      {"ipp://printhost/ipp/print?format=raw", true, false, true, "ipp://printhost/ipp/print"},
      {"ipp://printhost/ipp/print", true, false, false, "ipp://printhost/ipp/print"},
      {"pdf:", false, false, false, ""},
      {"pdf:ipp://printhost", false, false, false, ""},
      {"pdf:cups:", false, false, false, ""},
      {"pdf:/dev/usb/lp0", false, false, false, ""},
      {"ipp://printhost?format=raw", false, false, false, ""},
  };
  for (const auto& k : cases) {
    NetworkPrinter printer;
    std::string error;
    EXPECT_EQ(ParseNetworkPrinter(k.value, printer, error), k.ok) << k.value;
    if (!k.ok) {
      EXPECT_EQ(error.rfind("QUILLET_PRINTER: bad value \"" + std::string(k.value) + "\"", 0), 0u)
          << error;
      continue;
    }
    EXPECT_EQ(printer.drawn, k.drawn) << k.value;
    EXPECT_EQ(printer.raw, k.raw) << k.value;
    EXPECT_EQ(printer.uri, k.uri) << k.value;
  }
  // What QUILLET_PRINTER's reader (and so quillet-print's -d) makes of them.
  PrinterSetting parsed;
  std::string error;
  ASSERT_TRUE(ParsePrinterSetting("pdf:cups:office", parsed, error)) << error;
  EXPECT_EQ(parsed.kind, PrinterSetting::Kind::Network);
  EXPECT_EQ(parsed.value, "pdf:cups:office");
}

TEST(NetworkPrinterSetting, RefusedAtStartUpWithOneLine) {
  for (const char* value : {"ipp://printhost", "cups:"}) {
    std::unique_ptr<PrinterTarget> target;
    std::string error;
    EXPECT_FALSE(OpenPrinterTarget(value, target, error)) << value;
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find(value), std::string::npos) << error;
  }
}

TEST(NetworkPrinterStatus, FromStateAndReasons) {
  struct Case {
    int printerState;
    std::vector<std::string> reasons;
    PrinterStates state;
  } cases[] = {
      {3, {"none"}, PrinterStates::Ready},
      {4, {"none"}, PrinterStates::Ready},  // our own job printing is not busy
      {3, {}, PrinterStates::Ready},
      {3, {"toner-low-warning", "other"}, PrinterStates::Ready},
      {3, {"media-empty"}, PrinterStates::OutOfPaper},
      {4, {"media-empty-error"}, PrinterStates::OutOfPaper},
      {3, {"media-needed-warning"}, PrinterStates::OutOfPaper},
      {5, {"media-needed-report"}, PrinterStates::OutOfPaper},
      {3, {"media-jam"}, PrinterStates::Ready},
      {5, {"none"}, PrinterStates::Off},
      {3, {"offline-report"}, PrinterStates::Off},
      {3, {"shutdown"}, PrinterStates::Off},
      {4, {"paused"}, PrinterStates::Off},
      {3, {"connecting-to-device"}, PrinterStates::Off},
      {3, {"timed-out-error"}, PrinterStates::Off},
      {3, {"cover-open-warning", "offline"}, PrinterStates::Off},
  };
  for (const auto& k : cases) {
    IppAnswer a;
    a.reached = true;
    a.printerState = k.printerState;
    a.reasons = k.reasons;
    std::string shown;
    for (const auto& r : k.reasons) shown += r + " ";
    EXPECT_EQ(PrinterStateFromAnswer(a), k.state) << k.printerState << " " << shown;
  }
  IppAnswer silent;  // no answer in time, refused, unknown host
  EXPECT_EQ(PrinterStateFromAnswer(silent), PrinterStates::Off);
  IppAnswer password;
  password.reached = true;
  password.wantsPassword = true;
  EXPECT_EQ(PrinterStateFromAnswer(password), PrinterStates::Off);
  IppAnswer noRaw;
  noRaw.reached = true;
  noRaw.takesDocument = false;
  EXPECT_EQ(PrinterStateFromAnswer(noRaw), PrinterStates::Off);
}

class NetworkPrinterTarget : public testing::Test {
 protected:
  NetworkPrinterTarget() {
    system.answer = system.Ready();
    target = std::make_unique<IppPrinterTarget>(std::make_unique<FakeLink>(system), "ann",
                                                system.answer);
  }
  int Asks() {
    std::lock_guard lock(system.m);
    return system.asks;
  }
  void SetUp(bool up) {
    std::lock_guard lock(system.m);
    system.up = up;
  }
  size_t Taken() {
    std::lock_guard lock(system.m);
    return system.open.size();
  }
  // The state at a time on the program's clock.
  PrinterStates StateAt(int64_t ms) {
    target->SetClock(ms);
    return target->State();
  }
  FakeSystem system;
  std::unique_ptr<IppPrinterTarget> target;
};

TEST_F(NetworkPrinterTarget, AsksAtMostEvery500MsOfTheClock) {
  EXPECT_EQ(StateAt(1000), PrinterStates::Ready);
  EXPECT_EQ(Asks(), 1);
  // Per-line queries in between cost nothing: the last answer holds.
  for (int64_t t = 1000; t < 1500; t += 7) EXPECT_EQ(StateAt(t), PrinterStates::Ready);
  EXPECT_EQ(Asks(), 1);
  {
    std::lock_guard lock(system.m);
    system.answer.reasons = {"media-empty-error"};
  }
  EXPECT_EQ(StateAt(1499), PrinterStates::Ready);
  EXPECT_EQ(StateAt(1500), PrinterStates::OutOfPaper);
  EXPECT_EQ(Asks(), 2);
  SetUp(false);
  EXPECT_EQ(StateAt(1999), PrinterStates::OutOfPaper);
  EXPECT_EQ(StateAt(2000), PrinterStates::Off);
  EXPECT_EQ(Asks(), 3);
}

TEST_F(NetworkPrinterTarget, OneJobPerRunNamedByItsFirstFile) {
  // The mode menu's set-up comes before any file: it waits for the job.
  EXPECT_EQ(target->Write("\x1b@"), IoCodes::Ok);
  EXPECT_EQ(target->JobsOpened(), 0);
  target->NameJob("Quillet! A.TXT");
  EXPECT_EQ(target->Write("aaa\r\n"), IoCodes::Ok);
  target->NameJob("Quillet! B.TXT");  // the second stacked file
  EXPECT_EQ(target->Write("bbb\r\n\f"), IoCodes::Ok);
  EXPECT_EQ(target->EndJob(), IoCodes::Ok);
  // The next run opens a job of its own.
  target->NameJob("Quillet! C.TXT");
  EXPECT_EQ(target->Write("ccc"), IoCodes::Ok);
  target.reset();  // the program's end closes it
  ASSERT_EQ(system.jobs.size(), 2u);
  EXPECT_EQ(system.jobs[0], "\x1b@aaa\r\nbbb\r\n\f");
  EXPECT_EQ(system.jobs[1], "ccc");
  EXPECT_EQ(system.tickets[0].name, "Quillet! A.TXT");
  EXPECT_EQ(system.tickets[1].name, "Quillet! C.TXT");
  EXPECT_EQ(system.tickets[0].user, "ann");
  EXPECT_EQ(system.tickets[0].format, "application/vnd.epson.escp");
}

TEST_F(NetworkPrinterTarget, AJobThatCannotOpenKeepsItsBytesUntilThePrinterIsBack) {
  SetUp(false);
  EXPECT_EQ(StateAt(0), PrinterStates::Off);
  target->NameJob("Quillet! A.TXT");
  target->NoteSetUp("\x1b@", true, 0);
  EXPECT_NE(target->Write("\x1b@line 1\r\n"), IoCodes::Ok);
  EXPECT_NE(target->Write("line 2\r\n"), IoCodes::Ok);
  EXPECT_EQ(StateAt(100), PrinterStates::Off);
  SetUp(true);
  EXPECT_EQ(StateAt(600), PrinterStates::Ready);
  EXPECT_EQ(target->Write("line 3\r\n"), IoCodes::Ok);
  EXPECT_EQ(target->EndJob(), IoCodes::Ok);
  // Nothing had reached a printer: the job is the stream as it was written.
  ASSERT_EQ(system.jobs.size(), 1u);
  EXPECT_EQ(system.jobs[0], "\x1b@line 1\r\nline 2\r\nline 3\r\n");
}

TEST_F(NetworkPrinterTarget, ALostJobIsTakenUpWithItsSetUpFromWhatWasNotTaken) {
  target->NameJob("Quillet! A.TXT");
  target->NoteSetUp("\x1b@", true, 0);
  ASSERT_EQ(target->Write("\x1b@"), IoCodes::Ok);
  target->NoteSetUp("\x1bM", false, 0);
  ASSERT_EQ(target->Write("\x1bM"), IoCodes::Ok);
  // The set-up reaches the printer before the lines start.
  for (int i = 0; i < 1000 && Taken() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(Taken(), 4u);
  {
    std::lock_guard lock(system.m);
    system.failSendAfter = 4 + 30;
  }
  // The printer goes away while the lines go out; the failure shows at a
  // later write, or at a state query, and the printer is off until it
  // answers again.
  for (int i = 0; i < 200; ++i)
    if (target->Write("line " + std::to_string(i) + "\r\n") != IoCodes::Ok) break;
  for (int i = 0; i < 2500 && StateAt(0) != PrinterStates::Off; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(StateAt(0), PrinterStates::Off);
  SetUp(true);
  EXPECT_EQ(StateAt(100), PrinterStates::Off) << "asked again only after 500 ms";
  EXPECT_EQ(StateAt(600), PrinterStates::Ready);
  ASSERT_EQ(target->Write("last\r\n"), IoCodes::Ok);
  ASSERT_EQ(target->EndJob(), IoCodes::Ok);
  ASSERT_EQ(system.jobs.size(), 2u);
  ASSERT_EQ(system.tickets.size(), 2u);
  EXPECT_EQ(system.tickets[1].name, "Quillet! A.TXT");
  const std::string& lost = system.jobs[0];
  const std::string& next = system.jobs[1];
  EXPECT_EQ(lost.rfind("\x1b@\x1bM", 0), 0u);
  // The new job: the set-up, then every line the lost one did not take,
  // through the last.
  ASSERT_EQ(next.rfind("\x1b@\x1bM", 0), 0u) << next;
  EXPECT_EQ(next.substr(next.size() - 6), "last\r\n");
  std::string all;
  for (int i = 0; i < 200; ++i) all += "line " + std::to_string(i) + "\r\n";
  const std::string body = next.substr(4, next.size() - 4 - 6);
  const std::string taken = lost.substr(4, lost.size() - 4 - 6);  // without "<lost>"
  EXPECT_EQ(all.find(body), taken.size()) << "no line is lost between the jobs";
}

TEST_F(NetworkPrinterTarget, AnotherJobPrintingIsBusyOurOwnIsNot) {
  {
    std::lock_guard lock(system.m);
    system.answer.printerState = 4;  // processing
  }
  EXPECT_EQ(StateAt(0), PrinterStates::Busy);
  target->NameJob("Quillet! A.TXT");
  ASSERT_EQ(target->Write("a\r\n"), IoCodes::Ok);
  EXPECT_EQ(StateAt(500), PrinterStates::Ready);
}

TEST_F(NetworkPrinterTarget, ALostJobSaysHowFarThePrinterGotAndGoesOnFromWhereItIsTold) {
  {
    std::lock_guard lock(system.m);
    system.report.found = true;
    system.report.kOctets = 3;  // at least 2048 bytes processed
  }
  target->NameJob("Quillet! A.TXT");
  target->NoteSetUp("\x1b@", true, 0);
  ASSERT_EQ(target->Write("\x1b@"), IoCodes::Ok);
  const std::string line(98, 'x');
  int64_t clock = 0;
  // The printer is asked how far it got while the job streams.
  for (int i = 0; i < 40; ++i, clock += 500) {
    ASSERT_EQ(target->Write(line + "\r\n"), IoCodes::Ok);
    (void)StateAt(clock);
  }
  for (int i = 0; i < 1000 && Taken() < 2 + 40 * 100; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  LostJob lost;
  EXPECT_FALSE(target->JobLost(lost)) << "no job is lost yet";
  {
    std::lock_guard lock(system.m);
    system.failSendAfter = 0;
  }
  (void)target->Write("gone\r\n");
  for (int i = 0; i < 1000 && !target->JobLost(lost); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(target->JobLost(lost));
  EXPECT_EQ(lost.jobStart, 0u);
  EXPECT_TRUE(lost.keptKnown);
  EXPECT_EQ(lost.kept, 2048u);
  EXPECT_EQ(lost.sheetsDone, -1);
  // The print goes on from a line at or before that: the new job starts
  // with the set-up, then the bytes written from there on.
  SetUp(true);
  target->ResumeFrom(2 + 20 * 100);
  EXPECT_FALSE(target->JobLost(lost)) << "told where it goes on";
  EXPECT_EQ(StateAt(clock + 500), PrinterStates::Ready);
  ASSERT_EQ(target->Write("line 21\r\n"), IoCodes::Ok);
  ASSERT_EQ(target->EndJob(), IoCodes::Ok);
  ASSERT_EQ(system.jobs.size(), 2u);
  EXPECT_EQ(system.jobs[1], "\x1b@line 21\r\n");
}

TEST_F(NetworkPrinterTarget, EnterAsksAfreshInsteadOfTakingTheLastAnswer) {
  SetUp(false);
  EXPECT_EQ(StateAt(1000), PrinterStates::Off);
  SetUp(true);  // switched on just before Enter
  EXPECT_EQ(StateAt(1100), PrinterStates::Off) << "the last answer is under 500 ms old";
  target->AskAgain();
  EXPECT_TRUE(target->Answered(2000));
  EXPECT_EQ(StateAt(1100), PrinterStates::Ready);
}

TEST_F(NetworkPrinterTarget, WritesNeverWaitAndTheRunsEndWaitsInSlices) {
  {
    std::lock_guard lock(system.m);
    system.hold = true;  // the printer stalls
  }
  target->NameJob("Quillet! A.TXT");
  const std::string block(64 * 1024, 'x');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 32; ++i) ASSERT_EQ(target->Write(block), IoCodes::Ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(StateAt(0), PrinterStates::Busy);
  // The end of the run gives the caller back its keys while the printer
  // has not taken it all.
  EXPECT_EQ(target->EndJob(), IoCodes::DriveNotReady);
  EXPECT_EQ(target->EndJob(), IoCodes::DriveNotReady);
  {
    std::lock_guard lock(system.m);
    system.hold = false;
  }
  system.asked.notify_all();
  IoCodes end = IoCodes::DriveNotReady;
  for (int i = 0; i < 200 && end == IoCodes::DriveNotReady; ++i) end = target->EndJob();
  EXPECT_EQ(end, IoCodes::Ok);
  ASSERT_EQ(system.jobs.size(), 1u);
  EXPECT_EQ(system.jobs[0].size(), 32u * block.size());
}

// A link whose asks hang until the test lets them go.
class HangingLink : public FakeLink {
 public:
  HangingLink(FakeSystem& s, std::atomic<bool>& release) : FakeLink(s), release_(release) {}
  IppAnswer Ask() override {
    while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FakeLink::Ask();
  }

 private:
  std::atomic<bool>& release_;
};

TEST(NetworkPrinterAsk, AnAnswerThatDoesNotComeDoesNotHoldTheProgram) {
  FakeSystem system;
  system.answer = system.Ready();
  std::atomic<bool> release{false};
  IppPrinterTarget target(std::make_unique<HangingLink>(system, release), "ann", system.answer);
  // The ask hangs; every query answers from the last answer meanwhile.
  for (int64_t t = 0; t < 3000; t += 250) {
    target.SetClock(t);
    EXPECT_EQ(target.State(), PrinterStates::Ready);
  }
  {
    std::lock_guard lock(system.m);
    system.answer.reasons = {"offline"};
  }
  release = true;
  PrinterStates state = PrinterStates::Ready;
  for (int64_t t = 3000; t < 60000 && state == PrinterStates::Ready; t += 500) {
    target.SetClock(t);
    state = target.State();
  }
  EXPECT_EQ(state, PrinterStates::Off);
}

}  // namespace
}  // namespace quillet
