// The printer port: the BIOS status decoding and the port lines behind it,
// the settings QUILLET_PRINTER may hold, the file, command and device
// targets on the real host, and when the channel hands its bytes on.
#include "platform/printers/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/os/setting_text.h"
#include "platform/platform.h"
#include "support/file_size_limit.h"
#include "support/full_disk.h"
#include "support/manual_clock.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::Rig;
using test::TempDir;

std::unique_ptr<PrinterTarget> Open(const std::string& setting, Clock& clock = RealTime()) {
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  EXPECT_TRUE(OpenPrinterTarget(setting.c_str(), target, error, nullptr, clock)) << error;
  return target;
}

TEST(PrinterStatus, DecodesInItsOrder) {
  struct Case {
    uint8_t status;
    PrinterStates state;
  } cases[] = {
      {0x90, PrinterStates::Ready},      {0xD0, PrinterStates::Ready},
      {0x97, PrinterStates::Ready},      {0xB0, PrinterStates::OutOfPaper},
      {0x30, PrinterStates::OutOfPaper}, {0x28, PrinterStates::OutOfPaper},
      {0x80, PrinterStates::Off},        {0x00, PrinterStates::Off},
      {0x88, PrinterStates::Off},        {0x10, PrinterStates::Busy},
      {0x50, PrinterStates::Busy},       {0x18, PrinterStates::Busy},
      {0x98, PrinterStates::IoError},    {0xD8, PrinterStates::IoError},
  };
  for (const auto& k : cases)
    EXPECT_EQ(DecodePrinterStatus(k.status), k.state) << std::hex << int(k.status);
}

TEST(PrinterStatus, PortLinesWithTheirPolarities) {
  // Not busy, no acknowledge, paper in, selected, no error: what an idle
  // printer shows on the port.
  const int idle = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;
  struct Case {
    int port;
    uint8_t bios;
    PrinterStates state;
  } cases[] = {
      {idle, 0x90, PrinterStates::Ready},
      {idle & ~LP_PBUSY, 0x10, PrinterStates::Busy},
      {idle | LP_POUTPA, 0xB0, PrinterStates::OutOfPaper},
      {idle & ~LP_PSELECD, 0x80, PrinterStates::Off},
      {idle & ~LP_PERRORP, 0x98, PrinterStates::IoError},
      {idle & ~LP_PACK, 0xD0, PrinterStates::Ready},
      {0, 0x48, PrinterStates::Off},  // nothing connected: every line low
  };
  for (const auto& k : cases) {
    EXPECT_EQ(BiosStatusFromPort(k.port), k.bios) << std::hex << k.port;
    EXPECT_EQ(DecodePrinterStatus(BiosStatusFromPort(k.port)), k.state) << std::hex << k.port;
  }
}

TEST(PrinterSetting, MalformedValuesAreNamed) {
  struct Case {
    const char* value;
    const char* error;
  } cases[] = {
      {"", "QUILLET_PRINTER: empty value (want a device, |command or a file name)"},
      {"|", "QUILLET_PRINTER: bad value \"|\" (want a command after the |)"},
      {"|  ", "QUILLET_PRINTER: bad value \"|  \" (want a command after the |)"},
  };
  for (const auto& k : cases) {
    std::unique_ptr<PrinterTarget> target;
    std::string error;
    EXPECT_FALSE(OpenPrinterTarget(k.value, target, error)) << k.value;
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(target, nullptr);
  }
}

TEST(PrinterSetting, UnsetFallsBackToADeviceOrLpt1Prn) {
  TempDir dir;
  fs::path old = fs::current_path();
  fs::current_path(dir.path());
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  ASSERT_TRUE(OpenPrinterTarget(nullptr, target, error));
  bool device = fs::exists("/dev/usb/lp0") || fs::exists("/dev/lp0");
  EXPECT_EQ(target->Interactive(), device);
  if (!device) {
    EXPECT_FALSE(fs::exists(dir.path() / "LPT1.PRN")) << "made with the first byte";
    EXPECT_EQ(target->Write("x"), IoCodes::Ok);
    EXPECT_EQ(ReadAll(dir.path() / "LPT1.PRN"), "x");
  }
  fs::current_path(old);
}

