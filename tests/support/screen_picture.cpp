#include "support/screen_picture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/text/cp437.h"

namespace quillet::test {

namespace {

// One letter per colour role, colour attributes first, then monochrome.
struct RoleLetter {
  uint8_t attr;
  char letter;
};
constexpr RoleLetter kRoleLetters[] = {
    {0x1E, 'V'},  // value, yellow on blue
    {0x1A, 'L'},  // words and labels, light green on blue
    {0x1F, 'F'},  // frame and keys, white on blue
    {0x11, '.'},  // blank, blue on blue
    {0x16, 'd'},  // dim chase segment, brown on blue
    {0x14, 'r'},  // red on blue
    {0x17, 'g'},  // grey on blue
    {0x9E, 'A'},  // alarm, blinking yellow on blue
    {0x74, 'K'},  // key-line key, red on grey
    {0x70, 'k'},  // key-line words, black on grey
    {0x20, 't'},  // pop-up words, black on green
    {0x2E, 'H'},  // pop-up heading, yellow on green
    {0x2F, 'E'},  // pop-up entry, white on green
    {0x0F, 'W'},  // monochrome bright, white on black
    {0x07, '-'},  // grey on black: monochrome words, the user's own screen
    {0x00, ' '},  // monochrome blank
    {0x8F, 'a'},  // monochrome alarm, blinking white
};

// Letters for attributes outside the table, in the order they first appear.
constexpr char kSpareLetters[] = "0123456789bcefhijlmnopqsuvwxyzBCDGIJMNOPQRSTUXYZ";

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ScreenPicture(const ScreenGrid& grid, const CursorState& cursor) {
  std::map<uint8_t, char> letters;
  for (const RoleLetter& r : kRoleLetters) letters[r.attr] = r.letter;
  std::map<char, uint8_t> used;
  size_t spare = 0;

  std::string text, attrs;
  for (int row = 1; row <= kScreenRows; ++row) {
    text += '|';
    attrs += '|';
    for (int col = 1; col <= kScreenColumns; ++col) {
      const Cell& c = grid.at(row, col);
      PutUtf8(text, c.ch == 0 ? U'\u2400' : Cp437ToUnicode(c.ch));
      auto it = letters.find(c.attr);
      if (it == letters.end()) {
        const char l = spare + 1 < sizeof kSpareLetters ? kSpareLetters[spare++] : '?';
        it = letters.emplace(c.attr, l).first;
      }
      attrs += it->second;
      used[it->second] = c.attr;
    }
    text += "|\n";
    attrs += "|\n";
  }
  std::ostringstream out;
  out << text << attrs << "legend";
  char hex[4];
  for (auto [letter, attr] : used) {
    std::snprintf(hex, sizeof hex, "%02X", attr);
    out << " '" << letter << "'=" << hex;
  }
  char shape[8];
  std::snprintf(shape, sizeof shape, "%04X", cursor.shape);
  out << "\ncursor row " << cursor.row << " column " << cursor.col << ", "
      << (cursor.hidden ? "hidden" : "shown") << ", shape " << shape << '\n';
  return out.str();
}

std::string ScreenPicture(const Platform& p) {
  return ScreenPicture(Grid(p), GetCursorState(p));
}

std::string PresentedPicture(const HeadlessBackend& backend) {
  return ScreenPicture(backend.PresentedGrid(), backend.PresentedCursor());
}

testing::AssertionResult MatchesPictureFile(const std::string& picture,
                                            const std::filesystem::path& file) {
  const char* update = std::getenv("QUILLET_UPDATE_SCREENS");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << picture;
    return testing::AssertionSuccess() << "written";
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return testing::AssertionFailure() << "no picture file " << file;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == picture) return testing::AssertionSuccess();
  // Name the first line that differs, then show the whole screen.
  std::istringstream a(expected.str()), b(picture);
  std::string la, lb;
  int line = 1;
  while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
  return testing::AssertionFailure()
         << file.filename() << " differs first at line " << line << "\nexpected: " << la
         << "\nactual:   " << lb << "\nthe whole screen now:\n"
         << picture;
}

}  // namespace quillet::test
