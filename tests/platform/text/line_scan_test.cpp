// The line scanner against a plain reading of the line rules, on tricky
// texts cut into pieces at every place, and on random texts in random
// pieces, both ways through a piece (the wide one where the machine has
// it); and the vector search for control codes against the byte loop.
#include "platform/text/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

struct Line {
  std::string text;
  int64_t tabs;
  bool formFeed;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) {
  *os << ::testing::PrintToString(l.text) << " tabs " << l.tabs << (l.formFeed ? " ff" : "");
}

// The ways a scanner can take here: the narrow one always.
std::vector<bool> Ways() {
  if (line_scan_detail::WideScanAvailable()) return {false, true};
  return {false};
}

// One character at a time: CR (with an LF right after it) or a lone LF ends
// a line; a last line without an end counts when it has characters.
std::vector<Line> PlainLines(const std::string& s, size_t max) {
  std::vector<Line> lines;
  std::string line;
  bool open = false;
  auto end = [&] {
    const std::string cut = line.substr(0, max);
    lines.push_back(
        {cut, std::count(cut.begin(), cut.end(), '\t'), cut.find('\f') != std::string::npos});
    line.clear();
    open = false;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      end();
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (s[i] == '\n') {
      end();
    } else {
      line.push_back(s[i]);
      open = true;
    }
  }
  if (open) end();
  return lines;
}

std::vector<Line> ScannedLines(const std::vector<std::string>& pieces, size_t max, bool wide) {
  std::vector<Line> lines;
  LineScanner scanner(max, wide);
  auto take = [&](const ScannedLine& l) {
    lines.push_back({std::string(l.text), l.tabs, l.formFeed});
  };
  for (const std::string& piece : pieces) scanner.Feed(piece, take);
  scanner.Finish(take);
  return lines;
}

TEST(LineScanner, TrickyTextsCutAnywhere) {
  const std::string long70(70, 'x');
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one line without an end", "abc"},
      {"CR LF, CR, LF", "a\r\nb\rc\nd"},
      {"LF CR is two ends", "\n\r\n\r"},
      {"CR CR LF", "a\r\r\nb"},
      {"empty lines only", "\r\n\r\n\n\r"},
      {"tabs and form feeds", "\ta\t\fb\r\n\f\r\n\t\t\t\n"},
      {"other control codes are characters", "a\x01\x0B\x00z\r\n"},
      {"a line over the cut", std::string(300, 'q') + "\t\f\r\nshort\t\r\n"},
      {"tab and form feed beyond the cut", long70 + "\t\f" + "\r\n"},
      {"lines across 64-byte chunks", long70 + "\r" + long70 + "\n\t" + long70 + "\r\n"},
      {"CR as the 64th byte", std::string(63, 'c') + "\r\n" + std::string(62, 'd') + "\r\r\n"},
      {"a chunk without control codes after a CR",
       std::string(63, 'c') + "\r" + std::string(64, 'e') + "\n" + std::string(70, '\t') + "\n"},
  };
  for (const bool wide : Ways()) {
    for (const auto& c : cases) {
      for (size_t max : {size_t{250}, size_t{5}}) {
        const std::vector<Line> expected = PlainLines(c.text, max);
        EXPECT_EQ(ScannedLines({c.text}, max, wide), expected)
            << c.name << ", max " << max << ", wide " << wide;
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
          EXPECT_EQ(ScannedLines({c.text.substr(0, cut), c.text.substr(cut)}, max, wide), expected)
              << c.name << ", cut at " << cut << ", max " << max << ", wide " << wide;
        }
        std::vector<std::string> bytes;
        for (char ch : c.text) bytes.emplace_back(1, ch);
        EXPECT_EQ(ScannedLines(bytes, max, wide), expected)
            << c.name << ", one byte a piece, wide " << wide;
      }
    }
  }
}

