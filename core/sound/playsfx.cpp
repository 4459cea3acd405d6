/*
 * Logs the requested reference and returns handle 0; it starts no sound.
 */
#include "core/sound/sound.h"
#include "engine/base/stub.h"

uint32_t CSound::playSfx(void*, const char* reference) {
  debugPrintf("CSound::playSfx %s\n", reference ? reference : "");
  return 0;
}
