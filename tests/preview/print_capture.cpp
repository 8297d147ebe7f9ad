// Running the print paths on a rig.
#include "print_capture.h"

#include "printing/mashed.h"
#include "printing/single_column.h"
#include "printing/styles.h"

namespace quillet::preview::test {

std::string PrintSingle(quillet::test::Rig& rig, const std::string& text, Path path, char style,
                        int pad) {
  rig.c.Write("A.TXT", text);
  auto& job = rig.ctx->CurrentJob;
  job.CurrentText.Assign("A.TXT");
  job.TabSize = 8;
  job.PadSize = pad;
  job.Style = style;
  job.ProgressStep = 1;
  // Sent before the print path runs, so the set-up bytes come first in the returned stream.
  SendStyle(*rig.ctx, style);
  rig.Run([&] {
    if (path == Path::Numbered) PrintPagedNumbered(*rig.ctx);
    if (path == Path::Paged) PrintPaged(*rig.ctx);
    if (path == Path::AsIs) PrintAsIs(*rig.ctx);
  });
  return rig.Printed();
}

std::string PrintMashedFile(quillet::test::Rig& rig, const std::string& text, bool toshiba) {
  // Set before SendStyle and PrintMashed, since both work from this context and the printer's
  // reset is already part of the stream.
  rig.ctx->ToshibaMode = toshiba;
  rig.c.Write("DOC.TXT", text);
  auto& job = rig.ctx->CurrentJob;
  // The job gets the full DOS path here, and CurrentText is assigned from the same name, so the
  // two agree on the file.
  job.CurrentFileName = "C:\\DOC.TXT";
  job.CurrentText.Assign(job.CurrentFileName);
  job.TabSize = 8;
  job.MashText = 'Y';
  job.ProgressStep = 11;
  SendStyle(*rig.ctx, '0');
  rig.Run([&] { PrintMashed(*rig.ctx); });
  return rig.Printed();
}

}  // namespace quillet::preview::test
