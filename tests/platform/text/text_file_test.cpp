// Text files: the line reader's conventions as a table, character-wise
// reading, lines across block boundaries, reopening, the writer's codes
// (a full disk included), symbolic links at a new file's name, and speed.
#include "platform/text/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/text/line_scan.h"
#include "support/full_disk.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::Rig;
using test::RigOptions;

enum class Reader { Copy, Pieces };

// Every line of a file as ReadLine gives it, until Eof; or as the line
// scanner finds them in the pieces ReadPiece gives (the survey's and the
// print's way).
std::vector<std::string> Lines(Platform& p, const std::string& dosName, size_t max = 250,
                               Reader reader = Reader::Copy) {
  TextInput in;
  in.Assign(dosName);
  EXPECT_EQ(in.Reset(p), IoCodes::Ok);
  std::vector<std::string> lines;
  if (reader == Reader::Pieces) {
    LineScanner scanner(max);
    auto take = [&lines](const ScannedLine& line) { lines.emplace_back(line.text); };
    for (std::string_view piece = in.ReadPiece(); !piece.empty(); piece = in.ReadPiece())
      scanner.Feed(piece, take);
    scanner.Finish(take);
    return lines;
  }
  std::string line;
  while (!in.Eof()) {
    in.ReadLine(line, max);
    lines.push_back(line);
    if (lines.size() > 1000000) break;
  }
  return lines;
}

// The printer's capture file is never opened to be printed, by its own name
// or another (a hard link), before and after the printer wrote to it; any
// other file opens as usual.
TEST(TextInput, ThePrintersCaptureFileIsNotOpened) {
  test::TempDir c;
  const fs::path capture = c.Write("LPT1.PRN", std::string(70000, 'x') + "\r\n");
  fs::create_hard_link(capture, c.path() / "copy.txt");
  c.Write("other.txt", "text\r\n");
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  ASSERT_TRUE(OpenPrinterTarget(capture.c_str(), target, error)) << error;
  HeadlessBackend backend;
  DriveMap drives;
  drives.roots[3] = c.path().string();
  Platform p(backend, drives, std::move(target), {});
  for (int written = 0; written < 2; ++written) {
    for (const char* name : {"C:\\LPT1.PRN", "C:\\COPY.TXT"}) {
      TextInput in;
      in.Assign(name);
      EXPECT_EQ(in.Reset(p), IoCodes::AccessDenied) << name;
      EXPECT_FALSE(in.IsOpen());
    }
    EXPECT_EQ(PrinterWrite(p, "printed\r\n"), IoCodes::Ok);
    FlushPrinter(p);
  }
  EXPECT_EQ(Lines(p, "C:\\OTHER.TXT"), std::vector<std::string>{"text"});
}

TEST(TextInput, LineConventions) {
  Rig rig;
  struct Case {
    std::string bytes;
    size_t max;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 250, {}},
      {"abc", 250, {"abc"}},
      {"abc\r\n", 250, {"abc"}},
      {"abc\r\n\r\n", 250, {"abc", ""}},
      {"abc\rdef\r", 250, {"abc", "def"}},
      {"abc\ndef\n", 250, {"abc", "def"}},
      {"a\r\rb", 250, {"a", "", "b"}},
      {"a\n\rb", 250, {"a", "", "b"}},    // LF then CR: two line ends
      {"a\r\n\nb", 250, {"a", "", "b"}},  // the LF after CR LF is a line of its own
      {"\r\n", 250, {""}},
      {"\n", 250, {""}},
      {"abc\x1a"
       "def\r\n",
       250,
       {"abc"}},
      {"abc\r\n\x1a\r\nmore", 250, {"abc"}},
      {"\x1a", 250, {}},
      {"abcdef\r\nxy", 3, {"abc", "xy"}},
      {"abcdef", 3, {"abc"}},
      {"abc\r\n", 3, {"abc"}},
      {"ab\tc\fd\r\n", 250, {"ab\tc\fd"}},
      {std::string("a\0b\r\n", 5), 250, {std::string("a\0b", 3)}},
      {"x\r\n\xc4\xb3\r\n", 250, {"x", "\xc4\xb3"}},
  };
  for (const auto& k : cases) {
    rig.c.Write("T.TXT", k.bytes);
    EXPECT_EQ(Lines(*rig.platform, "T.TXT", k.max), k.lines) << testing::PrintToString(k.bytes);
  }
}

