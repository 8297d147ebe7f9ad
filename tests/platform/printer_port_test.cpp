// The printer port: the BIOS status decoding and the port lines behind it,
// the settings QUILLET_PRINTER may hold, the file, command and device
// targets on the real host, and when the channel hands its bytes on.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <linux/lp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::Rig;
using test::TempDir;

// A missing or unreadable file gives an empty string, so a content check fails with a plain
// mismatch. Binary mode keeps the \r\n pairs as they were written.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An ASSERT_ cannot stand in a function that returns a value, hence the EXPECT_ here: a setting
// that will not open is reported with its error text, and the test goes on with whatever target
// holds.
std::unique_ptr<PrinterTarget> Open(const std::string& setting) {
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  EXPECT_TRUE(OpenPrinterTarget(setting.c_str(), target, error)) << error;
  return target;
}

// The rows fix which bit wins when several apply: 0x20 (paper) first, then a missing 0x10 (off),
// then a missing 0x80 (busy), and 0x08 (error) last. So 0x28 is out of paper although 0x10 is
// missing, 0x88 is off in spite of its error bit, and 0x18 is busy. Bit 0x40 and the low three
// bits change nothing: 0xD0 and 0x97 are both ready.
TEST(PrinterStatus, DecodesInItsOrder) {
  struct Case {
    uint8_t status;
    int state;
  } cases[] = {
      {0x90, kPrinterReady},      {0xD0, kPrinterReady},      {0x97, kPrinterReady},
      {0xB0, kPrinterOutOfPaper}, {0x30, kPrinterOutOfPaper}, {0x28, kPrinterOutOfPaper},
      {0x80, kPrinterOff},        {0x00, kPrinterOff},        {0x88, kPrinterOff},
      {0x10, kPrinterBusy},       {0x50, kPrinterBusy},       {0x18, kPrinterBusy},
      {0x98, kPrinterIoError},    {0xD8, kPrinterIoError},
  };
  for (const auto& k : cases)
    EXPECT_EQ(DecodePrinterStatus(k.status), k.state) << std::hex << int(k.status);
}

// Two of the port's lines are inverted on the way to the BIOS byte, acknowledge (0x40) and error
// (0x08); the others pass as they are. Idle is 0x80 + 0x40 + 0x10 + 0x08 = 0xD8, and with those
// two flipped it becomes 0x90. A port reading 0 becomes 0x48, which lacks 0x10 and so decodes as
// off before its error bit is looked at.
TEST(PrinterStatus, PortLinesWithTheirPolarities) {
  // Not busy, no acknowledge, paper in, selected, no error: what an idle
  // printer shows on the port.
  const int idle = LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP;
  struct Case {
    int port;
    uint8_t bios;
    int state;
  } cases[] = {
      {idle, 0x90, kPrinterReady},
      {idle & ~LP_PBUSY, 0x10, kPrinterBusy},
      {idle | LP_POUTPA, 0xB0, kPrinterOutOfPaper},
      {idle & ~LP_PSELECD, 0x80, kPrinterOff},
      {idle & ~LP_PERRORP, 0x98, kPrinterIoError},
      {idle & ~LP_PACK, 0xD0, kPrinterReady},
      {0, 0x48, kPrinterOff},  // nothing connected: every line low
  };
  for (const auto& k : cases) {
    EXPECT_EQ(BiosStatusFromPort(k.port), k.bios) << std::hex << k.port;
    EXPECT_EQ(DecodePrinterStatus(BiosStatusFromPort(k.port)), k.state) << std::hex << k.port;
  }
}

// An empty value is an error, unlike an unset one, which the next test passes as nullptr. Blanks
// after the | count as no command, and a refused setting leaves the target null.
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
  // The fallback file has a relative name, so it lands in the current directory; the switch keeps
  // it inside the temporary one.
  fs::current_path(dir.path());
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  ASSERT_TRUE(OpenPrinterTarget(nullptr, target, error));
  bool device = fs::exists("/dev/usb/lp0") || fs::exists("/dev/lp0");
  EXPECT_EQ(target->Interactive(), device);
  // Only the file fallback is written to: on a host with a real printer device, the test must not
  // print.
  if (!device) {
    EXPECT_FALSE(fs::exists(dir.path() / "LPT1.PRN")) << "made with the first byte";
    EXPECT_EQ(target->Write("x"), 0);
    EXPECT_EQ(ReadAll(dir.path() / "LPT1.PRN"), "x");
  }
  // The current directory belongs to the whole process, so later tests would otherwise inherit
  // this one.
  fs::current_path(old);
}

