/*
 * Asks the host through isatty, anew on each call, whether a standard stream is a terminal.
 */
#include "platform/os/standard_streams.h"

#include <unistd.h>

namespace quillet {

static_assert(kStandardInput == STDIN_FILENO && kStandardOutput == STDOUT_FILENO);

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

}  // namespace quillet
