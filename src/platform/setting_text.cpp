// Quoting a setting's value in a start-up error.
#include "platform/setting_text.h"

namespace quillet {

std::string QuotedSetting(std::string_view value) {
  std::string out = "\"";
  size_t characters = 0;
  size_t i = 0;
  for (; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (!continuation) {
      // Tested only at a byte that starts a character, so the cut never splits one: C3 A9 counts
      // once and stays whole.
      if (characters == kQuotedSettingLength) break;
      ++characters;
    }
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte));
  }
  // A value of exactly kQuotedSettingLength characters runs the loop out and gets no dots.
  if (i < value.size()) out += "...";
  out.push_back('"');
  return out;
}

}  // namespace quillet
