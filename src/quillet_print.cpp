// quillet-print: prints text files with the dialogue's pages from the
// command line, scripts and pipes. The options (one table, one entry each),
// the messages, the exit statuses and the progress line; the checks and
// the print are the batch run's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/destination.h"
#include "core/program.h"
#include "platform/files/private_directory.h"
#include "platform/os/standard_streams.h"
#include "platform/os/stop_signals.h"
#include "platform/printers/printer_port.h"
#include "platform/text/utf8.h"
#include "preview/drawn_pages.h"
#include "preview/glyph_font.h"
#include "preview/virtual_printer.h"

namespace {

using namespace quillet;
using namespace quillet::batch;

// Prints text files in one batch, checking all of them before any is sent. main turns the command
// line into a Request through the option table, whose entries each check and store one setting,
// and passes it to Run with the stop flag. Run fills the gaps from the environment, opens the
// destination, takes in and checks the files, prints them and finishes the channel, in that order.
// Problems come back as values whose cause StatusOf turns into the exit status; only usage errors
// are thrown. ProgressLine listens to the print and keeps one terminal line up to date.
constexpr const char* kTool = "quillet-print";

// Exit statuses, as sysexits(3) names them.
enum Status : int {
  kPrinted = 0,
  kUsage = 64,
  kDataError = 65,    // not a text file, or cannot be mashed
  kNoInput = 66,      // the input cannot be opened
  kUnavailable = 69,  // the printer cannot be opened
  kCannotCreate = 73,
  kIoError = 74,   // a write failed: the print is incomplete
  kTryLater = 75,  // the printer stayed not ready
};

// The stop flag matters only for Interrupted, where the status depends on the signal that came.
// The return after the switch covers a value outside the listed causes and counts it as a failed
// write.
int StatusOf(Cause cause, const StopFlag& stop) {
  switch (cause) {
    case Cause::None:
      return kPrinted;
    case Cause::NotText:
    case Cause::CannotMash:
      return kDataError;
    case Cause::CannotOpen:
      return kNoInput;
    case Cause::PrinterUnavailable:
      return kUnavailable;
    case Cause::CannotCreate:
      return kCannotCreate;
    case Cause::WriteFailed:
      return kIoError;
    case Cause::NotReady:
      return kTryLater;
    case Cause::Interrupted:
      return StoppedStatus(stop);
  }
  return kIoError;
}

void Say(const std::string& about, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", kTool, about.c_str(), what.c_str());
}

// What the command line asks for.
struct Request {
  BatchSettings settings;
  // Unset means the option was not given, and Run then looks further. ReadCommandLine refuses a
  // request with both printer and output set.
  std::optional<std::string> printer;  // -d
  std::optional<std::string> output;   // -o
  std::optional<std::string> workDir;
  // The three Given flags keep the environment from overriding an option: Run reads the matching
  // variable only while its flag is false.
  bool encodingGiven = false;
  bool printerTypeGiven = false;
  bool formGiven = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  // Kept in command-line order. When it is empty, Run reads standard input as if "-" had been
  // named.
  std::vector<std::string> files;
};

// What a setting's reader says is wrong with a value, without the
// setting's name and the value, which the option's message gives:
// "QUILLET_CHARSET: bad value 'x' (want auto, ...)" gives "want auto, ...".
std::string ReasonOf(const std::string& message) {
  // The last match is taken, because the quoted value comes earlier in the message and may itself
  // contain the same words. The substring skips the space and the opening bracket, and its length
  // leaves out the closing one.
  const size_t want = message.rfind(" (want ");
  if (want != std::string::npos && message.back() == ')')
    return message.substr(want + 2, message.size() - want - 3);
  // Without a closing "want" part, only the text up to the first colon and space is dropped; a
  // message without those comes back whole.
  const size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// A whole number from lo to hi, else false.
bool ReadNumber(const std::string& text, long lo, long hi, long& out) {
  // Nine digits at most fit even a 32-bit long, so std::stol cannot overflow. A sign or a space is
  // refused as well.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Stored before the range is tested, so a caller may use out only when the answer is true.
  out = std::stol(text);
  return out >= lo && out <= hi;
}

// An option's value applied to the request; false with the reason (the
// option is named by the caller).
using Apply = bool (*)(Request& r, const std::string& value, std::string& error);

// One row of the option table, used by the parser and by the help alike. valueName decides whether
// the parser looks for a value, and help may hold line breaks, which HelpText indents.
struct OptionSpec {
  char shortName;         // 0: none
  const char* longName;   // without the dashes
  const char* valueName;  // nullptr: takes no value
  const char* help;
  // A plain function pointer, so the lambdas in the table can capture nothing and must pass on
  // what they learn through the Request.
  Apply apply;
};

// The place in the list is the style code: "condensed" stands at index 3 and gives '3'. The order
// must therefore stay in step with the codes '0' to '5' in the --style loop.
const char* const kStyleNames[] = {"default",   "12-nlq", "12-draft",
                                   "condensed", "10-nlq", "10-draft"};

// The table of options: --help is made from it.
const OptionSpec kOptions[] = {
    {'T', "tab-size", "N", "tab size, 1 to 9 (default 8)",
     [](Request& r, const std::string& v, std::string& e) {
       long n;
       // The comma operator stores the reason and then gives false as the result; the other
       // entries refuse a value in the same form.
       if (!ReadNumber(v, 1, 9, n)) return e = "want a tab size from 1 to 9", false;
       r.settings.tabSize = static_cast<int>(n);
       return true;
     }},
    {'i', "indent", "N", "the left-margin pad: 0 to 9 spaces (default 0)",
     [](Request& r, const std::string& v, std::string& e) {
       long n;
       if (!ReadNumber(v, 0, 9, n)) return e = "want a pad from 0 to 9", false;
       r.settings.padSize = static_cast<int>(n);
       return true;
     }},
    {'2', "mashed", nullptr, "two columns of 100 lines a sheet, very small",
     [](Request& r, const std::string&, std::string&) { return r.settings.mashed = true; }},
    {'B', "no-page-numbers", nullptr, "no page numbers at the foot of the pages",
     [](Request& r, const std::string&, std::string&) {
       r.settings.pageNumbers = false;
       return true;
     }},
    {0, "style", "STYLE",
     "the printer mode: default, 12-nlq, 12-draft,\ncondensed, 10-nlq or 10-draft",
     [](Request& r, const std::string& v, std::string& e) {
       for (char code = '0'; code <= '5'; ++code)
         if (v == kStyleNames[code - '0']) {
           r.settings.style = code;
           // Set for "default" too, so the check against --no-modes has to look at the style code
           // as well.
           r.settings.styleChosen = true;
           return true;
         }
       return e = "want default, 12-nlq, 12-draft, condensed, 10-nlq or 10-draft", false;
     }},
    {0, "toshiba", nullptr, "a Toshiba printer's codes instead of Epson's",
     [](Request& r, const std::string&, std::string&) { return r.settings.toshiba = true; }},
    {0, "no-modes", nullptr, "no printer modes: no style, no reset, no mashing",
     [](Request& r, const std::string&, std::string&) {
       r.settings.printerModes = false;
       return true;
     }},
    {0, "printer-type", "TYPE",
     "epson9 (the default), escp2 (24-pin) or toshiba\n(default: QUILLET_PRINTER_TYPE)",
     [](Request& r, const std::string& v, std::string& e) {
       // The parser's message names a setting and repeats the value. ReasonOf cuts it down, since
       // ApplyOption adds the option's spelling and the value itself.
       if (!ParsePrinterType(v, r.settings.printerType, e)) return e = ReasonOf(e), false;
       return r.printerTypeGiven = true;
     }},
    {0, "form", "FORM",
     "a continuous form's length: 11in, 12in, 8.5in or\n6 to 127 lines (default: QUILLET_FORM)",
     [](Request& r, const std::string& v, std::string& e) {
       if (!ParseFormSetting(v, r.settings.setUp.form, e)) return e = ReasonOf(e), false;
       return r.formGiven = true;
     }},
    {'X', "encoding", "NAME",
     "how the files are read, as QUILLET_CHARSET\n(default: QUILLET_CHARSET, then auto)",
     [](Request& r, const std::string& v, std::string& e) {
       if (!ParseCharsetSetting(v, r.settings.charset, e)) return e = ReasonOf(e), false;
       return r.encodingGiven = true;
     }},
    {'d', "printer", "DEST",
     "the printer, as QUILLET_PRINTER names it\n(default: QUILLET_PRINTER, then the usual)",
     [](Request& r, const std::string& v, std::string& e) {
       // Parsed only to refuse a bad name while the command line is read. The text itself is kept,
       // and Run hands it to OpenDestination.
       PrinterSetting parsed;
       if (!ParsePrinterSetting(v.c_str(), parsed, e)) return e = ReasonOf(e), false;
       r.printer = v;
       return true;
     }},
    {'o', "output", "FILE",
     "a capture file instead of a printer\n(-: standard output; NAME.pdf: the pages as a PDF)",
     [](Request& r, const std::string& v, std::string& e) {
       if (v.empty()) return e = "want a file name", false;
       r.output = v;
       return true;
     }},
    {0, "timeout", "SECONDS",
     "how long a printer off line, busy or out of\npaper is waited for (default 60; 0: no end)",
     [](Request& r, const std::string& v, std::string& e) {
       long n;
       // The upper limit keeps the number within an int for the cast below.
       if (!ReadNumber(v, 0, 100000000, n)) return e = "want a number of seconds", false;
       r.settings.timeoutSeconds = static_cast<int>(n);
       return true;
     }},
    {0, "work-dir", "DIR",
     "where copies of piped input and work files go\n(default: $TMPDIR, then /tmp)",
     [](Request& r, const std::string& v, std::string& e) {
       if (v.empty()) return e = "want a directory", false;
       r.workDir = v;
       return true;
     }},
    {'q', "quiet", nullptr, "no progress line",
     [](Request& r, const std::string&, std::string&) { return r.quiet = true; }},
    {0, "help", nullptr, "show this help and exit",
     [](Request& r, const std::string&, std::string&) { return r.help = true; }},
    {0, "version", nullptr, "show the version and exit",
     [](Request& r, const std::string&, std::string&) { return r.version = true; }},
};

std::string HelpText() {
  std::string text = std::string("Usage: ") + kTool +
                     " [OPTION]... [FILE]...\n"
                     "Prints text files with Quillet!'s pages; with no FILE, or -, standard "
                     "input.\n\n";
  for (const OptionSpec& o : kOptions) {
    // Both forms are six characters wide, so the long names line up whether or not there is a
    // short one.
    std::string left = o.shortName ? std::string("  -") + o.shortName + ", " : "      ";
    left += std::string("--") + o.longName;
    if (o.valueName) left += std::string("=") + o.valueName;
    // Pads the left column to 28 characters: "  -T, --tab-size=N" has 18 and gets ten spaces. An
    // entry of 28 or more gets one space, so it never runs into its help.
    left.resize(left.size() < 28 ? 28 : left.size() + 1, ' ');
    // A help of two lines goes on under the first.
    std::string help = o.help;
    for (size_t nl; (nl = help.find('\n')) != std::string::npos;) {
      text += left + help.substr(0, nl) + "\n";
      help = help.substr(nl + 1);
      // From the second line on, the left column is blank, so the help text stays in its own
      // column.
      left.assign(28, ' ');
    }
    text += left + help + "\n";
  }
  // These numbers repeat the Status values by hand, so a change to one needs the other.
  text +=
      "\nExit status: 0 printed; 64 a bad option; 65 not a text file, or too wide\n"
      "to mash; 66 an input cannot be opened; 69 the printer cannot be opened;\n"
      "73 the output or a work file cannot be made; 74 a write failed; 75 the\n"
      "printer stayed not ready; 130 or 143 interrupted.\n";
  return text;
}

// One line naming the bad option or value, the hint, and the usage status.
struct UsageError {
  // Thrown while the command line is read and caught in main, which prints the line and ends with
  // kUsage.
  std::string line;
};

// Only the full name matches: "--tab" does not find "tab-size".
const OptionSpec* FindLong(const std::string& name) {
  for (const OptionSpec& o : kOptions)
    if (name == o.longName) return &o;
  return nullptr;
}

// Options without a short name hold 0 here. No character of an argument is 0, so they are never
// found this way.
const OptionSpec* FindShort(char c) {
  for (const OptionSpec& o : kOptions)
    if (o.shortName == c) return &o;
  return nullptr;
}

// spelled is the option as the user typed it, "-T" or "--tab-size", so the message names the form
// that was used.
void ApplyOption(Request& r, const OptionSpec& o, const std::string& spelled,
                 const std::string& value) {
  std::string error;
  if (!o.apply(r, value, error))
    throw UsageError{"bad value '" + value + "' for " + spelled + " (" + error + ")"};
}

// Reads the words from left to right, so a repeated setting keeps its last value. Conflicts
// between options are tested after the loop, which makes their order on the line irrelevant.
Request ReadCommandLine(int argc, char** argv) {
  Request r;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A lone "-" is a file name here, meaning standard input, and after "--" a word that begins
    // with a dash is one too.
    if (optionsEnd || a == "-" || a.empty() || a[0] != '-') {
      r.files.push_back(a);
    } else if (a == "--") {
      optionsEnd = true;
    } else if (a.rfind("--", 0) == 0) {
      const size_t eq = a.find('=');
      // In "--tab-size=4" the equals sign is at index 10, so eight characters from index 2 give
      // "tab-size". Without an equals sign the rest of the word is the name.
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionSpec* o = FindLong(name);
      if (o == nullptr) throw UsageError{"unknown option '--" + name + "'"};
      const std::string spelled = "--" + name;
      if (o->valueName == nullptr) {
        // Even an empty value, as in "--quiet=", is refused for an option that takes none.
        if (eq != std::string::npos) throw UsageError{"option '" + spelled + "' takes no value"};
        ApplyOption(r, *o, spelled, "");
      } else if (eq != std::string::npos) {
        ApplyOption(r, *o, spelled, a.substr(eq + 1));
      } else {
        if (i + 1 >= argc) throw UsageError{"option '" + spelled + "' wants a value"};
        // The next word is taken whatever it starts with, and the loop moves past it so that it is
        // not read as a file or an option.
        ApplyOption(r, *o, spelled, argv[++i]);
      }
    } else {
      // Short options, combined ("-2B"); one that takes a value takes the
      // rest of the word ("-T4") or the next word.
      for (size_t k = 1; k < a.size(); ++k) {
        // "-2T4" sets mashed, then finds T, which takes the "4" left in the word as its value.
        const OptionSpec* o = FindShort(a[k]);
        const std::string spelled = std::string("-") + a[k];
        if (o == nullptr) throw UsageError{"unknown option '" + spelled + "'"};
        if (o->valueName == nullptr) {
          ApplyOption(r, *o, spelled, "");
          continue;
        }
        if (k + 1 < a.size()) {
          ApplyOption(r, *o, spelled, a.substr(k + 1));
        } else {
          if (i + 1 >= argc) throw UsageError{"option '" + spelled + "' wants a value"};
          ApplyOption(r, *o, spelled, argv[++i]);
        }
        // The value has used up the rest of the word, so its characters must not be read as
        // further options.
        break;
      }
    }
  }
  if (r.printer && r.output) throw UsageError{"-d and -o do not go together"};
  if (!r.settings.printerModes && r.settings.mashed)
    throw UsageError{"--mashed needs printer modes (it does not go with --no-modes)"};
  // Style '0' is let through, so "--style=default" may stand beside --no-modes.
  if (!r.settings.printerModes && r.settings.styleChosen && r.settings.style != '0')
    throw UsageError{"--style needs printer modes (it does not go with --no-modes)"};
  if (r.settings.mashed && r.settings.padSize > 0)
    throw UsageError{"--indent does not go with --mashed (mashed columns take no pad)"};
  return r;
}

// The line that tells a person at a terminal how the print goes: the file,
// the lines sent and the percent, written again in place.
class ProgressLine final : public BatchEvents {
 public:
  // Only a reference is kept, so the list must outlive this object; Run declares the files first
  // and ends the progress line before returning.
  explicit ProgressLine(const std::vector<CheckedFile>& files) : files_(files) {}
  ~ProgressLine() override { Clear(); }
  void FileStarts(size_t index, int64_t expected) override {
    index_ = index;
    // LineSent divides by this number, so the caller must pass a count above zero.
    expected_ = expected;
    sent_ = 0;
    percent_ = 0;
    started_ = true;
    Draw();
  }
  void LineSent(size_t, int64_t sent) override {
    const int64_t percent = sent * 100 / expected_;
    sent_ = sent;
    // Draws again only when the percent changes or at every 1024th line. Of 1,000,000 lines one
    // percent is 10,000, so the line count still moves in between, while a short file is not
    // redrawn for each line.
    if (std::min<int64_t>(percent, 99) == percent_ && (sent & 1023) != 0) return;
    // Held at 99 while lines are sent, even if more come than expected. Only FileEnds shows 100.
    percent_ = static_cast<int>(std::min<int64_t>(percent, 99));
    Draw();
  }
  void FileEnds(size_t) override {
    percent_ = 100;
    Draw();
  }
  // While the printer is waited for, the line says so after the file's figures.
  void PrinterWaits(PrinterStates state) override {
    // Empty text means that nothing is waited for, and Draw then leaves the remark out.
    waiting_ = state == PrinterStates::Ready        ? ""
               : state == PrinterStates::OutOfPaper ? "out of paper"
               : state == PrinterStates::Busy       ? "busy"
               : state == PrinterStates::Off        ? "off line"
                                                    : "reporting an error";
    Draw();
  }

