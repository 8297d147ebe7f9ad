// The inputs of a batch run: the private directory, the copy of piped input,
// and every file's text check and survey before anything is printed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "engine/carry.h"
#include "engine/print_settings.h"
#include "engine/survey.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet::batch {

namespace {

std::string Why(int err) {
  return std::strerror(err);
}

// The copy of standard input (or a pipe): one file per input, in the
// private directory.
constexpr size_t kSpoolBlock = 64 * 1024;

}  // namespace

PrinterFamily FamilyOf(const BatchSettings& settings) {
  return settings.toshiba && settings.printerModes ? PrinterFamily::Toshiba : PrinterFamily::Epson;
}

WorkDir::~WorkDir() {
  if (path_.empty()) return;
  // Only this run's files are in it: everything goes.
  if (DIR* dir = opendir(path_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((path_ + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(path_.c_str());
}

Problem WorkDir::Make() {
  if (!path_.empty()) return {};
  std::string pattern =
      parent_ + (parent_.empty() || parent_.back() != '/' ? "/" : "") + "quillet-print.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    return {Cause::CannotCreate,
            "cannot make a private directory in " + parent_ + ": " + Why(errno)};
  path_ = pattern;
  return {};
}

Problem SpoolInput(int fd, const std::string& name, WorkDir& work, const StopFlag& stop,
                   InputFile& out) {
  if (Problem made = work.Make()) return made;
  // A number of its own for each copy: standard input, or a pipe named.
  std::string path;
  int copy = -1;
  for (int n = 1; copy < 0; ++n) {
    path = work.Path() + "/input-" + std::to_string(n);
    copy = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0 && errno != EEXIST)
      return {Cause::CannotCreate, "cannot make a copy in " + work.Parent() + ": " + Why(errno)};
  }
  std::vector<char> block(kSpoolBlock);
  Problem problem;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR && stop == 0) continue;
      problem = errno == EINTR ? Problem{Cause::Interrupted, "interrupted while it was read"}
                               : Problem{Cause::CannotOpen, "cannot be read: " + Why(errno)};
      break;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = ::write(copy, block.data() + done, static_cast<size_t>(n) - done);
      if (w < 0 && errno == EINTR && stop == 0) continue;
      if (w <= 0) {
        problem = {Cause::CannotCreate,
                   "cannot copy it into " + work.Parent() + ": " + Why(w < 0 ? errno : ENOSPC)};
        break;
      }
      done += static_cast<size_t>(w);
    }
    if (problem) break;
  }
  if (::close(copy) != 0 && !problem)
    problem = {Cause::CannotCreate, "cannot copy it into " + work.Parent() + ": " + Why(errno)};
  if (problem) {
    unlink(path.c_str());
    return problem;
  }
  out = {name, path};
  return {};
}

Problem TakeInput(const std::string& arg, WorkDir& work, const StopFlag& stop, InputFile& out) {
  if (arg == "-") return SpoolInput(STDIN_FILENO, "standard input", work, stop, out);
  struct stat st;
  if (::stat(arg.c_str(), &st) != 0) return {Cause::CannotOpen, Why(errno)};
  if (S_ISDIR(st.st_mode)) return {Cause::CannotOpen, "is a directory"};
  if (S_ISREG(st.st_mode)) {
    // Read once here so that a file without read permission is told now.
    const int fd = ::open(arg.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {Cause::CannotOpen, Why(errno)};
    ::close(fd);
    out = {arg, arg};
    return {};
  }
  // A pipe (a process substitution) or a device: read once, into a copy.
  const int fd = ::open(arg.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {Cause::CannotOpen, Why(errno)};
  Problem spooled = SpoolInput(fd, arg, work, stop, out);
  ::close(fd);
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
