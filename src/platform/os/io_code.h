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
