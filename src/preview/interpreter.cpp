// The stream interpreter: a byte at a time through a small state machine
// (text, ESC, parameters, data to pass over, a list up to its NUL), with
// the head's place kept in printer units. Commands that are not rendered
// still take their right number of parameter and data bytes, so that what
// follows them is read as the printer reads it.
#include "preview/interpreter.h"

#include <array>

namespace quillet::preview {

namespace {

constexpr uint8_t kNul = 0x00, kBel = 0x07, kBs = 0x08, kHt = 0x09, kLf = 0x0A, kFf = 0x0C,
                  kCr = 0x0D, kSi = 0x0F, kDc2 = 0x12, kSub = 0x1A, kEsc = 0x1B;

constexpr int kTabColumns = 8;  // the power-on tab stops: every 8 columns

// How an ESC/P command's bytes after the command byte are laid out.
enum class Shape : uint8_t {
  Fixed,        // `count` parameter bytes
  PageLength,   // n; and when n is 0, one more byte (inches)
  Image,        // nL nH, then nL + 256 nH data bytes
  ImageMode,    // m nL nH, then (nL + 256 nH) columns of 1 (9-pin), 3 or 6 bytes
  NinePin,      // m nL nH, then 2 bytes a column
  Download,     // 0 n m, then 12 bytes for each character n..m
  Extended,     // c nL nH, then nL + 256 nH bytes
  List,         // values up to a NUL, at most `count` of them
  ChannelList,  // a channel, then values up to a NUL, at most `count`
};

struct CommandShape {
  Shape shape = Shape::Fixed;
  uint8_t count = 0;
};

// The 9-pin ESC/P command set. A byte that names no command takes no
// parameters: ESC and it are passed over.
constexpr std::array<CommandShape, 256> EpsonShapes() {
  std::array<CommandShape, 256> t{};
  for (uint8_t c : {'x', 'S', '3', '-', ' ', '!', '%', '/', 'A', 'I', 'J', 'N', 'Q', 'R', 'U',
                    'W', 'a', 'i', 'j', 'k', 'l', 'm', 'p', 'q', 'r', 's', 't', 'w', '+'})
    t[c] = {Shape::Fixed, 1};
  t[0x19] = {Shape::Fixed, 1};  // ESC EM n: the sheet feeder
  for (uint8_t c : {'$', '\\', '?', 'e', 'f'}) t[c] = {Shape::Fixed, 2};
  t[':'] = {Shape::Fixed, 3};
  t['C'] = {Shape::PageLength, 1};
  for (uint8_t c : {'K', 'L', 'Y', 'Z'}) t[c] = {Shape::Image, 2};
  t['*'] = {Shape::ImageMode, 3};
  t['^'] = {Shape::NinePin, 3};
  t['&'] = {Shape::Download, 3};
  t['('] = {Shape::Extended, 3};
  t['B'] = {Shape::List, 16};
  t['D'] = {Shape::List, 32};
  t['b'] = {Shape::ChannelList, 16};
  return t;
}

constexpr std::array<CommandShape, 256> kEpsonShapes = EpsonShapes();

bool IsOn(uint8_t n) {
  return n == 1 || n == '1';
}
bool IsOff(uint8_t n) {
  return n == 0 || n == '0';
}

}  // namespace

std::string ByteName(uint8_t b) {
  static constexpr const char* kControls[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  if (b < 32) return kControls[b];
  if (b == ' ') return "SP";
  if (b < 127) return std::string(1, static_cast<char>(b));
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

StreamInterpreter::StreamInterpreter(PageSink& sink, InterpreterOptions options)
    : sink_(sink), options_(options) {}

void StreamInterpreter::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (mode_ == Mode::Skip) {
      // Image data is passed over in one step, however long.
      const int64_t n = std::min<int64_t>(skip_, end - p);
      p += n;
      skip_ -= n;
      if (skip_ == 0) mode_ = Mode::Text;
      continue;
    }
    Byte(*p++);
  }
}

void StreamInterpreter::Finish() {
  if (mode_ != Mode::Text) {
    summary_.truncatedAtEnd = true;
    mode_ = Mode::Text;
  }
  if (sheetOpen_) {
    sink_.EndSheet();
    sheetOpen_ = false;
  }
}

void StreamInterpreter::Byte(uint8_t b) {
  switch (mode_) {
    case Mode::Text:
      if (b == kEsc) {
        mode_ = Mode::Escape;
      } else if (b < 32) {
        Control(b);
      } else {
        Character(b);
      }
      return;
    case Mode::Escape:
      StartCommand(b);
      return;
    case Mode::Parameters:
      command_.push_back(static_cast<char>(b));
      if (--wanted_ == 0) {
        mode_ = Mode::Text;
        if (options_.family == PrinterFamily::Toshiba)
          ToshibaCommand();
        else
          EpsonCommand();
      }
      return;
    case Mode::UntilNul:
      if (b == kNul || --untilNulLeft_ == 0) mode_ = Mode::Text;
      return;
    case Mode::Skip:  // handled in Feed
      return;
  }
}

void StreamInterpreter::Control(uint8_t b) {
  switch (b) {
    case kNul:
    case kBel:
      return;
    case kCr:
      CarriageReturn();
      return;
    case kLf:
      LineFeed(settings_.lineSpacing);
      return;
    case kFf:
      EjectSheet();
      return;
    case kHt: {
      const int stop = (x_ / (kTabColumns * CharWidth()) + 1) * kTabColumns * CharWidth();
      // A tab stop past the right margin is no stop: the head stays.
      if (stop <= kPrintableWidth) x_ = stop;
      return;
    }
    case kBs:
      if (x_ >= CharWidth()) x_ -= CharWidth();
      return;
    default:
      break;
  }
  if (options_.family != PrinterFamily::Toshiba) {
    if (b == kSi) {
      settings_.condensed = true;
      return;
    }
    if (b == kDc2) {
      settings_.condensed = false;
      return;
    }
  }
  NotRendered(ByteName(b));
}

int StreamInterpreter::CharWidth() const {
  if (settings_.twelvePitch) return settings_.condensed ? 6 : 10;
  return settings_.condensed ? 7 : 12;
}

void StreamInterpreter::Character(uint8_t code) {
  const int width = CharWidth();
  // The printer wraps a line that would pass the right margin.
  if (x_ + width > kPrintableWidth) LineFeed(settings_.lineSpacing);
  const bool blank = code == ' ' || code == 0xFF;
  if (!blank || settings_.underline) {
    OpenSheet();
    Mark m;
    m.code = code;
    m.x = x_;
    m.width = width;
    m.y = y_ / kFinePerUnit;
    // Script takes half the cell; double height (when no script) two cells,
    // down from the line's top.
    m.height = settings_.script != 0    ? kCellHeight / 2
               : settings_.doubleHeight ? 2 * kCellHeight
                                        : kCellHeight;
    if (settings_.script == 2) m.y += kCellHeight / 2;
    m.nlq = settings_.nlq;
    m.bold = settings_.bold;
    m.doubleStrike = settings_.doubleStrike;
    m.italic = settings_.italic;
    m.underline = settings_.underline;
    sink_.Print(m);
  }
  x_ += width;
}

void StreamInterpreter::LineFeed(int distance) {
  x_ = 0;
  y_ += distance;
  // Past the form's length the paper has moved on to the next sheet.
  while (y_ >= settings_.pageLength) {
    y_ -= settings_.pageLength;
    FeedSheetOut();
  }
}

void StreamInterpreter::OpenSheet() {
  if (sheetOpen_) return;
  // A form whose length the stream set is a sheet of that length.
  sink_.BeginSheet(settings_.formSet ? double(settings_.pageLength) / kFinePerInch : 0);
  sheetOpen_ = true;
  ++summary_.sheets;
}

void StreamInterpreter::EjectSheet() {
  x_ = 0;
  y_ = 0;
  FeedSheetOut();
}

void StreamInterpreter::FeedSheetOut() {
  if (sheetOpen_) {
    sink_.EndSheet();
    sheetOpen_ = false;
    return;
  }
  // A form feed on a fresh sheet feeds it out blank.
  if (summary_.blankSheets >= options_.blankSheetCap) {
    ++summary_.blankSheetsLeftOut;
    return;
  }
  OpenSheet();
  sink_.EndSheet();
  sheetOpen_ = false;
  ++summary_.blankSheets;
}

void StreamInterpreter::StartCommand(uint8_t command) {
  command_.assign(1, static_cast<char>(command));
  mode_ = Mode::Text;
  size_t count = 0;
  if (options_.family == PrinterFamily::Toshiba) {
    if (command == kSub || command == '*' || command == '~') count = 1;
    if (command == 'E') count = 2;
  } else {
    const CommandShape& s = kEpsonShapes[command];
    if (s.shape == Shape::List) {
      NotRenderedCommand();
      mode_ = Mode::UntilNul;
      untilNulLeft_ = s.count;
      return;
    }
    count = s.shape == Shape::ChannelList ? 1 : s.count;
  }
  if (count == 0) {
    if (options_.family == PrinterFamily::Toshiba)
      ToshibaCommand();
    else
      EpsonCommand();
    return;
  }
  mode_ = Mode::Parameters;
  wanted_ = count;
}

void StreamInterpreter::NotRendered(std::string name) {
  ++summary_.notRendered[std::move(name)];
}

void StreamInterpreter::NotRenderedCommand() {
  NotRendered("ESC " + ByteName(static_cast<uint8_t>(command_[0])));
}

void StreamInterpreter::EpsonCommand() {
  const auto c = static_cast<uint8_t>(command_[0]);
  const auto n = command_.size() > 1 ? static_cast<uint8_t>(command_[1]) : 0;
  auto data = [&](int64_t bytes) {
    if (bytes > 0) {
      mode_ = Mode::Skip;
      skip_ = bytes;
    }
  };
  auto word = [&](size_t at) {
    return static_cast<uint8_t>(command_[at]) + 256 * static_cast<uint8_t>(command_[at + 1]);
  };
  switch (c) {
    case '@':
      settings_ = Settings{};
      return;
    case 'x':
      if (IsOn(n) || IsOff(n)) {
        settings_.nlq = IsOn(n);
        return;
      }
      break;
    case 'P':
      settings_.twelvePitch = false;
      return;
    case 'M':
      settings_.twelvePitch = true;
      return;
    case kSi:
      settings_.condensed = true;
      return;
    case 'S':
      if (IsOn(n) || IsOff(n)) {
        settings_.script = IsOff(n) ? 1 : 2;
        return;
      }
      break;
    case 'T':
      settings_.script = 0;
      return;
    case '0':
      settings_.lineSpacing = kFinePerInch / 8;
      return;
    case '2':
      settings_.lineSpacing = kFinePerInch / 6;
      return;
    case '3':
      // n/216 inch on a 9-pin printer, n/180 on a 24-pin one.
      settings_.lineSpacing =
          n * (options_.family == PrinterFamily::Escp2 ? kFinePerInch / 180 : kFinePerUnit);
      return;
    case 'C':
      if (command_.size() == 2 && n == 0) {
        mode_ = Mode::Parameters;  // ESC C 0 n: the length in inches
        wanted_ = 1;
        return;
      }
      if (command_.size() == 3) {
        const auto inches = static_cast<uint8_t>(command_[2]);
        if (inches >= 1 && inches <= 22) {
          settings_.pageLength = inches * kFinePerInch;
          settings_.formSet = true;
          return;
        }
      } else if (n >= 1 && n <= 127 && settings_.lineSpacing > 0 &&
                 n * settings_.lineSpacing <= 22 * kFinePerInch) {
        // As in inches, a page longer than 22 inches is not taken.
        settings_.pageLength = n * settings_.lineSpacing;
        settings_.formSet = true;
        return;
      }
      break;
    case 'E':
    case 'F':
      settings_.bold = c == 'E';
      return;
    case 'G':
    case 'H':
      settings_.doubleStrike = c == 'G';
      return;
    case '4':
    case '5':
      settings_.italic = c == '4';
      return;
    case '-':
      if (IsOn(n) || IsOff(n)) {
        settings_.underline = IsOn(n);
        return;
      }
      break;
    case 'w':
      if (IsOn(n) || IsOff(n)) {
        settings_.doubleHeight = IsOn(n);
        return;
      }
      break;
    default: {
      const CommandShape& s = kEpsonShapes[c];
      switch (s.shape) {
        case Shape::ChannelList:
          NotRenderedCommand();
          mode_ = Mode::UntilNul;
          untilNulLeft_ = s.count;
          return;
        case Shape::Image:
          data(word(1));
          break;
        case Shape::ImageMode:
          data(int64_t{word(2)} * (n < 32 ? 1 : n < 64 ? 3 : 6));
          break;
        case Shape::NinePin:
          data(int64_t{word(2)} * 2);
          break;
        case Shape::Download: {
          const int first = static_cast<uint8_t>(command_[2]);
          const int last = static_cast<uint8_t>(command_[3]);
          data(last >= first ? int64_t{12} * (last - first + 1) : 0);
          break;
        }
        case Shape::Extended:
          data(word(2));
          break;
        default:
          break;
      }
      break;
    }
  }
  NotRenderedCommand();
}

// The Toshiba sequences by their roles: ESC SUB I resets; ESC * 0 is draft
// and ESC * 1 or 2 near letter quality; ESC E 1 2 is 10 cpi and ESC E 1 0
// 12 cpi; ESC [ condensed print; ESC ~ L 0 3 0 1 2 the mashed line spacing
// (1/12 inch) and ESC ~ S 0 1 1 its small characters. Other commands of
// that family are not known here: ESC and the byte after it are passed over.
void StreamInterpreter::ToshibaCommand() {
  const auto c = static_cast<uint8_t>(command_[0]);
  const std::string_view params = std::string_view(command_).substr(1);
  switch (c) {
    case kSub:
      if (params == "I") {
        settings_ = Settings{};
        return;
      }
      break;
    case '*':
      if (params == "0" || params == "1" || params == "2") {
        settings_.nlq = params != "0";
        return;
      }
      break;
    case 'E':
      if (params == "12" || params == "10") {
        settings_.twelvePitch = params == "10";
        return;
      }
      break;
    case '[':
      settings_.condensed = true;
      return;
    case '~':
      if (params == "L" || params == "S") {
        mode_ = Mode::Parameters;
        wanted_ = params == "L" ? 5 : 3;
        return;
      }
      if (params == "L03012") {
        settings_.lineSpacing = kFinePerInch / 12;
        return;
      }
      if (params == "S011") {
        settings_.script = 1;
        return;
      }
      if (!params.empty()) {
        NotRendered("ESC ~ " + ByteName(static_cast<uint8_t>(params[0])));
        return;
      }
      break;
    default:
      break;
  }
  NotRenderedCommand();
}

}  // namespace quillet::preview
