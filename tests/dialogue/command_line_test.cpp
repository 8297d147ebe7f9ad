#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace quillet {
namespace {

using test::PrintTo;

struct RequestCase {
  const char* name;
  std::vector<std::string> args;
  CommandLineRequest want;
};

class CommandLineRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CommandLineRequests, AreFoundWhereverTheyStand) {
  EXPECT_EQ(ReadCommandLineRequest(GetParam().args), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRequests,
    ::testing::Values(RequestCase{"None", {}, CommandLineRequest::Run},
                      RequestCase{"Switches", {"t", "m"}, CommandLineRequest::Run},
                      RequestCase{"Help", {"--help"}, CommandLineRequest::Help},
                      RequestCase{"ShortHelp", {"-h"}, CommandLineRequest::Help},
                      RequestCase{"Version", {"--version"}, CommandLineRequest::Version},
                      RequestCase{"AfterASwitch", {"s", "--version"}, CommandLineRequest::Version},
                      RequestCase{"FirstWins", {"--version", "-h"}, CommandLineRequest::Version},
                      // Only exact words count: these stay parameters the
                      // switches pass over.
                      RequestCase{"OtherHyphen", {"-x"}, CommandLineRequest::Run},
                      RequestCase{"LongerWord", {"--helpme"}, CommandLineRequest::Run},
                      RequestCase{"SlashHelp", {"/h"}, CommandLineRequest::Run}),
    test::CaseName());

TEST(CommandLineTexts, VersionIsTheProgramNameAndNumber) {
  EXPECT_EQ(VersionText(), "quillet 1.0\n");
}

TEST(CommandLineTexts, UsageNamesEverySwitchAndSetting) {
  const std::string usage = UsageText();
  for (const char* word :
       {"Usage: quillet", "  S ", "  T ", "  M ", "QUILLET_PRINTER", "QUILLET_DRIVES",
        "QUILLET_CHARSET", "QUILLET_PRINTER_TYPE", "QUILLET_FORM", "QUILLET_CHARTABLE",
        "QUILLET_SOUND", "NO_COLOR", "Exit status", "man quillet"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // Fits an 80-column terminal.
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace quillet
