// Whole runs on the printers of the host: a command, a FIFO and a capture
// file that fail in the middle of a print, and what the user is told: the
// exit status, the words on standard error, and what reached the printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "platform/printers/printer_port.h"
#include "support/full_disk.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::Rig;
using test::RigOptions;
using test::TempDir;

std::string Numbered(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + " of the file\r\n";
  return text;
}

std::unique_ptr<PrinterTarget> Open(const std::string& setting) {
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  EXPECT_TRUE(OpenPrinterTarget(setting.c_str(), target, error)) << error;
  return target;
}

RigOptions On(const std::string& setting) {
  RigOptions options;
  options.target = [setting] { return Open(setting); };
  return options;
}

// The program from its main screen, with A.TXT in C:; its exit code.
int RunProgram(Rig& rig, const std::string& text) {
  rig.c.Write("A.TXT", text);
  SaveScreen(rig.ctx->dos, 1);
  DrawMainScreen(*rig.ctx);
  return rig.Run([&] { DialogueLoop(*rig.ctx); });
}

// Every byte a FIFO's reader gets until nobody writes.
std::string Drain(int fd) {
  std::string got;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      got.append(chunk, static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      usleep(1000);
    } else if (n < 0 && errno == EINTR) {
    } else {
      return got;
    }
  }
}

// What a run that prints A.TXT with these keys sends to a printer that
// takes everything.
std::string PrintedBy(const std::string& keys, const std::string& text) {
  Rig rig;
  rig.Keys(keys);
  rig.backend.HoldUntilMs(1000000000);
  rig.Keys("x");
  EXPECT_EQ(RunProgram(rig, text), 0);
  return rig.Printed();
}

