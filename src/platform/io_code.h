// Every failure that leaves the disk and printer services is an IoCode.
#pragma once

namespace quillet {

enum IoCodes : int {
  kIoOk = 0,
  kIoFileNotFound = 2,  // the last name is missing
  kIoPathNotFound = 3,  // a directory on the way is missing, or no such drive
  kIoAccessDenied = 5,
  kIoNoMoreFiles = 18,  // a directory search found nothing (more)
  kIoReadFault = 100,
  kIoDiskFull = 101,
  kIoFileNotOpen = 103,
  kIoOtherFault = 106,
  kIoDriveNotReady = 152,
};

}  // namespace quillet