 private:
  void Draw() {
    std::string line;
    // The printer may be waited for before the first file starts. There are no figures to show
    // then, and the wait remark stands alone.
    if (started_) {
      line = files_[index_].input.name;
      if (files_.size() > 1)
        line += " (" + std::to_string(index_ + 1) + " of " + std::to_string(files_.size()) + ")";
      line += ": " + std::to_string(sent_) + (sent_ == 1 ? " line, " : " lines, ") +
              std::to_string(percent_) + "%";
    }
    if (!waiting_.empty())
      line +=
          (started_ ? ", waiting for the printer (" : "waiting for the printer (") + waiting_ + ")";
    if (line.empty()) return Clear();
    // Goes back to the start of the line, writes over it and erases what is left of a longer
    // earlier text. No line break is sent, so the next message needs Clear first.
    std::fprintf(stderr, "\r%s: %s\033[K", kTool, line.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    // Without a line on show nothing is written, so a second call or an unused object leaves the
    // terminal alone.
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
  }

  const std::vector<CheckedFile>& files_;
  size_t index_ = 0;
  int64_t expected_ = 1;
  int64_t sent_ = 0;
  int percent_ = 0;
  bool started_ = false;
  std::string waiting_;  // what the printer is waited for in ("" while it is not)
  bool shown_ = false;
};

int Run(const Request& r, const StopFlag& stop) {
  BatchSettings settings = r.settings;
  if (!r.encodingGiven) {
    const char* charset = std::getenv("QUILLET_CHARSET");
    std::string error;
    // An unset variable gives a null pointer, which must not be made into a std::string, so the
    // parser gets an empty text instead.
    if (!ParseCharsetSetting(charset ? charset : "", settings.charset, error)) {
      std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
      return kUsage;
    }
  }
  // The printer's type, its form and its character table: the options,
  // else the settings the full-screen program reads.
  {
    std::string error;
    // Reads one variable with the parser that fits its setting and puts the variable's name before
    // the message. It is generic because the three settings have different types.
    auto read = [&](const char* name, auto parse, auto& into) {
      const char* value = std::getenv(name);
      if (parse(value ? value : "", into, error)) return true;
      error = std::string(name) + ": " + error;
      return false;
    };
    // The tests stop at the first failure, so error holds that one message. SetUpFitsFamily comes
    // last because it compares settings that the reads before it fill in.
    if ((!r.printerTypeGiven &&
         !read("QUILLET_PRINTER_TYPE", ParsePrinterType, settings.printerType)) ||
        (!r.formGiven && !read("QUILLET_FORM", ParseFormSetting, settings.setUp.form)) ||
        !read("QUILLET_CHARTABLE", ParseCharTableSetting, settings.setUp.pc437Table) ||
        !SetUpFitsFamily(settings.setUp, FamilyOf(settings),
                         r.formGiven ? "--form" : "QUILLET_FORM", "QUILLET_CHARTABLE", error)) {
      std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
      return kUsage;
    }
  }
  settings.workDir = r.workDir ? *r.workDir : HostTemporaryDirectory();

  // An explicit -o or -d comes before QUILLET_PRINTER. With none of them, the Destination goes on
  // as constructed and OpenDestination settles the rest.
  Destination where;
  if (r.output) {
    where = {Destination::Kind::Output, true, *r.output};
  } else if (r.printer) {
    where = {Destination::Kind::Printer, true, *r.printer};
  } else if (const char* env = std::getenv("QUILLET_PRINTER")) {
    where = {Destination::Kind::Printer, true, env};
  }
  OpenedPrinter printer;
  if (Problem p = OpenDestination(where, preview::OpenVirtualPrinter, stop, printer,
                                  preview::MakePageRenderer)) {
    Say(printer.name, p.what);
    return StatusOf(p.cause, stop);
  }
  // A virtual printer reads the stream as a printer of the family does.
  if (PrinterTarget* target = printer.channel->Target()) target->SetFamily(FamilyOf(settings));

  WorkDir work(settings.workDir);
  std::vector<InputFile> inputs;
  // Keeps the status of the first failure while later inputs are still tried, so one run names
  // each bad file.
  int status = kPrinted;
  const std::vector<std::string> named = r.files.empty() ? std::vector<std::string>{"-"} : r.files;
  for (const std::string& name : named) {
    InputFile input;
    if (Problem p = TakeInput(name, work, stop, input)) {
      Say(name == "-" ? "standard input" : name, p.what);
      // After a stop signal the remaining inputs are not tried.
      if (p.cause == Cause::Interrupted) return StatusOf(p.cause, stop);
      if (status == kPrinted) status = StatusOf(p.cause, stop);
      continue;
    }
    inputs.push_back(std::move(input));
  }
  // CheckFiles fills this and PrintFiles gets the same object, so the two calls must share it and
  // keep their order.
  PrintCarry carry;
  const std::vector<CheckedFile> files = CheckFiles(inputs, settings, printer.channel.get(), carry);
  for (const CheckedFile& file : files) {
    if (!file.problem) continue;
    Say(file.input.name, file.problem.what);
    if (status == kPrinted) status = StatusOf(file.problem.cause, stop);
  }
  // One bad file stops the whole batch before anything is sent. A stop signal outranks the
  // failures in the exit status.
  if (status != kPrinted || stop != 0) {
    if (stop != 0) std::fprintf(stderr, "%s: interrupted: nothing was sent\n", kTool);
    return stop != 0 ? StatusOf(Cause::Interrupted, stop) : status;
  }
  // Comes after all the checks, so a run that ends at a bad input never gets as far as emptying
  // the output.
  if (Problem p = EmptyOutput(printer)) {
    Say(printer.name, p.what);
    return StatusOf(p.cause, stop);
  }

  std::optional<ProgressLine> progress;
  // The line is rewritten in place with terminal controls, which would only clutter a log or a
  // pipe.
  if (!r.quiet && StandardErrorIsTerminal()) progress.emplace(files);
  BatchPrint print{settings, files, *printer.channel, carry, work, stop};
  print.events = progress ? &*progress : nullptr;
  print.finalWrites = printer.finalWrites;
  const BatchResult result = PrintFiles(print);
  // Destroying the object clears its line; otherwise the next message would run on behind the
  // progress text.
  progress.reset();  // the line goes before any message
  // Called even when PrintFiles failed, so the channel is closed off on both paths. Its own
  // problem is reported only when the print had none.
  Problem finished = FinishPrint(*printer.channel);
  preview::ReleaseFontCaches();  // the virtual printer has finished with them

  if (result.problem) {
    const Problem& p = result.problem;
    // stoppedIn may lie past the last file when the trouble belongs to none of them, so it is
    // tested before it is used as an index.
    const std::string about =
        result.stoppedIn < files.size() ? files[result.stoppedIn].input.name : printer.name;
    if (p.cause == Cause::Interrupted) {
      // With three files and the second cut off, this reads like "1 of 3 files sent, b.txt stopped
      // after 120 lines".
      std::string sent = std::to_string(result.filesSent) + " of " + std::to_string(files.size()) +
                         (files.size() == 1 ? " file" : " files") + " sent";
      if (result.stoppedIn < files.size())
        sent += ", " + about + " stopped after " + std::to_string(result.linesSent) +
                (result.linesSent == 1 ? " line" : " lines");
      std::fprintf(stderr, "%s: interrupted: %s\n", kTool, sent.c_str());
    } else if (p.cause == Cause::CannotOpen || p.cause == Cause::CannotCreate) {
      Say(about, p.what);
    } else {
      // A printer or write failure is reported under the printer's name, with the file added in
      // brackets when one was being printed.
      Say(printer.name,
          p.what + (result.stoppedIn < files.size() ? " (printing " + about + ")" : ""));
    }
    return StatusOf(p.cause, stop);
  }
  if (finished) {
    Say(printer.name, finished.what + "; the print is incomplete");
    // Whatever the cause, a failure while finishing counts as a write error, since data had
    // already been sent.
    return kIoError;
  }
  return kPrinted;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  try {
    request = ReadCommandLine(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kTool, e.line.c_str(),
                 kTool);
    return kUsage;
  }
  if (request.help) {
    std::fputs(HelpText().c_str(), stdout);
    // Output is buffered, so a full disk or a closed pipe may show only at the flush. Its result
    // decides the status.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (request.version) {
    std::printf("%s %s\n", kTool, kProgramVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Stop signals are caught only from here on; help, version and usage errors end under the
  // default handling.
  return Run(request, CatchStopSignals());
}
