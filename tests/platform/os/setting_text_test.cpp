// Quoting a setting in a start-up error: short values whole, long ones cut
// after 60 characters, nothing that could reach the terminal as a control.
#include "platform/os/setting_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(QuotedSetting, CutsLongValuesAndHidesControls) {
  const std::string sixty(60, 'x');
  struct Case {
    std::string value;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"Z=/nowhere", "\"Z=/nowhere\""},
      {sixty, "\"" + sixty + "\""},
      {sixty + "y", "\"" + sixty + "...\""},
      {std::string(100000, 'Q'), "\"" + std::string(60, 'Q') + "...\""},
      {"a\033[2Jb\tc\x7F", "\"a?[2Jb?c?\""},
      // Bytes that belong to no character count one each.
      {std::string(200, '\xBB'), "\"" + std::string(60, '\xBB') + "...\""},
      // 59 ASCII characters, then a two-byte character is the 60th and is kept whole.
      {std::string(59, 'x') + "\xC3\xA9" + "z", "\"" + std::string(59, 'x') + "\xC3\xA9...\""},
  };
  for (const auto& k : cases) EXPECT_EQ(QuotedSetting(k.value), k.quoted) << k.value.size();
}

}  // namespace
}  // namespace quillet