TEST(LineScanner, RandomTextsInRandomPieces) {
  std::mt19937 random(20261224);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\f', '\r', '\n', '\x01', '\x1A', '\xE9'};
  for (int round = 0; round < 400; ++round) {
    // Every fourth text is mostly letters: long lines, chunks without a
    // control code.
    const bool sparse = round % 4 == 3;
    std::string text(random() % (sparse ? 3000 : 700), ' ');
    for (char& ch : text)
      ch = sparse && random() % 20 != 0 ? 'a' : alphabet[random() % sizeof alphabet];
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
      const size_t length = 1 + random() % 150;
      pieces.push_back(text.substr(at, length));
      at += length;
    }
    const size_t max = round % 2 == 0 ? 250 : 1 + random() % 80;
    for (const bool wide : Ways())
      ASSERT_EQ(ScannedLines(pieces, max, wide), PlainLines(text, max))
          << "round " << round << ", wide " << wide;
  }
}

// With no cut a line is told whole: where it runs past a piece, in parts,
// the part in each piece, which joined give the line; a part's tabs and
// form feed are its own. No part is longer than its piece.
std::vector<Line> JoinedParts(const std::vector<std::string>& pieces, bool wide,
                              size_t& longestPart) {
  std::vector<Line> lines;
  bool open = false;
  longestPart = 0;
  LineScanner scanner(kWholeLines, wide);
  auto take = [&](const ScannedLine& l) {
    if (!open) lines.push_back({"", 0, false});
    Line& line = lines.back();
    line.text += l.text;
    line.tabs += l.tabs;
    line.formFeed = line.formFeed || l.formFeed;
    EXPECT_EQ(l.tabs, std::count(l.text.begin(), l.text.end(), '\t'));
    EXPECT_EQ(l.formFeed, l.text.find('\f') != std::string_view::npos);
    longestPart = std::max(longestPart, l.text.size());
    open = l.more;
  };
  for (const std::string& piece : pieces) scanner.Feed(piece, take);
  scanner.Finish(take);
  EXPECT_FALSE(open);
  return lines;
}

TEST(LineScanner, WholeLinesComeInPartsAcrossPieces) {
  std::mt19937 random(20261226);
  const char alphabet[] = {'a', 'b', '\t', '\f', '\r', '\n', '\x01'};
  for (int round = 0; round < 300; ++round) {
    // Mostly letters: lines of thousands of characters across many pieces.
    std::string text(random() % 5000, ' ');
    for (char& ch : text) ch = random() % 40 != 0 ? 'a' : alphabet[random() % sizeof alphabet];
    std::vector<std::string> pieces;
    size_t longestPiece = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t length = 1 + random() % 300;
      pieces.push_back(text.substr(at, length));
      longestPiece = std::max(longestPiece, pieces.back().size());
      at += length;
    }
    for (const bool wide : Ways()) {
      size_t longestPart = 0;
      ASSERT_EQ(JoinedParts(pieces, wide, longestPart), PlainLines(text, std::string::npos))
          << "round " << round << ", wide " << wide;
      EXPECT_LE(longestPart, longestPiece);
    }
  }
}

TEST(LineScanner, ControlCodesFoundInEveryLane) {
  for (int byte = 0; byte < 256; ++byte) {
    for (int lane = 0; lane < 64; ++lane) {
      char chunk[64];
      for (int i = 0; i < 64; ++i) chunk[i] = static_cast<char>(i % 2 == 0 ? 'a' : 200);
      chunk[lane] = static_cast<char>(byte);
      const uint64_t bits = line_scan_detail::ControlsOf(chunk);
      ASSERT_EQ(bits, line_scan_detail::PortableControlsOf(chunk)) << byte << " in lane " << lane;
      ASSERT_EQ(bits, byte <= 13 ? uint64_t{1} << lane : 0) << byte << " in lane " << lane;
    }
  }
}

}  // namespace
}  // namespace quillet
