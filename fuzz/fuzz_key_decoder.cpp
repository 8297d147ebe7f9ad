// The terminal's key decoder over any bytes: 0xFF stands for a pause of the
// Esc delay (in UTF-8 it is never typed). Nothing is held after a pause, and
// every event is one the DOS services know.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/terminal/key_decoder.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool utf8 = size > 0 && (data[0] & 1);
  KeyDecoder decoder(CommonKeySequences(), utf8);
  std::deque<RawEvent> out;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      decoder.Timeout(out);
      if (decoder.Holding()) __builtin_trap();
      continue;
    }
    decoder.Feed(data[i], out);
    if (decoder.HeldBytes() > KeyDecoder::kLongestSequence) __builtin_trap();  // held without end
  }
  decoder.Timeout(out);
  if (decoder.Holding()) __builtin_trap();
  for (const RawEvent& e : out) {
    switch (e.kind) {
      case RawEvent::Kind::Char:
        if (e.code < 0 || e.code > 255) __builtin_trap();
        break;
      case RawEvent::Kind::Extended:
        if (e.code < 0 || e.code > 255) __builtin_trap();
        break;
      case RawEvent::Kind::MouseButton:
        if ((e.code != 1 && e.code != 2) || e.row < 1 || e.col < 1) __builtin_trap();
        break;
      case RawEvent::Kind::MouseMove:
        break;
      case RawEvent::Kind::None:
        __builtin_trap();
    }
  }
  return 0;
}
