// The lines of a text handed over in pieces (TextInput::ReadPiece), with the
// line ends of the text files: a carriage return, with the line feed right
// after it, or a line feed on its own. Each line is told with its first
// maxLength characters, the tabs among them and whether they hold a form
// feed. One pass over a piece, 64 bytes at a time, finds the few control
// codes of each line and steps from one to the next, so a line costs a few
// instructions beyond its bytes: the survey of a file of short lines is not
// a loop of calls per line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

struct ScannedLine {
  std::string_view text;  // the line's first maxLength characters
  int64_t tabs = 0;       // the tabs in text
  bool formFeed = false;  // text holds a form feed
};

namespace line_scan_detail {

// Bit i set when byte i of the 64 at s is a control code up to 13: among
// them the four that matter here (tab 9, line feed 10, form feed 12 and
// carriage return 13), which ordinary text holds a few of per line.
inline uint64_t PortableControlsOf(const char* s) {
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i)
    if (static_cast<uint8_t>(s[i]) <= 13) bits |= uint64_t{1} << i;
  return bits;
}

inline uint64_t ControlsOf(const char* s) {
#if defined(__SSE2__)
  const __m128i top = _mm_set1_epi8(13);
  uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, top), v);  // v <= 13
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(low))) << (16 * k);
  }
  return bits;
#else
  return PortableControlsOf(s);
#endif
}

}  // namespace line_scan_detail

class LineScanner {
 public:
  explicit LineScanner(size_t maxLength) : max_(maxLength) { spill_.reserve(maxLength); }

  // The next piece of the text; onLine(const ScannedLine&) for each line
  // that ends in it. A line's text is valid during its call only. A call
  // that returns false stops the scan: Feed returns false, and the rest of
  // the piece is left unread.
  template <class OnLine>
  bool Feed(std::string_view piece, OnLine&& onLine) {
    const char* s = piece.data();
    const size_t n = piece.size();
    if (n == 0) return true;
    // A carriage return just before this piece: a line feed first here is
    // part of that line end.
    size_t start = crEnded_ && s[0] == '\n' ? 1 : 0;  // where the current line begins
    int64_t tabs = 0;                                 // the tabs since start
    bool formFeed = false;                            // a form feed since start
    for (size_t base = 0; base < n; base += 64) {
      uint64_t controls;
      if (base + 64 <= n) {
        controls = line_scan_detail::ControlsOf(s + base);
      } else {
        char tail[64];
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, s + base, n - base);
        controls = line_scan_detail::ControlsOf(tail);
      }
      while (controls != 0) {
        const size_t at = base + static_cast<size_t>(std::countr_zero(controls));
        controls &= controls - 1;
        const char c = s[at];
        if (c == '\t') {
          ++tabs;
          continue;
        }
        if (c == '\f') {
          formFeed = true;
          continue;
        }
        // Other control codes are characters; a line feed before start is
        // the second half of a CR LF.
        if ((c != '\n' && c != '\r') || at < start) continue;
        if (spanning_) {
          Spill(s, at);
          spanning_ = false;
          const bool goOn = Tell(spill_, onLine);
          spill_.clear();
          if (!goOn) return false;
        } else if (const size_t length = at - start; length <= max_ && !formFeed) {
          if (!Call(onLine, ScannedLine{std::string_view(s + start, length), tabs, false}))
            return false;
        } else if (!Tell(std::string_view(s + start, std::min(length, max_)), onLine)) {
          return false;
        }
        tabs = 0;
        formFeed = false;
        start = at + 1;
        if (c == '\r' && start < n && s[start] == '\n') ++start;
      }
    }
    crEnded_ = s[n - 1] == '\r';
    if (spanning_) {
      Spill(s, n);
    } else if (start < n) {
      spill_.assign(s + start, std::min(n - start, max_));
      spanning_ = true;
    }
    return true;
  }

  // The end of the text: the last line, when it has characters and no line
  // end. False when its call stopped the scan.
  template <class OnLine>
  bool Finish(OnLine&& onLine) {
    const bool goOn = !spanning_ || Tell(spill_, onLine);
    spill_.clear();
    spanning_ = crEnded_ = false;
    return goOn;
  }

 private:
  // A line's first characters from s[0, n), as many as the spill has room.
  void Spill(const char* s, size_t n) {
    if (spill_.size() < max_) spill_.append(s, std::min(n, max_ - spill_.size()));
  }

  // A call of onLine; true when the scan goes on (always, for a call that
  // returns nothing).
  template <class OnLine>
  static bool Call(OnLine& onLine, const ScannedLine& line) {
    if constexpr (std::is_void_v<decltype(onLine(line))>) {
      onLine(line);
      return true;
    } else {
      return onLine(line);
    }
  }

  template <class OnLine>
  static bool Tell(std::string_view text, OnLine& onLine) {
    const TabScan scan = ScanTabsAndFormFeeds(text.data(), text.size());
    return Call(onLine, ScannedLine{text, scan.tabs, scan.formFeed});
  }

  size_t max_;
  std::string spill_;      // the first characters of a line begun in an earlier piece
  bool spanning_ = false;  // such a line has not ended yet
  bool crEnded_ = false;   // the last piece ended with a carriage return
};

}  // namespace quillet