TEST(PrinterFile, AppendsAndIsMadeWithTheFirstByte) {
  TempDir dir;
  fs::path file = dir.path() / "capture.prn";
  {
    PrinterChannel channel(Open(file.string()));
    EXPECT_FALSE(channel.Target()->Interactive());
    EXPECT_EQ(channel.State(), PrinterStates::Ready);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(channel.Write("one\r\n"), IoCodes::Ok);
    EXPECT_FALSE(fs::exists(file)) << "a file gets large blocks, not lines";
    channel.Flush();
    EXPECT_EQ(ReadAll(file), "one\r\n");
    EXPECT_EQ(channel.Write("two\r\n"), IoCodes::Ok);
  }
  EXPECT_EQ(ReadAll(file), "one\r\ntwo\r\n") << "the channel hands on its bytes at the end";
  {
    PrinterChannel channel(Open(file.string()));
    EXPECT_EQ(channel.Write("three"), IoCodes::Ok);
    constexpr size_t kFileBlock = 256 * 1024;
    std::string big(kFileBlock - 6, 'b');
    EXPECT_EQ(channel.Write(big), IoCodes::Ok);
    EXPECT_EQ(fs::file_size(file), 10u) << "a file's blocks are of 256 KiB";
    EXPECT_EQ(channel.Write("b"), IoCodes::Ok);
    EXPECT_EQ(channel.Target()->Settle(), IoCodes::Ok);
    EXPECT_EQ(fs::file_size(file), 10u + kFileBlock) << "a full block goes at once";
  }
  EXPECT_EQ(ReadAll(file).substr(0, 15), "one\r\ntwo\r\nthree") << "never truncated";
}

// Two runs never write one capture file: the file is locked for a run from
// its first byte, or from the start when it is there. A run that starts
// while another holds it is refused with one line naming it; one that
// started before the file was there waits off-line at its first byte, and
// goes on once the other run is over.
TEST(PrinterFile, TwoRunsNeverWriteOneCapture) {
  TempDir dir;
  const fs::path file = dir.path() / "capture.prn";
  const std::string setting = file.string();
  auto later = Open(setting);  // started before the file was there
  {
    PrinterChannel first(Open(setting));
    EXPECT_EQ(first.Write("first\r\n"), IoCodes::Ok);
    EXPECT_EQ(first.HandOn(), IoCodes::Ok);
    std::unique_ptr<PrinterTarget> second;
    std::string error;
    EXPECT_FALSE(OpenPrinterTarget(setting.c_str(), second, error));
    EXPECT_EQ(error, "QUILLET_PRINTER: \"" + setting +
                         "\" is being written by another run of the program (the capture file is "
                         "locked)");
    EXPECT_EQ(later->Write("later\r\n"), IoCodes::AccessDenied);
    EXPECT_EQ(later->State(), PrinterStates::Off);
    EXPECT_EQ(later->State(), PrinterStates::Off) << "still held";
    EXPECT_EQ(first.Write("first again\r\n"), IoCodes::Ok);
  }
  EXPECT_EQ(later->State(), PrinterStates::Ready) << "the other run is over";
  EXPECT_EQ(later->Settle(), IoCodes::Ok);
  EXPECT_EQ(ReadAll(file), "first\r\nfirst again\r\nlater\r\n");
  later.reset();
  {
    // The file is there at the start: it is held from then on.
    PrinterChannel next(Open(setting));
    std::unique_ptr<PrinterTarget> other;
    std::string error;
    EXPECT_FALSE(OpenPrinterTarget(setting.c_str(), other, error)) << "held before any byte";
  }
  EXPECT_NE(Open(setting), nullptr) << "free once the runs are over";
}

