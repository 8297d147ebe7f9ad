// The speaker, pauses and the display adapter, handed to the back end. The
// terminal back end turns tones into a bell per burst; the headless one
// records them against its virtual clock.
#include "platform/console/sound.h"

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace quillet {

void StartTone(Platform& p, int hz) {
  State(p).backend.StartTone(hz);
}

void StopTone(Platform& p) {
  State(p).backend.StopTone();
}

void Pause(Platform& p, int ms) {
  State(p).printer.Flush();
  State(p).backend.PresentFrame(State(p).screen.grid, State(p).screen.cursor);
  if (ms > 0) State(p).backend.Sleep(ms);
}

DisplayAdapter DetectDisplay(Platform& p) {
  return State(p).backend.Display();
}

}  // namespace quillet
