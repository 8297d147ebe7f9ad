// print_bench FILE CAPTURE [PROGRESS_STEP]: prints FILE with page numbers,
// pad 5 and tab size 8 through the numbered single-column path to the
// capture file CAPTURE (appended to, as the printer's file target does),
// on the headless back end. Reports the peak resident set on standard
// error. PROGRESS_STEP defaults to the file's line count div 20 plus 1.
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/context.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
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
  const std::filesystem::path file = std::filesystem::absolute(argv[1]);
  const std::string capture = std::filesystem::absolute(argv[2]).string();
  const int64_t step = argc > 3 ? std::stoll(argv[3]) : CountLines(argv[1]) / 20 + 1;

  // Drive C: is the file's directory and the current directory.
  DriveMap drives;
  drives.roots[3] = file.parent_path().string();
  if (chdir(file.parent_path().c_str()) != 0) {
    std::perror("chdir");
    return 1;
  }
  std::unique_ptr<PrinterTarget> target;
  std::string error;
  if (!OpenPrinterTarget(capture.c_str(), target, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  HeadlessBackend backend;
  Platform platform(backend, drives, std::move(target), {});
  Context ctx(platform);
  std::string name = file.filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  auto& job = ctx.CurrentJob;
  job.TabSize = 8;
  job.PadSize = 5;
  job.PageNumbers = 'Y';
  job.ProgressStep = step;
  job.ProgressCount = 0;
  job.CurrentText.Assign(name);
  try {
    PrintPagedNumbered(ctx);
  } catch (const Terminated&) {
    std::fprintf(stderr, "print_bench: the print ended the program\n");
    return 1;
  }
  platform.printer.Flush();

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "print_bench: peak RSS %ld kB, %d progress cells\n", usage.ru_maxrss,
               job.ProgressCells);
  return 0;
}
