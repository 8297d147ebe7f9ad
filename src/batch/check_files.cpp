// The inputs of a batch run: the private directory, the copy of piped input,
// and every file's text check and survey before anything is printed.
#include <cstring>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "engine/carry.h"
#include "engine/print_settings.h"
#include "engine/survey.h"
#include "platform/files/host_files.h"
#include "platform/files/private_directory.h"
#include "platform/os/io_code.h"
#include "platform/os/standard_streams.h"
#include "platform/text/text_file.h"

namespace quillet::batch {

namespace {

std::string Why(int err) {
  return std::strerror(err);
}

}  // namespace

PrinterFamily FamilyOf(const BatchSettings& settings) {
  if (!settings.printerModes) return PrinterFamily::Epson;
  if (settings.toshiba || settings.printerType == PrinterFamily::Toshiba)
    return PrinterFamily::Toshiba;
  return settings.printerType;
}

Problem WorkDir::Make() {
  if (const int err = dir_.Make())
    return {Cause::CannotCreate,
            "cannot make a private directory in " + Parent() + ": " + Why(err)};
  return {};
}

Problem SpoolInput(int fd, const std::string& name, WorkDir& work, const StopFlag& stop,
                   InputFile& out) {
  if (Problem made = work.Make()) return made;
  const SpoolOutcome copy = SpoolInto(fd, work.Directory(), stop);
  switch (copy.fault) {
    case SpoolOutcome::Fault::None:
      out = {name, copy.path};
      return {};
    case SpoolOutcome::Fault::CannotMake:
      return {Cause::CannotCreate, "cannot make a copy in " + work.Parent() + ": " + Why(copy.err)};
    case SpoolOutcome::Fault::Read:
      return {Cause::CannotOpen, "cannot be read: " + Why(copy.err)};
    case SpoolOutcome::Fault::Interrupted:
      return {Cause::Interrupted, "interrupted while it was read"};
    case SpoolOutcome::Fault::Write:
      break;
  }
  return {Cause::CannotCreate, "cannot copy it into " + work.Parent() + ": " + Why(copy.err)};
}

Problem TakeInput(const std::string& arg, WorkDir& work, const StopFlag& stop, InputFile& out) {
  if (arg == "-") return SpoolInput(kStandardInput, "standard input", work, stop, out);
  int err = 0;
  switch (KindOfHostFile(arg, err)) {
    case HostFileKind::Missing:
      return {Cause::CannotOpen, Why(err)};
    case HostFileKind::Directory:
      return {Cause::CannotOpen, "is a directory"};
    case HostFileKind::Regular:
      // Read once here so that a file without read permission is told now.
      if (!CanReadHostFile(arg, err)) return {Cause::CannotOpen, Why(err)};
      out = {arg, arg};
      return {};
    case HostFileKind::Other:
      break;
  }
  // A pipe (a process substitution) or a device: read once, into a copy.
  const int fd = OpenHostFileForReading(arg, err);
  if (fd < 0) return {Cause::CannotOpen, Why(err)};
  Problem spooled = SpoolInput(fd, arg, work, stop, out);
  CloseHostFile(fd);
  return spooled;
}

namespace {

// The answers as the dialogue leaves them for this file: the single file's
// CurrentJob, or a stacked file's slot.
void SetAnswers(const BatchSettings& settings, const SurveyResult& survey, bool stacked,
                PrintSettings& s) {
  s.TabSize = settings.tabSize;
  s.ProgressStep = survey.lines / 20 + 1;
  s.MashText = settings.mashed ? 'Y' : 'N';
  // Choosing mash takes the pad and the numbers away; a stacked mashed
  // file's slot keeps the default style.
  s.PadSize = settings.mashed ? 0 : settings.padSize;
  s.Style = settings.mashed && stacked ? '0' : settings.style;
  // A file with page breaks of its own takes no page numbers.
  s.EmbeddedFormFeeds = survey.formFeeds == FormFeeds::Embedded ? 1 : 0;
  s.PageNumbers = settings.pageNumbers && !settings.mashed && s.EmbeddedFormFeeds == 0 ? 'Y' : 'N';
}

Problem CheckOne(const BatchSettings& settings, const PrinterChannel* printer, bool stacked,
                 PrintCarry& carry, CheckedFile& file) {
  const HeldFile held = HoldHostFile(file.input.hostPath);
  if (!held.known) return {Cause::CannotOpen, "is gone"};
  if (printer != nullptr && printer->Captures(held.device, held.inode))
    return {Cause::CannotOpen, "is the printer's own capture file"};
  TextInput text;
  text.Hold(held);
  if (text.ResetHeld(printer) != IoCodes::Ok) return {Cause::CannotOpen, "cannot be opened"};
  const TextCheckResult check = CheckText(text, settings.charset, carry.LastChar);
  if (check.refused) return {Cause::NotText, "not a text file"};
  const bool undecided = text.EncodingUndecided();
  if (text.ResetHeld(printer) != IoCodes::Ok) return {Cause::CannotOpen, "cannot be opened"};
  file.survey = SurveyText(text, settings.tabSize);
  if (file.survey.ending != TextEnding::Whole) return {Cause::CannotOpen, "cannot be read whole"};
  file.settings.Encoding = undecided ? text.SettleEncoding() : check.encoding;
  text.Close();
  // The survey's form feeds stay for the run, as the dialogue's do.
  if (file.survey.formFeeds == FormFeeds::LoneTrailing) carry.TrailingFormFeed = true;
  file.settings.Path = file.input.hostPath;
  file.settings.ChosenFile = held;
  SetAnswers(settings, file.survey, stacked, file.settings);
  if (settings.mashed && !settings.printerModes)
    return {Cause::CannotMash, "cannot be mashed with printer modes off"};
  if (settings.mashed && !FormHoldsMashedSheet(settings.setUp.form))
    return {Cause::CannotMash, "cannot be mashed: a mashed sheet needs a form of " +
                                   std::to_string(kMashedSheetLines) + " lines"};
  if (settings.mashed && file.survey.longest > MashColumns::kWidth)
    return {Cause::CannotMash, "cannot be mashed: line " + std::to_string(file.survey.longestLine) +
                                   " is " + std::to_string(file.survey.longest) +
                                   " columns wide, a mashed column " +
                                   std::to_string(MashColumns::kWidth)};
  return {};
}

}  // namespace

std::vector<CheckedFile> CheckFiles(const std::vector<InputFile>& inputs,
                                    const BatchSettings& settings, const PrinterChannel* printer,
                                    PrintCarry& carry) {
  std::vector<CheckedFile> files;
  files.reserve(inputs.size());
  for (const InputFile& input : inputs) {
    CheckedFile& file = files.emplace_back();
    file.input = input;
    file.problem = CheckOne(settings, printer, inputs.size() > 1, carry, file);
  }
  return files;
}

}  // namespace quillet::batch
