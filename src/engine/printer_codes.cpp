// The six print styles with their widths and footer columns, and the fixed
// byte sequences of the Epson and Toshiba families.
#include "engine/printer_codes.h"

#include <array>

#include "platform/printers/printer_family.h"

namespace quillet {

using namespace std::string_view_literals;

const std::string_view EpsonMash = "\x1B\x33\x12\x0F\x1B\x4D\x1B\x53\x00"sv;
const std::string_view Epson12Nlq = "\x1B\x4D\x1B\x78\x01"sv;
const std::string_view Epson12Draft = "\x1B\x4D\x1B\x78\x00"sv;
const std::string_view EpsonCondensed = "\x1B\x0F"sv;
const std::string_view EpsonReset = "\x1B\x40"sv;
const std::string_view Epson10Nlq = "\x1B\x40\x1B\x78\x01"sv;
const std::string_view Epson10Draft = "\x1B\x40\x1B\x78\x00"sv;

const std::string_view ToshibaMash =
    "\x1B\x7E\x4C\x30\x33\x30\x31\x32\x1B\x7E\x53\x30\x31\x31\x1B\x45\x31\x30\x1B\x5B"sv;
const std::string_view ToshibaReset = "\x1B\x1A\x49"sv;
const std::string_view Toshiba10Nlq = "\x1B\x2A\x32\x1B\x45\x31\x32"sv;
const std::string_view Toshiba10Draft = "\x1B\x2A\x30\x1B\x45\x31\x32"sv;
const std::string_view Toshiba12Nlq = "\x1B\x2A\x31\x1B\x45\x31\x30"sv;
const std::string_view Toshiba12Draft = "\x1B\x2A\x30\x1B\x45\x31\x30"sv;
const std::string_view ToshibaCondensed = "\x1B\x45\x31\x32\x1B\x5B"sv;

namespace {

constexpr std::array<StyleInfo, 6> kStyles{{
    {'0', "Default", 80, 39},
    {'1', "12 NLQ", 96, 46},
    {'2', "12 draft", 96, 46},
    {'3', "Condensed", 137, 65},
    {'4', "10 NLQ", 80, 39},
    {'5', "10 draft", 80, 39},
}};

}  // namespace

const StyleInfo* FindStyle(char style) {
  if (style < '0' || style > '5') return nullptr;
  return &kStyles[static_cast<size_t>(style - '0')];
}

std::string_view StyleSequence(PrinterFamily family, char style) {
  if (family == PrinterFamily::Toshiba) {
    switch (style) {
      case '0':
        return ToshibaReset;
      case '1':
        return Toshiba12Nlq;
      case '2':
        return Toshiba12Draft;
      case '3':
        return ToshibaCondensed;
      case '4':
        return Toshiba10Nlq;
      case '5':
        return Toshiba10Draft;
      default:
        return {};
    }
  }
  switch (style) {
    case '0':
      return EpsonReset;
    case '1':
      return Epson12Nlq;
    case '2':
      return Epson12Draft;
    case '3':
      return EpsonCondensed;
    case '4':
      return Epson10Nlq;
    case '5':
      return Epson10Draft;
    default:
      return {};
  }
}

std::string_view FamilyReset(PrinterFamily family) {
  return family == PrinterFamily::Toshiba ? ToshibaReset : EpsonReset;
}

std::string_view FamilyMash(PrinterFamily family) {
  return family == PrinterFamily::Toshiba ? ToshibaMash : EpsonMash;
}

bool WrapsOnPaper(std::string_view line, int64_t tabs, int padSize, int tabSize, char style) {
  // 16-bit signed arithmetic as the printer's model has it (a line of at
  // most 250 characters cannot overflow it). A tab counts TabSize, every
  // other character 1; the sum is taken modulo 2^16 like the running one.
  const int16_t width =
      static_cast<int16_t>(static_cast<int64_t>(padSize) + static_cast<int64_t>(line.size()) +
                           tabs * (static_cast<int64_t>(tabSize) - 1));
  const StyleInfo* info = FindStyle(style);
  return info != nullptr && width > static_cast<int16_t>(info->maxWidth);
}

}  // namespace quillet
