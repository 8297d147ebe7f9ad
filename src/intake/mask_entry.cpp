// The file mask pop-up: a small box showing "*." and an extension of at most
// three characters typed by the user. Characters a DOS name cannot hold are
// refused with a short beep; "*" closes the extension until Backspace.
#include <array>
#include <string_view>

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/file_name_step.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"

namespace quillet {

namespace {

// Control codes other than Backspace, Enter and Esc (code 0 starts an
// extended key), the characters DOS reserves in names, and every code from
// 128 up.
constexpr std::array<bool, 256> MakeRefusedExtensionChars() {
  std::array<bool, 256> refused{};
  for (int c = 1; c <= 31; ++c) refused[c] = true;
  refused[kKeyBackspace] = refused[kKeyEnter] = refused[kKeyEsc] = false;
  for (char c : std::string_view(" \"+,./:;<=>?\\|")) refused[static_cast<uint8_t>(c)] = true;
  for (int c = 128; c <= 255; ++c) refused[c] = true;
  return refused;
}

constexpr std::array<bool, 256> kRefusedExtensionChars = MakeRefusedExtensionChars();

void Beep(Context& ctx) {
  StartTone(ctx.dos, 800);
  Pause(ctx.dos, 10);
  StopTone(ctx.dos);
}

// Backspace in the editor: wipes the last typed character, or beeps when
// there is none.
void EraseLast(Context& ctx, MaskEntryState& state) {
  if (state.MaskTyped == 0) {
    Beep(ctx);
    return;
  }
  state.MaskExtension[state.MaskTyped - 1] = ' ';
  WriteConsole(ctx.dos, "\b \b");
  --state.MaskTyped;
}

// After "*" nothing more can follow in the extension: only Backspace, Enter
// and Esc count. True when the entry has ended.
bool WaitWhileClosed(Context& ctx, MaskEntryState& state) {
  for (;;) {
    const uint8_t key = ReadKey(ctx.dos).ch;  // an extended key is ignored whole
    switch (key) {
      case kKeyEnter:
        return true;
      case kKeyEsc:
        state.MaskCancelled = true;
        return true;
      case kKeyBackspace:
        EraseLast(ctx, state);
        return false;
      default:
        break;
    }
  }
}

}  // namespace

bool RefusedExtensionChar(uint8_t ch) {
  return kRefusedExtensionChars[ch];
}

void ExtensionEditor(Context& ctx, MaskEntryState& state) {
  Platform& p = ctx.dos;
  MoveCursor(p, 40, 10);
  WriteConsole(p, "   ");
  MoveCursor(p, 40, 10);
  state.MaskTyped = 0;
  for (;;) {
    const uint8_t key = ReadKey(p).ch;
    if (key == kKeyEnter) return;
    if (key == kKeyEsc) {
      state.MaskCancelled = true;
      return;
    }
    if (key == kKeyBackspace) {
      EraseLast(ctx, state);
      continue;
    }
    if (key == 0) {  // an extended key, read whole
      Beep(ctx);
      continue;
    }
    if (RefusedExtensionChar(key) || state.MaskTyped == 3) {
      Beep(ctx);
    } else {
      const char upper =
          (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
      state.MaskExtension[state.MaskTyped] = upper;
      WriteConsole(p, std::string_view(&upper, 1));
      ++state.MaskTyped;
    }
    // "*" closes the extension whether it was stored or refused as a fourth
    // character.
    if (key == '*' && WaitWhileClosed(ctx, state)) return;
  }
}

void MaskEntry(Context& ctx) {
  Platform& p = ctx.dos;
  ClearMessageArea(ctx);
  SaveScreen(p, kMaskEntrySlot);

  MaskEntryState state;
  const std::string savedMask = ctx.FileMask.substr(0, 5);

  const uint8_t frame = Colour(ctx, Role::MaskFrame);
  FramedBox(p, 36, 9, 44, 11, Foreground(frame), Background(frame), 2);
  MoveCursor(p, 38, 10);
  SetConsoleColours(ctx, Role::MaskText);
  WriteConsole(p, "*.");

  state.MaskExtension = {' ', ' ', ' '};
  ExtensionEditor(ctx, state);

  if (state.MaskCancelled) {
    ctx.FileMask = savedMask;
  } else {
    ctx.FileMask =
        "*." + std::string(state.MaskExtension.data(), static_cast<size_t>(state.MaskTyped));
  }
  RestoreScreen(p, kMaskEntrySlot);
}

}  // namespace quillet
