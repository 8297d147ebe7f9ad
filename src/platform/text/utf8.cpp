// The code point conversion table and the block converters of UTF-8 text.
#include "platform/text/utf8.h"

#include <uninorm.h>

#include <array>
#include <cstring>

#include "platform/os/setting_text.h"
#include "platform/text/charset.h"
#include "platform/text/cp437.h"

namespace quillet {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

constexpr Cp437Text Bytes(std::string_view s) {
  Cp437Text t;
  t.size = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) t.bytes[i] = s[i];
  return t;
}

constexpr Cp437Text Byte(uint8_t b) {
  Cp437Text t;
  t.size = 1;
  t.bytes[0] = static_cast<char>(b);
  return t;
}

// The signs that code page 437 lacks and that read well as ASCII (or, for
// the bullet, as the upper half's small centred dot) into out; false when cp
// is none of them. Zero-width characters and the byte-order mark give
// nothing, and so do the combining marks: the letter before them prints bare.
bool Fallback(char32_t cp, Cp437Text& out) {
  switch (cp) {
    case 0x2018:  // ‘ ’ ‚ ‛ and the prime
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      out = Bytes("'");
      return true;
    case 0x201C:  // “ ” „ ‟ and the double prime
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      out = Bytes("\"");
      return true;
    case 0x2010:  // hyphens, dashes, the horizontal bar, the minus sign
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      out = Bytes("-");
      return true;
    case 0x2026:
      out = Bytes("...");
      return true;
    case 0x2022:
      out = Byte(0xF9);
      return true;
    case 0x20AC:
      out = Bytes("EUR");
      return true;
    case 0x00A9:
      out = Bytes("(c)");
      return true;
    case 0x00AE:
      out = Bytes("(R)");
      return true;
    case 0x2122:
      out = Bytes("TM");
      return true;
    case 0x00D7:
      out = Bytes("x");
      return true;
    case 0x202F:
      out = Bytes(" ");
      return true;
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
      out = Cp437Text{};
      return true;
    default:
      break;
  }
  if (cp >= 0x2002 && cp <= 0x200A) {  // the typographic spaces
    out = Bytes(" ");
    return true;
  }
  if (cp >= 0x0300 && cp <= 0x036F) {
    out = Cp437Text{};
    return true;
  }
  return false;
}

// The ASCII letter that the full canonical decomposition of cp starts with,
// or 0. Each mapping is followed through its first character (ǖ gives ü,
// which gives u).
char DecomposedLetter(char32_t cp) {
  ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
  ucs4_t first = cp;
  for (int depth = 0; depth < 8; ++depth) {
    if (uc_canonical_decomposition(first, parts) <= 0) break;
    first = parts[0];
  }
  if (first == cp) return 0;
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
    return static_cast<char>(first);
  return 0;
}

inline uint8_t* Put(char32_t cp, uint8_t* out) {
  if (cp < 0x80) {
    *out++ = static_cast<uint8_t>(cp);
    return out;
  }
  const Cp437Text t = CodePointToCp437(cp);
  for (uint8_t i = 0; i < t.size; ++i) *out++ = static_cast<uint8_t>(t.bytes[i]);
  return out;
}

}  // namespace

bool ParseCharsetSetting(std::string_view value, CharsetSetting& out, std::string& error) {
  // Today's values in any case ("UTF-8") and spelt with or without the
  // hyphen; only ASCII letters are folded, so no locale can make another
  // value match.
  std::string folded = AsciiLower(value);
  std::erase_if(folded, [](char c) { return c == '-' || c == '_'; });
  if (value.empty() || folded == "auto") {
    out = CharsetSetting::Auto;
  } else if (folded == "utf8") {
    out = CharsetSetting::Utf8;
  } else if (folded == "cp437" || folded == "ibm437") {
    out = CharsetSetting::Cp437;
  } else if (CharsetKnown(value)) {
    out = CharsetSetting::Named;
    out.name = std::string(value);
  } else {
    error = "QUILLET_CHARSET: bad value " + QuotedSetting(value) +
            " (want auto, utf-8, cp437 or a character set iconv knows, such as latin1)";
    return false;
  }
  return true;
}

