// Starts the terminal back end, runs the program, and gives the terminal
// back. Bad settings and an unusable terminal are reported on standard
// error before the screen is taken.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "dialogue/command_line.h"
#include "dialogue/startup.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"
#include "preview/drawn_pages.h"
#include "preview/glyph_font.h"
#include "preview/virtual_printer.h"

int main(int argc, char** argv) {
  using namespace quillet;
  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ReadCommandLine(args);
  switch (line.request) {
    case CommandLineRequest::Help:
      std::fputs(UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineRequest::Version:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineRequest::BadOption:
      std::fprintf(stderr, "quillet: %s (quillet --help lists what it takes)\n",
                   line.error.c_str());
      return kExitUsage;
    case CommandLineRequest::Run:
      break;
  }

  std::setlocale(LC_ALL, "");
  std::string error;

  DriveMap drives;
  const char* driveSetting = std::getenv("QUILLET_DRIVES");
  if (!ParseDriveMap(driveSetting ? driveSetting : "", drives, error) ||
      !CheckDriveRoots(drives, error)) {
    std::fprintf(stderr, "quillet: %s\n", error.c_str());
    return 1;
  }

  CharsetSetting charset = CharsetSetting::Auto;
  const char* charsetSetting = std::getenv("QUILLET_CHARSET");
  if (!ParseCharsetSetting(charsetSetting ? charsetSetting : "", charset, error)) {
    std::fprintf(stderr, "quillet: %s\n", error.c_str());
    return 1;
  }

  PrinterSettings printerSettings;
  if (!ReadPrinterSettings(args, std::getenv("QUILLET_PRINTER_TYPE"), std::getenv("QUILLET_FORM"),
                           std::getenv("QUILLET_CHARTABLE"), printerSettings, error)) {
    std::fprintf(stderr, "quillet: %s\n", error.c_str());
    return 1;
  }

  // A file named on the command line that cannot be printed is told at
  // once, before the title.
  if (!line.file.empty()) {
    if (const int status = CheckCommandLineFile(line.file, drives, charset, error); status != 0) {
      std::fprintf(stderr, "quillet: %s\n", error.c_str());
      return status;
    }
  }

  if (!TerminalUsable(error)) {
    std::fprintf(stderr, "quillet: %s\n", error.c_str());
    return 1;
  }

  std::unique_ptr<PrinterTarget> printer;
  if (!OpenPrinterTarget(std::getenv("QUILLET_PRINTER"), printer, error,
                         preview::OpenVirtualPrinter, TerminalClock(), preview::MakePageRenderer)) {
    std::fprintf(stderr, "quillet: %s\n", error.c_str());
    return 1;
  }

  int code = 0;
  std::string failure;
  TerminalBackend backend;
  Platform platform(backend, drives, std::move(printer), args);
  InstallTerminalSafetyNet(platform);
  {
    Context ctx(platform);
    ctx.Charset = charset;
    ctx.PrinterType = printerSettings.type;
    ctx.SetUp = printerSettings.setUp;
    try {
      RunProgram(ctx);
    } catch (const Terminated& t) {
      code = t.code;
    } catch (const std::exception& e) {
      failure = e.what();
      code = 1;
    }
  }
  // The user has the terminal back before a printer command is waited for;
  // the safety net stays until then, so that a signal ends the wait.
  FlushPrinter(platform);
  backend.GiveBack();
  SetSafetyNetExitCode(code);
  if (!failure.empty()) std::fprintf(stderr, "quillet: %s\n", failure.c_str());
  const PrinterReport report = FinishPrinter(
      platform, "quillet: waiting for the printer command to finish (Ctrl-C leaves it running)\n");
  // What the printer had to say, and a print that did not reach it whole.
  std::fputs(report.words.c_str(), stderr);
  if (report.failed && code == 0) code = 1;
  RemoveTerminalSafetyNet();
  preview::ReleaseFontCaches();  // the virtual printer has finished with them
  return code;
}
