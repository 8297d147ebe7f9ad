// The text line reader and the survey over any file: the first byte picks
// how the lines are read (whole lines of a length, pieces, characters; its
// top bit: decoded as UTF-8), the rest is the file. Then the text check and
// the survey read it as the dialogue does, with QUILLET_CHARSET auto or, for
// the top bit, utf-8, and must find as many lines as the line reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "dialogue/startup.h"
#include "intake/survey.h"
#include "platform/console/screen.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"
#include "support/rig.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  test::Rig rig;
  rig.c.Write("DOC.TXT", text);
  Context& ctx = *rig.ctx;
  Platform& p = ctx.dos;

  TextInput in;
  const bool utf8 = (mode & 0x80) != 0;
  in.Assign("C:\\DOC.TXT");
  if (utf8) in.SetEncoding(TextEncoding::Utf8);
  if (in.Reset(p) != IoCodes::Ok) __builtin_trap();
  size_t seen = 0;
  int64_t lines = 0;
  std::string line;
  for (int guard = 0; !in.Eof() && guard < 1000000; ++guard) {
    switch (mode % 3) {
      case 0:
        in.ReadLine(line, mode / 3 + 1);
        if (line.size() > static_cast<size_t>(mode / 3 + 1)) __builtin_trap();
        seen += line.size() + 1;
        ++lines;
        break;
      case 1:
        while (!in.Eoln()) {
          const size_t piece = in.ReadLinePiece().size();
          if (piece == 0) __builtin_trap();  // a piece short of the line end moves on
          seen += piece;
        }
        in.ReadLn();
        ++seen;
        ++lines;
        break;
      default:
        if (in.Eoln()) {
          in.ReadLn();
        } else {
          in.ReadChar();
        }
        ++seen;
    }
    // The reader goes forward; a UTF-8 sign gives at most 3 bytes for 2.
    if (seen > 2 * text.size() + 2) __builtin_trap();
  }
  in.Close();

  try {
    ctx.Charset = utf8 ? CharsetSetting::Utf8 : CharsetSetting::Auto;
    SaveScreen(p, 1);
    DrawMainScreen(ctx);
    SetChosenName(ctx, "C:\\DOC.TXT");
    ctx.CurrentJob.CurrentText.Assign("C:\\DOC.TXT");
    if (ctx.CurrentJob.CurrentText.Reset(p) != IoCodes::Ok) return 0;
    ApplyIntake(ctx, TextCheck(ctx));
    if (ctx.CurrentJob.CurrentText.IsOpen()) {
      if (ctx.CurrentJob.CurrentText.Reset(p) != IoCodes::Ok) return 0;
      ApplyIntake(ctx, SurveyFile(ctx));
      // The survey finds its lines in whole blocks; the reader, one by one,
      // finds as many when both read the file alike (a byte-order mark alone
      // is a line byte for byte and nothing in UTF-8).
      const TextEncoding read = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
      if (mode % 3 != 2 && ctx.StepCode != StepCodes::BackUp && ctx.CurrentJob.Encoding == read &&
          ctx.SurveyLines != lines)
        __builtin_trap();
    }
  } catch (const ScriptExhausted&) {
  } catch (const Terminated&) {
  }
  return 0;
}
