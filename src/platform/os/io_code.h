// The os room: what every other room stands on. The IoCodes a failure
// leaves a service as (io_code), the host's I/O that gives them (host_io),
// threads started one way (quiet_thread), the tick (tick_flags), the
// memory budget (memory), a setting's value quoted for an error
// (setting_text), the calls only Linux has, behind one seam
// (linux_calls), a stop asked by a signal (stop_signals), a print job's
// cancel held back until the print looks for it (cancel_signal) and the
// standard streams (standard_streams). It includes no other room.
//
// Every failure that leaves the disk and printer services is an IoCode.
#pragma once

namespace quillet {

// The values an IoCode takes; a host error with no DOS match is OtherFault.
enum class IoCodes : int {
  Ok = 0,
  FileNotFound = 2,  // the last name is missing
  PathNotFound = 3,  // a directory on the way is missing, or no such drive
  AccessDenied = 5,
  NoMoreFiles = 18,  // a directory search found nothing (more)
  ReadFault = 100,
  DiskFull = 101,
  FileNotOpen = 103,
  OtherFault = 106,
  DriveNotReady = 152,
};

}  // namespace quillet
