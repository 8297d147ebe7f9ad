// Names for the cases of parameterised tests. CTest names each case after
// what gtest prints for it; a case struct with a `name` prints as that name,
// so that the names read well, stay the same from build to build and can be
// picked with `ctest -R`. A test file brings the printer into its own
// namespace with `using test::PrintTo;` (gtest finds it there by argument-
// dependent lookup) and names its instantiation's cases with test::CaseName.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace quillet::test {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  std::string_view(c.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << std::string_view(c.name);
}

// The name generator of INSTANTIATE_TEST_SUITE_P for named cases.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace quillet::test
