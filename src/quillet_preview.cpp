// quillet-preview: renders a printer capture file (LPT1.PRN) as the sheets
// a 9-pin (or 24-pin) dot-matrix printer would feed, into a PDF and, when
// asked, one PNG a sheet.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "engine/printer_setup.h"
#include "platform/files/host_files.h"
#include "platform/os/standard_streams.h"
#include "preview/glyph_font.h"
#include "preview/render_job.h"

namespace {

using namespace quillet::preview;

// Turns a stream of printer bytes into a PDF and, on request, PNG sheets, with a summary on
// standard error. main calls Run, which reads the command line into a RenderOptions, settles where
// input and output go, and then drives one RenderJob: Open, a Feed for each block read, then
// Finish, or Abandon when the read fails. The parse helpers answer false for a bad value, and Run
// makes a Fail message of that. The capture and the PNG directory are checked before Open, so a
// bad path ends the run before any rendering starts.
constexpr const char* kUsage =
    "Usage: quillet-preview [--toshiba|--epson|--printer-type TYPE] [--paper letter|a4]\n"
    "                       [--png DIR] [--dpi N] [--offset X,Y] [--smooth] [-o OUT.pdf]\n"
    "                       CAPTURE.PRN|-\n";

constexpr const char* kHelp =
    "Renders a printer capture file (the bytes Quillet! sent to the printer, for\n"
    "example LPT1.PRN) as the sheets a 9-pin Epson-compatible dot-matrix printer\n"
    "would feed, into a PDF. CAPTURE \"-\" reads standard input.\n"
    "\n"
    "  --toshiba        read the stream as a Toshiba printer does\n"
    "  --epson          read it as an Epson printer does, even when it starts\n"
    "                   with the Toshiba reset (without either, such a stream\n"
    "                   is read as Toshiba)\n"
    "  --printer-type TYPE  epson9 (as --epson), escp2 (a 24-pin printer: line\n"
    "                   spacing in 1/180 inch) or toshiba (as --toshiba)\n"
    "  --paper NAME     letter or a4 (default: the host's paper setting, else letter)\n"
    "  --png DIR        also write one PNG a sheet: DIR/page-001.png, DIR/page-002.png ...\n"
    "  --dpi N          the PNGs' dots per inch, 72 to 600 (default 150)\n"
    "  --offset X,Y     move the print right and down on the sheet, in inches or\n"
    "                   mm (0.25in,6mm; up to 2 inches), for a printer that\n"
    "                   cannot print at the sheet's edge\n"
    "  --smooth         draw the characters smooth, from the font, instead of\n"
    "                   as the printer's dots\n"
    "  -o OUT.pdf       the PDF to write; \"-\" is standard output (default: CAPTURE\n"
    "                   with the ending .pdf; standard output when CAPTURE is \"-\")\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Standard error tells how many sheets were written and which printer\n"
    "commands were not rendered. Exit status 0 on success, 1 on any error.\n";

// Gives back exit status 1, so Run can report and leave in one return statement. It closes
// nothing: once the capture is open, the caller closes it first.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quillet-preview: %s\n", message.c_str());
  return 1;
}

// ParseDpi holds to these bounds. The --dpi message and the help text spell out the same numbers
// and must change with them.
constexpr int kMinDpi = 72, kMaxDpi = 600;
constexpr double kMaxOffset = 2;  // inches
constexpr double kMmPerInch = 25.4;

// "150" as a whole number in range, else false.
bool ParseDpi(const std::string& text, double& dpi) {
  // Three digits at most keep std::stoi clear of overflow, and the digit test refuses signs,
  // spaces and points. So "0150" fails on its length, while "099" passes and gives 99.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::stoi(text);
  if (n < kMinDpi || n > kMaxDpi) return false;
  dpi = n;
  return true;
}

