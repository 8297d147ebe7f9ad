// The Platform object of one run: where the program starts on the drives,
// the command line, and the way out (Terminate).
#include "platform/platform.h"

#include "platform/files/host_paths.h"
#include "platform/platform_state.h"

namespace quillet {

namespace {

// The current drive is the mapped drive whose directory holds the working
// directory (the longest match), at the working directory in DOS names;
// when no drive holds it, C: at its root.
void FindStartingPlace(DiskState& disk) {
  const DosPlace place = DosPlaceOf(disk.drives, CanonicalHostPath("."));
  disk.currentDrive = place.drive;
  disk.currentDirectory = place.directory;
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
