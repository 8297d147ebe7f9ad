// Character sets through iconv: each block is converted as far as it goes;
// a byte iconv cannot read becomes one bad byte and the conversion goes on
// after it, and the bytes of a sequence cut at the block's end wait for
// the next block.
#include "platform/text/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace quillet {

namespace {

constexpr size_t kLongestName = 64;
// More bytes than any character takes: an "incomplete" tail longer than
// this is no cut character, and its first byte is bad.
constexpr size_t kLongestSequence = 16;

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

bool NameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-_.:()+").find(c) != std::string_view::npos;
}

iconv_t Open(std::string_view name) {
  if (name.empty() || name.size() > kLongestName ||
      !std::all_of(name.begin(), name.end(), NameCharacter))
    return kNone;
  return iconv_open("UTF-8", std::string(name).c_str());
}

}  // namespace

bool CharsetKnown(std::string_view name) {
  const iconv_t cd = Open(name);
  if (cd == kNone) return false;
  iconv_close(cd);
  return true;
}

CharsetDecoder::CharsetDecoder(const std::string& charset) : cd_(Open(charset)) {}

CharsetDecoder::~CharsetDecoder() {
  if (cd_ != kNone) iconv_close(static_cast<iconv_t>(cd_));
}

void CharsetDecoder::Restart() {
  carry_.clear();
  if (cd_ != kNone) iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
}

void CharsetDecoder::Convert(const uint8_t* in, size_t n, std::string& out) {
  const char* bytes = reinterpret_cast<const char*>(in);
  if (carry_.empty()) return Run(bytes, n, out);
  // The cut sequence joined with the block that goes on with it.
  std::string joined = std::move(carry_);
  carry_.clear();
  joined.append(bytes, n);
  Run(joined.data(), joined.size(), out);
}

void CharsetDecoder::Finish(std::string& out) {
  out.append(carry_.size(), kBadInputByte);
  carry_.clear();
  if (cd_ == kNone) return;
  // A character set with shift states may close with a few bytes.
  char room[32];
  char* to = room;
  size_t left = sizeof room;
  iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, &to, &left);
  out.append(room, static_cast<size_t>(to - room));
}

void CharsetDecoder::Run(const char* in, size_t n, std::string& out) {
  if (cd_ == kNone) {
    out.append(n, kBadInputByte);
    return;
  }
  const iconv_t cd = static_cast<iconv_t>(cd_);
  char* from = const_cast<char*>(in);
  size_t left = n;
  while (left > 0) {
    // Room for the rest at four bytes of UTF-8 a byte, more when it is not
    // enough (a byte may stand for two characters).
    const size_t used = out.size();
    out.resize(used + 4 * left + 16);
    char* to = out.data() + used;
    size_t room = out.size() - used;
    const size_t result = iconv(cd, &from, &left, &to, &room);
    const int error = errno;
    out.resize(static_cast<size_t>(to - out.data()));
    if (result != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error == EINVAL && left <= kLongestSequence) {
      carry_.assign(from, left);
      return;
    }
    // EILSEQ, or anything else: this byte is bad, the next one starts afresh.
    out.push_back(kBadInputByte);
    ++from;
    --left;
  }
}

}  // namespace quillet