// A capture file that could never be written is refused when the program
// starts, with one line that says why.
TEST(PrinterSetting, CaptureThatCannotWorkIsRefused) {
  TempDir dir;
  const fs::path plainFile = dir.Write("plain", "x");
  const fs::path readOnly = dir.Mkdir("ro");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = geteuid() == 0;  // root writes a read-only directory all the same
  struct Case {
    fs::path value;
    std::string why;
    bool skip = false;
  } cases[] = {
      {dir.path(), "is a directory"},
      {dir.path() / "missing" / "out.prn", "is in a directory that does not exist"},
      {plainFile / "out.prn", "is in a directory that does not exist"},
      {readOnly / "out.prn", "is in a directory that cannot be written", root},
      {dir.path() / std::string(256, 'n'), "has a name too long for its file system"},
      {dir.path() / std::string(256, 'd') / "out.prn", "has a name too long for its file system"},
  };
  for (const auto& k : cases) {
    if (k.skip) continue;
    std::unique_ptr<PrinterTarget> target;
    std::string error;
    EXPECT_FALSE(OpenPrinterTarget(k.value.c_str(), target, error)) << k.value;
    EXPECT_EQ(error, "QUILLET_PRINTER: " + QuotedSetting(k.value.string()) + " " + k.why +
                         " (the printer's capture file must be writable)");
    EXPECT_EQ(target, nullptr);
  }
}

// A write that fails makes the capture off-line; what it could not write
// waits, and once there is room again the file goes on without a gap.
TEST(PrinterFile, AFailedWriteIsOffLineUntilTheBytesGoOut) {
  TempDir d;
  test::FullDisk full(d.path());
  if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
  const fs::path file = d.path() / "capture.prn";
  PrinterChannel channel(Open(file.string()));
  EXPECT_EQ(channel.State(), PrinterStates::Ready);
  EXPECT_EQ(channel.Write("a\r\n"), IoCodes::Ok) << "buffered";
  EXPECT_EQ(channel.HandOn(), IoCodes::DiskFull);
  EXPECT_EQ(channel.Write("b\r\n"), IoCodes::Ok) << "buffered";
  EXPECT_EQ(channel.HandOn(), IoCodes::DiskFull) << "kept behind the first";
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  EXPECT_EQ(channel.State(), PrinterStates::Off) << "still no room";
  full.MakeRoom();
  EXPECT_EQ(channel.State(), PrinterStates::Ready);
  EXPECT_EQ(channel.Write("c"), IoCodes::Ok);
  EXPECT_EQ(channel.HandOn(), IoCodes::Ok);
  EXPECT_EQ(ReadAll(file), "a\r\nb\r\nc");
}

