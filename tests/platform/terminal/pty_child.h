// Runs a piece of a test in a child process on a pseudo-terminal of 80 x 25
// (TERM=xterm-256color), and gives back what the child wrote to the
// terminal and how it ended.
#pragma once

#include <functional>
#include <string>

namespace quillet::test {

struct PtyRun {
  std::string output;      // every byte the child wrote to the terminal
  int status = 0;          // as waitpid gives it
  bool canonical = false;  // the terminal's modes afterwards: ICANON and ECHO on
};

// body runs in the child; the child exits 0 when it returns. toChild is
// written to the terminal's input once the child has written `ready` (when
// not empty).
PtyRun RunOnPty(const std::function<void()>& body, const std::string& ready = "",
                const std::string& toChild = "");

}  // namespace quillet::test
