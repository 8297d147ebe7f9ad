// What poppler-utils read from a PDF: the page count and size (pdfinfo) and
// where each word stands (pdftotext -bbox), in points from the top left.
#pragma once

#include <string>
#include <vector>

namespace quillet::preview::test {

struct PdfWord {
  int page = 0;  // from 1
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPages {
  int pages = 0;
  double width = 0, height = 0;  // of the first page, points
  std::vector<PdfWord> words;

  // The words of one page, in reading order.
  std::vector<PdfWord> OnPage(int page) const;
  // The first word with this text, or nullptr.
  const PdfWord* Find(const std::string& text, int page = 0) const;
};

// Runs pdfinfo and pdftotext on the file; pages stays 0 when they fail.
PdfPages ReadPdf(const std::string& path);

}  // namespace quillet::preview::test
