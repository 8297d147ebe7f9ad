// A run of bytes appended in place: an append is a copy and a length, with
// none of the checks of a std::string's own appends, which a print would
// make for every piece of every line. Its room only grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace quillet {

class ByteBuffer {
 public:
  ByteBuffer& operator+=(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
    return *this;
  }
  ByteBuffer& operator+=(char c) {
    *Room(1) = c;
    ++size_;
    return *this;
  }
  // count spaces (a pad, a tab's, a footer's indent): up to sixteen are one
  // store of sixteen, of which count stay.
  void Spaces(int count) {
    if (count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    static constexpr char kSixteen[] = "                ";
    if (n <= 16)
      std::memcpy(Room(16), kSixteen, 16);
    else
      std::memset(Room(n), ' ', n);
    size_ += n;
  }
  void reserve(size_t n) {
    if (n > bytes_.size()) bytes_.resize(n);
  }
  void clear() { size_ = 0; }
  // Trades bytes and room with other (a block handed on whole).
  void swap(ByteBuffer& other) noexcept {
    bytes_.swap(other.bytes_);
    std::swap(size_, other.size_);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  operator std::string_view() const { return std::string_view(bytes_.data(), size_); }

 private:
  // Where n more bytes go.
  char* Room(size_t n) {
    if (size_ + n > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), size_ + n));
    return bytes_.data() + size_;
  }

  std::string bytes_;  // its size is the room; the bytes held are the first size_
  size_t size_ = 0;
};

}  // namespace quillet