// The conventions written out the plain way, one byte at a time.
std::vector<std::string> ReferenceLines(const std::string& bytes, size_t max) {
  std::vector<std::string> lines;
  size_t i = 0, n = bytes.find('\x1a');
  if (n == std::string::npos) n = bytes.size();
  while (i < n) {
    std::string line;
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n') {
      if (line.size() < max) line.push_back(bytes[i]);
      ++i;
    }
    if (i < n && bytes[i] == '\r') {
      ++i;
      if (i < n && bytes[i] == '\n') ++i;
    } else if (i < n) {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(TextInput, RandomTextsAgreeWithThePlainReading) {
  Rig rig;
  std::mt19937 random(2026);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\t'};
  for (int round = 0; round < 16; ++round) {
    size_t size = 60000 + random() % 80000;
    std::string bytes(size, 'x');
    for (auto& c : bytes) c = alphabet[random() % 5];
    // Long stretches without a line end, and line ends around the block edge.
    size_t from = random() % size;
    for (size_t i = from; i < std::min(size, from + 3000 + random() % 70000); ++i) bytes[i] = 'y';
    if (size > 65537) {
      bytes[65535] = '\r';
      bytes[65536] = (round % 2) ? '\n' : 'z';
    }
    if (round % 3 == 0) bytes[random() % size] = '\x1a';
    size_t max = (round % 4 == 0) ? 1 : 1 + random() % 300;
    rig.c.Write("R.TXT", bytes);
    const auto want = ReferenceLines(bytes, max);
    ASSERT_EQ(Lines(*rig.platform, "R.TXT", max), want) << "round " << round;
    ASSERT_EQ(Lines(*rig.platform, "R.TXT", max, Reader::Pieces), want) << "round " << round;
  }
}

TEST(TextInput, CharacterWiseReading) {
  Rig rig;
  rig.c.Write("T.TXT", "ab\r\nc\nd\x1az");
  TextInput in;
  in.Assign("T.TXT");
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  EXPECT_FALSE(in.Eoln());
  EXPECT_EQ(in.ReadChar(), 'a');
  EXPECT_EQ(in.ReadChar(), 'b');
  EXPECT_TRUE(in.Eoln());
  in.ReadLn();
  EXPECT_EQ(in.ReadChar(), 'c');
  EXPECT_TRUE(in.Eoln());
  EXPECT_EQ(in.ReadChar(), '\n') << "the line end itself is a character to Read";
  EXPECT_EQ(in.ReadChar(), 'd');
  EXPECT_TRUE(in.Eoln()) << "Ctrl-Z ends the line and the text";
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.ReadChar(), 26);
  EXPECT_TRUE(in.Eof()) << "nothing after the Ctrl-Z is read";
  in.ReadLn();
  EXPECT_TRUE(in.Eof());
}

TEST(TextInput, LinesAcrossBlockBoundaries) {
  Rig rig;
  // A CR as the block's last byte with its LF in the next block, a line far
  // longer than a block, and a Ctrl-Z beyond the first block.
  std::string first(65535, 'x');
  std::string longLine(200000, 'y');
  longLine[0] = 'L';
  rig.c.Write("T.TXT", first + "\r\n" + "next\r\n" + longLine + "\r\nafter\n" + "z\x1a" + "gone");
  auto lines = Lines(*rig.platform, "T.TXT", 250);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(250, 'x'));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(lines[2], "L" + std::string(249, 'y'));
  EXPECT_EQ(lines[3], "after");
  EXPECT_EQ(lines[4], "z");
  EXPECT_EQ(Lines(*rig.platform, "T.TXT", 250, Reader::Pieces), lines);
  // Whole lines when the limit allows.
  lines = Lines(*rig.platform, "T.TXT", 1'000'000);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[2], longLine);
  // Piece by piece, the same lines, whole.
  TextInput in;
  in.Assign("T.TXT");
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  std::vector<std::string> pieced;
  while (!in.Eof()) {
    std::string line;
    for (auto piece = in.ReadLinePiece(); !piece.empty(); piece = in.ReadLinePiece()) line += piece;
    EXPECT_TRUE(in.Eoln());
    in.ReadLn();
    pieced.push_back(line);
  }
  EXPECT_EQ(pieced, lines);
}