// A printer command's own words and exit status, told after the run, and
// whether the print counts as failed (exit status 1). The command's words
// are given as a function of the print's size in bytes.
TEST(HostPrinterRuns, APrinterCommandsWordsAndStatusAreKept) {
  const std::string text = Numbered(100);
  const std::string stream = PrintedBy("\r{F1}", text);
  const std::string said = "quillet: printer command: ";
  const std::string error4k = [&] {
    // "error\n" a hundred thousand bytes long: the last 4096 bytes are
    // kept, and the line cut at their front is left out.
    std::string lines;
    for (int i = 0; i < 4096 / 6; ++i) lines += said + "error\n";
    return lines;
  }();
  struct Case {
    const char* name;
    std::string command;  // OUT stands for a file in the test's directory
    bool failed;
    std::function<std::string(size_t)> words;
    bool whole;  // OUT holds the whole print
  } cases[] = {
      {"takes it all", "cat >OUT", false, [](size_t) { return std::string(); }, true},
      // cat may stop at its first failed write: the rest is read away, so
      // that the case does not hang on how much it had read by then.
      {"takes it all and fails to write it", "cat >/dev/full; s=$?; cat >/dev/null; exit $s", true,
       [&](size_t) {
         return said + "cat: write error: No space left on device\n" +
                "quillet: printer command failed (exit status 1)\n";
       },
       false},
      {"takes ten bytes and ends well", "head -c 10 >OUT", true,
       [](size_t n) {
         return "quillet: printer command ended with " + std::to_string(n - 10) +
                " bytes of the print unread\n";
       },
       false},
      {"takes it all and ends badly", "cat >OUT; exit 3", true,
       [](size_t) { return std::string("quillet: printer command failed (exit status 3)\n"); },
       true},
      {"refuses the queue without reading",
       "sleep 1; echo 'lp: The printer or class does not exist.' >&2; exit 1", true,
       [&](size_t n) {
         return said + "lp: The printer or class does not exist.\n" +
                "quillet: printer command failed (exit status 1)\n" +
                "quillet: printer command ended with " + std::to_string(n) +
                " bytes of the print unread\n";
       },
       false},
      {"says much, then ends well", "cat >OUT; yes error | head -c 99996 >&2", false,
       [&](size_t) { return error4k; }, true},
      {"says words that would speak to the terminal", "cat >OUT; printf 'bad\\033[2J\\n' >&2",
       false, [&](size_t) { return said + "bad?[2J\n"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path out = dir.path() / "job.prn";
    std::string command = c.command;
    if (const size_t at = command.find("OUT"); at != std::string::npos)
      command.replace(at, 3, "'" + out.string() + "'");
    Rig rig(On("|" + command));
    rig.Keys("\r{F1}");
    rig.backend.HoldUntilMs(1000000000);
    rig.Keys("x");
    EXPECT_EQ(RunProgram(rig, text), 0) << "\"File(s) sent\": the command took the print";
    const PrinterReport report = FinishPrinter(*rig.platform, "");
    EXPECT_EQ(report.failed, c.failed);
    EXPECT_EQ(report.words, c.words(stream.size()));
    if (c.whole) {
      EXPECT_EQ(ReadAll(out), stream);
    }
  }
}

// The command runs only once there is something to print: a run left at
// once never starts it (its "cat >" would empty the file).
TEST(HostPrinterRuns, APrinterCommandStartsWithTheFirstByte) {
  TempDir dir;
  const fs::path out = dir.Write("job.prn", "the last job");
  const fs::path started = dir.path() / "started";
  Rig rig(On("|touch '" + started.string() + "'; cat >'" + out.string() + "'"));
  rig.Keys("{Esc}{Esc}");
  EXPECT_EQ(RunProgram(rig, Numbered(3)), 0);
  const PrinterReport report = FinishPrinter(*rig.platform, "");
  EXPECT_FALSE(report.failed);
  EXPECT_EQ(report.words, "");
  EXPECT_FALSE(fs::exists(started));
  EXPECT_EQ(ReadAll(out), "the last job");
}

// A FIFO whose reader goes away mid-print: "Printer was turned off!", and
// nothing of the given-up print reaches a reader that comes later, however
// long the program still runs; the run ends with exit status 1.
TEST(HostPrinterRuns, AFifoWhoseReaderWentAwayGetsNothingMore) {
  TempDir dir;
  const fs::path fifo = dir.path() / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int first = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(first, 0);
  std::thread reader([first] {
    std::string got;
    char chunk[4096];
    while (got.size() < 20000) {
      const ssize_t n = ::read(first, chunk, sizeof chunk);
      if (n > 0) got.append(chunk, static_cast<size_t>(n));
      if (n < 0) usleep(1000);
    }
    ::close(first);
  });
  int second = -1;
  Rig rig(On(fifo.string()));
  rig.backend.onWait = [&](int) {
    if (second < 0 && rig.ScreenDump().find("Printer was turned off!") != std::string::npos)
      second = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  };
  rig.Keys("\r{F1}");
  rig.backend.HoldUntilMs(1000000000);
  rig.Keys("x");
  const int code = RunProgram(rig, Numbered(20000));
  reader.join();
  ASSERT_GE(second, 0) << "no \"Printer was turned off!\"";
  const PrinterReport report = FinishPrinter(*rig.platform, "");
  rig.ctx.reset();
  rig.platform.reset();  // the program has ended
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(report.words, "quillet: the printer " + fifo.string() +
                              " stopped taking bytes before the end of the print\n");
  EXPECT_EQ(Drain(second).size(), 0u) << "bytes of the given-up print";
  ::close(second);
}

// A capture file on a disk that fills up mid-print: "Printer not on!"; once
// the disk is larger, Enter goes on with no byte lost or doubled. Esc there
// gives the print up: what the capture could not take is never written, and
// the run ends as a failed print, standard error saying why.
TEST(HostPrinterRuns, ACaptureOnADiskThatFillsUpGoesOnOnceThereIsRoom) {
  const std::string text = Numbered(60000);  // 1.7 MB, on a disk of 1 MB
  struct Case {
    const char* name;
    const char* keys;    // up to the print
    const char* answer;  // to "Printer not on!", the disk grown
    bool resumed;
  } cases[] = {
      {"Enter", "\r{F1}", "\r", true},
      {"Esc", "\r{F1}", "{Esc}", false},
      {"two columns, Enter", "\r\r\ry{F1}", "\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stream = PrintedBy(c.keys, text);
    TempDir dir;
    const fs::path disk = dir.Mkdir("disk");
    test::FullDisk full(disk, "1m", false);
    if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
    const fs::path capture = disk / "job.prn";
    Rig rig(On(capture.string()));
    bool prompted = false;
    rig.backend.onWait = [&](int) {
      if (prompted || rig.Row(15, 49, 28).find("Printer not on!") == std::string::npos) return;
      prompted = true;
      EXPECT_TRUE(full.Grow("16m"));
    };
    rig.Keys(c.keys);
    rig.backend.HoldUntilMs(1000000000);
    rig.Keys(c.answer);
    rig.backend.HoldUntilMs(2000000000);
    rig.Keys("x");
    EXPECT_EQ(RunProgram(rig, text), 0);
    const PrinterReport report = FinishPrinter(*rig.platform, "");
    EXPECT_TRUE(prompted);
    const std::string captured = ReadAll(capture);
    if (c.resumed) {
      EXPECT_FALSE(report.failed);
      EXPECT_EQ(report.words, "");
      EXPECT_TRUE(captured == stream) << "the capture differs from an uninterrupted one";
    } else {
      EXPECT_TRUE(report.failed);
      EXPECT_EQ(report.words, "quillet: the print into the capture file " + capture.string() +
                                  " was given up before its end (the disk is full)\n");
      EXPECT_LT(captured.size(), stream.size());
      EXPECT_TRUE(stream.compare(0, captured.size(), captured) == 0) << "not a prefix";
    }
  }
}

}  // namespace
}  // namespace quillet
