/*
 * Starts and stops effect sounds through the game's sound layer, noting each reference before it
 * is played, so it can be read back even when nothing started.
 */
#include "core/fx/fxsound.h"

#include <cstdio>

#include "core/sound/sound.h"
#include "engine/sound/sndmain.h"

namespace {
char gLastReference[128] = "";
}

uint32_t fxPlaySfxAt(const char* reference, const CVector& position) {
  snprintf(gLastReference, sizeof gLastReference, "%s", reference);
  return gSound.playSfxAt(nullptr, reference, &position);
}

void fxStopSfx(uint32_t handle) {
  if (handle) stopSfx(handle);
}

const char* fxLastSfxReference() { return gLastReference; }
