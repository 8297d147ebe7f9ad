// The lines of a text handed over in pieces (TextInput::ReadPiece), with the
// line ends of the text files: a carriage return, with the line feed right
// after it, or a line feed on its own. Each line is told with its first
// maxLength characters, the tabs among them and whether they hold a form
// feed; or, with no cut (kWholeLines), whole: a line that runs on past the
// end of a piece is told in parts, the part in each piece as it comes, so
// that a line of any length is read with no more memory than a piece. One pass over a piece, 64
// bytes at a time, finds the line ends and the tabs (the narrow way steps from one control code to
// the next; the wide way, on machines with 32-byte vectors, takes masks of them), so a line adds
// little work beyond its bytes: the survey of a file of short lines is not a loop of calls per
// line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Machines with the 32-byte vector instructions take a second way through a
// piece, chosen when the program runs: the compiler's baseline has none.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_WIDE_LINE_SCAN 1
#include <immintrin.h>
#endif

namespace quillet {

struct ScannedLine {
  std::string_view text;  // the line's first maxLength characters (or a part of it)
  int64_t tabs = 0;       // the tabs in text
  bool formFeed = false;  // text holds a form feed
  bool more = false;      // a part: the line goes on in the next call
};

// No cut: lines are told whole, in parts where they run past a piece.
inline constexpr size_t kWholeLines = static_cast<size_t>(-1);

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

#if defined(QUILLET_WIDE_LINE_SCAN)
// True when the machine runs the wide way (32-byte vectors, and one
// instruction to count a word's set bits).
inline bool WideScanAvailable() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}

// Bit i set for each byte i of the two halves (32 bytes each) that the
// comparisons marked.
__attribute__((target("avx2"))) inline uint64_t WideBits(__m256i low, __m256i high) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
         (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32);
}
#else
inline bool WideScanAvailable() {
  return false;
}
#endif

}  // namespace line_scan_detail

class LineScanner {
 public:
  // wide: the way through a piece, the machine's best unless a test asks
  // for the narrow one; both find the same lines.
  explicit LineScanner(size_t maxLength, bool wide = line_scan_detail::WideScanAvailable())
      : max_(maxLength), wide_(wide), parts_(maxLength == kWholeLines) {
    if (!parts_) spill_.reserve(maxLength);
  }

  // The next piece of the text; onLine(const ScannedLine&) for each line
  // that ends in it. A line's text is valid during its call only. A call
  // that returns false stops the scan: Feed returns false, and the rest of
  // the piece is left unread.
  template <class OnLine>
  bool Feed(std::string_view piece, OnLine&& onLine) {
#if defined(QUILLET_WIDE_LINE_SCAN)
    if (wide_) return FeedWide(piece, onLine);
#else
    (void)wide_;
#endif
    return FeedNarrow(piece, onLine);
  }

  // The end of the text: the last line, when it has characters and no line
  // end (told in parts: an empty last part ends it). False when its call
  // stopped the scan.
  template <class OnLine>
  bool Finish(OnLine&& onLine) {
    const bool goOn = !spanning_ || Tell(parts_ ? std::string_view() : spill_, onLine);
    spill_.clear();
    spanning_ = crEnded_ = false;
    return goOn;
  }

 private:
  // The narrow way: the control codes up to 13 of each 64 bytes, visited
  // one by one (tabs counted, line ends told).
  template <class OnLine>
  bool FeedNarrow(std::string_view piece, OnLine& onLine) {
    const char* s = piece.data();
    const size_t n = piece.size();
    if (n == 0) return true;
    // A carriage return just before this piece: a line feed first here is
    // part of that line end.
    size_t start = crEnded_ && s[0] == '\n' ? 1 : 0;  // where the current line begins
    int64_t tabs = 0;                                 // the tabs since start
    bool formFeed = false;                            // a form feed since start
    for (size_t base = 0; base < n; base += 64) {
      char tail[64];
      uint64_t controls = line_scan_detail::ControlsOf(Chunk(piece, base, tail));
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
        if (!EndLine(piece, start, at, tabs, !formFeed, onLine)) return false;
        tabs = 0;
        formFeed = false;
      }
    }
    return EndPiece(piece, start, onLine);
  }

