// A mashed sheet, the smallest print the program makes (two columns of 100
// lines at 20 characters an inch and 12 lines an inch), rendered to PNG at
// the default resolution and read back by an OCR program (tesseract): a
// known line of each column reads back, dots and smooth alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "preview/render_job.h"
#include "print_capture.h"
#include "support/rig.h"

namespace quillet::preview {
namespace {

namespace fs = std::filesystem;
using quillet::test::Rig;

const std::string kLeftLine = "quick brown foxes jump over lazy dogs while singing loudly";
const std::string kRightLine = "seven green apples rolled down the steep hill toward town";

// Lower-case words, without the marks around them.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    std::string clean;
    for (const char c : w)
      if (std::isalpha(static_cast<unsigned char>(c)))
        clean += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!clean.empty()) words.push_back(clean);
  }
  return words;
}

// Of the words of a line, how many the best line of the read text holds.
int WordsReadBack(const std::string& line, const std::string& read) {
  const std::vector<std::string> wanted = Words(line);
  int best = 0;
  std::istringstream lines(read);
  for (std::string l; std::getline(lines, l);) {
    const std::vector<std::string> got = Words(l);
    const std::set<std::string> have(got.begin(), got.end());
    best = std::max<int>(best, static_cast<int>(std::count_if(
                                   wanted.begin(), wanted.end(),
                                   [&](const std::string& w) { return have.count(w) > 0; })));
  }
  return best;
}

std::string Ocr(const fs::path& png) {
  const std::string command = "tesseract '" + png.string() + "' - 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
  EXPECT_EQ(pclose(pipe), 0) << "tesseract failed (install tesseract-ocr)";
  return out;
}

TEST(Legibility, AMashedSheetAtTheDefaultResolutionReadsBack) {
  // Filler lines of short words the two known lines do not use.
  const std::vector<std::string> filler = {"the",  "of",  "and", "to",   "in",   "is",
                                           "that", "for", "it",  "as",   "with", "was",
                                           "on",   "be",  "by",  "this", "are",  "from"};
  std::string text;
  unsigned seed = 7;
  for (int i = 1; i <= 200; ++i) {
    std::string line;
    if (i == 41) line = kLeftLine;
    if (i == 161) line = kRightLine;
    while (line.empty() || line.size() < 60) {
      seed = seed * 1103515245 + 12345;
      line += (line.empty() ? "" : " ") + filler[(seed >> 16) % filler.size()];
    }
    text += line + "\r\n";
  }
  Rig rig;
  const std::string printed = test::PrintMashedFile(rig, text);
  for (const bool smooth : {false, true}) {
    const fs::path dir = rig.c.path() / (smooth ? "smooth" : "dots");
    fs::create_directory(dir);
    RenderOptions options;
    options.paper = *FindPaper("letter");
    options.pdfPath = (dir / "out.pdf").string();
    options.pngDirectory = dir.string();
    options.smooth = smooth;
    RenderJob job;
    std::string error;
    ASSERT_TRUE(job.Open(options, error)) << error;
    job.Feed(printed);
    ASSERT_TRUE(job.Finish(error)) << error;
    ASSERT_EQ(job.summary().sheets, 1);
    const std::string read = Ocr(dir / "page-001.png");
    EXPECT_GE(WordsReadBack(kLeftLine, read), 9) << (smooth ? "smooth" : "dots") << "\n" << read;
    EXPECT_GE(WordsReadBack(kRightLine, read), 9) << (smooth ? "smooth" : "dots") << "\n" << read;
  }
}

}  // namespace
}  // namespace quillet::preview
