// The key decoder: a small state machine over the bytes held since an Esc
// (or the lead byte of a UTF-8 character). A held sequence ends in one of
// four ways: it matches the table, it is a mouse report, it is broken off by
// a byte that cannot continue it (dropped; the byte is taken afresh), or the
// Esc delay passes (settled by Timeout).
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/text/cp437.h"

namespace quillet {

namespace {

constexpr uint8_t kEsc = 27;
// The marks a terminal in bracketed paste mode puts round a paste.
constexpr std::string_view kPasteStart = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";

RawEvent Char(int code) {
  return {RawEvent::Kind::Char, code, 0, 0};
}
RawEvent Extended(int scan) {
  return {RawEvent::Kind::Extended, scan, 0, 0};
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<KeySequence> CommonKeySequences() {
  struct Entry {
    const char* bytes;
    int scan;
  };
  static constexpr Entry kEntries[] = {
      // Cursor keys, normal and application mode; Home and End.
      {"\033[A", 72},
      {"\033[B", 80},
      {"\033[C", 77},
      {"\033[D", 75},
      {"\033OA", 72},
      {"\033OB", 80},
      {"\033OC", 77},
      {"\033OD", 75},
      {"\033[H", 71},
      {"\033[F", 79},
      {"\033OH", 71},
      {"\033OF", 79},
      {"\033[E", 76},
      {"\033OE", 76},
      // The editing keys.
      {"\033[1~", 71},
      {"\033[2~", 82},
      {"\033[3~", 83},
      {"\033[4~", 79},
      {"\033[5~", 73},
      {"\033[6~", 81},
      {"\033[7~", 71},
      {"\033[8~", 79},
      {"\033[Z", 15},
      // F1 to F12 (the console's F1 to F5 too).
      {"\033OP", 59},
      {"\033OQ", 60},
      {"\033OR", 61},
      {"\033OS", 62},
      {"\033[11~", 59},
      {"\033[12~", 60},
      {"\033[13~", 61},
      {"\033[14~", 62},
      {"\033[15~", 63},
      {"\033[17~", 64},
      {"\033[18~", 65},
      {"\033[19~", 66},
      {"\033[20~", 67},
      {"\033[21~", 68},
      {"\033[23~", 133},
      {"\033[24~", 134},
      {"\033[[A", 59},
      {"\033[[B", 60},
      {"\033[[C", 61},
      {"\033[[D", 62},
      {"\033[[E", 63},
      // Ctrl with Home, End, the arrows, PgUp and PgDn.
      {"\033[1;5H", 119},
      {"\033[1;5F", 117},
      {"\033[1;5D", 115},
      {"\033[1;5C", 116},
      {"\033[5;5~", 132},
      {"\033[6;5~", 118},
      {"\033[1;5~", 119},
      {"\033[4;5~", 117},
      {"\033[7^", 119},
      {"\033[8^", 117},
      {"\033Od", 115},
      {"\033Oc", 116},
  };
  std::vector<KeySequence> out;
  for (const auto& e : kEntries) out.push_back({e.bytes, Extended(e.scan)});
  return out;
}

int AltScan(uint8_t key) {
  static constexpr char kRows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  const char lower =
      (key >= 'A' && key <= 'Z') ? static_cast<char>(key - 'A' + 'a') : static_cast<char>(key);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (kRows[r][i] == lower) return kFirst[r] + i;
  if (key >= '1' && key <= '9') return 120 + (key - '1');
  switch (key) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 8:
    case 127:
      return 14;  // Backspace
    case 9:
      return 165;  // Tab
    case 13:
      return 28;  // Enter
    default:
      return -1;
  }
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences, bool utf8)
    : sequences_(std::move(sequences)), utf8_(utf8) {
  std::erase_if(sequences_, [](const KeySequence& k) {
    return k.bytes.size() < 2 || k.bytes[0] != '\033' || k.bytes.size() > kLongestSequence;
  });
  std::stable_sort(sequences_.begin(), sequences_.end(),
                   [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
  // The first entry of a sequence wins (the terminal type's own come first).
  sequences_.erase(
      std::unique(sequences_.begin(), sequences_.end(),
                  [](const KeySequence& a, const KeySequence& b) { return a.bytes == b.bytes; }),
      sequences_.end());
}

void KeyDecoder::Feed(uint8_t byte, std::deque<RawEvent>& out) {
  if (pasting_) {
    Pasted(byte);
  } else if (held_.empty()) {
    Plain(byte, out);
  } else if (held_[0] != '\033') {
    Utf8(byte, out);
  } else {
    Escaped(byte, out);
  }
}

void KeyDecoder::Plain(uint8_t byte, std::deque<RawEvent>& out) {
  if (byte == kEsc) {
    held_.assign(1, '\033');
  } else if (byte == 0) {
    out.push_back(Extended(3));  // Ctrl+@ (Ctrl+Space), as the PC keyboard gives it
  } else if (byte == 127 || byte == 8) {
    out.push_back(Char(8));
  } else if (byte < 128) {
    out.push_back(Char(byte));
  } else if (!utf8_) {
    if (int code = UnicodeToCp437(byte); code >= 0) out.push_back(Char(code));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    held_.assign(1, static_cast<char>(byte));
    utf8Need_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  }
  // Other bytes (a stray continuation, an invalid lead) are no character.
}

void KeyDecoder::Utf8(uint8_t byte, std::deque<RawEvent>& out) {
  if ((byte & 0xC0) != 0x80) {
    held_.clear();
    Plain(byte, out);
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (--utf8Need_ > 0) return;
  const auto lead = static_cast<unsigned char>(held_[0]);
  char32_t cp = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
  for (size_t i = 1; i < held_.size(); ++i) cp = (cp << 6) | (held_[i] & 0x3F);
  held_.clear();
  if (int code = UnicodeToCp437(cp); code >= 0) out.push_back(Char(code));
}

// A pasted byte is dropped; the end marker (its Esc appears only at its
// start) ends the paste.
void KeyDecoder::Pasted(uint8_t byte) {
  if (byte == static_cast<uint8_t>(kPasteEnd[pasteEndSeen_])) {
    if (++pasteEndSeen_ == kPasteEnd.size()) pasting_ = false;
  } else {
    pasteEndSeen_ = byte == kEsc ? 1 : 0;
  }
}

void KeyDecoder::Restart(uint8_t byte, std::deque<RawEvent>& out) {
  held_.clear();
  Plain(byte, out);
}

void KeyDecoder::Escaped(uint8_t byte, std::deque<RawEvent>& out) {
  if (held_.size() == 1) {
    if (byte == kEsc) {
      out.push_back(Char(27));  // Esc twice: the first is Esc
      return;
    }
    if (byte != '[' && byte != 'O') {
      held_.clear();
      if (int scan = AltScan(byte); scan >= 0) out.push_back(Extended(scan));
      return;
    }
    held_.push_back(static_cast<char>(byte));
    return;
  }
  held_.push_back(static_cast<char>(byte));

  // The table: a sequence matched whole, or the beginning of one.
  auto it =
      std::lower_bound(sequences_.begin(), sequences_.end(), held_,
                       [](const KeySequence& k, const std::string& s) { return k.bytes < s; });
  if (it != sequences_.end() && it->bytes == held_) {
    auto next = it + 1;
    if (next == sequences_.end() || !StartsWith(next->bytes, held_)) {
      out.push_back(it->event);
      held_.clear();
      return;
    }
  }
  const bool prefix = it != sequences_.end() && StartsWith(it->bytes, held_);
  if (prefix && held_.size() < kLongestSequence) return;

  if (StartsWith(held_, "\033[<")) {
    if (held_.size() == 3) return;
    if ((byte >= '0' && byte <= '9') || byte == ';') {
      if (held_.size() >= kLongestSequence) held_.clear();  // no report is that long
      return;
    }
    if (byte == 'M' || byte == 'm') {
      SgrMouse(out);
      held_.clear();
      return;
    }
    held_.pop_back();
    Restart(byte, out);
    return;
  }
  if (StartsWith(held_, "\033[M")) {
    if (held_.size() > 3 && byte < 32) {  // each byte of a report is 32 or more
      held_.pop_back();
      Restart(byte, out);
      return;
    }
    if (held_.size() < 6) return;
    X10Mouse(out);
    held_.clear();
    return;
  }
  if (held_[1] == '[') {
    if (byte >= 0x20 && byte <= 0x3F) {  // parameters and intermediates go on
      if (held_.size() >= kLongestSequence) held_.clear();
      return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {  // a paste begins, or a sequence nobody asked for
      if (held_ == kPasteStart) {
        pasting_ = true;
        pasteEndSeen_ = 0;
      }
      held_.clear();
      return;
    }
    held_.pop_back();
    Restart(byte, out);
    return;
  }
  // Esc O and one more byte: a key of the application keypad, or nothing.
  if (byte >= 0x40 && byte <= 0x7E) {
    held_.clear();
    return;
  }
  held_.pop_back();
  Restart(byte, out);
}

void KeyDecoder::Timeout(std::deque<RawEvent>& out) {
  if (pasting_) {
    pasting_ = false;  // the terminal went quiet without the paste's end
  } else if (held_ == "\033") {
    out.push_back(Char(27));
  } else if (held_ == "\033[" || held_ == "\033O") {
    out.push_back(Extended(AltScan(static_cast<uint8_t>(held_[1]))));  // Alt+[ or Alt+O
  } else if (!held_.empty() && held_[0] == '\033') {
    auto it =
        std::lower_bound(sequences_.begin(), sequences_.end(), held_,
                         [](const KeySequence& k, const std::string& s) { return k.bytes < s; });
    if (it != sequences_.end() && it->bytes == held_) out.push_back(it->event);
  }
  held_.clear();
}

bool KeyDecoder::SgrMouse(std::deque<RawEvent>& out) {
  // Esc [ < button ; column ; row, then M (press or move) or m (release).
  int values[3] = {0, 0, 0};
  int n = 0;
  bool digits = false;
  for (size_t i = 3; i + 1 < held_.size(); ++i) {
    const char c = held_[i];
    if (c == ';') {
      if (!digits || ++n > 2) return false;
      digits = false;
    } else {
      values[n] = std::min(values[n] * 10 + (c - '0'), 100000);
      digits = true;
    }
  }
  if (n != 2 || !digits) return false;
  Mouse(values[0], values[1], values[2], held_.back() == 'm', out);
  return true;
}

void KeyDecoder::X10Mouse(std::deque<RawEvent>& out) {
  // Esc [ M, then the button, column and row each plus 32.
  const int button = static_cast<unsigned char>(held_[3]) - 32;
  const int col = static_cast<unsigned char>(held_[4]) - 32;
  const int row = static_cast<unsigned char>(held_[5]) - 32;
  if (button < 0 || col < 1 || row < 1) return;
  Mouse(button, col, row, (button & 3) == 3 && !(button & 64), out);
}

void KeyDecoder::Mouse(int button, int col, int row, bool release, std::deque<RawEvent>& out) {
  if (col < 1 || row < 1) return;
  if (button & 64) {  // the wheel: a row up or down per notch, the pointer stays
    if (release) return;
    const int notch = button & 3;
    if (notch == 0) out.push_back({RawEvent::Kind::MouseMove, 0, 0, -1});
    if (notch == 1) out.push_back({RawEvent::Kind::MouseMove, 0, 0, 1});
    return;
  }
  // The pointer's new cell, with the distance from the last one (none for
  // the first report).
  if (!pointerKnown_ || col != pointerCol_ || row != pointerRow_) {
    const int dx = pointerKnown_ ? col - pointerCol_ : 0;
    const int dy = pointerKnown_ ? row - pointerRow_ : 0;
    out.push_back({RawEvent::Kind::MouseMove, 0, dx, dy, row, col});
  }
  pointerKnown_ = true;
  pointerCol_ = col;
  pointerRow_ = row;
  if (release || (button & 32)) return;  // a release or a move with a button held
  const int which = button & 3;
  if (which == 0) out.push_back({RawEvent::Kind::MouseButton, 1, 0, 0, row, col});
  if (which == 2) out.push_back({RawEvent::Kind::MouseButton, 2, 0, 0, row, col});
}

}  // namespace quillet
