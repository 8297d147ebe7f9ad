// How a start-up error quotes a setting's value: a value of any length and
// content gives one short, printable line; and a value read in any case.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Characters of a value quoted before it is cut off with "...".
constexpr size_t kQuotedSettingLength = 60;

// The value in double quotes: at most 60 characters (a UTF-8 sequence counts
// as one and is never cut), then "..." when there is more; control bytes
// show as '?', so that no escape sequence reaches the terminal.
std::string QuotedSetting(std::string_view value);

// The value with its ASCII letters in lower case, for a setting's names
// read in any case: only ASCII letters are folded, so that no locale can
// make another value match.
std::string AsciiLower(std::string_view value);

}  // namespace quillet
