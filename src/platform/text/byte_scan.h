// Byte scans of the per-line loops: the tabs and form feeds of a line, and
// the next line feed of a block, sixteen bytes at a time where the machine
// has the vector instructions, eight at a time otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

struct TabScan {
  int64_t tabs = 0;
  bool formFeed = false;
};

namespace byte_scan_detail {

// A high bit in every byte of v that is zero, and in no other.
inline uint64_t ZeroBytes(uint64_t v) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

#if defined(__SSE2__)
// The last n - i (1 to 15) bytes of s[0, n), the other lanes zero (neither
// tab nor form feed). A line of 16 bytes or more takes the 16 that end it,
// without the lanes already counted; a shorter one takes the 16 from its
// start when they lie in one page (the bytes after its end are read, never
// used), else a copy.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address", "thread")))
#endif
inline __m128i
LoadTail(const char* s, size_t i, size_t n) {
  alignas(16) static constexpr char kLanes[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, 0,  0,  0,  0,  0,  0,
                                                  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const size_t rest = n - i;
  if (n >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + rest));
    return _mm_andnot_si128(keep, v);
  }
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 16 - rest));
  if ((reinterpret_cast<uintptr_t>(s + i) & 4095) <= 4096 - 16)
    return _mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  alignas(16) char last[16] = {};
  std::memcpy(last, s + i, rest);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(last));
}
#endif

}  // namespace byte_scan_detail

// The tabs of s[0, n) and whether it holds a form feed, in one pass.
inline TabScan ScanTabsAndFormFeeds(const char* s, size_t n) {
  constexpr char kTab = 9, kFormFeed = 12;
  TabScan scan;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8(kTab);
  const __m128i formFeed = _mm_set1_epi8(kFormFeed);
  const __m128i zero = _mm_setzero_si128();
  __m128i formFeeds = zero;
  size_t i = 0;
  __m128i counts = zero;
  auto take = [&](__m128i v) {
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, tab));
    formFeeds = _mm_or_si128(formFeeds, _mm_cmpeq_epi8(v, formFeed));
  };
  auto sum = [&] {
    const __m128i sums = _mm_sad_epu8(counts, zero);
    scan.tabs += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    counts = zero;
  };
  for (int round = 0; i + 16 <= n; i += 16) {
    take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    // Each byte lane counts at most 255 tabs before its sum is taken.
    if (++round == 255) {
      sum();
      round = 0;
    }
  }
  if (i < n) take(byte_scan_detail::LoadTail(s, i, n));
  sum();
  scan.formFeed = _mm_movemask_epi8(formFeeds) != 0;
#else
  using byte_scan_detail::ZeroBytes;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t formFeeds = 0;
  auto take = [&](uint64_t word) {
    // The multiply adds the bytes of the tab bits; a word holds at most 8.
    scan.tabs += static_cast<int64_t>((((ZeroBytes(word ^ (kOnes * kTab)) >> 7) * kOnes) >> 56));
    formFeeds |= ZeroBytes(word ^ (kOnes * kFormFeed));
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    take(word);
  }
  if (i < n) {
    uint64_t word = 0;  // the bytes past the end are zero: neither tab nor form feed
    std::memcpy(&word, s + i, n - i);
    take(word);
  }
  scan.formFeed = formFeeds != 0;
#endif
  return scan;
}

// True when a byte of s[0, n) is above 127: the bytes or-ed together
// sixteen at a time (eight where the machine has no vector instructions),
// then their top bits looked at once.
inline bool HasHighByte(const uint8_t* s, size_t n) {
  size_t i = 0;
  uint64_t any = 0;
#if defined(__SSE2__)
  __m128i lanes = _mm_setzero_si128();
  for (; i + 64 <= n; i += 64) {
    const __m128i* at = reinterpret_cast<const __m128i*>(s + i);
    lanes = _mm_or_si128(
        lanes, _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                            _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3))));
  }
  if (_mm_movemask_epi8(lanes) != 0) return true;
#endif
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    any |= word;
  }
  for (; i < n; ++i) any |= s[i];
  return (any & 0x8080808080808080ull) != 0;
}

// The first carriage return or line feed in [from, to), or to. The sixteen
// bytes from any position before to must be readable: the caller's buffer
// reaches at least 15 bytes past to.
inline const uint8_t* FindLineEndInPadded(const uint8_t* from, const uint8_t* to) {
  constexpr uint8_t kCR = 13, kLF = 10;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCR);
  const __m128i lf = _mm_set1_epi8(kLF);
  for (const uint8_t* at = from; at < to; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (hits != 0) {
      const uint8_t* hit = at + __builtin_ctz(hits);
      return hit < to ? hit : to;
    }
  }
  return to;
#else
  const size_t n = static_cast<size_t>(to - from);
  const void* lf = std::memchr(from, kLF, n);
  const uint8_t* end = lf ? static_cast<const uint8_t*>(lf) : to;
  const void* cr = std::memchr(from, kCR, static_cast<size_t>(end - from));
  return cr ? static_cast<const uint8_t*>(cr) : end;
#endif
}

}  // namespace quillet