TEST(PrinterFile, AppendsAndIsMadeWithTheFirstByte) {
  TempDir dir;
  fs::path file = dir.path() / "capture.prn";
  {
    PrinterChannel channel(Open(file.string()));
    EXPECT_FALSE(channel.Target()->Interactive());
    EXPECT_EQ(channel.State(), kPrinterReady);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(channel.Write("one\r\n"), 0);
    EXPECT_FALSE(fs::exists(file)) << "a file gets large blocks, not lines";
    channel.Flush();
    EXPECT_EQ(ReadAll(file), "one\r\n");
    EXPECT_EQ(channel.Write("two\r\n"), 0);
  }
  // Read only after the block has closed: "two" was never flushed, so it is the channel's
  // destructor that puts it in the file.
  EXPECT_EQ(ReadAll(file), "one\r\ntwo\r\n") << "the channel hands on its bytes at the end";
  {
    PrinterChannel channel(Open(file.string()));
    EXPECT_EQ(channel.Write("three"), 0);
    std::string big(70000, 'b');
    EXPECT_EQ(channel.Write(big), 0);
    // 10 bytes are the two lines of the first channel, 5 are "three", which was still waiting and
    // goes out ahead of the big block. No Flush comes before this check.
    EXPECT_EQ(fs::file_size(file), 10u + 5 + 70000) << "a full block goes at once";
  }
  EXPECT_EQ(ReadAll(file).substr(0, 15), "one\r\ntwo\r\nthree") << "never truncated";
}

TEST(PrinterChannel, AFailedBlockIsReportedByALaterWrite) {
  auto recorder = std::make_unique<RecordingPrinter>();
  recorder->interactive_ = false;
  recorder->writeResults = {kIoDiskFull};
  // The channel takes ownership in the move below, so the plain pointer is fetched first; it is
  // good only while the channel lives.
  RecordingPrinter* rec = recorder.get();
  PrinterChannel channel(std::move(recorder));
  EXPECT_EQ(channel.Write("abc\r\n"), 0);
  EXPECT_EQ(rec->writeCalls, 0);
  channel.Flush();  // a key wait
  EXPECT_EQ(rec->writeCalls, 1);
  // The error belongs to "abc", not to "d": this write still accepts its byte, as the final "de"
  // shows, so a caller that sent "d" again would print it twice. The failure is told once, and the
  // write of "e" returns 0.
  EXPECT_EQ(channel.Write("d"), kIoDiskFull)
      << "the failure of the flush comes with the next write";
  EXPECT_EQ(channel.Write("e"), 0);
  channel.Flush();
  EXPECT_EQ(rec->bytes, "de");
}

TEST(PrinterCommand, ReceivesTheBytesOnItsStandardInput) {
  TempDir dir;
  fs::path out = dir.path() / "got.prn";
  {
    // A shell runs the command, as the redirection needs; the single quotes keep the path one
    // word.
    PrinterChannel channel(Open("|cat > '" + out.string() + "'"));
    EXPECT_TRUE(channel.Target()->Interactive());
    EXPECT_EQ(channel.State(), kPrinterReady);
    EXPECT_EQ(channel.Write("line one\r\n"), 0);
    EXPECT_EQ(channel.Write("\x1b@"), 0);
    EXPECT_EQ(channel.Write("tail"), 0);
    EXPECT_EQ(channel.State(), kPrinterReady);
  }
  EXPECT_EQ(ReadAll(out), "line one\r\n\x1b@tail") << "the command was waited for";
}

TEST(PrinterCommand, ACommandThatEndsIsOffAndWritesFailQuietly) {
  PrinterChannel channel(Open("|exit 0"));
  // The command's end shows only some time after its start, so the state is polled, for about a
  // second at most.
  for (int i = 0; i < 500 && channel.State() == kPrinterReady; ++i) usleep(2000);
  EXPECT_EQ(channel.State(), kPrinterOff);
  std::string line(100000, 'x');
  line += "\n";
  int code = 0;
  for (int i = 0; i < 5 && code == 0; ++i) code = channel.Write(line);
  EXPECT_NE(code, 0);
  EXPECT_NE(channel.Write("more\n"), 0);
  EXPECT_EQ(channel.State(), kPrinterOff);
}

TEST(PrinterCommand, ACommandThatStopsReadingGivesAFailureNotASignal) {
  // head takes one line and goes; the rest meets a closed pipe.
  PrinterChannel channel(Open("|head -c 1 >/dev/null"));
  // A megabyte is far more than a Linux pipe holds by default (64 KiB), so a hand-on cannot end in
  // the pipe's buffer and has to meet the closed end. An unhandled SIGPIPE there would kill the
  // whole test program.
  std::string block(1 << 20, 'x');
  block += "\n";
  int code = 0;
  for (int i = 0; i < 20 && code == 0; ++i) code = channel.Write(block);
  EXPECT_NE(code, 0);
  EXPECT_EQ(channel.State(), kPrinterOff);
}

