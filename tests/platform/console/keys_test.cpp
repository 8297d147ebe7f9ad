// Keys and mouse over the scripted back end: the two-part extended keys,
// GetKey's code table and mouse rules, and what happens before a wait.
#include "platform/console/keys.h"

#include <gtest/gtest.h>

#include "platform/console/backend.h"
#include "platform/console/sound.h"
#include "platform/os/io_code.h"
#include "platform/platform.h"
#include "platform/printers/printer_port.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;

TEST(ExtendedKeyCode, MapsTheScanCodeRanges) {
  struct Case {
    int scan, code;
  };
  const Case cases[] = {
      {14, -1},   {15, 143},  {25, 153}, {26, -1},  {29, -1},  {30, 158},  {38, 166},  {39, -1},
      {43, -1},   {44, 172},  {50, 178}, {51, -1},  {58, -1},  {59, 187},  {62, 190},  {68, 196},
      {69, -1},   {70, -1},   {71, 199}, {72, 200}, {73, 201}, {74, -1},   {75, 203},  {76, -1},
      {77, 205},  {78, -1},   {79, 207}, {80, 208}, {81, 209}, {117, 245}, {119, 247}, {127, 255},
      {128, 134}, {140, 146}, {141, -1}, {0, -1},   {255, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedKeyCode(c.scan), c.code) << "scan " << c.scan;
}

TEST(ReadKeyChar, ExtendedKeysComeAsZeroThenTheScanCode) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushExtended(59);
  rig.backend.PushMouseMove(0, 3);  // no key for ReadKeyChar
  rig.backend.PushMouseButton(1);
  rig.backend.PushKeys("a\r");
  EXPECT_EQ(ReadKeyChar(p), 0);
  EXPECT_TRUE(KeyWaiting(p));  // the scan code is still to come
  EXPECT_EQ(ReadKeyChar(p), 59);
  EXPECT_EQ(ReadKeyChar(p), 'a');
  EXPECT_EQ(ReadKeyChar(p), 13);
  EXPECT_FALSE(KeyWaiting(p));
  EXPECT_THROW(ReadKeyChar(p), ScriptExhausted);
}

// A scan code is never read as a character of its own: Right arrow's 77 is
// "M", F9's 67 is "C".
TEST(ReadKey, GivesAnExtendedKeyWhole) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushExtended(kScanRight);
  rig.backend.PushMouseMove(0, 3);  // no key
  rig.backend.PushKeys("M");
  rig.backend.PushExtended(67);
  rig.backend.PushKey(kKeyEsc);
  const Key right = ReadKey(p);
  EXPECT_TRUE(right.Extended());
  EXPECT_TRUE(right.IsScan(kScanRight));
  EXPECT_FALSE(right.Is('M'));
  EXPECT_EQ(ReadKey(p), (Key{'M', 0}));
  EXPECT_EQ(ReadKey(p), (Key{0, 67}));
  const Key esc = ReadKey(p);
  EXPECT_TRUE(esc.Is(kKeyEsc));
  EXPECT_FALSE(esc.Extended());
  EXPECT_FALSE(KeyWaiting(p));
}

TEST(ReadKeyChar, HandsThePrinterItsBytesAndDrawsBeforeWaiting) {
  Rig rig;
  Platform& p = *rig.platform;
  (void)PrinterWrite(p, "ab");
  int presents = rig.backend.PresentCount();
  rig.backend.PushKey('x');
  EXPECT_EQ(ReadKeyChar(p), 'x');
  EXPECT_EQ(rig.printer->bytes, "ab");
  EXPECT_GT(rig.backend.PresentCount(), presents);
}

TEST(GetKey, GivesCharactersExtendedKeysAndSkipsTheRest) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushKey(13);
  rig.backend.PushExtended(76);  // ignored
  rig.backend.PushExtended(80);
  rig.backend.PushExtended(117);
  rig.backend.PushKey(27);
  EXPECT_EQ(GetKey(p), 13);
  EXPECT_EQ(GetKey(p), 208);
  EXPECT_EQ(GetKey(p), 245);
  EXPECT_EQ(GetKey(p), 27);
}

TEST(GetKey, MouseRowsOneByOneSidewaysPastTheThresholdAndButtons) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushMouseMove(0, 2);   // two rows down
  rig.backend.PushMouseMove(0, -1);  // one up
  rig.backend.PushMouseMove(3, 0);   // exactly the threshold: not yet
  rig.backend.PushMouseMove(1, 0);   // 4 columns right in all
  rig.backend.PushMouseMove(-2, 0);
  rig.backend.PushMouseMove(-2, 0);  // 4 left
  rig.backend.PushMouseButton(2);
  rig.backend.PushMouseButton(1);
  rig.backend.PushMouseMove(3, 0);
  rig.backend.PushKey('q');
  EXPECT_EQ(GetKey(p), 129);
  EXPECT_EQ(GetKey(p), 129);
  EXPECT_EQ(GetKey(p), 128);
  EXPECT_EQ(GetKey(p), 131);
  EXPECT_EQ(GetKey(p), 130);
  EXPECT_EQ(GetKey(p), 132);
  EXPECT_EQ(GetKey(p), 133);
  EXPECT_EQ(GetKey(p), 'q');
}

