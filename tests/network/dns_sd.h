// The DNS-SD daemon the IPP printers of these tests need, started once for
// the test program (and stopped at its end, with the font caches the pages
// drawn for them used).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quillet::test {

class DnsSd : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  // Why no IPP printer can run here, or "".
  static inline std::string reason;
};

}  // namespace quillet::test
