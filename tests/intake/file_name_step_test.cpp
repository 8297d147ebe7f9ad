// The file name step over the real browser: the chosen name and its cuts, the
// file line and value fields, the mask handed to the browser, and the two
// ways an opening fails (a cut or vanished name, and any other failure), each
// of which brings the browser back.
#include "intake/file_name_step.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/context.h"
#include "platform/headless/headless_backend.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// D: beside C:, both temporary directories; the working directory C:\ or
// below; the user's screen saved in slot 1 as start-up leaves it. The back
// end's onWait acts on the disk at the moment the program waits for its n-th
// key, as a user's other programs might.
struct DriveD {
  test::TempDir d;
};

struct FileRig : DriveD, test::Rig {
  explicit FileRig(bool colour = true, const std::string& cwd = "")
      : Rig(test::RigOptions{.color = colour, .drives = {{'D', d.path()}}, .cwd = cwd}) {
    SaveScreen(*platform, 1);
  }
};

constexpr int kRight = 77;

// The buzz: ten rounds of 50, 60 and 70 Hz, 10 ms each, then silence.
void ExpectErrorBuzz(const std::vector<HeadlessBackend::ToneRecord>& tones) {
  ASSERT_EQ(tones.size(), 31u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(tones[i].hz, 50 + 10 * (i % 3)) << i;
    EXPECT_EQ(tones[i].atMs, tones[0].atMs + 10 * i) << i;
  }
  EXPECT_EQ(tones[30].hz, 0);
  EXPECT_EQ(tones[30].atMs, tones[0].atMs + 300);
}

void ExpectRun(const FileRig& rig, int row, int col, const std::string& text, uint8_t attr) {
  EXPECT_EQ(rig.Row(row, col, static_cast<int>(text.size())), text);
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    EXPECT_EQ(rig.AttrAt(row, col + i), attr) << col + i;
}

TEST(FileNameStep, ChosenFileIsNamedShownAndOpened) {
  for (bool colour : {true, false}) {
    FileRig rig(colour);
    rig.c.Write("README.TXT", "hello\r\n");
    Platform& p = *rig.platform;
    // Whatever an earlier file left in the fields and areas.
    FillBlock(p, 9, 5, 5, 72, 0x1A, '#');
    WriteAt(p, 15, 40, 0x1E, "N/A");
    WriteAt(p, 16, 17, 0x1E, "Yes");
    WriteAt(p, 16, 40, 0x1E, "N/A");
    FillBlock(p, 15, 49, 2, 28, 0x1E, 'P');
    rig.backend.PushKey(13);
    FileNameStep(*rig.ctx);

    Context& ctx = *rig.ctx;
    const uint8_t value = colour ? 0x1E : 0x0F, blank = colour ? 0x11 : 0x00;
    EXPECT_EQ(ctx.CurrentJob.CurrentFileName, "C:\\README.TXT");
    EXPECT_EQ(ctx.WorkingSettings().Path, "C:\\README.TXT");
    EXPECT_EQ(ctx.WorkingSettings().ShortName, "README.TXT");
    EXPECT_TRUE(ctx.CurrentJob.CurrentText.IsOpen());
    EXPECT_EQ(IoCode(ctx.dos), IoCodes::Ok);
    ExpectRun(rig, 13, 12, "C:\\README.TXT", value);
    ExpectRun(rig, 13, 25, std::string(52, ' '), blank);
    ExpectRun(rig, 15, 40, "   ", blank);
    ExpectRun(rig, 16, 17, "No ", value);
    ExpectRun(rig, 16, 40, "Yes", value);
    ExpectRun(rig, 15, 49, std::string(28, ' '), blank);
    ExpectRun(rig, 9, 8, std::string(65, ' '), blank);
    ExpectRun(rig, 10, 8, std::string(65, ' '), blank);
    EXPECT_EQ(rig.Row(9, 5, 3), "###");  // the message area is wiped from column 8
    EXPECT_TRUE(GetCursorState(p).hidden);
  }
}

TEST(FileNameStep, MashFieldIsNotAvailableWithoutPrinterModes) {
  FileRig rig;
  rig.c.Write("A.TXT", "x\r\n");
  rig.ctx->PrinterModesEnabled = false;
  rig.backend.PushKey(13);
  FileNameStep(*rig.ctx);
  ExpectRun(rig, 16, 17, "N/A", 0x1E);
}

TEST(FileNameStep, BrowsesWithTheFileMask) {
  FileRig rig;
  rig.c.Write("A.DOC", "x\r\n");
  rig.c.Write("B.TXT", "x\r\n");
  rig.ctx->FileMask = "*.TXT";
  rig.backend.PushKey(13);  // the first entry listed
  FileNameStep(*rig.ctx);
  EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName, "C:\\B.TXT");
}

TEST(FileNameStep, NameOfExactly65CharactersOpens) {
  FileRig rig(true, "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF");
  rig.c.Write("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/ABCD.TXT", "x\r\n");
  rig.backend.PushExtended(kRight);  // past ".."
  rig.backend.PushKey(13);
  FileNameStep(*rig.ctx);
  const std::string name =
      "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\ABCD.TXT";
  ASSERT_EQ(name.size(), 65u);
  EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName, name);
  EXPECT_TRUE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  ExpectRun(rig, 13, 12, name, 0x1E);  // up to column 76
  EXPECT_EQ(rig.Row(13, 77, 1), " ");
}

