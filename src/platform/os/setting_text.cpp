// Quoting a setting's value in a start-up error.
#include "platform/os/setting_text.h"

namespace quillet {

std::string QuotedSetting(std::string_view value) {
  std::string out = "\"";
  size_t characters = 0;
  int follow = 0;  // continuation bytes the character begun may still take
  size_t i = 0;
  for (; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if ((byte & 0xC0) == 0x80 && follow > 0) {
      --follow;
    } else {
      if (characters == kQuotedSettingLength) break;
      ++characters;
      follow = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    }
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte));
  }
  if (i < value.size()) out += "...";
  out.push_back('"');
  return out;
}

std::string AsciiLower(std::string_view value) {
  std::string lower(value);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace quillet
