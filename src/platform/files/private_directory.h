// A private directory (mode 0700) made in a host directory at its first
// use, that goes with everything in it when it is let go; and a copy of
// what a descriptor gives to its end (a pipe, a device, standard input:
// streams that read once), kept in such a directory so that it can be read
// again and again.
#pragma once

#include <string>

#include "platform/os/stop_signals.h"

namespace quillet {

// Where a program's temporary files go: $TMPDIR, else /tmp.
std::string HostTemporaryDirectory();

class PrivateDirectory {
 public:
  // The directory will be parent/PREFIX.XXXXXX, the Xs made unique.
  PrivateDirectory(std::string parent, std::string prefix)
      : parent_(std::move(parent)), prefix_(std::move(prefix)) {}
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  // Makes the directory unless it is there: 0, or the host's errno.
  int Make();
  const std::string& Path() const { return path_; }  // "" until made
  const std::string& Parent() const { return parent_; }

 private:
  std::string parent_;
  std::string prefix_;
  std::string path_;
};

// What became of a copy.
struct SpoolOutcome {
  enum class Fault {
    None,
    CannotMake,   // the copy's file could not be made
    Read,         // the descriptor failed a read
    Interrupted,  // a stop was asked while it was read or the copy written
    Write,        // the copy could not be written whole
  };
  Fault fault = Fault::None;
  int err = 0;       // the host's errno for CannotMake, Read and Write
  std::string path;  // Fault::None: the copy
};

// Copies what fd gives to its end into a new file "input-N" of dir (made
// already), in blocks: memory stays flat. A signal's interruption is read
// on from unless stop is set. A copy that fails is erased.
SpoolOutcome SpoolInto(int fd, const PrivateDirectory& dir, const StopFlag& stop);

}  // namespace quillet
