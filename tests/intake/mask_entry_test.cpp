// The file mask pop-up and its key table, and the M-or-Esc question that
// leads to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "intake/file_name_step.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// Backspace, Enter and Esc edit or end the entry instead of typing a character, so the sweep over
// all codes below leaves these three out.
constexpr int kBs = 8, kEnter = 13, kEsc = 27;

// The tone log also holds an entry of 0 Hz where a beep stops, so the 800 Hz entries are counted,
// not the length of the log.
int Beeps(const Rig& rig) {
  int n = 0;
  for (const auto& t : rig.backend.Tones()) n += t.hz == 800;
  return n;
}

struct KeyCase {
  const char* name;
  std::string startMask;
  std::string keys;  // a key script (Rig::Keys)
  std::string mask;
  int beeps;
};

// gtest prints a failing parameter through this overload, which shows the case's name rather than
// the raw fields.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class MaskKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaskKeys, ResultingMaskAndBeeps) {
  const KeyCase& c = GetParam();
  Rig rig;
  // Set before the entry starts, so that the Esc cases can tell a mask that was kept from one that
  // was typed.
  rig.ctx->FileMask = c.startMask;
  rig.Keys(c.keys);
  MaskEntry(*rig.ctx);
  EXPECT_EQ(rig.ctx->FileMask, c.mask);
  EXPECT_EQ(Beeps(rig), c.beeps);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);  // every key was read
}

// In "abc*d\bx" the star comes as a fourth character: it beeps and closes the extension, d is
// dropped without a beep, the backspace removes c and reopens it, and x makes ABX. In "*q\bdo" the
// q is ignored after the star and the backspace takes the star itself away.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskKeys,
    ::testing::Values(KeyCase{"EnterWithNothingTyped", "*.*", "\r", "*.", 0},
                      KeyCase{"LettersInUpperCase", "*.*", "txT\r", "*.TXT", 0},
                      KeyCase{"StarAlone", "*.TXT", "*\r", "*.*", 0},
                      KeyCase{"LetterThenStar", "*.*", "t*\r", "*.T*", 0},
                      KeyCase{"AfterStarOnlyBackspaceEnterEsc", "*.*", "t*x.{Right} \r", "*.T*", 0},
                      KeyCase{"BackspaceReopensAfterStar", "*.*", "*q\bdo\r", "*.DO", 0},
                      KeyCase{"StarAsFourthBeepsAndCloses", "*.*", "abc*d\bx\r", "*.ABX", 1},
                      KeyCase{"FourthCharacterBeeps", "*.*", "abcd\r", "*.ABC", 1},
                      KeyCase{"BackspaceWithNothingBeeps", "*.*", "\b\ba\r", "*.A", 2},
                      KeyCase{"BackspaceWipesTheLast", "*.*", "ab\b\bc\r", "*.C", 0},
                      KeyCase{"RefusedKeysAreNotStored", "*.*",
                              ".? \x80\xFF"
                              "a\r",
                              "*.A", 5},
                      // The scan code of an extended key is dropped: 77 would be "M".
                      KeyCase{"ExtendedKeyBeeps", "*.*", "{Right}{F1}\r", "*.", 2},
                      KeyCase{"EscKeepsTheMask", "*.DOC", "tx{Esc}", "*.DOC", 0},
                      KeyCase{"EscAfterStarKeepsTheMask", "*.*", "t*{Esc}", "*.*", 0},
                      KeyCase{"EscKeepsFiveCharacters", "*.TXTLONG", "{Esc}", "*.TXT", 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Every code a key can give, typed alone into the extension.
TEST(MaskEditor, AcceptsExactlyTheCharactersADosNameCanHold) {
  // Both cases of each letter are listed because both are accepted, though the mask gets the
  // capital.
  const std::string accepted =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'()*-[]^_`{}~@\x7F";
  Rig rig;
  for (int code = 1; code <= 255; ++code) {
    if (code == kBs || code == kEnter || code == kEsc) continue;
    const bool ok = accepted.find(static_cast<char>(code)) != std::string::npos;
    rig.ctx->FileMask = "*.*";
    // One Rig serves all the codes and its tones add up, so each code is judged by the difference.
    const int before = Beeps(rig);
    rig.backend.PushKey(static_cast<uint8_t>(code));  // '{' too, which a script reads as a name
    rig.backend.PushKey(kEnter);
    MaskEntry(*rig.ctx);
    std::string expect = "*.";
    // A small letter is 32 above its capital: 'a' is 97 and is stored as 65, 'A'.
    if (ok) expect += static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
    EXPECT_EQ(rig.ctx->FileMask, expect) << "code " << code;
    EXPECT_EQ(Beeps(rig) - before, ok ? 0 : 1) << "code " << code;
    // The predicate must agree with what the keyboard entry did with the same code.
    EXPECT_EQ(RefusedExtensionChar(static_cast<uint8_t>(code)), !ok) << "code " << code;
  }
}

TEST(MaskEditor, BeepIs800HzFor10Ms) {
  Rig rig;
  rig.Keys("?\r");
  MaskEntry(*rig.ctx);
  const auto& tones = rig.backend.Tones();
  // The one refused key leaves two log entries, the start of the tone and its end at 0 Hz.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 800);
  EXPECT_EQ(tones[1].hz, 0);
  EXPECT_EQ(tones[1].atMs - tones[0].atMs, 10);
}

TEST(MaskEntryScreen, ScreenComesBackWithTheQuestionWiped) {
  Rig rig;
  FillBlock(*rig.platform, 1, 1, 25, 80, 0x1F, '#');
  FillBlock(*rig.platform, 9, 8, 2, 67, 0x11, ' ');
  // Taken before the question is drawn: '#' everywhere, with rows 9 and 10 blank from column 8 to
  // 74. A cell the pop-up fails to restore, or a Q left over, makes the grids differ.
  const ScreenGrid expected = Grid(*rig.platform);
  FillBlock(*rig.platform, 9, 8, 2, 67, 0x1E, 'Q');  // the question
  rig.Keys("t\r");
  MaskEntry(*rig.ctx);
  EXPECT_TRUE(Grid(*rig.platform) == expected) << rig.ScreenDump();
}

// ---- The M-or-Esc question ----

TEST(NewMaskPrompt, OnlyMOrEscAnswer) {
  Rig rig;
  // Right arrow sends the scan code 77, "M": it must not count as the letter.
  rig.Keys("x\r {Right}mt\r");
  // x, Enter, the space and the arrow are passed over without a beep, m opens the mask entry, and
  // the same key script goes on there with t and Enter.
  NewMaskPrompt(*rig.ctx);
  EXPECT_EQ(rig.ctx->FileMask, "*.T");
  EXPECT_EQ(Beeps(rig), 0);
  EXPECT_FALSE(GetCursorState(*rig.platform).hidden);
}

TEST(NewMaskPrompt, EscEndsTheProgramWithTheUsersScreen) {
  Rig rig;
  WriteAt(*rig.platform, 1, 1, 0x07, "user's screen");
  // The screen must be saved before the fill, since this copy is what Esc brings back.
  SaveScreen(*rig.platform, 1);
  FillBlock(*rig.platform, 1, 1, 25, 80, 0x11, ' ');
  rig.Keys("q{Esc}");
  // Esc ends the program from inside the prompt, and Run gives back its exit code, 0.
  EXPECT_EQ(rig.Run([&] { NewMaskPrompt(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Row(1, 1, 13), "user's screen");
  EXPECT_EQ(rig.ctx->FileMask, "*.*");
  EXPECT_TRUE(rig.Printed().empty());
}

}  // namespace
}  // namespace quillet
