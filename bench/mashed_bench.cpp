// mashed_bench FILE CAPTURE [TAB]: prints FILE mashed, two columns of 100
// lines a sheet, to the capture file CAPTURE (appended to, as the printer's
// file target does). TAB defaults to 8, which reads FILE as it is, through
// the engine alone; any other tab size has the engine copy it into the work
// file first, in FILE's directory. Reports the peak resident set on
// standard error.
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_run.h"
#include "engine/work_file.h"
#include "platform/printers/printer_port.h"

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc < 3) {
    std::fprintf(stderr, "usage: mashed_bench FILE CAPTURE [TAB]\n");
    return 2;
  }
  const int tab = argc > 3 ? std::stoi(argv[3]) : 8;
  bench::EnginePrint run;
  if (!bench::OpenEnginePrint("mashed_bench", argv[1], argv[2], run)) return 1;
  run.settings.MashText = 'Y';
  run.settings.TabSize = tab;
  run.settings.ProgressStep = 1 << 20;
  if (tab == kPrinterTabStop) {
    if (!bench::RunEnginePrint("mashed_bench", run, PrintPath::Mashed)) return 1;
  } else {
    // The work file, in FILE's directory; the print reads it, then it goes.
    const std::string dir = std::filesystem::absolute(argv[1]).parent_path().string();
    HostWorkPlace place(dir, run.channel.get());
    bench::NoOtherDrive ask;
    const WorkFileResult made = MakeWorkFile(place, ask, run.text, tab, run.carry.LastChar);
    if (made.outcome != WorkFileOutcome::Made) {
      std::fprintf(stderr, "mashed_bench: no work file\n");
      return 1;
    }
    run.text.Hold(HoldHostFile(place.PathOf(made.name)));
    const bool whole = bench::RunEnginePrint("mashed_bench", run, PrintPath::Mashed);
    run.text.Close();
    EraseMadeWorkFile(place, made.name, made.id);
    if (!whole) return 1;
  }
  std::fprintf(stderr, "mashed_bench: peak RSS %ld kB, %d progress cells\n",
               bench::PeakResidentKb(), run.op.cells);
  return 0;
}
