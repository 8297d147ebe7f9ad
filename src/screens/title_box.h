// The start-up title: a growing frame, the program's name and a chase
// animation; the frame stays as the main screen's border.
#pragma once

namespace quillet {

struct Context;

enum class ChasePhase { A, B };

void ShowTitleBox(Context& ctx);
void DrawChaseFrame(Context& ctx, ChasePhase phase);

}  // namespace quillet
