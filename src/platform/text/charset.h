// Text in a character set that the C library's iconv knows (latin1, cp1252,
// iso-8859-15, cp850, utf-16 ...), turned into UTF-8 block by block, so that
// it is read on as a UTF-8 file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// True when iconv can read text in the character set of that name. Names
// are letters, digits and - _ . : ( ) +, at most 64 of them, so that no
// suffix or path can change what iconv does.
bool CharsetKnown(std::string_view name);

// The byte a decoder writes for each input byte that belongs to no
// character: never part of UTF-8, so the UTF-8 reader takes it as one bad
// byte, as it takes a bad byte of a UTF-8 file.
inline constexpr char kBadInputByte = '\xFF';

// A character set's bytes into UTF-8. A sequence cut by the end of a block
// is carried into the next one; at the end of the input its bytes are bad.
class CharsetDecoder {
 public:
  // An unknown name gives a decoder whose every byte is bad.
  explicit CharsetDecoder(const std::string& charset);
  ~CharsetDecoder();
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;

  // Converts n more bytes; the UTF-8 is appended to out.
  void Convert(const uint8_t* in, size_t n, std::string& out);
  // The end of the input: one bad byte for each byte of a cut sequence.
  void Finish(std::string& out);
  // Back to the start of a new input.
  void Restart();

 private:
  void Run(const char* in, size_t n, std::string& out);

  void* cd_;           // the iconv descriptor, or (void*) -1
  std::string carry_;  // the start of a sequence cut at the last block's end
};

}  // namespace quillet
