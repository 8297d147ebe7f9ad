// Whole runs with UTF-8 files, from the browser to the printer: every print
// path gets the code page 437 text, byte for byte as expected, and a UTF-8
// file stacked with a code page 437 file keeps its own reading. Files in a
// character set named by the setting go the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/screen_areas.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "platform/files/disk.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::ReadAll;
using test::Rig;

const std::string kBom = "\xEF\xBB\xBF";
// "Café — naïve" and "“quoted” x…", and what the printer gets for them.
const std::string kUtf8Text = kBom +
                              "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\r\n"
                              "\xE2\x80\x9Cquoted\xE2\x80\x9D x\xE2\x80\xA6\r\n";
const std::string kLine1 = "Caf\x82 - na\x8Bve";
const std::string kLine2 = "\"quoted\" x...";
const std::string kProbe(1, '\0');
const std::string kEpsonMash = std::string("\x1B\x33\x12\x0F\x1B\x4D\x1B\x53\x00", 9);
const std::string kEpsonReset = "\x1B\x40";

std::string LineEnds(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

std::string MashedRow(const std::string& left) {
  return (left + std::string(89, ' ')).substr(0, 78) + " |  \r\n";
}

std::string MashedSheet(const std::string& rows) {
  return kProbe + kEpsonMash + std::string(31, ' ') + "( Column 1 )" + std::string(68, ' ') +
         "( Column 2 )\r\n\r\n\r\n" + rows + "\f" + kEpsonReset;
}

struct RunCase {
  const char* name;
  std::string file;
  std::string keys;  // after the Enter that chooses the file
  std::string printed;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8WholeRun : public ::testing::TestWithParam<RunCase> {
 protected:
  int RunDialogue() {
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    return rig.Run([&] { DialogueLoop(*rig.ctx); });
  }
  // The key for "Press any key to exit", held back until printing is over.
  void PushExitKey() {
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
  }
  Rig rig;
};

TEST_P(Utf8WholeRun, PrintsTheCodePage437Text) {
  const RunCase& c = GetParam();
  const auto path = rig.c.Write("U.TXT", c.file);
  SetFreeSpaceOverride(*rig.platform, 3, int64_t{1} << 30);
  rig.Keys("\r" + c.keys);
  PushExitKey();
  EXPECT_EQ(RunDialogue(), 0);
  EXPECT_EQ(rig.Printed(), c.printed);
  EXPECT_EQ(ReadAll(path), c.file) << "the user's file is never changed";
  for (const auto& entry : std::filesystem::directory_iterator(rig.c.path()))
    EXPECT_EQ(entry.path().filename(), "U.TXT") << "no work file is left";
}

INSTANTIATE_TEST_SUITE_P(Paths, Utf8WholeRun,
                         ::testing::Values(
                             // F1 at the tab prompt: numbered pages.
                             RunCase{"Numbered", kUtf8Text, "{F1}",
                                     kLine1 + "\r\n" + kLine2 + "\r\n" + LineEnds(60) +
                                         std::string(34, ' ') + "Page 1\r\n\f"},
                             // Tab, pad and mash accepted, page numbers off.
                             RunCase{"Plain", kUtf8Text, "\r\r\rn{F1}",
                                     kLine1 + "\r\n" + kLine2 + "\r\n\f"},
                             // Pad 2: the pad follows each form feed of the file's own pages.
                             RunCase{"FormFeeds", "\xC3\xA9\f\xC3\xBC\r\n\xC3\x9F\xE2\x80\x94\r\n",
                                     "\r2\r{F1}", "  \x82\f  \x81\r\n  \xE1-\r\n\f"},
                             RunCase{"MashedAsItIs", kUtf8Text, "\r\ry{F1}",
                                     MashedSheet(MashedRow(kLine1) + MashedRow(kLine2))},
                             // Tab 4: through the work file, which is erased afterwards.
                             RunCase{"MashedThroughTheWorkFile",
                                     "\xE2\x80\x9C"
                                     "a\xE2\x80\x9D\t\xC3\xA9\r\n",
                                     "4\ry{F1}", MashedSheet(MashedRow("\"a\"    \x82"))}),
                         [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 file stacked with a code page 437 file that holds the bytes of é
// (C3 A9, two box characters there) between box lines: each file is read as
// its own check decided.
TEST(Utf8StackedRun, EachFileKeepsItsReading) {
  Rig rig;
  rig.c.Write("A.TXT", "\xC3\xA9 \xE2\x80\xA6\r\n");
  rig.c.Write("B.TXT", "\xB3\xC3\xA9\xB3\r\n");  // not valid UTF-8
  rig.Keys("\r{F4}");                            // A.TXT, F4 at the tab prompt
  rig.Keys("{Right}");                           // Right: B.TXT
  rig.Keys("\r\r\r\rn{F1}");                     // tab, pad, mash, page numbers off, F1
  rig.Keys("y");                                 // the job table
  rig.backend.HoldUntilMs(1000000);
  rig.Keys("x");
  SaveScreen(rig.ctx->dos, 1);
  DrawMainScreen(*rig.ctx);
  EXPECT_EQ(rig.Run([&] { DialogueLoop(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Printed(), kEpsonReset + kEpsonReset + "\x82 ...\r\n" + LineEnds(61) +
                               std::string(34, ' ') + "Page 1\r\n\f" + kEpsonReset + kEpsonReset +
                               "\xB3\xC3\xA9\xB3\r\n\f" + kEpsonReset);
}

// Over a stacked job the table shows nothing of the file line beside its
// frame, whichever file was read as UTF-8; while printing and after it, the
// tag stands beside the name of the file it belongs to.
TEST(Utf8StackedRun, TheTagGoesWithItsFile) {
  const std::string utf8 = "\xC3\xA9 \xE2\x80\xA6\r\n", cp437 = "\xB3\xC3\xA9\xB3\r\n";
  struct Case {
    const char* what;
    std::string first, second;
    std::string lastLine;  // the file line, columns 12 to 76, after printing
  } cases[] = {
      {"UTF-8, then code page 437", utf8, cp437, "C:\\B.TXT"},
      {"code page 437, then UTF-8", cp437, utf8, "C:\\B.TXT" + std::string(52, ' ') + "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.c.Write("A.TXT", c.first);
    rig.c.Write("B.TXT", c.second);
    std::string tableLine, lastLine;
    rig.backend.onWait = [&](int) {
      if (rig.Row(8).find("Two files to print") != std::string::npos)
        tableLine = rig.Row(kFileLineRow, 76, 1);
      lastLine = rig.Row(kFileLineRow, kFileNameColumn, 65);
    };
    rig.Keys("\r{F4}{Right}\r{F1}y");
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    EXPECT_EQ(rig.Run([&] { DialogueLoop(*rig.ctx); }), 0);
    EXPECT_EQ(tableLine, " ") << "column 76, right of the frame";
    lastLine.erase(lastLine.find_last_not_of(' ') + 1);
    EXPECT_EQ(lastLine, c.lastLine);
  }
}

// QUILLET_CHARSET naming a character set iconv knows: the file's text is
// printed in code page 437 on every path, the stacked job's included.
struct NamedCase {
  const char* name;
  const char* charset;
  std::string file;
  std::string keys;  // after the Enter that chooses the file
  std::string printed;
};

void PrintTo(const NamedCase& c, std::ostream* os) {
  *os << c.name;
}

class NamedCharsetRun : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NamedCharsetRun, PrintsTheCodePage437Text) {
  const NamedCase& c = GetParam();
  Rig rig;
  std::string error;
  ASSERT_TRUE(ParseCharsetSetting(c.charset, rig.ctx->Charset, error)) << error;
  rig.c.Write("A.TXT", c.file);
  rig.c.Write("B.TXT", c.file);
  SetFreeSpaceOverride(*rig.platform, 3, int64_t{1} << 30);
  rig.Keys("\r" + c.keys);
  rig.backend.HoldUntilMs(1000000);
  rig.Keys("x");
  SaveScreen(rig.ctx->dos, 1);
  DrawMainScreen(*rig.ctx);
  EXPECT_EQ(rig.Run([&] { DialogueLoop(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Printed(), c.printed);
}

const std::string kFrancois = "Fran\x87ois";  // ç is 0x87 in code page 437

INSTANTIATE_TEST_SUITE_P(
    Paths, NamedCharsetRun,
    ::testing::Values(
        NamedCase{"Latin1Numbered", "latin1", "Fran\xe7ois\tx\r\n", "{F1}",
                  kFrancois + "\tx\r\n" + LineEnds(61) + std::string(34, ' ') + "Page 1\r\n\f"},
        // Signs code page 437 lacks read as their look-alikes; a byte the
        // character set does not define prints as "?".
        NamedCase{"Cp1252Plain", "cp1252", "\x93q\x94 \x80 \x81\r\n", "\r\r\rn{F1}",
                  "\"q\" EUR ?\r\n\f"},
        NamedCase{"Cp850MashedThroughTheWorkFile", "cp850",
                  "\x87"
                  "a\t\x82\r\n",
                  "4\ry{F1}",
                  MashedSheet(MashedRow("\x87"
                                        "a    \x82"))},
        NamedCase{"Utf16WithItsMark", "UTF-16", std::string("\xFF\xFE\xE9\0\r\0\n\0", 8),
                  "\r\r\rn{F1}", "\x82\r\n\f"},
        // Both files of a stack are read through the character set.
        NamedCase{"Latin1Stacked", "latin1", "\xe7\r\n", "{F4}{Right}\r\r\r\rn{F1}y",
                  kEpsonReset + kEpsonReset + "\x87\r\n" + LineEnds(61) + std::string(34, ' ') +
                      "Page 1\r\n\f" + kEpsonReset + kEpsonReset + "\x87\r\n\f" + kEpsonReset}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet
