// The DOS services the program is written against, gathered in one object
// per run: the screen, keyboard and mouse state, the drives, the printer
// channel, the memory budget and the command line. Nothing outside this
// folder knows what host it runs on.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillet {

// Thrown by Terminate: unwinds to main (or to the test) with the exit code.
struct Terminated {
  int code = 0;
};

class Backend;
class PrinterTarget;
struct DriveMap;
struct PlatformState;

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

 private:
  // Only the platform layer reaches the state (platform/platform_state.h);
  // everything above it goes through the services.
  friend struct PlatformAccess;
  std::unique_ptr<PlatformState> state_;
};

// Command line.
int ParamCount(const Platform& p);
std::string ParamStr(const Platform& p, int n);  // "" when absent

// Ends the program at once: hands the printer its bytes, erases registered
// temporary files, and unwinds (throws Terminated).
[[noreturn]] void Terminate(Platform& p, int code);

}  // namespace quillet
