// The batch run: text files printed with the dialogue's pages, with no
// screen and nobody at the printer, for a program run from scripts, pipes
// and the command line, or a print filter. The caller
//   1. gives the answers once for every file (BatchSettings);
//   2. has every file opened, text-checked and surveyed before anything is
//      sent (CheckFiles; a pipe or standard input is first copied to a
//      private file, SpoolInput), each failure a result with its cause;
//   3. prints the files through the engine (PrintFiles) with an operator
//      that answers alone: a printer that is not ready is waited for up to
//      the timeout, then given up with its cause; a stop asked by a signal
//      ejects the page and ends the print. The caller listens to the print
//      through BatchEvents (a file starts, a line went, a sheet ended);
//   4. lets the printer finish (FinishPrint).
// One file gets the bytes the dialogue sends for F1 with the same answers;
// two or more files the job runner's stream of a stacked job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/carry.h"
#include "engine/print_settings.h"
#include "engine/printer_setup.h"
#include "engine/survey.h"
#include "platform/files/private_directory.h"
#include "platform/os/stop_signals.h"
#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"
#include "platform/text/utf8.h"

namespace quillet::batch {

// Set to a signal's number (SIGINT, SIGTERM) by the caller's handler
// (CatchStopSignals): the run stops at the next line, or the next pause of
// a wait.
using quillet::StopFlag;

// Why a file, or the print, did not go.
enum class Cause {
  None,
  NotText,             // not a text file
  CannotMash,          // its widest line does not fit a mashed column
  CannotOpen,          // the input cannot be opened or read whole
  PrinterUnavailable,  // no such queue, device or host
  CannotCreate,        // the output, a copy of the input or the work file cannot be made
  WriteFailed,         // a write failed: the print is incomplete
  NotReady,            // the printer stayed not ready past the timeout
  Interrupted,         // a stop was asked
};

struct Problem {
  Cause cause = Cause::None;
  std::string what;  // for the user, without the file's name: "not a text file"
  explicit operator bool() const { return cause != Cause::None; }
};

// The dialogue's answers, the switches and the waits, the same for every file.
struct BatchSettings {
  int tabSize = kPrinterTabStop;  // 1..9
  int padSize = 0;                // 0..9
  bool mashed = false;            // two columns, very small (no pad, no page numbers)
  bool pageNumbers = true;
  // The printer mode menu's choice ('1'..'5'), sent before the first file
  // as if chosen in the menu for each file, and kept as every file's style;
  // '0' and not chosen: the default style.
  char style = '0';
  bool styleChosen = false;
  bool toshiba = false;  // the T switch
  // The printer's type: a 9-pin (the default), a 24-pin, or Toshiba (as the
  // T switch).
  PrinterFamily printerType = PrinterFamily::Epson;
  PrinterSetUp setUp;        // the form length and character table, sent after every reset
  bool printerModes = true;  // false: the S switch (no styles, no mashed, no Toshiba)
  CharsetSetting charset = CharsetSetting::Auto;
  std::string workDir = "/tmp";  // where the private directory for copies and work files goes
  int timeoutSeconds = 60;       // a printer not ready is waited for this long; 0: without end
};

// The printer family the switches select (the S switch wins over the T).
PrinterFamily FamilyOf(const BatchSettings& settings);

// A private directory made in the work directory at its first use (mode
// 0700), for the copies of piped input and the work files; removed with
// everything in it when the run ends.
class WorkDir {
 public:
  explicit WorkDir(std::string parent) : dir_(std::move(parent), "quillet-print") {}
  // The directory, made now if need be; CannotCreate with the reason.
  Problem Make();
  const std::string& Path() const { return dir_.Path(); }  // "" until made
  const std::string& Parent() const { return dir_.Parent(); }
  const PrivateDirectory& Directory() const { return dir_; }

