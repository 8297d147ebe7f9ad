// Times the browser reading one large directory on the headless back end
// (both of its lists, the directories and the files, as the window shows
// them), and prints the entries read, the time of each read and the peak
// memory. With --generate it first makes the directory: COUNT empty files
// F00001.TXT, F00002.TXT, ... in DIRECTORY.
//
//   listing_bench DIRECTORY [ROUNDS]
//   listing_bench --generate DIRECTORY COUNT

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/browse_state.h"
#include "browser/browser.h"
#include "browser/entry_list.h"
#include "platform/files/dos_names.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

int Generate(const std::string& dir, long count) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "listing_bench: %s\n", ec.message().c_str());
    return 1;
  }
  for (long n = 1; n <= count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%05ld.TXT", n);
    const int fd = open((dir + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::perror(name);
      return 1;
    }
    close(fd);
  }
  return 0;
}

long PeakResidentKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillet;
  if (argc >= 2 && std::string(argv[1]) == "--generate") {
    if (argc != 4) {
      std::fprintf(stderr, "usage: listing_bench --generate DIRECTORY COUNT\n");
      return 2;
    }
    return Generate(argv[2], std::atol(argv[3]));
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: listing_bench DIRECTORY [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 9;
  DriveMap drives;
  drives.roots[3] = fs::absolute(argv[1]).string();
  HeadlessBackend backend;
  Platform platform(backend, drives, std::make_unique<RecordingPrinter>(),
                    std::vector<std::string>{});
  const long idleKb = PeakResidentKb();

  std::vector<double> ms;
  int entries = 0;
  for (int r = 0; r < rounds; ++r) {
    BrowseState s;
    ResetBrowserSettings(s.settings, true);
    s.ListDirectory = "C:\\";
    s.ListMask = "*.*";
    const auto start = std::chrono::steady_clock::now();
    ReadEntries(platform, s, 2, 8);
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    entries = EntryCount(s);
    DropEntries(platform, s);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("listing of %s: %d entries, read in %.1f ms (median of %d, %.1f to %.1f)\n", argv[1],
              entries, ms[ms.size() / 2], rounds, ms.front(), ms.back());
  std::printf("peak memory %ld kB (%ld kB before the first read)\n", PeakResidentKb(), idleKb);
  return 0;
}