// A file of many blocks, every line different, read through and in part:
// the blocks read ahead come in order, none twice, none lost, and a Reset
// or another file read by the same reader starts afresh.
TEST(TextInput, ManyBlocksComeInOrderAndAResetStartsAfresh) {
  Rig rig;
  std::string a, b;
  for (int i = 0; a.size() < 40 * 65536 + 99; ++i) a += "line " + std::to_string(i) + "\r\n";
  for (int i = 0; b.size() < 3 * 65536; ++i) b += "other " + std::to_string(i) + "\n";
  rig.c.Write("A.TXT", a);
  rig.c.Write("B.TXT", b);
  const auto wantA = ReferenceLines(a, 250), wantB = ReferenceLines(b, 250);
  EXPECT_EQ(Lines(*rig.platform, "A.TXT", 250, Reader::Pieces), wantA);
  EXPECT_EQ(Lines(*rig.platform, "A.TXT"), wantA);
  // Part of A, then A again from its start, then part of A and then B with
  // the same reader.
  TextInput in;
  std::string line;
  in.Assign("A.TXT");
  for (const char* next : {"A.TXT", "B.TXT"}) {
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    for (int i = 0; i < 20000; ++i) in.ReadLine(line, 250);
    EXPECT_EQ(line, wantA[19999]);
    in.Assign(next);
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    std::vector<std::string> got;
    while (!in.Eof()) {
      in.ReadLine(line, 250);
      got.push_back(line);
    }
    EXPECT_EQ(got, std::string(next) == "A.TXT" ? wantA : wantB) << next;
    in.Assign("A.TXT");
  }
}

TEST(TextInput, ResetStartsAgainAndTheNameStaysWhileClosed) {
  Rig rig;
  rig.c.Write("T.TXT", "one\r\ntwo\r\n");
  TextInput in;
  in.Assign("C:\\T.TXT");
  EXPECT_FALSE(in.IsOpen());
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  std::string line;
  in.ReadLine(line, 250);
  in.ReadLine(line, 250);
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(in.Eof());
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  in.ReadLine(line, 250);
  EXPECT_EQ(line, "one");
  in.Close();
  EXPECT_FALSE(in.IsOpen());
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.Name(), "C:\\T.TXT");
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  in.ReadLine(line, 250);
  EXPECT_EQ(line, "one");

  TextInput moved = std::move(in);
  moved.ReadLine(line, 250);
  EXPECT_EQ(line, "two");
}

// Once opened, a name stands for the file it reached: a file made since
// that takes its alias is not opened in its place; the file itself, moved
// away or replaced at its path, is not there any more.
TEST(TextInput, AHeldFileIsOpenedAgainOnlyWhileItIsThere) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> change;
    IoCodes reset;
  };
  const Case cases[] = {
      {"AliasTakenByANewFile",
       [](const fs::path& dir) { std::ofstream(dir / "Long name 0.txt") << "zero\r\n"; },
       IoCodes::Ok},
      {"Removed", [](const fs::path& dir) { fs::remove(dir / "Long name 1.txt"); },
       IoCodes::FileNotFound},
      {"ReplacedAtItsPath",
       [](const fs::path& dir) {
         std::ofstream(dir / "new.txt") << "another\r\n";
         fs::rename(dir / "new.txt", dir / "Long name 1.txt");
       },
       IoCodes::FileNotFound},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.c.Write("Long name 1.txt", "one\r\n");
    TextInput in;
    in.Assign("C:\\LONGNA~1.TXT");
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok) << c.name;
    ASSERT_TRUE(in.Held().known);
    c.change(rig.c.path());
    // The job runner's way: the name again, and the file held at the pick.
    const HeldFile held = in.Held();
    in.Assign("C:\\LONGNA~1.TXT");
    in.Hold(held);
    EXPECT_EQ(in.Reset(*rig.platform), c.reset) << c.name;
    if (c.reset != IoCodes::Ok) continue;
    std::string line;
    in.ReadLine(line, 250);
    EXPECT_EQ(line, "one") << c.name;
  }
}

