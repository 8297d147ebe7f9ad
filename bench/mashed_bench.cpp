// mashed_bench FILE CAPTURE [TAB]: prints FILE mashed, two columns of 100
// lines a sheet, to the capture file CAPTURE (appended to, as the printer's
// file target does), on the headless back end. TAB defaults to 8, which
// reads FILE as it is; any other tab size copies it into the work file
// first, in FILE's directory. Reports the peak resident set on standard
// error.
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogue/context.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "printing/mashed.h"

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc < 3) {
    std::fprintf(stderr, "usage: mashed_bench FILE CAPTURE [TAB]\n");
    return 2;
  }
  const std::filesystem::path file = std::filesystem::absolute(argv[1]);
  const std::string capture = std::filesystem::absolute(argv[2]).string();
  const int tab = argc > 3 ? std::stoi(argv[3]) : 8;
  std::string name = file.filename().string();
  if (!IsValidDosName(name)) {
    std::fprintf(stderr, "mashed_bench: %s is no 8.3 name\n", name.c_str());
    return 2;
  }
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // Drive C: is the file's directory and the current directory, where the
  // work file goes.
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
  auto& job = ctx.CurrentJob;
  job.CurrentFileName = "C:\\" + name;
  job.CurrentText.Assign(job.CurrentFileName);
  job.TabSize = tab;
  job.MashText = 'Y';
  job.EmbeddedFormFeeds = 0;
  job.ProgressStep = 1 << 20;
  job.ProgressCount = 0;
  try {
    PrintMashed(ctx);
  } catch (const Terminated&) {
    std::fprintf(stderr, "mashed_bench: the print ended the program\n");
    return 1;
  } catch (const ScriptExhausted&) {
    std::fprintf(stderr, "mashed_bench: the print asked for a key\n");
    return 1;
  }
  platform.printer.Flush();
  if (ctx.StepCode == kStepBackUp || ctx.WorkFileInUse) {
    std::fprintf(stderr, "mashed_bench: no work file, or one left behind\n");
    return 1;
  }

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "mashed_bench: peak RSS %ld kB, %d progress cells\n", usage.ru_maxrss,
               job.ProgressCells);
  return 0;
}
