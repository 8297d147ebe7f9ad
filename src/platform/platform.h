// The DOS services the program is written against, gathered in one object
// per run: the screen, keyboard and mouse state, the drives, the printer
// channel, the memory budget and the command line. Nothing outside this
// folder knows what host it runs on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/disk.h"
#include "platform/dos_names.h"
#include "platform/io_code.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/temporary_files.h"
#include "platform/text_file.h"

namespace quillet {

// Thrown by Terminate: unwinds to main (or to the test) with the exit code.
struct Terminated {
  int code = 0;
};

// Keyboard state kept between calls.
struct KeyboardState {
  int pendingScan = -1;      // second half of an extended key for ReadKeyChar
  int mouseThreshold = 3;    // columns sideways before a move counts
  int mouseAccumX = 0;       // sideways movement not yet reported
  int mouseRowsPending = 0;  // rows moved and not yet reported (+ down)
  int clickRow = 0;          // the cell of the last button GetKey gave, 0 when not known
  int clickCol = 0;
};

// Drive state: the map, the current drive and its current directory.
struct DiskState {
  DriveMap drives;
  int currentDrive = 3;                 // 1..6
  std::string currentDirectory = "\\";  // of the current drive, "\" or "\DOCS"
  std::array<int64_t, 7> freeOverride{-1, -1, -1, -1, -1, -1, -1};
  TemporaryFiles temporaryFiles;  // host paths to erase on exit
};

class Platform {
 public:
  // The drives come from QUILLET_DRIVES (or a test), the printer target from
  // QUILLET_PRINTER (or a test). The working directory gives the current
  // drive and directory.
  Platform(Backend& backend, DriveMap drives, std::unique_ptr<PrinterTarget> printer,
           std::vector<std::string> args);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Backend& backend;
  Screen screen;
  KeyboardState keys;
  DiskState disk;
  PrinterChannel printer;
  MemoryBudget memory;
  std::vector<std::string> args;  // parameters 1..n (args[0] is parameter 1)
  IoCodes ioCode = IoCodes::Ok;
};

// Command line.
int ParamCount(const Platform& p);
std::string ParamStr(const Platform& p, int n);  // "" when absent

// Ends the program at once: hands the printer its bytes, erases registered
// temporary files, and unwinds (throws Terminated).
[[noreturn]] void Terminate(Platform& p, int code);

}  // namespace quillet