// A capture file's blocks are written beside the print: a block that fails
// is seen at the next hand-on (a later block, the end of the file, a flush
// before a key wait), the printer is off-line, and what the block and those
// after it could not write waits in order, so that the file is whole once
// there is room.
TEST(PrinterFile, ABlockWrittenBesideThePrintThatFailsIsSeenNextAndLosesNothing) {
  constexpr size_t kFileBlock = 256 * 1024;
  const std::string first = std::string(kFileBlock + 4000, 'a') + "\r\n";
  const std::string second = std::string(kFileBlock + 4000, 'b') + "\r\n";
  struct Case {
    const char* name;
    std::function<IoCodes(PrinterChannel&)> next;  // what finds the failure
    std::string after;                             // what it hands on
  } cases[] = {
      {"the next block", [&](PrinterChannel& c) { return c.Write(second); }, second},
      {"the end of the file, with a last line",
       [](PrinterChannel& c) {
         EXPECT_EQ(c.Write("c\r\n"), IoCodes::Ok);
         return c.HandOn();
       },
       "c\r\n"},
      {"the end of the file at a block's end", [](PrinterChannel& c) { return c.HandOn(); }, ""},
      {"a flush before a key wait",
       [](PrinterChannel& c) {
         c.Flush();
         return c.Write("d");
       },
       "d"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const fs::path file = dir.path() / "capture.prn";
    test::FileSizeLimit limit(1000);  // the first block is cut short
    ASSERT_TRUE(limit.Ready());
    PrinterChannel channel(Open(file.string()));
    EXPECT_EQ(channel.Write(first), IoCodes::Ok) << "handed on whole, written beside";
    EXPECT_EQ(channel.State(), PrinterStates::Ready) << "not yet seen";
    EXPECT_NE(k.next(channel), IoCodes::Ok);
    EXPECT_EQ(channel.State(), PrinterStates::Off);
    EXPECT_EQ(channel.State(), PrinterStates::Off) << "still no room";
    limit.Lift();
    EXPECT_EQ(channel.State(), PrinterStates::Ready);
    channel.Flush();
    EXPECT_EQ(ReadAll(file), first + k.after);
  }
}

TEST(PrinterFile, ACaptureRemovedWhilePrintingIsOffLine) {
  TempDir dir;
  const fs::path file = dir.path() / "capture.prn";
  PrinterChannel channel(Open(file.string()));
  EXPECT_EQ(channel.Write("one"), IoCodes::Ok);
  EXPECT_EQ(channel.HandOn(), IoCodes::Ok);
  fs::remove(file);
  EXPECT_EQ(channel.Write("two"), IoCodes::Ok);
  EXPECT_NE(channel.HandOn(), IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  // Asked again (the operator's Enter), the bytes go to a new file.
  EXPECT_EQ(channel.State(), PrinterStates::Ready);
  EXPECT_EQ(ReadAll(file), "two");
}

// The capture file is known by its device and inode, before and after its
// first byte, through any name.
TEST(PrinterFile, KnowsItsOwnFile) {
  TempDir dir;
  const fs::path file = dir.Write("capture.prn", "old");
  fs::create_hard_link(file, dir.path() / "other.txt");
  auto target = Open(file.string());
  struct stat st;
  ASSERT_EQ(stat((dir.path() / "other.txt").c_str(), &st), 0);
  EXPECT_TRUE(target->Captures(st.st_dev, st.st_ino));
  EXPECT_EQ(target->Write("x"), IoCodes::Ok);
  EXPECT_TRUE(target->Captures(st.st_dev, st.st_ino));
  const fs::path plain = dir.Write("plain.txt", "x");
  ASSERT_EQ(stat(plain.c_str(), &st), 0);
  EXPECT_FALSE(target->Captures(st.st_dev, st.st_ino));
  EXPECT_FALSE(Open("/dev/null")->Captures(st.st_dev, st.st_ino));
}

TEST(PrinterChannel, AFailedBlockIsReportedByALaterWrite) {
  auto recorder = std::make_unique<RecordingPrinter>();
  recorder->interactive_ = false;
  recorder->writeResults = {IoCodes::DiskFull};
  RecordingPrinter* rec = recorder.get();
  PrinterChannel channel(std::move(recorder));
  EXPECT_EQ(channel.Write("abc\r\n"), IoCodes::Ok);
  EXPECT_EQ(rec->writeCalls, 0);
  channel.Flush();  // a key wait
  EXPECT_EQ(rec->writeCalls, 1);
  EXPECT_EQ(channel.Write("d"), IoCodes::DiskFull)
      << "the failure of the flush comes with the next write";
  EXPECT_EQ(channel.Write("e"), IoCodes::Ok);
  channel.Flush();
  EXPECT_EQ(rec->bytes, "de");
}

TEST(PrinterCommand, ReceivesTheBytesOnItsStandardInput) {
  TempDir dir;
  fs::path out = dir.path() / "got.prn";
  {
    PrinterChannel channel(Open("|cat > '" + out.string() + "'"));
    EXPECT_TRUE(channel.Target()->Interactive());
    EXPECT_EQ(channel.State(), PrinterStates::Ready);
    EXPECT_EQ(channel.Write("line one\r\n"), IoCodes::Ok);
    EXPECT_EQ(channel.Write("\x1b@"), IoCodes::Ok);
    EXPECT_EQ(channel.Write("tail"), IoCodes::Ok);
    EXPECT_EQ(channel.State(), PrinterStates::Ready);
  }
  EXPECT_EQ(ReadAll(out), "line one\r\n\x1b@tail") << "the command was waited for";
}

TEST(PrinterCommand, FinishEndsItsInputAndWaitsInAProcessGroupOfItsOwn) {
  TempDir dir;
  fs::path out = dir.path() / "got.prn";
  fs::path group = dir.path() / "group";
  // The command says its process group once its input has ended.
  PrinterChannel channel(Open("|cat > '" + out.string() +
                              "'; read -r _ _ _ _ g _ </proc/$$/stat; echo $g > '" +
                              group.string() + "'"));
  EXPECT_EQ(channel.Write("last line\r\n"), IoCodes::Ok);
  channel.Finish("");
  EXPECT_EQ(ReadAll(out), "last line\r\n");
  const std::string pgid = ReadAll(group);
  ASSERT_FALSE(pgid.empty()) << "the command was waited for";
  EXPECT_NE(std::stol(pgid), static_cast<long>(getpgrp()))
      << "Ctrl-C at the wait reaches the program, not the command";
  EXPECT_EQ(channel.State(), PrinterStates::Off);
}

TEST(PrinterCommand, ACommandThatEndsIsOffAndWritesFailQuietly) {
  PrinterChannel channel(Open("|exit 0"));
  EXPECT_EQ(channel.Write("\n"), IoCodes::Ok) << "the first byte starts it";
  for (int i = 0; i < 500 && channel.State() == PrinterStates::Ready; ++i) usleep(2000);
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  std::string line(100000, 'x');
  line += "\n";
  IoCodes code = IoCodes::Ok;
  for (int i = 0; i < 5 && code == IoCodes::Ok; ++i) code = channel.Write(line);
  EXPECT_NE(code, IoCodes::Ok);
  EXPECT_NE(channel.Write("more\n"), IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Off);
}

TEST(PrinterCommand, ACommandThatStopsReadingGivesAFailureNotASignal) {
  // head takes one line and goes; the rest meets a closed pipe.
  PrinterChannel channel(Open("|head -c 1 >/dev/null"));
  std::string block(1 << 20, 'x');
  block += "\n";
  IoCodes code = IoCodes::Ok;
  for (int i = 0; i < 20 && code == IoCodes::Ok; ++i) code = channel.Write(block);
  EXPECT_NE(code, IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Off);
}

// A command that never reads: writes never wait for it, the printer is busy
// and behind, and at the end it is not waited for.
TEST(PrinterCommand, ACommandThatNeverReadsIsBusyAndNeverHoldsTheProgram) {
  PrinterChannel channel(Open("|exec sleep 3"));
  const auto start = std::chrono::steady_clock::now();
  std::string line(999, 'x');
  line += "\n";
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(channel.Write(line), IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Busy);
  EXPECT_TRUE(channel.Backlogged());
  channel.Finish("");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(2500)) << "waited for the command";
}

// The command target waits for the command's end on the clock it was opened
// with: on one that runs ten times as fast as the host's, the notice comes
// after its second, before the command has slept half a second, and the
// command is still waited for.
TEST(PrinterCommand, ItsEndIsWaitedForOnTheClockItWasOpenedWith) {
  test::ManualClock clock(1);
  PrinterChannel channel(Open("|cat >/dev/null; sleep 0.5", clock));
  EXPECT_EQ(channel.Write("line\r\n"), IoCodes::Ok);
  testing::internal::CaptureStderr();
  const PrinterReport report = channel.Finish("waiting for the command\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "waiting for the command\n");
  EXPECT_GE(clock.NowMs(), 1000);
  EXPECT_FALSE(report.failed) << report.words;
  EXPECT_EQ(channel.State(), PrinterStates::Off) << "it had ended";
}

// The device target's pauses (a state query's, the last bytes' at the end)
// are on the clock it was opened with: on a clock of the test's they take
// none of the host's time, and a reader that takes nothing is still given
// up after the last bytes' wait.
TEST(PrinterDevice, ItsPausesAreOnTheClockItWasOpenedWith) {
  TempDir dir;
  const fs::path fifo = dir.path() / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
  ASSERT_GE(reader, 0);
  test::ManualClock clock;
  const auto start = std::chrono::steady_clock::now();
  {
    PrinterChannel channel(Open(fifo.string(), clock));
    EXPECT_EQ(channel.Write(std::string(256 * 1024, 'x') + "\n"), IoCodes::Ok);
    EXPECT_EQ(channel.State(), PrinterStates::Busy);
    EXPECT_GT(clock.NowMs(), 0) << "the query paused on the clock";
    const PrinterReport report = channel.Finish("");
    EXPECT_TRUE(report.failed);
    EXPECT_GE(clock.NowMs(), 500) << "the last bytes were waited for";
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400))
      << "the waits took the host's time";
  ::close(reader);
}

// A FIFO is a printer whose reader is the device: opening it never waits,
// without a reader it is off-line, and a reader that goes makes it off-line
// again instead of ending the program.
TEST(PrinterDevice, FifoWithoutAReaderIsOffLine) {
  TempDir dir;
  const fs::path fifo = dir.path() / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PrinterChannel channel(Open(fifo.string()));
  EXPECT_TRUE(channel.Target()->Interactive());
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  EXPECT_NE(channel.Write(std::string(1, '\0')), IoCodes::Ok);

  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(channel.State(), PrinterStates::Ready) << "opened again once read";
  EXPECT_EQ(channel.Write("line\r\n"), IoCodes::Ok);
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got, 6), "line\r\n");
  ::close(reader);

  EXPECT_NE(channel.Write("lost\r\n"), IoCodes::Ok) << "no reader: EPIPE, not SIGPIPE";
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  EXPECT_EQ(channel.State(), PrinterStates::Off) << "still nobody reads";
}

