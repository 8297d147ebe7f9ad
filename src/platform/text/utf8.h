// UTF-8 text turned into the printer's code page 437. A byte stream is
// decoded with the strict validity rules (no overlong forms, no surrogates,
// nothing above U+10FFFF); a sequence cut by the end of a read block is
// carried into the next block, and every byte that belongs to no valid
// sequence stands for itself as one bad byte. Each code point then becomes
// 0 to 3 code page 437 bytes: ASCII as itself, the glyphs of the upper half
// as their code, a few typographic signs as ASCII look-alikes, a letter with
// marks as its bare ASCII letter, anything else "?".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// How the files' bytes are read (QUILLET_CHARSET): auto looks at each file;
// a named character set is one iconv knows, read through it.
struct CharsetSetting {
  enum Kind : uint8_t { Auto, Utf8, Cp437, Named };
  CharsetSetting(Kind k = Auto) : kind(k) {}  // NOLINT: a kind stands for its setting
  Kind kind;
  std::string name;  // Named: the character set's name, as given
  // The same setting: the kind and, for a named set, the name (a named
  // setting is told by its kind).
  bool operator==(const CharsetSetting&) const = default;
};

// "auto", "utf-8" or "cp437" in any case (also "utf8" and "ibm437"), or any
// other name iconv knows ("latin1", "cp1252", "iso-8859-15", "cp850"); an
// empty value is auto. False, with a line for the user in error, for a name
// iconv does not know.
bool ParseCharsetSetting(std::string_view value, CharsetSetting& out, std::string& error);

// What the decoder gives for one byte of an invalid or cut sequence.
constexpr char32_t kBadByte = 0xFFFFFFFF;

// Decodes UTF-8 a byte at a time: emit(code point) for each whole sequence,
// emit(kBadByte) once for each byte that is part of none. A sequence that
// breaks off gives one kBadByte per byte taken so far, and the byte that
// broke it starts afresh.
class Utf8Decoder {
 public:
  template <typename Emit>
  void Step(uint8_t b, Emit&& emit) {
    if (need_ > 0) {
      if (b >= lo_ && b <= hi_) {
        cp_ = (cp_ << 6) | (b & 0x3Fu);
        lo_ = 0x80;
        hi_ = 0xBF;
        ++have_;
        if (--need_ == 0) {
          have_ = 0;
          emit(cp_);
        }
        return;
      }
      for (; have_ > 0; --have_) emit(kBadByte);
      need_ = 0;
    }
    Start(b, emit);
  }

  template <typename Emit>
  void Feed(const uint8_t* s, size_t n, Emit&& emit) {
    for (size_t i = 0; i < n; ++i) Step(s[i], emit);
  }

  // The end of the input: the bytes of a cut sequence are bad.
  template <typename Emit>
  void Finish(Emit&& emit) {
    for (; have_ > 0; --have_) emit(kBadByte);
    need_ = 0;
  }

  // No sequence is under way.
  bool Idle() const { return need_ == 0; }

 private:
  // The lead bytes and the range their second byte must fall in (Unicode's
  // table of well-formed sequences): E0 and F0 shut out overlong forms, ED
  // the surrogates, F4 everything above U+10FFFF.
  template <typename Emit>
  void Start(uint8_t b, Emit&& emit) {
    if (b < 0x80) {
      emit(static_cast<char32_t>(b));
      return;
    }
    lo_ = 0x80;
    hi_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
      cp_ = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      cp_ = b & 0x0Fu;
      if (b == 0xE0) lo_ = 0xA0;
      if (b == 0xED) hi_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      cp_ = b & 0x07u;
      if (b == 0xF0) lo_ = 0x90;
      if (b == 0xF4) hi_ = 0x8F;
    } else {
      emit(kBadByte);  // a continuation byte on its own, C0, C1, F5..FF
      return;
    }
    have_ = 1;
  }

  char32_t cp_ = 0;
  uint8_t need_ = 0;  // continuation bytes still to come
  uint8_t have_ = 0;  // bytes of the sequence taken so far
  uint8_t lo_ = 0x80, hi_ = 0xBF;
};

// The code page 437 text of one code point: 0 to 3 bytes.
struct Cp437Text {
  uint8_t size = 0;
  char bytes[3] = {0, 0, 0};
  std::string_view View() const { return std::string_view(bytes, size); }
};

// The conversion of one code point (kBadByte gives "?").
Cp437Text CodePointToCp437(char32_t cp);

// A UTF-8 byte stream into code page 437 bytes, block by block; the ASCII
// runs are copied eight bytes at a time.
class Utf8ToCp437 {
 public:
  // The most bytes Convert or Finish writes for n input bytes: a code point
  // gives at most 3 bytes for its 2 or more, and up to 3 bytes carried from
  // the block before may be turned out with the first byte.
  static constexpr size_t MaxOutput(size_t n) { return 2 * n + 8; }
  // Converts n more bytes into out, which has room for MaxOutput (n) bytes;
  // returns the number written.
  size_t Convert(const uint8_t* in, size_t n, uint8_t* out);
  // The end of the input: one "?" for each byte of a cut sequence.
  size_t Finish(uint8_t* out);

 private:
  Utf8Decoder decoder_;
};

// The whole of a string converted (tests, short texts).
std::string Utf8ToCp437Text(std::string_view utf8);

// Watches a byte stream for the auto rule: every byte in a valid sequence,
// none cut at the end, at least one byte above 127.
class Utf8Validator {
 public:
  void Feed(const uint8_t* s, size_t n);
  // A byte was invalid: no more input can make the stream pass.
  bool Failed() const { return bad_; }
  // After the last block: valid throughout and not cut at the end.
  bool Valid() const { return !bad_ && decoder_.Idle(); }
  bool SawHighByte() const { return high_; }

 private:
  Utf8Decoder decoder_;
  bool bad_ = false;
  bool high_ = false;
};

// The byte-order mark EF BB BF at the start of s.
bool StartsWithByteOrderMark(std::string_view s);

}  // namespace quillet
