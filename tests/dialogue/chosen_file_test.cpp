// From the pick to the print the file chosen is the one printed, or none: a
// file made that takes the chosen file's alias, a file removed, replaced or
// made unreadable after the survey, one that shrinks while it prints, and a
// failing disk's read, each from the browser to the printer and the exit
// status; and a file put in the chosen one's place after the listing that
// would hold the program (a FIFO, a device).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/screen_areas.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "dialogue_fixture.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;
using test::Rig;

// When the program waits with the screen showing a text, something is done
// to the disk there, once.
struct Moment {
  int row = 0;
  std::string text;  // found in that row
  std::function<void(Rig&)> act;
};

// A whole run: the keys, the disk changed at moments while it waits, and
// every text the screen showed in the message area, on the print's message
// line and in the prompt area at each wait.
class ChosenFileRun {
 public:
  explicit ChosenFileRun(Rig& rig) : rig_(rig) {}

  int Run(const std::vector<Moment>& moments) {
    std::vector<bool> done(moments.size(), false);
    rig_.backend.onWait = [&](int) {
      for (int row : {9, 10, 11}) seen_.push_back(Trimmed(rig_.Row(row)));
      seen_.push_back(Trimmed(rig_.Row(15, 49, 28)));  // the prompt area
      for (size_t i = 0; i < moments.size(); ++i) {
        if (done[i] || rig_.Row(moments[i].row).find(moments[i].text) == std::string::npos)
          continue;
        done[i] = true;
        moments[i].act(rig_);
      }
    };
    SaveScreen(rig_.ctx->dos, 1);
    DrawMainScreen(*rig_.ctx);
    const int code = rig_.Run([&] { DialogueLoop(*rig_.ctx); });
    rig_.backend.onWait = nullptr;
    for (size_t i = 0; i < moments.size(); ++i)
      EXPECT_TRUE(done[i]) << "never seen: " << moments[i].text;
    return code;
  }

  bool Saw(const std::string& text) const {
    for (const std::string& s : seen_)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  static std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
  }

  Rig& rig_;
  std::vector<std::string> seen_;
};

const std::string kListing = "C:\\*.*";  // on the browser's frame
const std::string kTabPrompt = "Size of tabs.";
const std::string kJobTable = "Two files to print.";
const std::string kCannotOpen = "File cannot be opened. Press any key.";
const std::string kCannotRead = "File cannot be read. Press any key.";
const std::string kChanged = "File changed while printing";
const std::string kSent = "File(s) sent";

// Pages as the plain path prints them: 62 lines a page, a form feed after each.
std::string PlainPages(const std::string& lines) {
  std::string out;
  int onPage = 0;
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find("\r\n", at) + 2;
    out += lines.substr(at, end - at);
    at = end;
    if (++onPage == 62) {
      out += "\f";
      onPage = 0;
    }
  }
  return out + "\f";
}

const std::string kBig = test::Numbered(20000);  // about 230 KB: several blocks

struct PickCase {
  const char* name = "";
  std::vector<std::pair<std::string, std::string>> files{};  // host name, bytes
  std::string keys{};                                        // up to the print
  std::string keysAfter{};  // one for each wait of the print, held back until then
  std::function<std::vector<Moment>()> moments = [] { return std::vector<Moment>{}; };
  std::function<void(Rig&)> midPrint = nullptr;  // once the first line has printed
  std::function<void(Rig&)> setUp = nullptr;     // before the run
  std::string printed{};                         // exactly, unless cut
  bool cut = false;                  // printed starts with this and stops short of the whole file
  std::vector<std::string> shown{};  // texts the screen showed
  bool sent = true;                  // "File(s) sent" shown at the end
  int exitCode = 0;
  bool needsNonRoot = false;  // root reads a file whatever its mode
};

class PickToPrint : public testing::TestWithParam<PickCase> {};

