// Every prompt and pop-up as the user sees it, the whole screen at once: the
// 25 text rows, the attribute layer and the cursor, in colour and in
// monochrome. Each case starts the program, types its keys, and takes the
// picture when the program waits for a key the script does not hold; the
// pictures are the files in screens/ beside this file.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "platform/console/sound.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "support/case_name.h"
#include "support/full_disk.h"
#include "support/rig.h"
#include "support/screen_picture.h"

namespace quillet {
namespace {

using test::PrintTo;
using test::Rig;
using test::RigOptions;

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + " of the text\r\n";
  return s;
}

// A file written with a modification time given in local time, so that the
// browser's detail layout shows that time whatever the time zone.
void WriteDated(Rig& rig, const std::string& name, const std::string& bytes, int hour, int min) {
  const auto path = rig.c.Write(name, bytes);
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 24;
  local.tm_hour = hour;
  local.tm_min = min;
  local.tm_isdst = -1;
  const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ::utimes(path.c_str(), times);
}

// A file chosen in the browser and taken through the four prompts, each key
// its answer ("\r\r\rn": tab 8, pad 0, no mash, no page numbers).
void ChooseAndAnswer(Rig& rig, std::string_view answers) {
  rig.c.Write("A.TXT", "one\r\ntwo\tand a tab\r\nthree\r\n");
  rig.Keys("\r");
  rig.Keys(answers);
}

// A file with a page break (so that mashing needs the work file) on a C:
// with too little room for it, chosen and marked to be mashed.
void MashNeedingAnotherDrive(Rig& rig) {
  rig.c.Write("A.TXT", "page one\r\n\fpage two\r\n");
  SetFreeSpaceOverride(*rig.platform, 3, 100);
  rig.Keys("\r\r\rY{F1}");
}

struct ScreenCase {
  const char* name;  // the picture files' stem
  std::function<void(Rig&)> arrange;
  std::vector<std::string> args{};
  std::string cwd{};
  bool fullDriveD = false;  // D: is a drive with no room left
};

const ScreenCase kCases[] = {
    {"browser",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "a\r\n");
       rig.c.Write("NOTES.DOC", "b\r\n");
       rig.c.Mkdir("LETTERS");
     }},
    {"browser_details",
     [](Rig& rig) {
       WriteDated(rig, "A.TXT", "a\r\n", 9, 30);
       WriteDated(rig, "NOTES.DOC", std::string(1234, 'n'), 13, 5);
       rig.Keys(" ");
     }},
    {"browser_no_files", [](Rig&) {}},
    {"mask_question",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "a\r\n");
       rig.Keys("{Esc}");
     }},
    {"mask_entry",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "a\r\n");
       rig.Keys("{Esc}M");
     }},
    {"mask_entry_typed",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "a\r\n");
       rig.Keys("{Esc}Mabc{Bs}");
     }},
    // Walked down into GGGGGGGG, whose A.TXT has a name of 71 characters.
    {"name_too_long",
     [](Rig& rig) {
       rig.c.Write("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/A.TXT", "a\r\n");
       rig.Keys("{Right}\r{Right}\r");
     },
     {},
     "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF"},
    {"tab_prompt", [](Rig& rig) { ChooseAndAnswer(rig, ""); }},
    {"tab_prompt_printer_modes_off", [](Rig& rig) { ChooseAndAnswer(rig, ""); }, {"S"}},
    {"pad_prompt", [](Rig& rig) { ChooseAndAnswer(rig, "4"); }},
    {"mash_prompt", [](Rig& rig) { ChooseAndAnswer(rig, "\r3"); }},
    {"page_prompt", [](Rig& rig) { ChooseAndAnswer(rig, "\r\r\r"); }},
    {"final_choice", [](Rig& rig) { ChooseAndAnswer(rig, "\r\r\rn"); }},
    {"final_choice_mashed", [](Rig& rig) { ChooseAndAnswer(rig, "\r\rY"); }},
    {"final_choice_page_breaks",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "page one\r\n\fpage two\r\n");
       rig.Keys("\r\r\r\r");
     }},
    {"closing", [](Rig& rig) { ChooseAndAnswer(rig, "\r\r\rn{F1}"); }},
    {"mode_menu", [](Rig& rig) { ChooseAndAnswer(rig, "S"); }},
    {"mode_menu_toshiba", [](Rig& rig) { ChooseAndAnswer(rig, "S"); }, {"T"}},
    {"mode_menu_printer_not_ready",
     [](Rig& rig) {
       rig.printer->states = {PrinterStates::Off};
       ChooseAndAnswer(rig, "S1");
     }},
    {"job_table",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "aaa\r\n");
       rig.c.Write("B.TXT", "bbb\r\n");
       rig.Keys("\r{F4}{Right}\r\r\rY{F1}");
     }},
    {"job_ready_prompt",
     [](Rig& rig) {
       rig.c.Write("A.TXT", "aaa\r\n");
       rig.c.Write("B.TXT", "bbb\r\n");
       rig.printer->states = {PrinterStates::OutOfPaper};
       rig.Keys("\r{F4}{Right}\r{F1}y");
     }},
    {"printer_not_on",
     [](Rig& rig) {
       rig.printer->states = {PrinterStates::Off};
       ChooseAndAnswer(rig, "{F1}");
     }},
    {"printer_turned_off",
     [](Rig& rig) {
       rig.printer->states = {PrinterStates::Ready, PrinterStates::Off};
       ChooseAndAnswer(rig, "\r\r\rn{F1}");
     }},
    {"printer_probe",
     [](Rig& rig) {
       rig.printer->writeResults = {IoCodes::OtherFault};
       ChooseAndAnswer(rig, "\r\rY{F1}");
     }},
    {"exit_question",
     [](Rig& rig) {
       rig.c.Write("A.TXT", Lines(200));
       rig.Keys("\r\r\r\rn{F1}");
       rig.backend.HoldUntilBytes(2000);
       rig.Keys("{Esc}");
     }},
    {"quit_file_question",
     [](Rig& rig) {
       rig.c.Write("A.TXT", Lines(200));
       rig.c.Write("B.TXT", "bbb\r\n");
       rig.Keys("\r{F4}{Right}\r{F1}y");
       rig.backend.HoldUntilBytes(2000);
       rig.Keys("{Esc}");
     }},
    {"work_file_room_question", [](Rig& rig) { MashNeedingAnotherDrive(rig); }},
    {"work_file_drive_choice",
     [](Rig& rig) {
       MashNeedingAnotherDrive(rig);
       rig.Keys("Y");
     }},
    {"work_file_drive_not_ready",
     [](Rig& rig) {
       MashNeedingAnotherDrive(rig);
       rig.Keys("YA");
     }},
    {"work_file_drive_missing",
     [](Rig& rig) {
       MashNeedingAnotherDrive(rig);
       rig.Keys("YF");
     }},
    {"work_file_drive_too_small",
     [](Rig& rig) {
       MashNeedingAnotherDrive(rig);
       rig.Keys("YC");
     }},
    {"work_file_no_more_space",
     [](Rig& rig) {
       MashNeedingAnotherDrive(rig);
       SetFreeSpaceOverride(*rig.platform, 4, int64_t{1} << 30);  // D: says it has room
       rig.Keys("YD");
     },
     {},
     {},
     true},
    {"work_file_cannot_create",
     [](Rig& rig) {
       // The operator's own file stands at the work file's name on C:.
       rig.c.Write("WQ6DOC.TMP", "page one\r\n\fpage two\r\n");
       rig.Keys("\r\r\rY{F1}");
     }},
};

