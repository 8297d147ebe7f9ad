// The burst filter: keys arriving in reads at given times, and which of them
// reach the queue. A burst is more than 30 keys within 20 ms; typing, even
// fast, and a held key never are.
#include "platform/terminal/key_burst.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Keys (characters), a mouse move as '~'.
struct Read {
  int64_t atMs;
  std::string keys;
  int taken = 0;  // keys the program takes off the queue after this read
};

std::string Filtered(const std::vector<Read>& reads) {
  KeyBurstFilter filter;
  std::deque<RawEvent> queue;
  std::string took;
  auto take = [&](int n) {
    for (; n > 0 && !queue.empty(); --n) {
      const RawEvent e = queue.front();
      queue.pop_front();
      took.push_back(e.kind == RawEvent::Kind::MouseMove ? '~' : static_cast<char>(e.code));
    }
  };
  for (const Read& r : reads) {
    std::deque<RawEvent> fresh;
    for (char c : r.keys)
      fresh.push_back(c == '~' ? RawEvent{RawEvent::Kind::MouseMove, 0, 0, 1}
                               : RawEvent{RawEvent::Kind::Char, c, 0, 0});
    filter.Admit(fresh, r.atMs, queue);
    EXPECT_TRUE(fresh.empty());
    take(r.taken);
  }
  take(static_cast<int>(queue.size()));
  return took;
}

// Many reads of n keys each, step ms apart, from t.
std::vector<Read> Stream(int64_t t, int reads, int n, int64_t step, char c = 'x') {
  std::vector<Read> out;
  for (int i = 0; i < reads; ++i) out.push_back({t + i * step, std::string(n, c)});
  return out;
}

std::vector<Read> Then(std::vector<Read> a, const std::vector<Read>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KeyBurstFilter, PastesAreDroppedTypingIsNot) {
  const std::string thirty(30, 'x');
  struct Case {
    const char* name;
    std::vector<Read> reads;
    std::string took;
  } cases[] = {
      {"30 keys at once are typed ahead", {{0, thirty}}, thirty},
      {"31 at once are a paste", {{0, thirty + "y"}}, ""},
      {"10 KB in reads of 256 a millisecond apart", Stream(0, 40, 256, 1), ""},
      {"the key after the paste comes through", Then(Stream(0, 40, 256, 1), {{100, "k"}}), "k"},
      {"fast typing, a key every 10 ms", Stream(0, 100, 1, 10, 't'), std::string(100, 't')},
      {"a held key repeating every 33 ms", Stream(0, 60, 1, 33, 'r'), std::string(60, 'r')},
      {"a paste spread over reads takes back its queued keys",
       {{0, std::string(20, 'p')}, {1, std::string(20, 'p')}, {2, "pp"}, {60, "k"}},
       "k"},
      {"keys the program took before the burst stay taken",
       {{0, "ab"}, {0, std::string(18, 'p'), 5}, {1, std::string(20, 'p')}, {60, "k"}},
       "abppp"
       "k"},
      {"the burst goes on while keys come close together",
       Then(Stream(0, 40, 256, 1), Stream(45, 10, 1, 15, 'q')), ""},
      {"mouse moves in a burst stay", {{0, thirty + "~y~"}}, "~~"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(c.reads), c.took) << c.name;
}

}  // namespace
}  // namespace quillet
