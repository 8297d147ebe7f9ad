// The speaker, pauses and the display adapter, handed to the back end. The
// terminal back end turns tones into a bell per burst; the headless one
// records them against its virtual clock.
#include "platform/sound.h"

#include "platform/platform.h"

namespace quillet {

void StartTone(Platform& p, int hz) {
  p.backend.StartTone(hz);
}

void StopTone(Platform& p) {
  p.backend.StopTone();
}

void Pause(Platform& p, int ms) {
  p.printer.Flush();
  p.backend.Present(p.screen.grid, p.screen.cursor);
  if (ms > 0) p.backend.Sleep(ms);
}

DisplayAdapter DetectDisplay(Platform& p) {
  return p.backend.Display();
}

}  // namespace quillet