// "0.25in" or "6mm" in inches, from 0 to kMaxOffset, else false.
bool ParseLength(const std::string& text, double& inches) {
  // The unit starts at the first character that is neither digit nor point: index 4 in "0.25in",
  // which gives "0.25" and "in". Position 0 means there is no number, which also refuses a minus
  // sign; npos means there is no unit.
  size_t unit = text.find_first_not_of("0123456789.");
  if (unit == 0 || unit == std::string::npos) return false;
  const std::string number = text.substr(0, unit), suffix = text.substr(unit);
  // strtod would stop at a second point and read "1.2.3" as 1.2, and would make 0 of a lone point,
  // so both are refused first.
  if (std::count(number.begin(), number.end(), '.') > 1 || number == ".") return false;
  if (suffix != "in" && suffix != "mm") return false;
  // 6mm becomes 6 / 25.4, about 0.236 inches. The result is stored before the limit is tested, so
  // inches counts only when the answer is true.
  inches = std::strtod(number.c_str(), nullptr) / (suffix == "mm" ? kMmPerInch : 1);
  // The small allowance is for rounding in the division: 50.8mm is exactly 2 inches and must pass.
  return inches <= kMaxOffset + 1e-9;
}

// Splits at the first comma and wants a unit on both halves: "0.25in,6mm" passes, "0.25,6mm" does
// not. x may already be changed when y is refused.
bool ParseOffset(const std::string& text, double& x, double& y) {
  const size_t comma = text.find(',');
  return comma != std::string::npos && ParseLength(text.substr(0, comma), x) &&
         ParseLength(text.substr(comma + 1), y);
}

// The capture's name with its ending replaced by .pdf.
std::string DefaultOutput(const std::string& input) {
  const size_t slash = input.rfind('/');
  const size_t dot = input.rfind('.');
  // A dot starts an ending only inside the last part of the path, and not as its first character.
  // "out/LPT1.PRN" gives "out/LPT1.pdf", "dir.d/job" gives "dir.d/job.pdf" and ".prn" gives
  // ".prn.pdf".
  const bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                         dot != (slash == std::string::npos ? 0 : slash + 1);
  return (hasEnding ? input.substr(0, dot) : input) + ".pdf";
}

