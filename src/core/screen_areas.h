// The main screen's areas and fields, named once: where each is, and one
// operation each to write or clear it. The main screen lives inside the frame
// the title box leaves (columns 4 to 77, rows 5 to 19):
//   row 6           the heading
//   rows 9 to 11    the message area: notices, survey results, long
//                   questions, the print title and the progress bar on rows 9
//                   and 10, the Esc questions on row 11
//   row 13          the file line: "File:" and the name from column 12
//   rows 15 and 16  the settings area (columns 5 to 47) with its four value
//                   fields, and the prompt area (columns 49 to 76)
//   row 18          the key line
// Also the numbered screen copies, named by the pop-up that uses each.
#pragma once

#include <string_view>

#include "core/colours.h"
#include "platform/text/text_file.h"

namespace quillet {

struct Context;

inline constexpr int kHeadingRow = 6;
inline constexpr int kMessageRow = 9;    // the first of the message area's two lines
inline constexpr int kMessageRow2 = 10;  // its second line
inline constexpr int kQuestionRow = 11;  // the Esc questions while printing
inline constexpr int kFileLineRow = 13;
inline constexpr int kFileNameColumn = 12;
inline constexpr int kCharsetTagColumn = 72;  // "UTF-8", up to the name's last column
inline constexpr int kPromptRow = 15;         // the prompt area's first line
inline constexpr int kPromptRow2 = 16;        // its second line
inline constexpr int kPromptLeft = 49;
inline constexpr int kKeyLineRow = 18;

// The whole-screen copies.
inline constexpr int kUserScreenSlot = 1;  // the screen as the program found it
inline constexpr int kModeMenuSlot = 2;
inline constexpr int kMaskEntrySlot = 3;
inline constexpr int kJobTableSlot = 4;

// The value fields of the settings area.
enum class Field { Tab, Pad, Mash, Page };
struct FieldPlace {
  int row, col;
};
FieldPlace PlaceOf(Field field);
// Writes text into the field in the value colours.
void WriteField(Context& ctx, Field field, std::string_view text);
// The cursor on the field's first cell.
void MoveCursorToField(Context& ctx, Field field);

// Blanks the prompt area: rows 15 and 16, columns 49 to 76.
void ClearPromptArea(Context& ctx);
// A line of the prompt area (kPromptRow or kPromptRow2), centred.
void WritePromptLine(Context& ctx, int row, Role role, std::string_view text);

// Blanks the message area's two lines, columns 8 to 74.
void ClearMessageArea(Context& ctx, Role blank = Role::Blank);
// Blanks one line of the message area (kMessageRow, kMessageRow2 or
// kQuestionRow), the same columns.
void ClearMessageLine(Context& ctx, int row);
// A line of the message area, centred on the screen.
void WriteMessageLine(Context& ctx, int row, Role role, std::string_view text);

// Blanks the file line's name, columns 12 to 76.
void ClearFileLine(Context& ctx);
// The file's name on the file line, in the value colours at the cursor.
void WriteFileLine(Context& ctx, std::string_view name);
// "UTF-8" at the file line's right end, columns 72 to 76, in the name's
// colours, when the file is read as UTF-8 and CurrentFileName (from column
// 12) stops short of column 72.
void ShowCharsetTag(Context& ctx, TextEncoding encoding);

// Console colours of the values and the file name: yellow on blue, or
// white on black.
void SetValueTextColours(Context& ctx);
// Closes CurrentText, gives the user's screen back and ends with the code:
// 0, or 1 when a print was given up or a file of the print could not be
// printed whole.
[[noreturn]] void ExitProgram(Context& ctx, int code = 0);

}  // namespace quillet
