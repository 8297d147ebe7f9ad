// The job table over the main screen: its cells for mashed and plain
// files in colour and monochrome, its keys, the screen given back before
// printing, and the closing beep.
#include "dialogue/job_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

PrintSettings Slot(const std::string& name, int tab, int pad, char mash, char pages, char style) {
  PrintSettings s;
  s.Path = "C:\\" + name;
  s.ShortName = name;
  s.TabSize = tab;
  s.PadSize = pad;
  s.ProgressStep = 1;
  s.MashText = mash;
  s.PageNumbers = pages;
  s.Style = style;
  return s;
}

// Something under the table that must come back as it was.
void DrawSomething(Rig& rig) {
  for (int row = 1; row <= kScreenRows; ++row)
    WriteAt(*rig.platform, row, 1, 0x1F, std::string(80, static_cast<char>('a' + row - 1)));
}

// A row of the box's inside, columns 7 to 74, with texts placed at their columns.
struct Placed {
  int col;
  std::string text;
};
std::string InsideRow(const std::vector<Placed>& texts) {
  std::string row(68, ' ');
  for (const Placed& p : texts) row.replace(static_cast<size_t>(p.col - 7), p.text.size(), p.text);
  return row;
}

struct Expected {
  std::string number, name, tab, pad, mash, pages, style;
};

// Checks one job row: its text, and the attribute of every cell inside the
// box (the number, the values, and the cleared cells between them).
void ExpectJobRow(const Rig& rig, int row, const Expected& e, bool colour) {
  const std::vector<Placed> values = {{12, e.name}, {28, e.tab},   {36, e.pad},
                                      {44, e.mash}, {53, e.pages}, {64, e.style}};
  std::vector<Placed> all = values;
  all.push_back({9, e.number});
  EXPECT_EQ(rig.Row(row, 7, 68), InsideRow(all)) << "row " << row;

  std::vector<uint8_t> attrs(68, colour ? 0x2F : 0x0F);
  for (const Placed& p : values)
    for (size_t i = 0; i < p.text.size(); ++i) attrs[p.col - 7 + i] = colour ? 0x2F : 0x07;
  for (size_t i = 0; i < e.number.size(); ++i) attrs[9 - 7 + i] = colour ? 0x20 : 0x0F;
  for (int col = 7; col <= 74; ++col)
    EXPECT_EQ(rig.AttrAt(row, col), attrs[col - 7]) << "row " << row << " col " << col;
}

void ExpectFrameAndHeadings(const Rig& rig, bool colour) {
  const uint8_t box = colour ? 0x2F : 0x0F;
  const Platform& p = *rig.platform;
  EXPECT_EQ(CellAt(p, 7, 6), (Cell{0xC9, box}));
  EXPECT_EQ(CellAt(p, 7, 75), (Cell{0xBB, box}));
  EXPECT_EQ(CellAt(p, 16, 6), (Cell{0xC8, box}));
  EXPECT_EQ(CellAt(p, 16, 75), (Cell{0xBC, box}));
  EXPECT_EQ(CellAt(p, 7, 40), (Cell{0xCD, box}));
  EXPECT_EQ(CellAt(p, 11, 6), (Cell{0xBA, box}));
  EXPECT_EQ(rig.Row(7, 5, 1), "g");  // outside the box stays
  EXPECT_EQ(rig.Row(17, 6, 1), "q");

  const std::string question = "Two files to print. Continue? ([Y],N)";
  EXPECT_EQ(rig.Row(8, 7, 68), InsideRow({{21, question}}));
  for (int col = 21; col < 21 + static_cast<int>(question.size()); ++col)
    EXPECT_EQ(rig.AttrAt(8, col), colour ? 0x2E : 0x07) << col;
  const std::string header = "File name      Tab     Pad     Mash     Page #s     Style";
  EXPECT_EQ(rig.Row(10, 7, 68), InsideRow({{12, header}}));
  for (int col = 12; col < 12 + static_cast<int>(header.size()); ++col)
    EXPECT_EQ(rig.AttrAt(10, col), colour ? 0x20 : 0x0F) << col;
  for (int row : {9, 11, 13, 15}) EXPECT_EQ(rig.Row(row, 7, 68), std::string(68, ' ')) << row;
  EXPECT_TRUE(GetCursorState(p).hidden);
}

class JobTableCells : public ::testing::TestWithParam<bool> {
 protected:
  JobTableCells() : rig(RigOptions{.color = GetParam()}) { DrawSomething(rig); }
  void ShowUntilItWaits() {
    rig.RunUntilKeyWait([&] { ShowJobTable(*rig.ctx); });
  }
  Rig rig;
};

TEST_P(JobTableCells, TwoMashedFiles) {
  // A mashed file is "Mashed" whatever style its record holds.
  rig.ctx->Slots[1] = Slot("REPORT.TXT", 4, 0, 'Y', 'N', '3');
  rig.ctx->Slots[2] = Slot("ABCDEFGH.TXT", 8, 0, 'Y', 'N', '0');
  rig.ctx->StackIndex = 2;
  ShowUntilItWaits();

  ExpectFrameAndHeadings(rig, GetParam());
  ExpectJobRow(rig, 12, {"1.", "REPORT.TXT", "4", "0", "Yes", "No", "Mashed"}, GetParam());
  ExpectJobRow(rig, 14, {"2.", "ABCDEFGH.TXT", "8", "0", "Yes", "No", "Mashed"}, GetParam());
  EXPECT_EQ(rig.Printed(), "");
}