namespace {

// The conversion of one code point by the rules, without the table below.
Cp437Text ConvertByRules(char32_t cp) {
  if (cp < 0x80) return Byte(static_cast<uint8_t>(cp));
  if (cp == kBadByte || cp > 0x10FFFF) return Bytes("?");
  const int upper = Cp437UpperCode(cp);
  if (upper >= 0) return Byte(static_cast<uint8_t>(upper));
  Cp437Text fallback;
  if (Fallback(cp, fallback)) return fallback;
  const char letter = DecomposedLetter(cp);
  if (letter != 0) return Byte(static_cast<uint8_t>(letter));
  return Bytes("?");
}

// The code points most text is made of, converted once when first needed so
// that each costs a look-up: every one of two bytes in UTF-8 (U+0000..U+07FF:
// the Latin, Greek and Cyrillic letters, the combining marks), and the
// punctuation, signs, arrows, box lines and blocks of U+2000..U+25FF (three
// bytes, led by E2 80 to E2 97).
constexpr char32_t kTwoByteEnd = 0x800;
constexpr char32_t kSignsStart = 0x2000, kSignsEnd = 0x2600;

struct CommonTables {
  std::array<Cp437Text, kTwoByteEnd> twoByte;
  std::array<Cp437Text, kSignsEnd - kSignsStart> signs;
};

const CommonTables& Tables() {
  static const CommonTables tables = [] {
    CommonTables t{};
    for (char32_t cp = 0; cp < kTwoByteEnd; ++cp) t.twoByte[cp] = ConvertByRules(cp);
    for (char32_t cp = kSignsStart; cp < kSignsEnd; ++cp)
      t.signs[cp - kSignsStart] = ConvertByRules(cp);
    return t;
  }();
  return tables;
}

inline bool Continuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

Cp437Text CodePointToCp437(char32_t cp) {
  if (cp < kTwoByteEnd) return Tables().twoByte[cp];
  if (cp >= kSignsStart && cp < kSignsEnd) return Tables().signs[cp - kSignsStart];
  return ConvertByRules(cp);
}

size_t Utf8ToCp437::Convert(const uint8_t* in, size_t n, uint8_t* out) {
  uint8_t* o = out;
  size_t i = 0;
  auto emit = [&o](char32_t cp) { o = Put(cp, o); };
  const CommonTables& tables = Tables();
  while (i < n) {
    if (decoder_.Idle()) {
      while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        if (word & kHighBits) break;
        std::memcpy(o, &word, 8);
        o += 8;
        i += 8;
      }
      while (i < n && in[i] < 0x80) *o++ = in[i++];
      if (i == n) break;
      // A whole common sequence in this block: straight from the tables. The
      // three bytes copied fit: MaxOutput leaves room for 3 per 2 and more.
      const uint8_t lead = in[i];
      if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && Continuation(in[i + 1])) {
        const Cp437Text& t = tables.twoByte[((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)];
        std::memcpy(o, t.bytes, 3);
        o += t.size;
        i += 2;
        continue;
      }
      if (lead == 0xE2 && i + 2 < n && in[i + 1] >= 0x80 && in[i + 1] <= 0x97 &&
          Continuation(in[i + 2])) {
        const Cp437Text& t = tables.signs[((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu)];
        std::memcpy(o, t.bytes, 3);
        o += t.size;
        i += 3;
        continue;
      }
    }
    decoder_.Step(in[i++], emit);
  }
  return static_cast<size_t>(o - out);
}

size_t Utf8ToCp437::Finish(uint8_t* out) {
  uint8_t* o = out;
  decoder_.Finish([&o](char32_t cp) { o = Put(cp, o); });
  return static_cast<size_t>(o - out);
}

std::string Utf8ToCp437Text(std::string_view utf8) {
  std::string out(Utf8ToCp437::MaxOutput(utf8.size()), '\0');
  Utf8ToCp437 converter;
  auto* data = reinterpret_cast<uint8_t*>(out.data());
  size_t used = converter.Convert(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), data);
  used += converter.Finish(data + used);
  out.resize(used);
  return out;
}

void Utf8Validator::Feed(const uint8_t* s, size_t n) {
  size_t i = 0;
  auto emit = [this](char32_t cp) {
    if (cp == kBadByte) bad_ = true;
  };
  while (i < n && !bad_) {
    if (decoder_.Idle()) {
      // Plain ASCII is skipped 32 bytes at a time.
      while (i + 32 <= n) {
        uint64_t w[4];
        std::memcpy(w, s + i, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & kHighBits) break;
        i += 32;
      }
      while (i < n && s[i] < 0x80) ++i;
      if (i == n) break;
    }
    const uint8_t lead = s[i];
    if (lead >= 0x80) high_ = true;
    if (decoder_.Idle()) {
      // A sequence whole in this block is judged on the spot.
      size_t length = 0;
      uint8_t lo = 0x80, hi = 0xBF;
      if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
      }
      if (length > 0 && i + length <= n) {
        bool ok = s[i + 1] >= lo && s[i + 1] <= hi;
        for (size_t k = 2; k < length; ++k) ok = ok && Continuation(s[i + k]);
        if (!ok) {
          bad_ = true;
          return;
        }
        i += length;
        continue;
      }
    }
    decoder_.Step(s[i++], emit);
  }
}

bool StartsWithByteOrderMark(std::string_view s) {
  return s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

}  // namespace quillet
