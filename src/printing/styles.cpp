// The six print styles with their widths and footer columns, the fixed
// byte sequences of the Epson and Toshiba families, the moments they are
// sent, and the width check that foresees a line the printer will wrap.
#include "printing/styles.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/context.h"
#include "core/program.h"
#include "platform/byte_scan.h"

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

std::string_view StyleSequence(const Context& ctx, char style) {
  if (ctx.ToshibaMode) {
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

std::string_view FamilyReset(const Context& ctx) {
  return ctx.ToshibaMode ? ToshibaReset : EpsonReset;
}

std::string_view FamilyMash(const Context& ctx) {
  return ctx.ToshibaMode ? ToshibaMash : EpsonMash;
}

void SendSequence(Context& ctx, std::string_view sequence) {
  // Sent blind: a printer that is off must not stop a sequence. A reset
  // starts the printer's set-up anew.
  (void)PrinterWriteSetUp(ctx.dos, sequence, sequence == FamilyReset(ctx));
}

void SendStyle(Context& ctx, char style) {
  // The S switch keeps ToshibaMode off, so only the Epson branch needs the
  // PrinterModesEnabled test.
  if (!ctx.ToshibaMode && !ctx.PrinterModesEnabled) return;
  SendSequence(ctx, FamilyReset(ctx));
  SendSequence(ctx, StyleSequence(ctx, style));
}

void SendJobEnd(Context& ctx) {
  if (!ctx.ToshibaMode && !ctx.PrinterModesEnabled) return;
  SendSequence(ctx, FamilyReset(ctx));
}

void NamePrintJob(Context& ctx) {
  const std::string& path = ctx.CurrentJob.CurrentFileName;
  const size_t cut = path.find_last_of("\\:");
  PrinterNameJob(ctx.dos, std::string(kProgramName) + " " +
                              (cut == std::string::npos ? path : path.substr(cut + 1)));
}

void CheckLineWidth(Context& ctx) {
  const std::string& line = ctx.CurrentJob.LineBuffer;
  CheckLineWidth(ctx, line, ScanTabsAndFormFeeds(line.data(), line.size()).tabs);
}

void CheckLineWidth(Context& ctx, std::string_view line, int64_t tabs) {
  // With the S switch nothing else sets the flag, so it stays as it is.
  if (!ctx.PrinterModesEnabled) return;
  auto& job = ctx.CurrentJob;
  // 16-bit signed arithmetic as the printer's model has it (a line of at
  // most 250 characters cannot overflow it). A tab counts TabSize, every
  // other character 1; the sum is taken modulo 2^16 like the running one.
  const int16_t width =
      static_cast<int16_t>(static_cast<int64_t>(job.PadSize) + static_cast<int64_t>(line.size()) +
                           tabs * (static_cast<int64_t>(job.TabSize) - 1));
  const StyleInfo* info = FindStyle(job.Style);
  job.LineTooWide = info != nullptr && width > static_cast<int16_t>(info->maxWidth);
}

}  // namespace quillet
