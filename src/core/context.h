// The program's state for one run: the flags of start-up, the settings
// slots, CurrentJob and the flags beside it, and the state that the steps
// share, with the DOS services they are written against.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/job_state.h"
#include "engine/carry.h"
#include "engine/printer_setup.h"
#include "platform/platform.h"
#include "platform/text/utf8.h"

namespace quillet {

struct Context;
// A file whose widest line does not fit a mashed column is never mashed.
bool TooWideToMash(const Context& ctx);
// No file is mashed on a form shorter than a mashed sheet, nor with printer
// modes off.
bool MashingOff(const Context& ctx);

struct Context {
  explicit Context(Platform& platform);

  Platform& dos;  // the DOS services

  // Start-up flags.
  bool ColorDisplay = true;
  bool PrinterModesEnabled = true;
  bool ToshibaMode = false;
  std::string FileMask = "*.*";                   // at most 80 characters
  CharsetSetting Charset = CharsetSetting::Auto;  // QUILLET_CHARSET
  // QUILLET_PRINTER_TYPE: toshiba sets ToshibaMode as the T switch does.
  PrinterFamily PrinterType = PrinterFamily::Epson;
  PrinterSetUp SetUp;  // QUILLET_FORM, QUILLET_CHARTABLE
  // The file named on the command line (a host path): the first file name
  // step takes it in place of the browser; "" once taken or when none.
  std::string StartFile;

  // Settings slots: 1 and 2 are the FileStack, 3 is WorkingSettings.
  std::array<PrintSettings, 4> Slots;  // index 1..3
  PrintSettings& WorkingSettings() { return Slots[3]; }
  int StackIndex = 1;

  CurrentJobState CurrentJob;
  bool WorkFileInUse = false;
  FileId WorkFileId;  // the file this run made as the work file
  StepCodes StepCode = StepCodes::GoOn;

  // The print's files that could not be printed whole (gone, unreadable,
  // changed while they printed), and how many of them were not printed at
  // all. One failed file makes the run end with exit status 1; a print of
  // which no file went out ends without the closing screen.
  int FilesFailed = 0;
  int FilesNotPrinted = 0;

  // Dialogue keys.
  uint8_t PendingKey = 0;

  // Survey results.
  int64_t LongestLine = 0;
  int64_t LongestLineNumber = 0;
  int64_t SurveyLines = 0;
  int SurveyedTabSize = kPrinterTabStop;

  // Work file preparation: true while the operator chooses its drive.
  bool DriveChosen = false;

  // What each print leaves for the next (and the survey for the print).
  PrintCarry Carry;

  // The job runner's closing reset is still to be sent (the path of the
  // run's last file sends it when it closes the printer's job itself).
  bool JobEndDue = false;
};

}  // namespace quillet