TEST(PrinterDevice, MissingDeviceIsOffAndEveryWriteFails) {
  PrinterChannel channel(Open("/dev/quillet-no-such-printer"));
  EXPECT_TRUE(channel.Target()->Interactive());
  EXPECT_EQ(channel.State(), kPrinterOff);
  EXPECT_NE(channel.Write(std::string(1, '\0')), 0) << "a test byte learns it at once";
  EXPECT_NE(channel.Write("line\r\n"), 0);
  // A device path is not created by writing to it, as a file target is; otherwise a run with
  // enough rights would leave a plain file in /dev.
  EXPECT_FALSE(fs::exists("/dev/quillet-no-such-printer"));
}

TEST(PrinterDevice, DeviceWithoutStatusLinesIsReady) {
  PrinterChannel channel(Open("/dev/null"));
  EXPECT_TRUE(channel.Target()->Interactive());
  EXPECT_EQ(channel.Write("line\r\n"), 0);
  // /dev/null opens and takes bytes but has no printer status to give, and that must not count as
  // off.
  EXPECT_EQ(channel.State(), kPrinterReady);
}

TEST(PrinterChannel, InteractiveTargetsGetLinesAndTestBytesAtOnce) {
  auto recorder = std::make_unique<RecordingPrinter>();
  RecordingPrinter* rec = recorder.get();
  PrinterChannel channel(std::move(recorder));
  EXPECT_EQ(channel.Write(std::string(1, '\0')), 0);
  EXPECT_EQ(rec->bytes, std::string(1, '\0')) << "the first write of a line goes at once";
  EXPECT_EQ(channel.Write("a"), 0);
  EXPECT_EQ(channel.Write("b"), 0);
  EXPECT_EQ(rec->bytes.size(), 1u) << "the rest of the line waits for its end";
  EXPECT_EQ(channel.Write("c\r\n"), 0);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\n");
  EXPECT_EQ(channel.Write("d"), 0);
  EXPECT_EQ(channel.Write("e"), 0);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\nd");
  channel.FlushIfInteractive();  // a key wait or a pause
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\nde");
  EXPECT_EQ(channel.Write("f"), 0);
  EXPECT_EQ(channel.Write("g"), 0);
  EXPECT_EQ(channel.State(), kPrinterReady);
  EXPECT_EQ(rec->bytes.substr(1), "abc\r\ndefg") << "a state query hands on first";
  int calls = rec->writeCalls;
  for (int i = 0; i < 100; ++i) channel.Write("x");
  channel.Write("\r\n");
  // 101 writes make two hand-ons: the first x goes alone, the other 99 wait and leave with the
  // line end. The state query above had emptied the channel, so the next write goes at once even
  // in mid-line.
  EXPECT_EQ(rec->writeCalls - calls, 2) << "no hand-on per character";

  // A failed hand-on is the result of the write that made it, and the
  // bytes that wait behind it fail too until a hand-on succeeds.
  rec->writeResults = {kIoOtherFault};
  EXPECT_EQ(channel.Write(std::string(1, '\0')), kIoOtherFault);
  EXPECT_EQ(channel.Write("h"), kIoOtherFault);
  // The line end forces a new hand-on; the scripted results are used up, so it succeeds and clears
  // the failure for "i".
  EXPECT_EQ(channel.Write("\n"), 0);
  EXPECT_EQ(channel.Write("i"), 0);
}

TEST(PrinterChannel, ServicesSetIoCode) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.printer->writeResults = {kIoOtherFault, 0};
  EXPECT_EQ(PrinterWriteByte(p, 0), kIoOtherFault);
  EXPECT_EQ(IoCode(p), kIoOtherFault);
  // One state for each query: PrinterState takes the busy one, PrinterReady the ready one.
  rig.printer->states = {kPrinterBusy, kPrinterReady};
  EXPECT_EQ(PrinterState(p), kPrinterBusy);
  // The code was already read once above, so reading does not clear it either; the next successful
  // write sets it to 0.
  EXPECT_EQ(IoCode(p), kIoOtherFault) << "a state query leaves the write's code to be read";
  EXPECT_TRUE(PrinterReady(p));
  EXPECT_EQ(PrinterWrite(p, "ok\r\n"), 0);
  EXPECT_EQ(IoCode(p), 0);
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
    PrinterWrite(p, "page\r\n\f");
    EXPECT_EQ(rec->bytes, "");
    try {
      Terminate(p, 0);
    } catch (const Terminated& t) {
      EXPECT_EQ(t.code, 0);
    }
    // Checked while the Platform still lives, so the bytes came from Terminate and not from a
    // destructor; the recorder is also still there to be read.
    EXPECT_EQ(rec->bytes, "page\r\n\f");
  }
  fs::current_path(old);
}

}  // namespace
}  // namespace quillet
