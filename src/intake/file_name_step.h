// The first step for every file: the browser, the chosen name, its opening,
// and the file mask pop-up.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillet {

struct Context;

// Returns with a file chosen and opened as CurrentText; ends the program on
// Esc at the mask question. The file named on the command line (StartFile)
// is taken first, once, without the browser.
void FileNameStep(Context& ctx);
// The M-or-Esc question after the browser came back without a file. Returns
// once a new mask was entered (the caller opens the browser again); Esc ends
// the program.
void NewMaskPrompt(Context& ctx);
// The mask pop-up: sets FileMask to "*." and the typed extension, or keeps
// the old mask on Esc.
void MaskEntry(Context& ctx);

// What the extension editor leaves behind; lives only while the pop-up is open.
struct MaskEntryState {
  std::array<char, 3> MaskExtension{' ', ' ', ' '};
  int MaskTyped = 0;  // 0..3
  bool MaskCancelled = false;
};

// The key loop of the mask pop-up: the cursor is at the extension's cells.
void ExtensionEditor(Context& ctx, MaskEntryState& state);

// Keys that cannot be typed into the extension (the table of the editor).
bool RefusedExtensionChar(uint8_t ch);

// Ten times 50, 60 and 70 Hz for 10 ms each: the sound of an error message.
void ErrorBuzz(Context& ctx);

// A message in the message area, the error buzz and a key; the message is
// wiped again before the browser reopens.
void ReportOpenFailure(Context& ctx, std::string_view message);

// What a file that cannot be opened again says, and one whose reading fails.
inline constexpr std::string_view kCannotOpenMessage = "File cannot be opened. Press any key.";
inline constexpr std::string_view kCannotReadMessage = "File cannot be read. Press any key.";
// A file that shrank while it printed: the notice on the print's message
// line, and the message where a key is waited for.
inline constexpr std::string_view kChangedWhilePrinting = "File changed while printing";
inline constexpr std::string_view kChangedMessage = "File changed while printing. Press any key.";

}  // namespace quillet
