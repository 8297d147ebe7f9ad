// The file mask pop-up: a small box showing "*." and an extension of at most
// three characters typed by the user. Characters a DOS name cannot hold are
// refused with a short beep; "*" closes the extension until Backspace.
#include <array>
#include <string_view>

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/file_name_step.h"

namespace quillet {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;

// Control codes other than Backspace, Enter and Esc (code 0 starts an
// extended key), the characters DOS reserves in names, and every code from
// 128 up.
constexpr std::array<bool, 256> MakeRefusedExtensionChars() {
  std::array<bool, 256> refused{};
  for (int c = 1; c <= 31; ++c) refused[c] = true;
  refused[kBackspace] = refused[kEnter] = refused[kEsc] = false;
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
    const uint8_t key = ReadKeyChar(ctx.dos);
    switch (key) {
      case kEnter:
        return true;
      case kEsc:
        state.MaskCancelled = true;
        return true;
      case kBackspace:
        EraseLast(ctx, state);
        return false;
      case 0:
        ReadKeyChar(ctx.dos);  // an extended key is ignored whole
        break;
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
    const uint8_t key = ReadKeyChar(p);
    if (key == kEnter) return;
    if (key == kEsc) {
      state.MaskCancelled = true;
      return;
    }
    if (key == kBackspace) {
      EraseLast(ctx, state);
      continue;
    }
    if (key == 0) {
      ReadKeyChar(p);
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