// Only a regular file is opened: a FIFO with a writer that never writes, a
// link to a device without an end, and a directory are refused at once.
TEST(TextInput, OnlyARegularFileIsOpened) {
  Rig rig;
  const fs::path dir = rig.c.path();
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0600), 0);
  const int writer = open((dir / "FIFO").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  fs::create_symlink("/dev/zero", dir / "ZERO");
  fs::create_directory(dir / "DIR");
  for (const char* name : {"C:\\FIFO", "C:\\ZERO", "C:\\DIR"}) {
    TextInput in;
    in.Assign(name);
    EXPECT_EQ(in.Reset(*rig.platform), IoCodes::AccessDenied) << name;
    EXPECT_FALSE(in.IsOpen()) << name;
    EXPECT_TRUE(in.Eof()) << name;
  }
  close(writer);
}

// How a text ended: at the file's end, at a read that failed, or short of
// the size the file had at its opening. Small files and files read ahead
// on a thread alike.
TEST(TextInput, TheEndingTellsAFailedReadAndAShrunkFile) {
  enum class Change { None, ReadFault, Shrink };
  struct Case {
    const char* name;
    size_t lines;  // of 10 bytes each
    Change change;
    TextEnding ending;
  };
  const Case cases[] = {
      {"Whole", 20000, Change::None, TextEnding::Whole},
      {"ReadFault", 20000, Change::ReadFault, TextEnding::ReadFailed},
      {"ReadFaultReadAhead", 100000, Change::ReadFault, TextEnding::ReadFailed},
      {"Shrunk", 20000, Change::Shrink, TextEnding::Shrank},
      {"ShrunkReadAhead", 100000, Change::Shrink, TextEnding::Shrank},
  };
  for (const Case& c : cases) {
    Rig rig;
    std::string text;
    for (size_t i = 0; i < c.lines; ++i) text += "123456789\n";
    const fs::path file = rig.c.Write("T.TXT", text);
    if (c.change == Change::ReadFault) SetReadFault(*rig.platform, 150000);
    TextInput in;
    in.Assign("C:\\T.TXT");
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok) << c.name;
    EXPECT_EQ(in.SizeAtOpen(), static_cast<int64_t>(text.size())) << c.name;
    size_t read = 0;
    for (std::string_view piece = in.ReadPiece(); !piece.empty(); piece = in.ReadPiece()) {
      if (read == 0 && c.change == Change::Shrink) fs::resize_file(file, 150000);
      read += piece.size();
    }
    EXPECT_TRUE(in.Eof()) << c.name;
    EXPECT_EQ(in.Ending(), c.ending) << c.name;
    // Up to the failing byte; for a shrunk file what was read before.
    const size_t whole = text.size(), faultAt = 150000;
    if (c.change == Change::Shrink) {
      EXPECT_LT(read, whole) << c.name;
    } else {
      EXPECT_EQ(read, c.change == Change::ReadFault ? faultAt : whole) << c.name;
    }
    in.Close();
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok) << c.name;
    EXPECT_EQ(in.Ending(), TextEnding::Whole) << "a Reset starts again: " << c.name;
  }
}

// ---- UTF-8 files ----

// Every line of a file read as UTF-8.
std::vector<std::string> Utf8Lines(Platform& p, const std::string& dosName, size_t max = 250) {
  TextInput in;
  in.Assign(dosName);
  in.SetEncoding(TextEncoding::Utf8);
  EXPECT_EQ(in.Reset(p), IoCodes::Ok);
  std::vector<std::string> lines;
  std::string line;
  while (!in.Eof()) {
    in.ReadLine(line, max);
    lines.push_back(line);
  }
  return lines;
}

TEST(TextInput, Utf8FileIsReadAsItsCodePage437Text) {
  Rig rig;
  rig.c.Write("U.TXT",
              "\xEF\xBB\xBF"
              "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAF"
              "ve\r\n\xE2\x80\x9Cq\xE2\x80\x9D\n\tx\xE2\x80\xA6\x1A\xC3\xA9");
  EXPECT_EQ(Utf8Lines(*rig.platform, "U.TXT"), (std::vector<std::string>{"Caf\x82 - na\x8B"
                                                                         "ve",
                                                                         "\"q\"", "\tx..."}));
  // The 250-character cut counts converted bytes.
  rig.c.Write("W.TXT", "\xE2\x80\xA6\xE2\x80\xA6\r\n");
  EXPECT_EQ(Utf8Lines(*rig.platform, "W.TXT", 4), (std::vector<std::string>{"...."}));
}