 private:
  PrivateDirectory dir_;
};

// One input as the caller names it.
struct InputFile {
  std::string name;      // for messages and the job name: as given ("standard input" for -)
  std::string hostPath;  // the file read: the named file, or its private copy
};

// Copies what fd gives to its end into a private file of the work
// directory (the survey reads a file twice; a pipe reads once), the input
// named name; out's hostPath then names the copy. Memory stays flat.
Problem SpoolInput(int fd, const std::string& name, WorkDir& work, const StopFlag& stop,
                   InputFile& out);

// The input as given: a regular file is read where it is; standard input
// ("-"), a pipe or a device is copied first (SpoolInput).
Problem TakeInput(const std::string& arg, WorkDir& work, const StopFlag& stop, InputFile& out);

// One file after its check and survey.
struct CheckedFile {
  InputFile input;
  Problem problem;         // None: it can be printed
  SurveyResult survey;     // of the file as read, its tabs at the tab size
  PrintSettings settings;  // what it prints with, as the dialogue would set them
};

// Opens, text-checks and surveys every file in order, each one whatever
// became of those before it, as the dialogue's steps do for each file of a
// stacked job: carry gets what the checks leave for the print (the last
// character of the text check, a file that ends in a lone form feed).
// printer: the channel whose capture file must never be read as an input.
std::vector<CheckedFile> CheckFiles(const std::vector<InputFile>& inputs,
                                    const BatchSettings& settings, const PrinterChannel* printer,
                                    PrintCarry& carry);

// What a caller hears while the files print.
class BatchEvents {
 public:
  virtual ~BatchEvents() = default;
  // The file (its index in the list) starts; expected: the lines (a mashed
  // file: the rows of two lines) it is expected to take, 1 at least.
  virtual void FileStarts(size_t /*index*/, int64_t /*expected*/) {}
  // One more line (a mashed file: a row) went; sent counts them in this file.
  virtual void LineSent(size_t /*index*/, int64_t /*sent*/) {}
  // The file went out whole.
  virtual void FileEnds(size_t /*index*/) {}
  // A form feed went to the printer: sheets counts them in the run (a sheet
  // printed again after a network printer lost its job counts again).
  virtual void SheetEnded(int64_t /*sheets*/) {}
  // The printer is not ready, and is waited for; Ready: the wait is over.
  virtual void PrinterWaits(PrinterStates /*state*/) {}
};

struct BatchPrint {
  BatchPrint(const BatchSettings& settings_, const std::vector<CheckedFile>& files_,
             PrinterChannel& printer_, PrintCarry& carry_, WorkDir& work_, const StopFlag& stop_)
      : settings(settings_),
        files(files_),
        printer(printer_),
        carry(carry_),
        work(work_),
        stop(stop_) {}
  const BatchSettings& settings;
  const std::vector<CheckedFile>& files;  // every one passed CheckFiles
  PrinterChannel& printer;
  PrintCarry& carry;  // as CheckFiles left it
  WorkDir& work;
  const StopFlag& stop;
  BatchEvents* events = nullptr;
  std::string jobName;          // "": the program's name and the first file's name
  bool finalWrites = false;     // a file or a stream: a failed write ends the print, unwaited
  bool resetAfterStop = false;  // after a stop the family's reset follows the ejected page
};

struct [[nodiscard]] BatchResult {
  Problem problem;        // None: every file went out whole
  size_t filesSent = 0;   // files sent whole
  size_t stoppedIn = 0;   // with a problem: the file being printed (filesSent when none was)
  int64_t linesSent = 0;  // with a problem: lines (rows) of that file sent
  int64_t sheets = 0;     // form feeds sent in the run (counted while events listen)
};

// Waits for the printer to be ready, sends the mode menu's bytes when a
// style was chosen, then each file, a stacked job's set-up and reset
// around them, and closes the printer's job.
BatchResult PrintFiles(const BatchPrint& print);

// The end of the run: every byte handed on and the printer let go (a
// command waited for). WriteFailed, with what the printer had to say, when
// the print did not reach it whole.
Problem FinishPrint(PrinterChannel& printer);

}  // namespace quillet::batch
