// Character sets through iconv: the decoder's UTF-8 for whole and cut
// sequences and bad bytes, and files read through it as code page 437 text.
#include "platform/text/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_file.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;

TEST(CharsetKnown, TakesWhatIconvReadsAndNoSuffixOrPath) {
  for (const char* good : {"latin1", "ISO-8859-15", "cp1252", "CP850", "UTF-16LE", "SHIFT_JIS"})
    EXPECT_TRUE(CharsetKnown(good)) << good;
  for (const char* bad :
       {"", "no-such-charset", "latin1//IGNORE", "/usr/lib/x", "latin 1", "latin1\n"})
    EXPECT_FALSE(CharsetKnown(bad)) << bad;
}

TEST(CharsetDecoder, GivesUtf8AndOneBadByteForEachByteOfNoCharacter) {
  const std::string bad(1, kBadInputByte);
  struct Case {
    const char* charset;
    std::vector<std::string> blocks;
    std::string utf8;  // after Finish
  } cases[] = {
      {"latin1", {"Fran\xe7ois"}, "Fran\xc3\xa7ois"},
      {"cp1252", {"\x80 \x93q\x94"}, "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d"},
      {"cp1252", {"a\x81z"}, "a" + bad + "z"},  // 0x81 is not defined
      {"cp850", {"\x87"}, "\xc3\xa7"},
      // A character cut by the end of a block is decoded whole.
      {"UTF-16LE",
       {std::string("a\0\xe9", 3), std::string("\0b\0", 3)},
       "a\xc3\xa9"
       "b"},
      {"SHIFT_JIS", {"x\x82", "\xa0y"}, "x\xe3\x81\x82y"},
      // Cut by the end of the input: each of its bytes is bad.
      {"UTF-16LE", {std::string("a\0b", 3)}, "a" + bad},
      {"SHIFT_JIS", {"\x82"}, bad},
      // A bad byte in a multi-byte set: the next one starts afresh.
      {"SHIFT_JIS", {"\x82\x20z"}, bad + " z"},
      // A name iconv does not know reads nothing.
      {"no-such-charset", {"ab"}, bad + bad},
  };
  for (const Case& c : cases) {
    CharsetDecoder decoder(c.charset);
    std::string out;
    for (const std::string& b : c.blocks)
      decoder.Convert(reinterpret_cast<const uint8_t*>(b.data()), b.size(), out);
    decoder.Finish(out);
    EXPECT_EQ(out, c.utf8) << c.charset << " " << c.blocks[0];
    // After a restart the same input gives the same text.
    decoder.Restart();
    std::string again;
    for (const std::string& b : c.blocks)
      decoder.Convert(reinterpret_cast<const uint8_t*>(b.data()), b.size(), again);
    decoder.Finish(again);
    EXPECT_EQ(again, out) << c.charset;
  }
}

std::vector<std::string> LinesIn(Platform& p, const std::string& dosName,
                                 const std::string& charset) {
  TextInput in;
  in.Assign(dosName);
  in.SetEncoding(TextEncoding::Charset(charset));
  EXPECT_EQ(in.Reset(p), IoCodes::Ok);
  std::vector<std::string> lines;
  std::string line;
  while (!in.Eof()) {
    in.ReadLine(line, 1'000'000);
    lines.push_back(line);
  }
  return lines;
}

TEST(TextInput, ANamedCharsetsFileIsReadAsItsCodePage437Text) {
  Rig rig;
  rig.c.Write("L.TXT", "Fran\xe7ois\r\n\xbd \xd7\n\x1a\xe7");
  EXPECT_EQ(LinesIn(*rig.platform, "L.TXT", "latin1"),
            (std::vector<std::string>{"Fran\x87ois", "\xab x"}));
  // Line ends and Ctrl-Z count in the decoded text: UTF-16's are two bytes.
  rig.c.Write("U.TXT", std::string("a\0\r\0\n\0\xe9\0\n\0\x1a\0z\0", 14));
  EXPECT_EQ(LinesIn(*rig.platform, "U.TXT", "UTF-16LE"), (std::vector<std::string>{"a", "\x82"}));
}

// Blocks of a file many times the reader's, read ahead, with two-byte
// characters across every block's end: each line whole, in order, and a
// Reset reads it again the same.
TEST(TextInput, ANamedCharsetsLargeFileIsDecodedAcrossItsBlocks) {
  Rig rig;
  std::string file = "x";  // two-byte characters stand across the even block ends
  const std::string line =
      "\x82\xa0"
      "abc\x82\xa0";  // あabcあ, "?abc?"
  constexpr int kLines = 120'000;
  for (int i = 0; i < kLines; ++i) file += line + "\r\n";
  rig.c.Write("S.TXT", file);
  TextInput in;
  in.Assign("S.TXT");
  in.SetEncoding(TextEncoding::Charset("SHIFT_JIS"));
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(in.Reset(*rig.platform), IoCodes::Ok);
    std::string read;
    in.ReadLine(read, 250);
    ASSERT_EQ(read, "x?abc?");
    int n = 1;
    for (; !in.Eof(); ++n) {
      in.ReadLine(read, 250);
      if (read != "?abc?") break;
    }
    EXPECT_EQ(n, kLines) << "round " << round << ", line " << n << ": " << read;
    EXPECT_EQ(in.Ending(), TextEnding::Whole);
  }
}

}  // namespace
}  // namespace quillet
