// A file named on the command line: the dialogue starts with it chosen, and
// prints what the browser's pick of the same file prints; the browser is
// there again for the next file, and for a named file that cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_areas.h"
#include "dialogue/startup.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;
using test::Rig;
using test::RigOptions;

// The whole program on a.txt and b.txt in C:, the working directory. The
// keys come after the title (keys typed during it are dropped), and the key
// for "Press any key to exit" once the print is over.
struct StartRun {
  explicit StartRun(std::vector<std::string> args) : rig(RigOptions{.args = std::move(args)}) {
    rig.c.Write("a.txt", "one\r\n\ttwo\r\n");
    rig.c.Write("b.txt", "bbb\r\n");
    rig.backend.HoldUntilMs(100000);
  }
  int Run(const std::string& keys) {
    rig.Keys(keys);
    rig.backend.HoldUntilMs(1000000000);
    rig.Keys("x");
    return rig.Run([&] { RunProgram(*rig.ctx); });
  }
  Rig rig;
};

struct PrintCase {
  const char* name;
  std::string keys;  // after the file is chosen
};

class NamedFilePrints : public testing::TestWithParam<PrintCase> {};

TEST_P(NamedFilePrints, AsTheBrowsersPickOfIt) {
  StartRun browsed({}), named({"a.txt"});
  EXPECT_EQ(browsed.Run("\r" + GetParam().keys), 0);
  EXPECT_EQ(named.Run(GetParam().keys), 0);
  EXPECT_FALSE(browsed.rig.Printed().empty());
  EXPECT_EQ(named.rig.Printed(), browsed.rig.Printed());
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedFilePrints,
                         testing::Values(PrintCase{"NumberedAtOnce", "{F1}"},
                                         PrintCase{"PlainTabFourPadTwo", "42\rn{F1}"},
                                         // The second file comes from the browser.
                                         PrintCase{"StackedWithTheNext", "{F4}{Right}\r{F1}y"},
                                         // Backing up from the tab step opens it too.
                                         PrintCase{"BackedUp", " {Right}\r{F1}"}),
                         test::CaseName());

TEST(NamedFile, OpensTheDialogueOnItWithTheSwitchesBeside) {
  StartRun run({"s", "a.txt"});
  ASSERT_TRUE(run.rig.RunUntilKeyWait([&] { RunProgram(*run.rig.ctx); }));
  EXPECT_EQ(run.rig.Row(kFileLineRow, kFileNameColumn, 8), "C:\\A.TXT");
  EXPECT_NE(run.rig.Row(9).find("File contains 2 lines."), std::string::npos);
  EXPECT_NE(run.rig.Row(15, 49, 28).find("tab"), std::string::npos) << run.rig.ScreenDump();
  EXPECT_EQ(run.rig.Row(16, 17, 3), "N/A");  // the S switch: no mashed text
  EXPECT_FALSE(run.rig.ctx->PrinterModesEnabled);
}

TEST(NamedFile, GoneBeforeItIsOpenedIsToldAndTheBrowserFollows) {
  StartRun run({"gone.txt"});
  std::string firstWait, secondWait;
  run.rig.backend.onWait = [&](int n) { (n == 1 ? firstWait : secondWait) = run.rig.ScreenDump(); };
  run.rig.Keys("x");
  ASSERT_TRUE(run.rig.RunUntilKeyWait([&] { RunProgram(*run.rig.ctx); }));
  EXPECT_NE(firstWait.find("File cannot be opened. Press any key."), std::string::npos)
      << firstWait;
  EXPECT_NE(firstWait.find("C:\\GONE.TXT"), std::string::npos) << firstWait;
  EXPECT_NE(secondWait.find("B.TXT"), std::string::npos) << secondWait;
}

}  // namespace
}  // namespace quillet
