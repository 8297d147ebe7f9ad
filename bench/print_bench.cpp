// print_bench FILE CAPTURE [PROGRESS_STEP]: prints FILE with page numbers,
// pad 5 and tab size 8 through the numbered single-column path to the
// capture file CAPTURE (appended to, as the printer's file target does),
// through the engine alone. Reports the peak resident set on standard
// error. PROGRESS_STEP defaults to the file's line count div 20 plus 1.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_run.h"
#include "platform/printers/printer_port.h"
#include "printing/single_column.h"

namespace {

// Lines as the survey would count them, read in blocks.
int64_t CountLines(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  std::vector<char> block(1 << 16);
  int64_t lines = 0;
  char last = '\n';
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
    const char* p = block.data();
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
      ++lines;
      ++p;
    }
    last = end[-1];
  }
  std::fclose(f);
  return lines + (last != '\n' ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc < 3) {
    std::fprintf(stderr, "usage: print_bench FILE CAPTURE [PROGRESS_STEP]\n");
    return 2;
  }
  const int64_t step = argc > 3 ? std::stoll(argv[3]) : CountLines(argv[1]) / 20 + 1;
  bench::EnginePrint run;
  if (!bench::OpenEnginePrint("print_bench", argv[1], argv[2], run)) return 1;
  run.settings.TabSize = 8;
  run.settings.PadSize = 5;
  run.settings.PageNumbers = 'Y';
  run.settings.ProgressStep = step;
  if (!bench::RunEnginePrint("print_bench", run, PrintPath::PagedNumbered)) return 1;

  std::fprintf(stderr, "print_bench: peak RSS %ld kB, %d progress cells\n", bench::PeakResidentKb(),
               run.op.cells);
  return 0;
}