TEST_P(JobTableCells, TwoPlainFiles) {
  rig.ctx->Slots[1] = Slot("A.TXT", 3, 9, 'N', 'Y', '1');
  rig.ctx->Slots[2] = Slot("NOTES.DOC", 8, 2, 'N', 'N', '5');
  rig.ctx->StackIndex = 2;
  ShowUntilItWaits();

  ExpectFrameAndHeadings(rig, GetParam());
  ExpectJobRow(rig, 12, {"1.", "A.TXT", "3", "9", "No", "Yes", "12 NLQ"}, GetParam());
  ExpectJobRow(rig, 14, {"2.", "NOTES.DOC", "8", "2", "No", "No", "10 draft"}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(ColourAndMono, JobTableCells, ::testing::Bool());

TEST(JobTable, EveryStyleWordAndUnknownValuesLeaveTheirColumnsEmpty) {
  const std::vector<std::pair<char, std::string>> words = {
      {'0', "Default"}, {'1', "12 NLQ"},   {'2', "12 draft"}, {'3', "Condensed"},
      {'4', "10 NLQ"},  {'5', "10 draft"}, {'7', ""}};
  for (const auto& [code, word] : words) {
    Rig rig;
    rig.ctx->Slots[1] = Slot("A.TXT", 8, 0, 'N', 'Y', code);
    rig.ctx->Slots[2] = Slot("B.TXT", 8, 0, '?', 'x', '0');
    rig.ctx->StackIndex = 2;
    EXPECT_THROW(ShowJobTable(*rig.ctx), ScriptExhausted);
    EXPECT_EQ(rig.Row(12, 64, 11), (word + std::string(11, ' ')).substr(0, 11)) << code;
    EXPECT_EQ(rig.Row(14, 44, 27), std::string(20, ' ') + "Default") << code;
  }
}

// Two small files stacked, over a saved user screen and a main screen.
struct StackedJob {
  StackedJob() {
    rig.c.Write("A.TXT", "A\r\n");
    rig.c.Write("B.TXT", "B\r\n");
    rig.ctx->Slots[1] = Slot("A.TXT", 8, 0, 'N', 'N', '0');
    rig.ctx->Slots[2] = Slot("B.TXT", 8, 0, 'N', 'N', '0');
    rig.ctx->StackIndex = 2;
    // The user's screen, saved at start-up, then the main screen over it.
    for (int row = 1; row <= kScreenRows; ++row)
      WriteAt(*rig.platform, row, 1, 0x07, std::string(80, '.'));
    SaveScreen(*rig.platform, 1);
    userScreen = Grid(*rig.platform);
    DrawSomething(rig);
    mainScreen = Grid(*rig.platform);
  }
  Rig rig;
  ScreenGrid userScreen;
  ScreenGrid mainScreen;
};

const std::string kBothFiles =
    "\x1B\x40\x1B\x40"
    "A\r\n\f"
    "\x1B\x40\x1B\x40"
    "B\r\n\f"
    "\x1B\x40";

TEST(JobTableKeys, YesOrEnterRestoresTheMainScreenThenPrintsBoth) {
  for (const std::string keys : {"y", "Y", "\r"}) {
    StackedJob fresh;
    fresh.rig.backend.PushKeys(keys);
    EXPECT_EQ(fresh.rig.Run([&] { ShowJobTable(*fresh.rig.ctx); }), -1);
    EXPECT_EQ(fresh.rig.Printed(), kBothFiles) << int(keys[0]);
    // The runner writes only the message area, the file line and the prompt
    // area; every other row is the main screen again.
    for (int row : {1, 7, 8, 11, 12, 14, 17, 25})
      for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(CellAt(*fresh.rig.platform, row, col), fresh.mainScreen.at(row, col))
            << row << "," << col;
    EXPECT_TRUE(fresh.rig.backend.Tones().empty());  // the beep is the caller's
  }
}

TEST(JobTableKeys, NoEndsTheProgramWithoutPrinting) {
  for (const std::string keys : {"n", "N"}) {
    StackedJob fresh;
    fresh.rig.backend.PushKeys(keys);
    EXPECT_EQ(fresh.rig.Run([&] { ShowJobTable(*fresh.rig.ctx); }), 0);
    EXPECT_EQ(fresh.rig.Printed(), "");
    EXPECT_TRUE(Grid(*fresh.rig.platform) == fresh.userScreen);
    EXPECT_TRUE(fresh.rig.backend.Tones().empty());
  }
}

TEST(JobTableKeys, EscAndOtherKeysDoNothing) {
  StackedJob job;
  Rig& rig = job.rig;
  rig.backend.PushKey(27);
  rig.backend.PushKeys("x 1");
  // Extended keys whose scan codes read as "Y" and "n" (Shift-F6, Alt-F7).
  rig.backend.PushExtended(89);
  rig.backend.PushExtended(110);
  EXPECT_THROW(ShowJobTable(*rig.ctx), ScriptExhausted);
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(rig.Row(8, 21, 37), "Two files to print. Continue? ([Y],N)");
}

TEST(ClosingBeep, TenRisingTonesOf35MsThenSilence) {
  Rig rig;
  ClosingBeep(*rig.ctx);
  const auto& tones = rig.backend.Tones();
  ASSERT_EQ(tones.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(tones[i].hz, 400 + 50 * i);
    EXPECT_EQ(tones[i].atMs, 35 * i);
  }
  EXPECT_EQ(tones[10].hz, 0);
  EXPECT_EQ(tones[10].atMs, 350);
}

}  // namespace
}  // namespace quillet