// A move of the pointer is one code of its main direction whatever its size
// (the threshold is for moves told only as a distance) and tells the
// pointer's cell; the wheel and keys tell none.
TEST(GetKey, PointerMovesAreOneCodeWithTheirCell) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushPointer(8, 20);  // the first report: no direction yet
  rig.backend.PushPointer(8, 22);  // 2 columns right
  rig.backend.PushPointer(5, 23);  // 3 rows up
  rig.backend.PushPointer(5, 10);
  rig.backend.PushMouseMove(0, 1);  // the wheel
  rig.backend.PushMouseButton(1, 9, 12);
  rig.backend.PushKey('q');
  struct Want {
    int code, row, col;  // row 0: no cell
  } wants[] = {{129, 8, 20}, {131, 8, 22}, {128, 5, 23}, {130, 5, 10},
               {129, 0, 0},  {133, 9, 12}, {'q', 0, 0}};
  for (const Want& w : wants) {
    EXPECT_EQ(GetKey(p), w.code);
    int row = -1, col = -1;
    EXPECT_EQ(LastMouseCell(p, row, col), w.row != 0) << w.code;
    EXPECT_EQ(row * 100 + col, w.row * 100 + w.col) << w.code;
  }
}

TEST(GetKey, TheThresholdCanBeSet) {
  Rig rig;
  Platform& p = *rig.platform;
  SetMouseThreshold(p, 0);
  rig.backend.PushMouseMove(1, 0);
  EXPECT_EQ(GetKey(p), 131);
  EnableMouse(p, true);
  EXPECT_TRUE(rig.backend.MouseOn());
  EnableMouse(p, false);
  EXPECT_FALSE(rig.backend.MouseOn());
}

TEST(FlushKeyboard, DropsWhatWaitsButNotWhatIsHeldBack) {
  Rig rig;
  Platform& p = *rig.platform;
  rig.backend.PushKeys("abc");
  rig.backend.HoldUntilMs(500);
  rig.backend.PushKey('z');
  FlushKeyboard(p);
  EXPECT_FALSE(KeyWaiting(p));
  Pause(p, 500);
  EXPECT_TRUE(KeyWaiting(p));
  EXPECT_EQ(ReadKeyChar(p), 'z');
}

TEST(Headless, AKeyHeldByTimeMovesTheClockWhenTheProgramWaits) {
  HeadlessBackend b;
  b.HoldUntilMs(250);
  b.PushKey(27);
  EXPECT_FALSE(b.EventWaiting());
  RawEvent e = b.WaitEvent();
  EXPECT_EQ(e.code, 27);
  EXPECT_EQ(b.Clock(), 250);
}

TEST(Headless, AKeyHeldByBytesArrivesOnceThePrinterHasThem) {
  HeadlessBackend b;
  RecordingPrinter printer;
  b.WatchPrinter(&printer);
  b.HoldUntilBytes(5);
  b.PushKey(27);
  printer.Write("1234");
  EXPECT_FALSE(b.EventWaiting());
  EXPECT_THROW(b.WaitEvent(), ScriptExhausted);  // waiting, no byte can come
  printer.Write("5");
  EXPECT_TRUE(b.EventWaiting());
  EXPECT_EQ(b.WaitEvent().code, 27);
}

TEST(Headless, TonesAndPausesUseTheVirtualClock) {
  Rig rig;
  Platform& p = *rig.platform;
  StartTone(p, 800);
  Pause(p, 10);
  StopTone(p);
  Pause(p, 5);
  StartTone(p, 50);
  ASSERT_EQ(rig.backend.Tones().size(), 3u);
  EXPECT_EQ(rig.backend.Tones()[0].hz, 800);
  EXPECT_EQ(rig.backend.Tones()[1].atMs, 10);
  EXPECT_EQ(rig.backend.Tones()[1].hz, 0);
  EXPECT_EQ(rig.backend.Tones()[2].atMs, 15);
  EXPECT_EQ(rig.backend.Clock(), 15);
}

TEST(RecordingPrinter, ScriptedStatesAndWriteResults) {
  RecordingPrinter printer;
  EXPECT_EQ(printer.State(), PrinterStates::Ready);  // ready when nothing is scripted
  printer.states = {PrinterStates::Off, PrinterStates::OutOfPaper, PrinterStates::Ready};
  EXPECT_EQ(printer.State(), PrinterStates::Off);
  EXPECT_EQ(printer.State(), PrinterStates::OutOfPaper);
  EXPECT_EQ(printer.State(), PrinterStates::Ready);
  EXPECT_EQ(printer.State(), PrinterStates::Ready);  // the last one repeated
  EXPECT_EQ(printer.stateQueries, 5);
  printer.writeResults = {IoCodes::Ok, IoCodes::OtherFault};
  EXPECT_EQ(printer.Write("ok"), IoCodes::Ok);
  EXPECT_EQ(printer.Write("lost"), IoCodes::OtherFault);
  EXPECT_EQ(printer.Write("!"), IoCodes::Ok);
  EXPECT_EQ(printer.bytes, "ok!");
  EXPECT_EQ(printer.writeCalls, 3);
  printer.stateFn = [] { return PrinterStates::Busy; };
  EXPECT_EQ(printer.State(), PrinterStates::Busy);
}

}  // namespace
}  // namespace quillet
