// The Platform object of one run: where the program starts on the drives,
// the command line, and the way out (Terminate).
#include "platform/platform.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/files/host_paths.h"
#include "platform/platform_state.h"

namespace quillet {

namespace {

// The host's canonical form of a path ("" when it cannot be had).
std::string Canonical(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out = real;
  free(real);
  return out;
}

// The length of root when it holds dir (dir itself or below it), else -1.
int Holds(const std::string& root, const std::string& dir) {
  if (root.empty()) return -1;
  if (root == "/") return 1;
  if (dir == root) return static_cast<int>(root.size());
  if (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/')
    return static_cast<int>(root.size());
  return -1;
}

// The current drive is the mapped drive whose directory holds the working
// directory (the longest match), at the working directory in DOS names;
// when no drive holds it, C: at its root.
void FindStartingPlace(DiskState& disk) {
  std::string cwd = Canonical(".");
  int best = -1, bestLength = -1;
  std::string bestRoot;
  for (int d = 1; d <= 6; ++d) {
    if (!disk.drives.roots[d]) continue;
    std::string root = Canonical(*disk.drives.roots[d]);
    int length = Holds(root, cwd);
    if (length > bestLength) {
      best = d;
      bestLength = length;
      bestRoot = root;
    }
  }
  disk.currentDrive = 3;
  disk.currentDirectory.assign(1, '\\');
  if (best < 0) return;
  disk.currentDrive = best;
  std::string dos;
  std::string hostDir = bestRoot;
  size_t start = bestRoot == "/" ? 1 : bestRoot.size() + 1;
  while (start < cwd.size()) {
    size_t end = cwd.find('/', start);
    if (end == std::string::npos) end = cwd.size();
    std::string name = cwd.substr(start, end - start);
    if (!name.empty()) {
      dos.push_back('\\');
      dos.append(DosNameIn(hostDir, name));
      if (hostDir != "/") hostDir.push_back('/');
      hostDir.append(name);
    }
    start = end + 1;
  }
  disk.currentDirectory = dos.empty() ? "\\" : dos;
}

}  // namespace

Platform::Platform(Backend& backend, DriveMap drives, std::unique_ptr<PrinterTarget> target,
                   std::vector<std::string> args)
    : state_(std::make_unique<PlatformState>(backend, std::move(target), std::move(args))) {
  state_->disk.drives = std::move(drives);
  FindStartingPlace(state_->disk);
}

Platform::~Platform() {
  state_->printer.Flush();
}

int ParamCount(const Platform& p) {
  return static_cast<int>(State(p).args.size());
}

std::string ParamStr(const Platform& p, int n) {
  if (n < 1 || n > ParamCount(p)) return "";
  return State(p).args[static_cast<size_t>(n - 1)];
}

void Terminate(Platform& p, int code) {
  State(p).printer.Flush();
  State(p).disk.temporaryFiles.EraseAll();
  throw Terminated{code};
}

}  // namespace quillet