int Run(int argc, char** argv) {
  RenderOptions options;
  // Holds until an option names the family. The last such option on the command line decides.
  options.familyFromStream = true;
  std::string input, output;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Matches an option with its value in either spelling. For "--dpi=150" the text after the
    // equals sign is taken; for "--dpi 150" the next word is taken and i moves past it, so the
    // loop does not read it as a file name. False means another option, and the chain of tests
    // goes on.
    auto value = [&](const std::string& option, std::string& out) {
      if (a.size() > option.size() && a.compare(0, option.size() + 1, option + "=") == 0) {
        out = a.substr(option.size() + 1);
        return true;
      }
      if (a != option) return false;
      if (i + 1 >= args.size()) {
        out.clear();
        // The option matched but the words ran out. Returning false would let the chain go on and
        // report an unknown option, so the name is thrown to the handler at the end of the loop
        // body.
        throw option;
      }
      out = args[++i];
      return true;
    };
    try {
      std::string v;
      if (a == "--help" || a == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
      } else if (a == "--version") {
        std::printf("quillet-preview (%s) %s\n", quillet::kProgramName, quillet::kProgramVersion);
        return 0;
      } else if (a == "--toshiba" || a == "--epson") {
        options.family = a == "--toshiba" ? PrinterFamily::Toshiba : PrinterFamily::Epson;
        options.familyFromStream = false;
      } else if (value("--printer-type", v)) {
        std::string error;
        if (!quillet::ParsePrinterType(v, options.family, error))
          return Fail("--printer-type: " + error);
        options.familyFromStream = false;
      } else if (a == "--smooth") {
        options.smooth = true;
      } else if (value("--dpi", v)) {
        if (!ParseDpi(v, options.pngDotsPerInch))
          return Fail("--dpi wants a whole number from 72 to 600, not \"" + v + "\"");
      } else if (value("--offset", v)) {
        if (!ParseOffset(v, options.offsetX, options.offsetY))
          return Fail(
              "--offset wants X,Y in inches or mm, each up to 2 inches (0.25in,6mm), not \"" + v +
              "\"");
      } else if (value("--paper", v)) {
        const Paper* paper = FindPaper(v);
        if (paper == nullptr) return Fail("unknown paper \"" + v + "\" (want letter or a4)");
        options.paper = *paper;
      } else if (value("--png", v)) {
        options.pngDirectory = v;
      } else if (value("-o", v) || value("--output", v)) {
        output = v;
      } else if (a == "--") {
        if (i + 1 < args.size()) input = args[++i];
      } else if (a.size() > 1 && a[0] == '-') {  // "-" alone is standard input
        std::fputs(kUsage, stderr);
        return Fail("unknown option \"" + a + "\"");
      } else if (input.empty()) {
        input = a;
      } else {
        std::fputs(kUsage, stderr);
        return Fail("one capture file only (\"" + input + "\", then \"" + a + "\")");
      }
    } catch (const std::string& option) {
      std::fputs(kUsage, stderr);
      return Fail(option + " needs a value");
    }
  }
  if (input.empty()) {
    std::fputs(kUsage, stderr);
    return Fail("no capture file given");
  }
  const bool fromStdin = input == "-";
  // A name given with -o comes first. Without one, a capture from standard input goes to standard
  // output, and a named file lends its own name.
  options.pdfPath = !output.empty() ? output : fromStdin ? "-" : DefaultOutput(input);
  // A PDF is no text for a terminal.
  if (options.pdfPath == "-" && quillet::StandardOutputIsTerminal())
    return Fail("standard output is a terminal: give -o OUT.pdf");
  const std::string inputName = fromStdin ? "standard input" : input;
  std::FILE* in = fromStdin ? stdin : std::fopen(input.c_str(), "rb");
  if (in == nullptr) return Fail("cannot read " + input + ": " + std::strerror(errno));
  int kindErr = 0;
  // On POSIX systems fopen can open a directory for reading and only the read fails, so the kind
  // is asked before any work is done.
  if (quillet::KindOfOpenHostFile(in, kindErr) == quillet::HostFileKind::Directory) {
    if (!fromStdin) std::fclose(in);
    return Fail("cannot read " + inputName + ": it is a directory");
  }
  if (!options.pngDirectory.empty()) {
    if (const int err = quillet::MakeHostDirectory(options.pngDirectory); err != 0) {
      if (!fromStdin) std::fclose(in);
      return Fail("cannot make " + options.pngDirectory + ": " + std::strerror(err));
    }
    if (!quillet::CanWriteIntoHostDirectory(options.pngDirectory)) {
      if (!fromStdin) std::fclose(in);
      return Fail("cannot write pictures into " + options.pngDirectory);
    }
  }

  RenderJob job;
  std::string error;
  if (!job.Open(options, error)) {
    if (!fromStdin) std::fclose(in);
    return Fail(error);
  }
  std::vector<char> block(1 << 16);
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) job.Feed({block.data(), n});
  // fread gives 0 at the end of the file and on an error alike, and ferror tells them apart. errno
  // is copied before fclose, which may change it.
  const bool readFailed = std::ferror(in) != 0;
  const int readErrno = errno;
  if (!fromStdin) std::fclose(in);
  if (readFailed) {
    // After a read error the job must not go through Finish, which would treat the part read so
    // far as the whole capture.
    job.Abandon();
    return Fail("cannot read " + inputName + ": " + std::strerror(readErrno));
  }
  if (!job.Finish(error)) return Fail(error);

  // A stream read as Toshiba's by its first command says so.
  const bool toshibaRead = options.familyFromStream && job.family() == PrinterFamily::Toshiba;
  // The summary goes to standard error because standard output may be carrying the PDF itself.
  std::fprintf(stderr, "quillet-preview: %s: %s%s%s\n",
               options.pdfPath == "-" ? "standard output" : options.pdfPath.c_str(),
               DescribeSummary(job.summary()).c_str(),
               toshibaRead ? "; read as Toshiba (it starts with the Toshiba reset)" : "",
               job.wrote() ? "" : "; nothing was printed, so no PDF was written");
  if (job.offSheet() > 0)
    std::fprintf(stderr,
                 "quillet-preview: %lld characters fell outside the sheet and were left out\n",
                 static_cast<long long>(job.offSheet()));
  // An empty print and characters left off the sheet are reported above but still count as
  // success.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // Run has returned, so its RenderJob is already destroyed when the caches go. Called here, the
  // release covers the error returns of Run too.
  ReleaseFontCaches();
  return status;
}
