// mashed_bench FILE CAPTURE [TAB]: prints FILE mashed, two columns of 100
// lines a sheet, to the capture file CAPTURE (appended to, as the printer's
// file target does). TAB defaults to 8, which reads FILE as it is, through
// the engine alone; any other tab size copies it into the work file first,
// in FILE's directory, on the dialogue's headless run. Reports the peak
// resident set on standard error.
#include <cstdio>
#include <string>

#include "bench_run.h"
#include "platform/printers/printer_port.h"
#include "printing/mashed.h"

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc < 3) {
    std::fprintf(stderr, "usage: mashed_bench FILE CAPTURE [TAB]\n");
    return 2;
  }
  const int tab = argc > 3 ? std::stoi(argv[3]) : 8;
  if (tab == kPrinterTabStop) {
    bench::EnginePrint run;
    if (!bench::OpenEnginePrint("mashed_bench", argv[1], argv[2], run)) return 1;
    run.settings.MashText = 'Y';
    run.settings.ProgressStep = 1 << 20;
    if (!bench::RunEnginePrint("mashed_bench", run, PrintPath::Mashed)) return 1;
    std::fprintf(stderr, "mashed_bench: peak RSS %ld kB, %d progress cells\n",
                 bench::PeakResidentKb(), run.op.cells);
    return 0;
  }
  bench::BenchRun run;
  if (!bench::OpenBenchRun("mashed_bench", argv[1], argv[2], run)) return 1;
  Context& ctx = *run.ctx;
  auto& job = ctx.CurrentJob;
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
  FlushPrinter(*run.platform);
  if (ctx.StepCode == StepCodes::BackUp || ctx.WorkFileInUse) {
    std::fprintf(stderr, "mashed_bench: no work file, or one left behind\n");
    return 1;
  }

  std::fprintf(stderr, "mashed_bench: peak RSS %ld kB, %d progress cells\n",
               bench::PeakResidentKb(), job.ProgressCells);
  return 0;
}
