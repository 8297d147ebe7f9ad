// A headless run over one file for the benchmark programs: the file's
// directory is drive C: and the current directory (where a work file goes),
// and the printer bytes go to a capture file, or are recorded when no
// capture is given.
#pragma once

#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/context.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace quillet::bench {

struct BenchRun {
  HeadlessBackend backend;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Context> ctx;
  std::string dosName;  // "C:\NAME.EXT"
};

// False, with a line on standard error, when the run cannot be set up.
inline bool OpenBenchRun(const char* tool, const char* path, const char* capture, BenchRun& run) {
  namespace fs = std::filesystem;
  const fs::path file = fs::absolute(path);
  std::string name = file.filename().string();
  if (!IsValidDosName(name)) {
    std::fprintf(stderr, "%s: give the file an 8.3 name (SURVEY.TXT)\n", tool);
    return false;
  }
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::error_code ec;
  fs::current_path(file.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", tool, ec.message().c_str());
    return false;
  }
  DriveMap drives;
  drives.roots[3] = file.parent_path().string();
  std::unique_ptr<PrinterTarget> target;
  if (capture != nullptr) {
    const std::string where = fs::absolute(capture).string();
    std::string error;
    if (!OpenPrinterTarget(where.c_str(), target, error)) {
      std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
      return false;
    }
  } else {
    target = std::make_unique<RecordingPrinter>();
  }
  run.platform = std::make_unique<Platform>(run.backend, drives, std::move(target),
                                            std::vector<std::string>{});
  run.ctx = std::make_unique<Context>(*run.platform);
  run.dosName = "C:\\" + name;
  run.ctx->CurrentJob.CurrentFileName = run.dosName;
  run.ctx->CurrentJob.CurrentText.Assign(run.dosName);
  return true;
}

inline long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace quillet::bench