// The default LPT1.PRN that turns out to be a FIFO nobody reads: the first
// write fails at once instead of holding the program at the open.
TEST(PrinterFile, AFifoAtTheCaptureNameNeverHoldsTheProgram) {
  if (fs::exists("/dev/usb/lp0") || fs::exists("/dev/lp0"))
    GTEST_SKIP() << "a device is the default";
  TempDir dir;
  fs::path old = fs::current_path();
  fs::current_path(dir.path());
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  const bool opened = OpenPrinterTarget(nullptr, target, error);
  fs::current_path(old);
  ASSERT_TRUE(opened) << error;
  ASSERT_EQ(mkfifo((dir.path() / "LPT1.PRN").c_str(), 0600), 0);
  EXPECT_NE(target->Write("x"), IoCodes::Ok);
  EXPECT_EQ(target->State(), PrinterStates::Off);
}

TEST(PrinterDevice, MissingDeviceIsOffAndEveryWriteFails) {
  PrinterChannel channel(Open("/dev/quillet-no-such-printer"));
  EXPECT_TRUE(channel.Target()->Interactive());
  EXPECT_EQ(channel.State(), PrinterStates::Off);
  EXPECT_NE(channel.Write(std::string(1, '\0')), IoCodes::Ok) << "a test byte learns it at once";
  EXPECT_NE(channel.Write("line\r\n"), IoCodes::Ok);
  EXPECT_FALSE(fs::exists("/dev/quillet-no-such-printer"));
}

