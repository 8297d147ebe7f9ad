// The program's helper threads (the tick, the capture file's writer, the
// read-ahead) take no signals: the program's handlers run on its own thread,
// as they did before any helper existed, and a helper's interrupted system
// call is simply made again.
#pragma once

#include <functional>
#include <thread>

namespace quillet {

// Starts run on a thread that takes no signals; false when the system gives
// no thread (the caller then does the work itself).
bool StartQuietThread(std::thread& thread, std::function<void()> run);

}  // namespace quillet
