/*
 * Turns named fields and areas into screen writes, so that positions and widths stay here and in
 * the header. PlaceOf gives a field's cell both for writing and for placing the cursor. Attributes
 * come from Colour by role, so the same calls serve colour and monochrome displays. ExitProgram
 * puts the screen and cursor back before the process ends.
 */
#include "core/screen_areas.h"

#include "core/context.h"
#include "platform/console/screen.h"
#include "platform/text/text_file.h"

namespace quillet {

namespace {

constexpr int kMessageLeft = 8, kMessageWidth = 67;  // columns 8 to 74
constexpr int kPromptWidth = 28;                     // columns 49 to 76
constexpr int kFileNameWidth = 65;                   // columns 12 to 76

}  // namespace

FieldPlace PlaceOf(Field field) {
  switch (field) {
    case Field::Tab:
      return {15, 16};
    case Field::Pad:
      return {15, 36};
    case Field::Mash:
      return {16, 17};  // 3 cells: "No ", "Yes", "N/A"
    case Field::Page:
      return {16, 40};  // 3 cells: "Yes", "No ", "N/A"
  }
  // Reached only by a value outside the enum; it falls back to the Tab field.
  return {15, 16};
}

void WriteField(Context& ctx, Field field, std::string_view text) {
  const FieldPlace at = PlaceOf(field);
  WriteAt(ctx.dos, at.row, at.col, Colour(ctx, Role::Value), text);
}

void MoveCursorToField(Context& ctx, Field field) {
  const FieldPlace at = PlaceOf(field);
  // MoveCursor takes the column first, where WriteAt takes the row first.
  MoveCursor(ctx.dos, at.col, at.row);
}

void ClearPromptArea(Context& ctx) {
  FillBlock(ctx.dos, kPromptRow, kPromptLeft, 2, kPromptWidth, Colour(ctx, Role::Blank), ' ');
}

void WritePromptLine(Context& ctx, int row, Role role, std::string_view text) {
  // Centred between column 49 and 77, as the prompts have always been.
  WriteCentred(ctx.dos, row, kPromptLeft, 77, Colour(ctx, role), text);
}

void ClearMessageArea(Context& ctx, Role blank) {
  FillBlock(ctx.dos, kMessageRow, kMessageLeft, 2, kMessageWidth, Colour(ctx, blank), ' ');
}

void ClearMessageLine(Context& ctx, int row) {
  FillBlock(ctx.dos, row, kMessageLeft, 1, kMessageWidth, Colour(ctx, Role::Blank), ' ');
}

void WriteMessageLine(Context& ctx, int row, Role role, std::string_view text) {
  WriteCentred(ctx.dos, row, 1, 80, Colour(ctx, role), text);
}

void ClearFileLine(Context& ctx) {
  FillBlock(ctx.dos, kFileLineRow, kFileNameColumn, 1, kFileNameWidth, Colour(ctx, Role::Blank),
            ' ');
}

void WriteFileLine(Context& ctx, std::string_view name) {
  // WriteAtXY is given no attribute, so the console colours must be set before it.
  SetValueTextColours(ctx);
  WriteAtXY(ctx.dos, kFileNameColumn, kFileLineRow, name);
}

void ShowCharsetTag(Context& ctx, TextEncoding encoding) {
  // 72 - 12 leaves 60 cells: a name of 60 characters ends in column 71 and gets the tag, one of 61
  // would run into it.
  constexpr size_t kRoomForName = kCharsetTagColumn - kFileNameColumn;
  if (encoding != TextEncoding::Utf8 || ctx.CurrentJob.CurrentFileName.size() > kRoomForName)
    return;
  WriteAt(ctx.dos, kFileLineRow, kCharsetTagColumn, Colour(ctx, Role::Value), "UTF-8");
}

void SetValueTextColours(Context& ctx) {
  SetConsoleColours(ctx, Role::Value);
}

void ExitProgram(Context& ctx, int code) {
  if (ctx.CurrentJob.CurrentText.IsOpen()) ctx.CurrentJob.CurrentText.Close();
  NormalAttribute(ctx.dos);
  SetCursor(ctx.dos, kCursorNormal);
  RestoreScreen(ctx.dos, kUserScreenSlot);
  // A code other than 0 is kept; 0 becomes 1 when FilesFailed is above 0.
  Terminate(ctx.dos, code == 0 && ctx.FilesFailed > 0 ? 1 : code);
}

}  // namespace quillet
