// The copy of a file that mashed printing reads when the file has form feeds
// or the tab size is not 8: every form feed becomes a block of empty lines
// around a line of hyphens and, at any other tab size, every tab a fixed run
// of spaces.
#include "engine/work_copy.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/carry.h"
#include "engine/print_settings.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {

namespace {

constexpr std::string_view kSeparatorLine =
    "------------------------------------------------------------------------------";
static_assert(kSeparatorLine.size() == MashColumns::kWidth);

constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kTab = 9;

}  // namespace

IoCodes CopyToWorkFile(TextInput& in, TextOutput& file, int tabSize, uint8_t& lastCharCarried) {
  const bool expandTabs = tabSize != kPrinterTabStop;
  const std::string tabRun(static_cast<size_t>(std::max(tabSize, 0)), ' ');
  // Two empty lines, the hyphens, two empty lines; in mid-line one more line
  // end first closes the text already written.
  const std::string block = "\r\n\r\n" + std::string(kSeparatorLine) + "\r\n\r\n\r\n";
  const std::string midLineBlock = "\r\n" + block;

  // What the copy writes is gathered into blocks of a fixed size; every
  // block's IoCode is read.
  constexpr size_t kBlockSize = 64 * 1024;
  std::string blockBuffer(kBlockSize, '\0');
  char* const buffer = blockBuffer.data();
  size_t used = 0;
  IoCodes failed = IoCodes::Ok;
  auto flush = [&] {
    failed = file.Write(std::string_view(buffer, used));
    used = 0;
    return failed == IoCodes::Ok;
  };
  auto put = [&](std::string_view text) {
    for (char ch : text) {
      buffer[used++] = ch;
      if (used == kBlockSize && !flush()) return false;
    }
    return true;
  };

  uint8_t lastChar = lastCharCarried;
  while (failed == IoCodes::Ok && !in.Eof()) {
    int64_t inputColumn = 1;
    for (std::string_view piece = in.ReadLinePiece(); failed == IoCodes::Ok && !piece.empty();
         piece = in.ReadLinePiece()) {
      for (char ch : piece) {
        const uint8_t c = static_cast<uint8_t>(ch);
        lastChar = c;
        ++inputColumn;
        if (c == kFormFeed) {
          if (!put(inputColumn == 2 ? block : midLineBlock)) break;
        } else if (c == kTab && expandTabs) {
          if (!put(tabRun)) break;
        } else {
          buffer[used++] = ch;
          if (used == kBlockSize && !flush()) break;
        }
      }
    }
    if (failed != IoCodes::Ok) break;
    in.ReadLn();
    // Decided on the last character read, so an empty line right after a
    // line that ends in a form feed adds no line end either.
    if (lastChar != kFormFeed) put("\r\n");
  }
  lastCharCarried = lastChar;
  if (failed == IoCodes::Ok) flush();
  return failed;
}

}  // namespace quillet
