// The title box: a double frame grows from the middle of the screen, three
// centred lines name the program, and an inner frame of bright and dim
// segments chases round for about twelve seconds. The outer frame stays as
// the main screen's border.
#include "screens/title_box.h"

#include "core/colours.h"
#include "core/context.h"
#include "core/program.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"

namespace quillet {

namespace {

constexpr int kLeft = 11, kRight = 70, kTop = 7, kBottom = 15;

struct Looks {
  uint8_t brightAttr, dimAttr;
  bool dimIsBlank;  // monochrome: dim segments vanish
};

void Put(Context& ctx, const Looks& looks, int row, int col, uint8_t ch, bool bright) {
  const char text[2] = {static_cast<char>(bright || !looks.dimIsBlank ? ch : ' '), '\0'};
  WriteAt(ctx.dos, row, col, bright ? looks.brightAttr : looks.dimAttr, text);
}

}  // namespace

void DrawChaseFrame(Context& ctx, ChasePhase phase) {
  const Looks looks{Colour(ctx, Role::ChaseBright), Colour(ctx, Role::ChaseDim), !ctx.ColorDisplay};
  const bool a = phase == ChasePhase::A;
  // Lines: pairs of columns from 12, dim first in phase A; corners bright in A.
  auto lineBright = [a](int col) { return (((col - 12) / 2) % 2 == 1) == a; };
  // Sides: odd rows bright in phase A.
  auto sideBright = [a](int row) { return (row % 2 == 1) == a; };

  Put(ctx, looks, kTop, kLeft, 0xC9, a);
  for (int col = kLeft + 1; col < kRight; ++col) Put(ctx, looks, kTop, col, 0xCD, lineBright(col));
  Put(ctx, looks, kTop, kRight, 0xBB, a);
  for (int row = kTop + 1; row < kBottom; ++row) {
    Put(ctx, looks, row, kLeft, 0xBA, sideBright(row));
    Put(ctx, looks, row, kRight, 0xBA, sideBright(row));
  }
  Put(ctx, looks, kBottom, kLeft, 0xC8, a);
  for (int col = kLeft + 1; col < kRight; ++col)
    Put(ctx, looks, kBottom, col, 0xCD, lineBright(col));
  Put(ctx, looks, kBottom, kRight, 0xBC, a);
}

void ShowTitleBox(Context& ctx) {
  const uint8_t frame = Colour(ctx, Role::Frame);
  GrowBox(ctx.dos, 4, 5, 77, 19, Foreground(frame), Background(frame), 2);
  WriteCentred(ctx.dos, 9, 1, 80, Colour(ctx, Role::Emphasis), kProgramName);
  WriteCentred(ctx.dos, 10, 1, 80, Colour(ctx, Role::Value),
               std::string("Version ") + kProgramVersion);
  WriteCentred(ctx.dos, 12, 1, 80, Colour(ctx, Role::Value),
               "Made by the Quillet! developers, 2026");
  for (int i = 0; i < 40; ++i) {
    DrawChaseFrame(ctx, ChasePhase::A);
    Pause(ctx.dos, 150);
    DrawChaseFrame(ctx, ChasePhase::B);
    Pause(ctx.dos, 150);
  }
  FillBlock(ctx.dos, 6, 5, 11, 71, Colour(ctx, Role::Blank), ' ');
}

}  // namespace quillet