// A 4-byte character at every place around the end of the first 64 KiB
// block: before it, cut after each of its bytes, and after it.
TEST(TextInput, Utf8CharacterCutByTheReadBlockIsDecodedWhole) {
  Rig rig;
  constexpr size_t kBlock = 64 * 1024;
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: "?"
  const std::string kelvin = "\xE2\x84\xAA";     // U+212A: "K"
  for (size_t start = kBlock - 5; start <= kBlock + 1; ++start) {
    for (const std::string& ch : {emoji, kelvin}) {
      const std::string bytes = std::string(start, 'a') + ch + "b\r\n";
      rig.c.Write("B.TXT", bytes);
      const std::string expected = std::string(start, 'a') + (ch == emoji ? "?" : "K") + "b";
      const auto lines = Utf8Lines(*rig.platform, "B.TXT", 1'000'000);
      ASSERT_EQ(lines.size(), 1u) << "at " << start;
      EXPECT_EQ(lines[0], expected) << "at " << start;
      // Character by character, the same.
      TextInput in;
      in.Assign("B.TXT");
      in.SetEncoding(TextEncoding::Utf8);
      ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
      std::string read;
      while (!in.Eoln()) read.push_back(static_cast<char>(in.ReadChar()));
      EXPECT_EQ(read, expected) << "at " << start;
    }
  }
  // Cut by the end of the file: one "?" per byte, never a read past it.
  rig.c.Write("E.TXT", std::string(kBlock - 1, 'a') + "\xF0\x9F\x98");
  const auto lines = Utf8Lines(*rig.platform, "E.TXT", 1'000'000);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(kBlock - 1, 'a') + "???");
  // A block that converts to nothing does not end the text.
  std::string marks;
  while (marks.size() < 3 * kBlock) marks += "\xCC\x81";
  rig.c.Write("M.TXT", "a" + marks + "b");
  EXPECT_EQ(Utf8Lines(*rig.platform, "M.TXT"), (std::vector<std::string>{"ab"}));
}

TEST(TextInput, EncodingHoldsAcrossResetsAndANewNameReadsBytes) {
  Rig rig;
  rig.c.Write("U.TXT", "\xC3\xA9\r\n");
  TextInput in;
  in.Assign("U.TXT");
  in.SetEncoding(TextEncoding::Utf8);
  std::string line;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    in.ReadLine(line, 250);
    EXPECT_EQ(line, "\x82");
  }
  in.Assign("U.TXT");
  EXPECT_EQ(in.Encoding(), TextEncoding::Cp437);
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  in.ReadLine(line, 250);
  EXPECT_EQ(line, "\xC3\xA9");
}

TEST(TextInput, LooksLikeUtf8FollowsTheAutoRule) {
  Rig rig;
  constexpr size_t kScan = 1 << 20;  // the scan's own block
  const struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"empty", "", false},
      {"ascii", "plain\r\ntext\r\n", false},
      {"accents", "Caf\xC3\xA9 cr\xC3\xA8me\r\n", true},
      {"byte-order mark alone", "\xEF\xBB\xBF", true},
      {"byte-order mark, then invalid", "\xEF\xBB\xBFx\xFF\r\n", true},
      {"code page 437 accents", "Caf\x82\r\n", false},
      {"cut at the end", "Caf\xC3", false},
      {"valid, then a bad byte late on", std::string(kScan + 10, 'a') + "\xC3\xA9\x80", false},
      {"a sequence across the scan's blocks", std::string(kScan - 1, 'a') + "\xC3\xA9", true},
      {"surrogate", "\xED\xA0\x80", false},
      {"bytes after a Ctrl-Z count", "ok\x1A\xFF", false},
  };
  for (const Case& c : cases) {
    rig.c.Write("A.TXT", c.bytes);
    TextInput in;
    in.Assign("A.TXT");
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    State(*rig.platform).ioCode = IoCodes::ReadFault;
    EXPECT_EQ(in.LooksLikeUtf8(), c.utf8) << c.name;
    EXPECT_EQ(State(*rig.platform).ioCode, IoCodes::ReadFault) << c.name;
    if (!c.bytes.empty()) {
      EXPECT_EQ(in.ReadChar(), static_cast<uint8_t>(c.bytes[0])) << "the position stays";
    }
  }
  TextInput closed;
  closed.Assign("A.TXT");
  EXPECT_FALSE(closed.LooksLikeUtf8());
}