TEST(PrinterDevice, DeviceWithoutStatusLinesIsReady) {
  PrinterChannel channel(Open("/dev/null"));
  EXPECT_TRUE(channel.Target()->Interactive());
  EXPECT_EQ(channel.Write("line\r\n"), IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Ready);
}

TEST(PrinterChannel, InteractiveTargetsGetLinesAndTestBytesAtOnce) {
  auto recorder = std::make_unique<RecordingPrinter>();
  RecordingPrinter* rec = recorder.get();
  PrinterChannel channel(std::move(recorder));
  EXPECT_EQ(channel.Write(std::string(1, '\0')), IoCodes::Ok);
  EXPECT_EQ(rec->bytes, std::string(1, '\0')) << "the first write of a line goes at once";
  EXPECT_EQ(channel.Write("a"), IoCodes::Ok);
  EXPECT_EQ(channel.Write("b"), IoCodes::Ok);
  EXPECT_EQ(rec->bytes.size(), 1u) << "the rest of the line waits for its end";
  EXPECT_EQ(channel.Write("c\r\n"), IoCodes::Ok);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\n");
  EXPECT_EQ(channel.Write("d"), IoCodes::Ok);
  EXPECT_EQ(channel.Write("e"), IoCodes::Ok);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\nd");
  channel.FlushIfInteractive();  // a key wait or a pause
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\nde");
  EXPECT_EQ(channel.Write("f"), IoCodes::Ok);
  EXPECT_EQ(channel.Write("g"), IoCodes::Ok);
  EXPECT_EQ(channel.State(), PrinterStates::Ready);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\ndefg") << "a state query hands on first";
  int calls = rec->writeCalls;
  for (int i = 0; i < 100; ++i) (void)channel.Write("x");
  (void)channel.Write("\r\n");
  EXPECT_EQ(rec->writeCalls - calls, 2) << "no hand-on per character";

  // A failed hand-on is the result of the write that made it, and the
  // bytes that wait behind it fail too until a hand-on succeeds.
  rec->writeResults = {IoCodes::OtherFault};
  EXPECT_EQ(channel.Write(std::string(1, '\0')), IoCodes::OtherFault);
  EXPECT_EQ(channel.Write("h"), IoCodes::OtherFault);
  EXPECT_EQ(channel.Write("\n"), IoCodes::Ok);
  EXPECT_EQ(channel.Write("i"), IoCodes::Ok);
}