// A name over 65 characters is cut; the cut name may name nothing, or only
// the directory the file is in.
struct LongName {
  const char* dirs;
  const char* file;
};

TEST(FileNameStep, CutNameIsTooLongAndTheBrowserOpensAgain) {
  for (LongName n :
       {LongName{"AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF", "ABCDEFGH.TXT"},
        LongName{"AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG", "LONG.TXT"}}) {
    for (bool colour : {true, false}) {
      FileRig rig(colour, n.dirs);
      rig.c.Write(std::string(n.dirs) + "/" + n.file, "x\r\n");
      rig.backend.PushExtended(kRight);
      rig.backend.PushKey(13);
      rig.backend.PushKey('x');  // any key after the message
      rig.backend.PushKey(27);   // the browser again: cancelled
      rig.backend.PushKey(27);   // and Esc at the mask question
      bool seen = false;
      rig.backend.onWait = [&](int k) {
        if (k != 3) return;  // the key after the message
        seen = true;
        ExpectRun(rig, 9, 24, "File name too long. Press any key.", colour ? 0x1E : 0x0F);
        ExpectErrorBuzz(rig.backend.Tones());
        EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName.size(), 65u);
        EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
      };
      EXPECT_EQ(rig.Run([&] { FileNameStep(*rig.ctx); }), 0) << n.file;
      EXPECT_TRUE(seen) << n.file;
      EXPECT_EQ(rig.backend.PendingEvents(), 0u);
    }
  }
}

TEST(FileNameStep, FileGoneAfterListingGetsTheSameMessage) {
  FileRig rig;
  rig.c.Write("GONE.TXT", "x\r\n");
  rig.backend.PushKey(13);
  rig.backend.PushKey('x');
  rig.backend.PushKey(27);  // nothing left to list: straight to the mask question
  bool seen = false;
  rig.backend.onWait = [&](int n) {
    if (n == 1) fs::remove(rig.c.path() / "GONE.TXT");
    if (n == 2) {
      seen = true;
      ExpectRun(rig, 9, 24, "File name too long. Press any key.", 0x1E);
    }
  };
  EXPECT_EQ(rig.Run([&] { FileNameStep(*rig.ctx); }), 0);
  EXPECT_TRUE(seen);
}

// A drive that stops answering between the listing and the opening.
TEST(FileNameStep, FileThatCannotBeOpenedIsReportedAndTheBrowserOpensAgainWithTheMask) {
  for (bool colour : {true, false}) {
    FileRig rig(colour);
    rig.d.Write("A.DOC", "x\r\n");
    rig.d.Write("B.TXT", "x\r\n");
    rig.ctx->FileMask = "D:\\*.TXT";
    const fs::path away = rig.d.path().string() + ".away";
    rig.backend.PushKey(13);
    rig.backend.PushKey('x');
    rig.backend.PushKey(13);
    bool seen = false;
    rig.backend.onWait = [&](int n) {
      if (n == 1) fs::rename(rig.d.path(), away);
      if (n == 2) {
        seen = true;
        ExpectRun(rig, 9, 22, "File cannot be opened. Press any key.", colour ? 0x1E : 0x0F);
        ExpectErrorBuzz(rig.backend.Tones());
        EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
        fs::rename(away, rig.d.path());
      }
    };
    FileNameStep(*rig.ctx);
    EXPECT_TRUE(seen);
    EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName, "D:\\B.TXT");
    EXPECT_TRUE(rig.ctx->CurrentJob.CurrentText.IsOpen());
    EXPECT_EQ(IoCode(rig.ctx->dos), IoCodes::Ok);
    EXPECT_EQ(rig.ctx->FileMask, "D:\\*.TXT");
    ExpectRun(rig, 9, 8, std::string(65, ' '), colour ? 0x11 : 0x00);
  }
}

TEST(FileNameStep, NoFileLeadsToTheMaskAndTheBrowserWithTheNewMask) {
  FileRig rig;
  rig.c.Write("A.DOC", "x\r\n");
  rig.c.Write("B.TXT", "x\r\n");
  // Esc in the browser; M and "txt" for a new mask; the browser lists only B.TXT.
  rig.backend.PushKey(27);
  rig.backend.PushKeys("mtxt\r\r");
  FileNameStep(*rig.ctx);
  EXPECT_EQ(rig.ctx->FileMask, "*.TXT");
  EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName, "C:\\B.TXT");
  EXPECT_TRUE(rig.ctx->CurrentJob.CurrentText.IsOpen());
}

TEST(FileNameStep, EmptyListingThenEscEndsTheProgram) {
  FileRig rig;
  rig.ctx->FileMask = "*.ZZZ";
  rig.backend.PushKey(27);
  EXPECT_EQ(rig.Run([&] { FileNameStep(*rig.ctx); }), 0);
  EXPECT_EQ(rig.ctx->CurrentJob.CurrentFileName, "");  // overwritten by the empty name
  EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
}

}  // namespace
}  // namespace quillet