// The auto choice made from the first block where it can be, and else while
// the file is read: the text read and the choice are those of LooksLikeUtf8
// and the encoding it names, wherever the first byte above 127 lies.
TEST(TextInput, TheAutoChoiceMadeWhileReadingIsTheWholeFilesChoice) {
  Rig rig;
  const std::string ascii = std::string(3 * 65536 + 7, 'a');  // past the first blocks
  const struct Case {
    const char* name;
    std::string bytes;
    bool decidedByFirstBlock;
  } cases[] = {
      {"empty", "", false},
      {"ascii", "plain\r\ntext\r\n", false},
      {"accent in the first block", "Caf\xC3\xA9\r\n", true},
      {"byte-order mark", "\xEF\xBB\xBFplain", true},
      {"code page 437 in the first block", "Caf\x82\r\n", true},
      {"accent late", ascii + "Caf\xC3\xA9\r\n" + ascii, false},
      {"code page 437 late", ascii + "Caf\x82\r\n", false},
      {"valid late, then a bad byte", ascii + "\xC3\xA9" + ascii + "\x80", false},
      {"cut at the end, late", ascii + "\xC3", false},
      {"after a Ctrl-Z, late", ascii + "ok\x1A\xC3\xA9", false},
      {"bad after a Ctrl-Z, late", ascii + "ok\x1A\xFF", false},
      {"after a Ctrl-Z, blocks later", ascii + "ok\x1A" + ascii + "\xC3\xA9", false},
      {"marks only, late", ascii + "\xCC\x81\xCC\x81", false},
  };
  for (const Case& c : cases) {
    rig.c.Write("F.TXT", c.bytes);
    TextInput whole;
    whole.Assign("F.TXT");
    ASSERT_EQ(whole.Reset(*rig.platform), IoCodes::Ok);
    const TextEncoding expected = whole.LooksLikeUtf8() ? TextEncoding::Utf8 : TextEncoding::Cp437;
    whole.SetEncoding(expected);
    ASSERT_EQ(whole.Reset(*rig.platform), IoCodes::Ok);
    std::string wanted;
    for (std::string_view piece = whole.ReadPiece(); !piece.empty(); piece = whole.ReadPiece())
      wanted += piece;

    TextInput in;
    in.Assign("F.TXT");
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    const std::optional<TextEncoding> early = in.EncodingFromFirstBlock();
    EXPECT_EQ(early.has_value(), c.decidedByFirstBlock) << c.name;
    if (early) {
      EXPECT_EQ(*early, expected) << c.name;
      continue;
    }
    in.ChooseEncodingWhileReading();
    EXPECT_TRUE(in.EncodingUndecided()) << c.name;
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    std::string read;
    for (std::string_view piece = in.ReadPiece(); !piece.empty(); piece = in.ReadPiece())
      read += piece;
    EXPECT_EQ(in.SettleEncoding(), expected) << c.name;
    EXPECT_FALSE(in.EncodingUndecided()) << c.name;
    EXPECT_TRUE(read == wanted) << c.name;
    // The choice holds for the next reading.
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    EXPECT_EQ(in.Encoding(), expected) << c.name;
    read.clear();
    for (std::string_view piece = in.ReadPiece(); !piece.empty(); piece = in.ReadPiece())
      read += piece;
    EXPECT_TRUE(read == wanted) << c.name;
  }
}

