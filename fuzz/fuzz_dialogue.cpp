// A short random key script through the whole program on the headless back
// end: two files to browse, print, mash and stack. A byte from 0xF0 makes
// the next byte an extended key's scan code; at most 200 keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "dialogue/startup.h"
#include "support/rig.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::Rig rig;
  rig.c.Write("NOTES.TXT", "first line\r\n\tsecond\tline\r\n\f\r\nthird\r\n");
  rig.c.Write("Long name of a file.txt", std::string(150, 'x') + "\r\n" + "y\r\n");
  rig.c.Mkdir("DOCS");
  int keys = 0;
  for (size_t i = 0; i < size && keys < 200; ++i, ++keys) {
    if (data[i] >= 0xF0 && i + 1 < size) {
      rig.backend.PushExtended(data[++i]);
    } else {
      rig.backend.PushKey(data[i]);
    }
  }
  try {
    RunProgram(*rig.ctx);
  } catch (const ScriptExhausted&) {
  } catch (const Terminated&) {
  }
  return 0;
}
