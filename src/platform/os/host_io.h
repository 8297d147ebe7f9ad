// The host's own I/O under the rooms that reach files: a host errno as an
// IoCode, every byte written, and a read at an offset made again after an
// interruption.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "platform/os/io_code.h"

namespace quillet {

// A host errno as an IoCode. What was being done decides the codes for
// failures without a name of their own: 100 on a read, 106 otherwise, and a
// full disk is 101 only on a write.
enum class HostOp { Open, Read, Write };

IoCodes IoCodeFromErrno(int err, HostOp op);

// Every byte to fd, written again after an interruption and on after a
// part: how many went, and when not all, the IoCode of the failure (101 for
// a write that takes nothing) and the host's errno (ENOSPC for that one).
struct WriteOutcome {
  IoCodes code = IoCodes::Ok;
  size_t written = 0;
  int err = 0;
};

WriteOutcome WriteAll(int fd, std::string_view bytes);

// pread(2), made again after an interruption.
ssize_t ReadAt(int fd, void* to, size_t size, off_t at);

}  // namespace quillet
