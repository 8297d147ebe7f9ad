// What the platform keeps for one run behind its services: the screen, the
// keyboard and mouse state, the drives, the printer channel, the memory
// budget, the command line and the last IoCode. Only the files of this
// folder (and the tests of it) include this header; .ci checks that.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/screen.h"
#include "platform/files/dos_names.h"
#include "platform/files/temporary_files.h"
#include "platform/os/io_code.h"
#include "platform/os/memory.h"
#include "platform/platform.h"
#include "platform/printers/printer_port.h"

namespace quillet {

// Keyboard state kept between calls.
struct KeyboardState {
  int pendingScan = -1;      // second half of an extended key for ReadKeyChar
  int mouseThreshold = 3;    // columns sideways before a move counts
  int mouseAccumX = 0;       // sideways movement not yet reported
  int mouseRowsPending = 0;  // rows moved and not yet reported (+ down)
  // The pointer's cell at the last code GetKey gave, when that code came
  // from a button or a move of the pointer; 0 otherwise.
  int pointerRow = 0;
  int pointerCol = 0;
};

// Drive state: the map, the current drive and its current directory.
struct DiskState {
  DriveMap drives;
  int currentDrive = 3;                 // 1..6
  std::string currentDirectory = "\\";  // of the current drive, "\" or "\DOCS"
  std::array<int64_t, 7> freeOverride{-1, -1, -1, -1, -1, -1, -1};
  TemporaryFiles temporaryFiles;  // host paths to erase on exit
  int64_t readFaultFrom = -1;     // tests: text reads from this byte on fail
};

struct PlatformState {
  PlatformState(Backend& backend_, std::unique_ptr<PrinterTarget> target,
                std::vector<std::string> args_)
      : backend(backend_), printer(std::move(target)), args(std::move(args_)) {}

  Backend& backend;
  Screen screen;
  KeyboardState keys;
  DiskState disk;
  PrinterChannel printer;
  MemoryBudget memory;
  std::vector<std::string> args;  // parameters 1..n (args[0] is parameter 1)
  IoCodes ioCode = IoCodes::Ok;
};

struct PlatformAccess {
  static PlatformState& Of(Platform& p) { return *p.state_; }
  static const PlatformState& Of(const Platform& p) { return *p.state_; }
};

inline PlatformState& State(Platform& p) {
  return PlatformAccess::Of(p);
}
inline const PlatformState& State(const Platform& p) {
  return PlatformAccess::Of(p);
}

}  // namespace quillet