TEST_P(PickToPrint, PrintsTheChosenFileOrNothing) {
  const PickCase& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root reads a file of any mode";
  Rig rig;
  for (const auto& [name, bytes] : c.files) rig.c.Write(name, bytes);
  if (c.setUp) c.setUp(rig);
  if (c.midPrint) {
    rig.printer->stateFn = [&rig, &c, fired = false]() mutable {
      if (!fired && !rig.printer->bytes.empty()) {
        fired = true;
        c.midPrint(rig);
      }
      return PrinterStates::Ready;
    };
  }
  rig.Keys(c.keys);
  // Each later key only for a wait of its own: a print that follows reads
  // the keys waiting between its lines.
  for (size_t i = 0; i < c.keysAfter.size(); ++i) {
    rig.backend.HoldUntilMs(1000000 * static_cast<int64_t>(i + 1));
    rig.Keys(c.keysAfter.substr(i, 1));
  }
  ChosenFileRun run(rig);
  EXPECT_EQ(run.Run(c.moments()), c.exitCode);
  const std::string& out = rig.Printed();
  if (c.cut) {
    EXPECT_EQ(out.substr(0, c.printed.size()), c.printed);
    EXPECT_LT(out.size(), PlainPages(kBig).size());
    EXPECT_EQ(out.find("line 20000"), std::string::npos);
    EXPECT_EQ(out.back(), '\f') << "the last page is ejected";
  } else {
    EXPECT_EQ(out, c.printed);
  }
  for (const std::string& text : c.shown) EXPECT_TRUE(run.Saw(text)) << text;
  EXPECT_EQ(run.Saw(kSent), c.sent);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u) << "every key was read";
}

Moment At(const std::string& text, std::function<void(Rig&)> act) {
  return {text == kJobTable ? 8 : 15, text, std::move(act)};
}

// Two files of aliased names: MEETIN~1.TXT and MEETIN~2.TXT. A third made
// later sorts before both and takes ~1, moving the others on by one.
const std::vector<std::pair<std::string, std::string>> kMeetings = {
    {"Meeting notes 1.txt", "notes one\r\n"}, {"Meeting notes 2.txt", "notes two\r\n"}};
void MakeNotesZero(Rig& rig) {
  rig.c.Write("Meeting notes 0.txt", "notes zero\r\n");
}
void RemoveDoc(Rig& rig) {
  fs::remove(rig.c.path() / "DOC.TXT");
}

// Tab, pad and mash kept, no page numbers: the plain path, then the key.
const std::string kPlain = "\r\r\rn";
const std::string kReset = "\x1B\x40";  // the reset and the default style's set-up

// DOC.TXT chosen and surveyed, then changed while the tab prompt shows:
// its print (plain unless other keys say) prints nothing and says why.
PickCase GoneAtItsPrint(const char* name, std::function<void(Rig&)> change,
                        std::string keys = "\r" + kPlain + "{F1}") {
  return {.name = name,
          .files = {{"DOC.TXT", "doc\r\n"}},
          .keys = std::move(keys),
          .keysAfter = "x",
          .moments = [change] { return std::vector<Moment>{At(kTabPrompt, change)}; },
          .printed = "",
          .shown = {kCannotOpen},
          .sent = false,
          .exitCode = 1};
}

