// Speaker, time and the display adapter.
#pragma once

#include "platform/console/backend.h"

namespace quillet {

class Platform;

void StartTone(Platform& p, int hz);
void StopTone(Platform& p);
// Draws what is pending (and hands printer bytes on), then waits.
void Pause(Platform& p, int ms);
DisplayAdapter DetectDisplay(Platform& p);

}  // namespace quillet