class WholeScreenTest : public testing::TestWithParam<std::tuple<ScreenCase, bool>> {};

std::filesystem::path PictureFile(const std::string& name, bool colour) {
  return std::filesystem::path(__FILE__).parent_path() / "screens" /
         (name + (colour ? ".colour" : ".mono") + ".txt");
}

TEST_P(WholeScreenTest, AsTheUserSeesIt) {
  const auto& [c, colour] = GetParam();
  test::TempDir d;
  std::optional<test::FullDisk> full;
  if (c.fullDriveD) {
    full.emplace(d.path());
    if (!full->Ready()) GTEST_SKIP() << "mounting is not permitted";
  }
  Rig rig(RigOptions{.args = c.args, .color = colour, .drives = {{'D', d.path()}}, .cwd = c.cwd});
  StartUp(*rig.ctx);
  c.arrange(rig);
  ASSERT_TRUE(rig.RunUntilKeyWait([&] { DialogueLoop(*rig.ctx); }));
  EXPECT_EQ(rig.backend.PendingEvents(), 0u) << "keys left unread";
  EXPECT_TRUE(
      test::MatchesPictureFile(test::PresentedPicture(rig.backend), PictureFile(c.name, colour)));
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeScreenTest,
                         testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ScreenCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_colour" : "_mono");
                         });

// Screens that stand only during a pause: the picture is the frame last
// presented.
struct PausedScreen {
  const char* name;
  std::function<void(Context&)> run;
  std::vector<std::string> args{};
};

class PausedScreenTest : public testing::TestWithParam<std::tuple<PausedScreen, bool>> {};

TEST_P(PausedScreenTest, AsTheUserSeesIt) {
  const auto& [c, colour] = GetParam();
  Rig rig(RigOptions{.args = c.args, .color = colour});
  c.run(*rig.ctx);
  EXPECT_TRUE(
      test::MatchesPictureFile(test::PresentedPicture(rig.backend), PictureFile(c.name, colour)));
}

const PausedScreen kPaused[] = {
    // The last chase frame, just before the inside is wiped.
    {"title", [](Context& ctx) { StartUp(ctx); }},
    // The main screen as the first key wait would show it.
    {"main_screen",
     [](Context& ctx) {
       StartUp(ctx);
       Pause(ctx.dos, 1);
     }},
    // A switch's message on the user's own screen, for a second.
    {"switch_printer_modes_off", [](Context& ctx) { ReadSwitches(ctx); }, {"S"}},
    {"switch_toshiba", [](Context& ctx) { ReadSwitches(ctx); }, {"T"}},
};

INSTANTIATE_TEST_SUITE_P(Screens, PausedScreenTest,
                         testing::Combine(testing::ValuesIn(kPaused), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<PausedScreen, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_colour" : "_mono");
                         });

}  // namespace
}  // namespace quillet
