// The engine's text check and count of a host file, with no back end: how
// it is read and whether it is text; lines, the widest line and where it
// stands, and how the form feeds settle the pages.
#include <gtest/gtest.h>

#include <string>

#include "engine/survey.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"
#include "support/rig.h"

namespace quillet {
namespace {

TEST(SurveyText, CountsAndSettlesTheFormFeeds) {
  struct Case {
    const char* name;
    std::string file;
    int64_t tab, lines, longest, longestLine;
    FormFeeds formFeeds;
  };
  // Lines are numbered from 1, and a last line without an end counts too. With tab 8, the b after
  // the tab lands in column 9 and beats the eight letters below; with tab 4 the tab adds a full 4,
  // so 1 + 4 + 1 = 6 beats 5. On a tie the first line is named. A form feed ends no line but
  // starts the width afresh, so one and more give 4, not 7.
  for (const Case& c : {
           Case{"plain", "ab\r\nabcd\r\nxy", 8, 3, 4, 2, FormFeeds::None},
           Case{"a tab at 8 goes to the next stop", "a\tb\r\nabcdefgh\r\n", 8, 2, 9, 1,
                FormFeeds::None},
           Case{"a tab at 4 takes 4 columns", "a\tb\r\nabcde\r\n", 4, 2, 6, 1, FormFeeds::None},
           Case{"a lone form feed at the end", "one\r\ntwo\f\r\n", 8, 2, 3, 1,
                FormFeeds::LoneTrailing},
           Case{"a form feed inside", "one\fmore\r\ntwo\r\n", 4, 2, 4, 1, FormFeeds::Embedded},
           Case{"two form feeds at the ends of lines", "a\f\r\nb\f\r\n", 8, 2, 1, 1,
                FormFeeds::Embedded},
       }) {
    // dir is declared before text, so it is destroyed after it and the directory outlasts the
    // reader.
    test::TempDir dir;
    TextInput text;
    text.Hold(HoldHostFile(dir.Write("f.txt", c.file).string()));
    ASSERT_EQ(text.ResetHeld(nullptr), IoCodes::Ok) << c.name;
    const SurveyResult r = SurveyText(text, c.tab);
    EXPECT_EQ(r.ending, TextEnding::Whole) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.longest, c.longest) << c.name;
    EXPECT_EQ(r.longestLine, c.longestLine) << c.name;
    EXPECT_EQ(r.formFeeds, c.formFeeds) << c.name;
  }
}

// The setting is made from its kind alone, so the name has to be filled in afterwards.
CharsetSetting Named(const char* name) {
  CharsetSetting s = CharsetSetting::Named;
  s.name = name;
  return s;
}

TEST(CheckText, ChoosesTheReadingAndRefusesWhatIsNotText) {
  struct Case {
    const char* name;
    std::string file;
    CharsetSetting charset;
    TextEncoding encoding;
    bool refused, undecided;
  };
  // Plain ASCII under auto reports code page 437 but stays undecided, while a UTF-8 letter settles
  // it. A control character in the first line is refused, whereas the Latin-1 and UTF-16 rows with
  // a 0x01 on their second line pass. The control byte's literal is split after \x01 because c and
  // d would be read as hex digits of the escape.
  for (const Case& c : {
           Case{"ASCII, auto: left to the reading", "plain\r\n", CharsetSetting::Auto,
                TextEncoding::Cp437, false, true},
           Case{"UTF-8 letters, auto", "caf\xc3\xa9\r\n", CharsetSetting::Auto, TextEncoding::Utf8,
                false, false},
           Case{"UTF-8 letters, code page 437 set", "caf\xc3\xa9\r\n", CharsetSetting::Cp437,
                TextEncoding::Cp437, false, false},
           Case{"ASCII, UTF-8 set", "plain\r\n", CharsetSetting::Utf8, TextEncoding::Utf8, false,
                false},
           Case{"a control byte",
                "ab\x01"
                "cd\r\n",
                CharsetSetting::Auto, TextEncoding::Cp437, true, true},
           // A named character set: its characters are judged as UTF-8's are.
           Case{"Latin-1 letters", "Fran\xe7ois\r\n\x01", Named("latin1"),
                TextEncoding::Charset("latin1"), false, false},
           Case{"a Latin-1 C1 control", "ab\x85\r\n", Named("latin1"),
                TextEncoding::Charset("latin1"), true, false},
           Case{"a Latin-1 control byte", "ab\x01\r\n", Named("latin1"),
                TextEncoding::Charset("latin1"), true, false},
           Case{"a byte cp1252 does not define prints as ?", "a\x81\r\n", Named("cp1252"),
                TextEncoding::Charset("cp1252"), false, false},
           Case{"UTF-16 with its mark", std::string("\xFF\xFEh\0i\0\r\0\n\0\x01\0", 12),
                Named("UTF-16"), TextEncoding::Charset("UTF-16"), false, false},
           Case{"a UTF-16 control", std::string("h\0\x02\0", 4), Named("UTF-16LE"),
                TextEncoding::Charset("UTF-16LE"), true, false},
       }) {
    test::TempDir dir;
    TextInput text;
    text.Hold(HoldHostFile(dir.Write("f.txt", c.file).string()));
    ASSERT_EQ(text.ResetHeld(nullptr), IoCodes::Ok) << c.name;
    uint8_t lastChar = 0;
    const TextCheckResult r = CheckText(text, c.charset, lastChar);
    EXPECT_EQ(r.encoding, c.encoding) << c.name;
    EXPECT_EQ(r.refused, c.refused) << c.name;
    // The text learns of the character set through CheckText alone, so this also shows that the
    // check hands the setting on: the same ASCII bytes are undecided under auto and settled under
    // UTF-8.
    EXPECT_EQ(text.EncodingUndecided(), c.undecided) << c.name;
  }
}

// A named character set's widths count characters, as printed in code
// page 437, not the file's bytes.
TEST(SurveyText, ANamedCharsetsWidthsCountItsCharacters) {
  // longest is in printed columns, without the line end: the UTF-16 row's 8 bytes are three
  // letters and a line feed, so it is 3. The length given there keeps the zero bytes in the
  // string.
  struct Case {
    const char* charset;
    std::string file;
    int64_t lines, longest;
  } cases[] = {
      {"latin1", "Fran\xe7ois\r\n\tx\r\n", 2, 9},  // the tab to column 8, then x
      {"UTF-16LE", std::string("\xe9\0t\0\xe9\0\n\0", 8), 1, 3},
      {"cp1252", "\x85\r\n", 1, 3},  // the ellipsis prints as "..."
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    TextInput text;
    text.Hold(HoldHostFile(dir.Write("f.txt", c.file).string()));
    // No CheckText runs here to choose a reading, so the encoding is set by hand, before ResetHeld
    // readies the text.
    text.SetEncoding(TextEncoding::Charset(c.charset));
    ASSERT_EQ(text.ResetHeld(nullptr), IoCodes::Ok) << c.charset;
    const SurveyResult r = SurveyText(text, 8);
    EXPECT_EQ(r.lines, c.lines) << c.charset;
    EXPECT_EQ(r.longest, c.longest) << c.charset;
  }
}

}  // namespace
}  // namespace quillet
