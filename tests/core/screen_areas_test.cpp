// The main screen's areas: each clear blanks exactly its own cells, in the
// blank colour of the display, and nothing around them (the message area
// has one geometry for every notice, question and result).
#include "core/screen_areas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/context.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;
using test::Rig;
using test::RigOptions;

struct ClearCase {
  const char* name;
  std::function<void(Context&)> clear;
  int top, bottom, left, right;  // the blanked cells
};

class AreaClearTest : public testing::TestWithParam<ClearCase> {};

TEST_P(AreaClearTest, BlanksItsCellsOnly) {
  const ClearCase& c = GetParam();
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Rig rig(RigOptions{.color = colour});
    FillBlock(*rig.platform, 1, 1, kScreenRows, kScreenColumns, 0x5D, '#');
    c.clear(*rig.ctx);
    const Cell blank{' ', static_cast<uint8_t>(colour ? 0x11 : 0x00)};
    const Cell untouched{'#', 0x5D};
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenColumns; ++col) {
        const bool inside = row >= c.top && row <= c.bottom && col >= c.left && col <= c.right;
        ASSERT_EQ(CellAt(*rig.platform, row, col), inside ? blank : untouched)
            << "row " << row << " column " << col;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Areas, AreaClearTest,
    testing::Values(
        ClearCase{"PromptArea", ClearPromptArea, 15, 16, 49, 76},
        ClearCase{"MessageArea", [](Context& ctx) { ClearMessageArea(ctx); }, 9, 10, 8, 74},
        ClearCase{"MessageLine", [](Context& ctx) { ClearMessageLine(ctx, 10); }, 10, 10, 8, 74},
        ClearCase{"QuestionLine", [](Context& ctx) { ClearMessageLine(ctx, kQuestionRow); }, 11, 11,
                  8, 74},
        ClearCase{"FileLine", ClearFileLine, 13, 13, 12, 76}),
    test::CaseName{});

}  // namespace
}  // namespace quillet
