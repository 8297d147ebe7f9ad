#include "printing/file_failures.h"

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/file_name_step.h"
#include "platform/console/keys.h"
#include "platform/text/text_file.h"

namespace quillet {

void FileNotOpened(Context& ctx) {
  ++ctx.FilesFailed;
  ++ctx.FilesNotPrinted;
  ClearMessageArea(ctx);
  ReportOpenFailure(ctx, kCannotOpenMessage);
}

bool FileEndedShort(Context& ctx, TextEnding ending) {
  if (ending == TextEnding::Whole) return false;
  ++ctx.FilesFailed;
  // Rows 9 and 10 hold the print title and the bar: the print's own
  // messages stand on the line below them.
  ClearMessageLine(ctx, kQuestionRow);
  if (ending == TextEnding::Shrank) {
    WriteMessageLine(ctx, kQuestionRow, Role::Value, kChangedWhilePrinting);
    ErrorBuzz(ctx);
    return true;
  }
  WriteMessageLine(ctx, kQuestionRow, Role::Value, kCannotReadMessage);
  ErrorBuzz(ctx);
  (void)ReadKeyChar(ctx.dos);
  ClearMessageLine(ctx, kQuestionRow);
  return true;
}

}  // namespace quillet
