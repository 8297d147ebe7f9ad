// The look for a byte above 127, at every place of every length around the
// vector loop's 64-byte steps.
#include "platform/text/byte_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet {
namespace {

TEST(HasHighByte, FoundWhereverItIsAndOnlyThere) {
  for (size_t n = 0; n <= 200; ++n) {
    std::vector<uint8_t> bytes(n, 0x7F);
    ASSERT_FALSE(HasHighByte(bytes.data(), n)) << n;
    for (size_t at = 0; at < n; ++at) {
      bytes[at] = 0x80;
      ASSERT_TRUE(HasHighByte(bytes.data(), n)) << at << " of " << n;
      bytes[at] = 0x7F;
    }
  }
}

}  // namespace
}  // namespace quillet
