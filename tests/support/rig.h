// A headless run for tests: a scripted back end, a recording printer, real
// temporary directories mapped as drives, and a Context over them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace quillet::test {

// A temporary directory removed with everything in it at the end of a test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (bytes exactly as given) below the directory; returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  std::filesystem::path Mkdir(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

struct RigOptions {
  std::vector<std::string> args{};  // command-line parameters
  bool color = true;                // VGA, or a Hercules monochrome adapter
  // Extra drives besides C: ("D" -> directory). C: is always the rig's own
  // temporary directory, and the working directory is C:\ unless cwd is set.
  std::vector<std::pair<char, std::filesystem::path>> drives{};
  std::string cwd{};  // a directory below C: ("DOCS"), "" for the root
  // A printer of the test's own instead of the recording one (then
  // Rig::printer is null).
  std::function<std::unique_ptr<PrinterTarget>()> target{};
  // The recording printer takes large blocks, as a capture file does.
  bool printerTakesBlocks = false;
};

// A file's bytes ("" when it cannot be read).
std::string ReadAll(const std::filesystem::path& path);

// The work file in a directory, whatever the case of its name.
std::optional<std::filesystem::path> FindWorkFile(const std::filesystem::path& dir);

class Rig {
 public:
  explicit Rig(RigOptions options = {});
  ~Rig();

  HeadlessBackend backend;
  RecordingPrinter* printer = nullptr;  // owned by the platform's channel
  TempDir c;                            // drive C:
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Context> ctx;

  // Runs f and returns the exit code when it ended the program through
  // Terminate, or -1 when it returned normally.
  template <typename F>
  int Run(F&& f) {
    try {
      f();
    } catch (const Terminated& t) {
      return t.code;
    }
    return -1;
  }

  // Runs f until the program waits for a key the script does not have; the
  // screen then shows what the user would be looking at. False (and a test
  // failure) when f returned or ended the program instead.
  template <typename F>
  bool RunUntilKeyWait(F&& f) {
    try {
      const int code = Run(f);
      ADD_FAILURE() << (code < 0 ? "returned" : "ended the program")
                    << " without waiting for a key";
      return false;
    } catch (const ScriptExhausted&) {
      return true;
    }
  }

  // Pushes a key script: every character is a key, and a name in braces an
  // extended key or a control key: {F1}..{F10}, {Up}, {Down}, {Left},
  // {Right}, {Home}, {End}, {PgUp}, {PgDn}, {CtrlHome}, {CtrlEnd}, {Ins},
  // {Del}, {Enter}, {Esc}, {Bs}, {Tab}. "\r{F4}" is Enter, then F4.
  void Keys(std::string_view script);

  // Everything printed so far (the channel's buffer handed on first).
  const std::string& Printed();
  // The screen as 25 lines of text, and as attribute bytes in hex.
  std::string ScreenDump() const;
  std::string Row(int row, int col = 1, int count = 80) const;
  uint8_t AttrAt(int row, int col) const;

 private:
  std::filesystem::path oldCwd_;
};

}  // namespace quillet::test
