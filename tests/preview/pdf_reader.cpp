// pdfinfo and pdftotext -bbox, read through a pipe.
#include "pdf_reader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace quillet::preview::test {

namespace {

// The command's exit status is dropped: a failed popen or a command that prints nothing gives an
// empty string, which ReadPdf takes as no lines, leaving its defaults in place.
std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, p)) > 0) out.append(block, n);
    pclose(p);
  }
  return out;
}

// Skips the name and the two characters =" after it; atof then stops at the closing quote, so
// xMin="18.5" gives 18.5. A missing attribute gives -1.
double Attribute(const std::string& line, const std::string& name) {
  const size_t at = line.find(name + "=\"");
  if (at == std::string::npos) return -1;
  return std::atof(line.c_str() + at + name.size() + 2);
}

std::string Unescape(std::string s) {
  // &amp; comes last so that text is decoded only once: "&amp;lt;" ends as "&lt;", not "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  }
  return s;
}

}  // namespace

std::vector<PdfWord> PdfPages::OnPage(int page) const {
  std::vector<PdfWord> out;
  for (const PdfWord& w : words)
    if (w.page == page) out.push_back(w);
  return out;
}

// Page 0 matches every page. The pointer points into words, so it holds only while this PdfPages
// lives and words is unchanged.
const PdfWord* PdfPages::Find(const std::string& text, int page) const {
  for (const PdfWord& w : words)
    if (w.text == text && (page == 0 || w.page == page)) return &w;
  return nullptr;
}

PdfPages ReadPdf(const std::string& path) {
  PdfPages pdf;
  std::istringstream info(Output("pdfinfo '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pages:", 0) == 0) pdf.pages = std::atoi(line.c_str() + 6);
    if (line.rfind("Page size:", 0) == 0)
      std::sscanf(line.c_str() + 10, " %lf x %lf", &pdf.width, &pdf.height);
  }
  std::istringstream text(Output("pdftotext -bbox '" + path + "' - 2>/dev/null"));
  int page = 0;
  while (std::getline(text, line)) {
    // Counted from the page tags, not from the words, so a blank sheet still moves the number on
    // for the words after it.
    if (line.find("<page ") != std::string::npos) ++page;
    const size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    // The word's text lies between the end of its opening tag and </word>; one word is taken from
    // each line.
    const size_t start = line.find('>', open) + 1;
    const size_t end = line.find("</word>", start);
    PdfWord w;
    w.page = page;
    w.text = Unescape(line.substr(start, end - start));
    w.xMin = Attribute(line, "xMin");
    w.yMin = Attribute(line, "yMin");
    w.xMax = Attribute(line, "xMax");
    w.yMax = Attribute(line, "yMax");
    pdf.words.push_back(w);
  }
  return pdf;
}

}  // namespace quillet::preview::test