TEST(PrinterChannel, ServicesSetIoCode) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.printer->writeResults = {IoCodes::OtherFault, IoCodes::Ok};
  EXPECT_EQ(PrinterWriteByte(p, 0), IoCodes::OtherFault);
  EXPECT_EQ(IoCode(p), IoCodes::OtherFault);
  rig.printer->states = {PrinterStates::Busy, PrinterStates::Ready};
  EXPECT_EQ(PrinterState(p), PrinterStates::Busy);
  EXPECT_EQ(IoCode(p), IoCodes::OtherFault) << "a state query leaves the write's code to be read";
  EXPECT_TRUE(PrinterReady(p));
  EXPECT_EQ(PrinterWrite(p, "ok\r\n"), IoCodes::Ok);
  EXPECT_EQ(IoCode(p), IoCodes::Ok);
  EXPECT_EQ(rig.Printed(), "ok\r\n");
}

TEST(PrinterChannel, FileTargetIsFlushedAtTerminateAndAtTheEnd) {
  auto recorder = std::make_unique<RecordingPrinter>();
  recorder->interactive_ = false;
  RecordingPrinter* rec = recorder.get();
  TempDir dir;
  fs::path old = fs::current_path();
  fs::current_path(dir.path());
  HeadlessBackend backend;
  DriveMap drives;
  drives.roots[3] = dir.path().string();
  {
    Platform p(backend, drives, std::move(recorder), {});
    (void)PrinterWrite(p, "page\r\n\f");
    EXPECT_EQ(rec->bytes, "");
    try {
      Terminate(p, 0);
    } catch (const Terminated& t) {
      EXPECT_EQ(t.code, 0);
    }
    EXPECT_EQ(rec->bytes, "page\r\n\f");
  }
  fs::current_path(old);
}

}  // namespace
}  // namespace quillet