TEST(TextOutput, WritesCrLfLinesAndNeverTouchesAnExistingFile) {
  Rig rig;
  const auto old = rig.c.Write("OLD.TXT", "old contents");
  TextOutput out;
  EXPECT_EQ(out.Create(*rig.platform, "C:\\old.txt"), IoCodes::AccessDenied);
  EXPECT_FALSE(out.IsOpen());
  std::ifstream kept(old, std::ios::binary);
  std::string oldNow((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(oldNow, "old contents");

  ASSERT_EQ(out.Create(*rig.platform, "C:\\out.txt"), IoCodes::Ok);
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(out.Write("ab"), IoCodes::Ok);
  EXPECT_EQ(out.WriteChar('c'), IoCodes::Ok);
  EXPECT_EQ(out.WriteLineEnd(), IoCodes::Ok);
  EXPECT_EQ(out.Close(), IoCodes::Ok);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(out.Write("x"), IoCodes::FileNotOpen);
  // The file made, as the close left it.
  struct stat made;
  ASSERT_EQ(stat((rig.c.path() / "out.txt").c_str(), &made), 0);
  EXPECT_TRUE(out.Id().known);
  EXPECT_EQ(out.Id().inode, static_cast<uint64_t>(made.st_ino));
  std::ifstream in(rig.c.path() / "out.txt", std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "abc\r\n");
}

TEST(TextOutput, NewFilesTakeTheUmaskAndKeepTheirName) {
  Rig rig;
  mode_t old = umask(027);
  TextOutput out;
  ASSERT_EQ(out.Create(*rig.platform, "Wq6Doc.Tmp"), IoCodes::Ok);
  umask(old);
  ASSERT_EQ(out.Close(), IoCodes::Ok);
  struct stat st;
  ASSERT_EQ(stat((rig.c.path() / "Wq6Doc.Tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextOutput, NeverFollowsASymbolicLink) {
  Rig rig;
  auto target = rig.c.Write("precious.txt", "keep me");
  fs::create_symlink(target, rig.c.path() / "Wq6Doc.Tmp");
  TextOutput out;
  EXPECT_EQ(out.Create(*rig.platform, "WQ6DOC.TMP"), IoCodes::AccessDenied);
  EXPECT_FALSE(out.IsOpen());
  std::ifstream in(target);
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, "keep me");
  // A link to nothing is not followed either: nothing is made where it points.
  fs::create_symlink(rig.c.path() / "made.txt", rig.c.path() / "dangling");
  EXPECT_EQ(out.Create(*rig.platform, "DANGLING"), IoCodes::AccessDenied);
  EXPECT_FALSE(fs::exists(rig.c.path() / "made.txt"));
}

// A FIFO at the name with nobody reading it fails at once instead of
// holding the program at the open.
TEST(TextOutput, FifoWithoutReaderFailsAtOnce) {
  Rig rig;
  ASSERT_EQ(mkfifo((rig.c.path() / "Wq6Doc.Tmp").c_str(), 0600), 0);
  TextOutput out;
  EXPECT_NE(out.Create(*rig.platform, "WQ6DOC.TMP"), IoCodes::Ok);
  EXPECT_FALSE(out.IsOpen());
}

TEST(TextOutput, FullDiskGives101FromTheWriteThatHitsItAndAfter) {
  test::TempDir d;
  test::FullDisk full(d.path());
  if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
  RigOptions o;
  o.drives = {{'D', d.path()}};
  Rig rig(o);
  TextOutput out;
  ASSERT_EQ(out.Create(*rig.platform, "D:\\FULL"), IoCodes::Ok);
  std::string block(1000, 'x');
  IoCodes code = IoCodes::Ok;
  int writes = 0;
  while (code == IoCodes::Ok && writes < 1000) {
    code = out.Write(block);
    ++writes;
  }
  EXPECT_EQ(code, IoCodes::DiskFull);
  EXPECT_EQ(out.WriteLineEnd(), IoCodes::DiskFull);
  EXPECT_EQ(out.Close(), IoCodes::DiskFull);

  ASSERT_EQ(out.Create(*rig.platform, "D:\\SMALL"), IoCodes::Ok);
  EXPECT_EQ(out.Write("small"), IoCodes::Ok);
  EXPECT_EQ(out.Close(), IoCodes::DiskFull) << "the bytes still buffered fail at the close";
}

// Reading 32 MB line by line must be a matter of a fraction of a second
// (sanitizers included): the reader scans blocks, never a call per byte.
TEST(TextInput, ReadsLargeFilesQuickly) {
  Rig rig;
  {
    std::string line(79, 'a');
    line += "\r\n";
    std::string chunk;
    for (int i = 0; i < 8192; ++i) chunk += line;
    std::ofstream out(rig.c.path() / "BIG.TXT", std::ios::binary);
    for (int i = 0; i < 50; ++i) out << chunk;
  }
  TextInput in;
  in.Assign("BIG.TXT");
  ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
  auto start = std::chrono::steady_clock::now();
  std::string line;
  int64_t count = 0, chars = 0;
  while (!in.Eof()) {
    in.ReadLine(line, 250);
    ++count;
    chars += static_cast<int64_t>(line.size());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(count, 8192 * 50);
  EXPECT_EQ(chars, 8192LL * 50 * 79);
  EXPECT_LT(seconds, 2.0);
}

}  // namespace
}  // namespace quillet