#if defined(QUILLET_WIDE_LINE_SCAN)
  // The wide way: for each 64 bytes, masks of its carriage returns, line
  // feeds, tabs and other control codes; each line end is a bit of their
  // sum, and a line's tabs are counted from the tab mask at once. A line
  // with a form feed or another control code is told the narrow way.
  template <class OnLine>
  __attribute__((target("avx2,popcnt,bmi"))) bool FeedWide(std::string_view piece, OnLine& onLine) {
    using line_scan_detail::WideBits;
    const char* s = piece.data();
    const size_t n = piece.size();
    if (n == 0) return true;
    uint64_t carry = crEnded_ ? 1 : 0;  // a carriage return just before bit 0
    size_t start = crEnded_ && s[0] == '\n' ? 1 : 0;
    int64_t tabs = 0;  // the tabs since start
    bool odd = false;  // a form feed or another control code since start
    const __m256i top = _mm256_set1_epi8(13), cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n'), tab = _mm256_set1_epi8('\t');
    for (size_t base = 0; base < n; base += 64) {
      char tail[64];
      const char* c = Chunk(piece, base, tail);
      const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
      const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32));
      const uint64_t controls = WideBits(_mm256_cmpeq_epi8(_mm256_min_epu8(v0, top), v0),
                                         _mm256_cmpeq_epi8(_mm256_min_epu8(v1, top), v1));
      if (controls == 0) {
        carry = 0;
        continue;
      }
      const uint64_t crs = WideBits(_mm256_cmpeq_epi8(v0, cr), _mm256_cmpeq_epi8(v1, cr));
      const uint64_t lfs = WideBits(_mm256_cmpeq_epi8(v0, lf), _mm256_cmpeq_epi8(v1, lf));
      const uint64_t tabBits = WideBits(_mm256_cmpeq_epi8(v0, tab), _mm256_cmpeq_epi8(v1, tab));
      const uint64_t others = controls & ~(crs | lfs | tabBits);
      // A line feed right after a carriage return is part of its line end.
      uint64_t ends = crs | (lfs & ~((crs << 1) | carry));
      carry = crs >> 63;
      uint64_t done = 0;  // the bits up to the last line end of this chunk
      while (ends != 0) {
        const int bit = std::countr_zero(ends);
        ends &= ends - 1;
        const size_t at = base + static_cast<size_t>(bit);
        const uint64_t mine = ((uint64_t{1} << bit) - 1) & ~done;
        tabs += std::popcount(tabBits & mine);
        odd = odd || (others & mine) != 0;
        done = (uint64_t{2} << bit) - 1;  // all bits when bit is 63
        if (!EndLine(piece, start, at, tabs, !odd, onLine)) return false;
        tabs = 0;
        odd = false;
      }
      tabs += std::popcount(tabBits & ~done);
      odd = odd || (others & ~done) != 0;
    }
    return EndPiece(piece, start, onLine);
  }
#endif

  // The 64 bytes of the piece from base, or, for its last bytes, a copy of
  // them in tail padded with spaces (none of the control codes).
  static const char* Chunk(std::string_view piece, size_t base, char (&tail)[64]) {
    if (base + 64 <= piece.size()) return piece.data() + base;
    std::memset(tail, ' ', sizeof tail);
    std::memcpy(tail, piece.data() + base, piece.size() - base);
    return tail;
  }

  // The line of the piece that ends at at (a line end) and began at start
  // (or in an earlier piece): told whole when it is plain (no form feed or
  // other control code) and within the cut, else the careful way. start
  // moves past the line end. False when the call stopped the scan.
  template <class OnLine>
  bool EndLine(std::string_view piece, size_t& start, size_t at, int64_t tabs, bool plain,
               OnLine& onLine) {
    const char* s = piece.data();
    bool goOn;
    if (spanning_ && parts_) {
      // The last part of a line begun in an earlier piece.
      spanning_ = false;
      const std::string_view rest(s + start, at - start);
      goOn = plain ? Call(onLine, ScannedLine{rest, tabs, false}) : Tell(rest, onLine);
    } else if (spanning_) {
      Spill(s, at);
      spanning_ = false;
      goOn = Tell(spill_, onLine);
      spill_.clear();
    } else if (const size_t length = at - start; length <= max_ && plain) {
      goOn = Call(onLine, ScannedLine{std::string_view(s + start, length), tabs, false});
    } else {
      goOn = Tell(std::string_view(s + start, std::min(length, max_)), onLine);
    }
    start = at + 1;
    if (s[at] == '\r' && start < piece.size() && s[start] == '\n') ++start;
    return goOn;
  }

  // The end of a piece: a line begun after its last line end waits in the
  // spill for the next piece, or, told whole, is told as far as it goes.
  template <class OnLine>
  bool EndPiece(std::string_view piece, size_t start, OnLine& onLine) {
    const size_t n = piece.size();
    crEnded_ = piece[n - 1] == '\r';
    if (parts_) {
      if (start >= n) return true;
      spanning_ = true;
      return Tell(std::string_view(piece.data() + start, n - start), onLine, true);
    }
    if (spanning_) {
      Spill(piece.data(), n);
    } else if (start < n) {
      spill_.assign(piece.data() + start, std::min(n - start, max_));
      spanning_ = true;
    }
    return true;
  }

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
  static bool Tell(std::string_view text, OnLine& onLine, bool more = false) {
    const TabScan scan = ScanTabsAndFormFeeds(text.data(), text.size());
    return Call(onLine, ScannedLine{text, scan.tabs, scan.formFeed, more});
  }

  size_t max_;
  bool wide_;
  bool parts_;             // no cut: lines are told in parts
  std::string spill_;      // the first characters of a line begun in an earlier piece
  bool spanning_ = false;  // such a line has not ended yet
  bool crEnded_ = false;   // the last piece ended with a carriage return
};

}  // namespace quillet