const PickCase kPickCases[] = {
    {.name = "AliasTakenWhileTheListingShows",
     .files = kMeetings,
     .keys = "{Right}\r" + kPlain + "{F1}",  // MEETIN~2.TXT, "Meeting notes 2.txt" on the frame
     .keysAfter = "x",
     .moments =
         [] {
           return std::vector<Moment>{{7, kListing, MakeNotesZero}};
         },
     .printed = "notes two\r\n\f"},
    {.name = "AliasTakenBeforeF1",
     .files = kMeetings,
     .keys = "{Right}\r" + kPlain + "{F1}",  // MEETIN~2.TXT
     .keysAfter = "x",
     .moments = [] { return std::vector<Moment>{At(kTabPrompt, MakeNotesZero)}; },
     .printed = "notes two\r\n\f"},
    {.name = "AliasTakenBeforeTheJobPrints",
     .files = kMeetings,
     .keys = "{Right}\r" + kPlain + "{F4}" + "\r" + kPlain + "{F1}" + "y",  // ~2, then ~1
     .keysAfter = "x",
     .moments = [] { return std::vector<Moment>{At(kJobTable, MakeNotesZero)}; },
     .printed = kReset + kReset + "notes two\r\n\f" + kReset + kReset + "notes one\r\n\f" + kReset},
    GoneAtItsPrint("RemovedAfterTheSurvey", RemoveDoc),
    GoneAtItsPrint("ReplacedAfterTheSurvey",
                   [](Rig& rig) {
                     fs::rename(rig.c.Write("DOC.NEW", "another\r\n"), rig.c.path() / "DOC.TXT");
                   }),
    [] {
      PickCase c = GoneAtItsPrint("MadeUnreadableAfterTheSurvey", [](Rig& rig) {
        fs::permissions(rig.c.path() / "DOC.TXT", fs::perms::none);
      });
      c.needsNonRoot = true;
      return c;
    }(),
    GoneAtItsPrint("RemovedBeforeAMashedPrint", RemoveDoc, "\r\r\ry{F1}"),
    {.name = "FirstOfTheJobRemovedIsPassedOver",
     .files = {{"A.TXT", "aaa\r\n"}, {"B.TXT", "bbb\r\n"}},
     .keys = "\r" + kPlain + "{F4}" + "{Right}\r" + kPlain + "{F1}" + "y",
     .keysAfter = "xx",
     .moments =
         [] {
           return std::vector<Moment>{
               At(kJobTable, [](Rig& rig) { fs::remove(rig.c.path() / "A.TXT"); })};
         },
     .printed = kReset + kReset + kReset + kReset + "bbb\r\n\f" + kReset,
     .shown = {kCannotOpen},
     .exitCode = 1},
    {.name = "ShrinksWhileItPrints",
     .files = {{"DOC.TXT", kBig}},
     .keys = "\r" + kPlain + "{F1}",
     .keysAfter = "x",
     .midPrint = [](Rig& rig) { fs::resize_file(rig.c.path() / "DOC.TXT", 100); },
     .printed = "line 1\r\nline 2\r\n",
     .cut = true,
     .shown = {kChanged},
     .exitCode = 1},
    {.name = "ReadFailsWhileItPrints",
     .files = {{"DOC.TXT", kBig}},
     .keys = "\r" + kPlain + "{F1}",
     .keysAfter = "xx",
     .moments =
         [] {
           return std::vector<Moment>{
               At(kTabPrompt, [](Rig& rig) { SetReadFault(*rig.platform, 100000); })};
         },
     .printed = "line 1\r\nline 2\r\n",
     .cut = true,
     .shown = {kCannotRead},
     .exitCode = 1},
    {.name = "ReadFailsInTheSurvey",
     .files = {{"DOC.TXT", kBig}},
     .keys = "\rx{Esc}{Esc}",  // the message's key, the browser again, the mask question
     .setUp = [](Rig& rig) { SetReadFault(*rig.platform, 1000); },
     .printed = "",
     .shown = {kCannotRead},
     .sent = false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PickToPrint, testing::ValuesIn(kPickCases), test::CaseName{});

// DOC.TXT listed, then something put in its place before Enter that a read
// would never finish: a FIFO whose writer stays open, a link to a device
// without an end. Returns a descriptor the test closes at its end (or -1).
struct SwapCase {
  const char* name;
  std::function<int(const fs::path& doc)> swap;
};

class SwappedAfterTheListing : public testing::TestWithParam<SwapCase> {};

TEST_P(SwappedAfterTheListing, IsRefusedAtOnce) {
  Rig rig;
  rig.c.Write("DOC.TXT", "doc\r\n");
  int keep = -1;
  // Enter on DOC.TXT, the message's key, then Esc at the mask question: the
  // browser opens again and has nothing to list (it never lists a FIFO or
  // a device).
  rig.Keys("\rx{Esc}");
  ChosenFileRun run(rig);
  EXPECT_EQ(run.Run({{7, kListing,
                      [&](Rig& r) {
                        fs::remove(r.c.path() / "DOC.TXT");
                        keep = GetParam().swap(r.c.path() / "DOC.TXT");
                      }}}),
            0);
  if (keep >= 0) close(keep);
  EXPECT_TRUE(run.Saw(kCannotOpen));
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
}

const SwapCase kSwapCases[] = {
    {"FifoWithAWriter",
     [](const fs::path& doc) {
       EXPECT_EQ(mkfifo(doc.c_str(), 0600), 0);
       // Read and write: the open does not wait for a reader, and a writer
       // stays as long as the test holds it.
       return open(doc.c_str(), O_RDWR | O_NONBLOCK);
     }},
    {"LinkToDevZero",
     [](const fs::path& doc) {
       fs::create_symlink("/dev/zero", doc);
       return -1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SwappedAfterTheListing, testing::ValuesIn(kSwapCases),
                         test::CaseName{});

}  // namespace
}  // namespace quillet
