/*
 * Answers each CD and mixer call with a fixed result and keeps no state, so calls may come in any
 * order. Opening reports no device, later commands report that nothing is open, and the mixer
 * steps return false.
 */
#include "platform/audio/cdaudio.h"

#include <cstdio>

namespace plat {

uint32_t cdOpen(bool, uint32_t* device) {
  *device = 0;
  return kCdErrorNoDevice;
}
uint32_t cdClose(uint32_t) { return 0; }  // closing what is not open is no error
uint32_t cdSetTimeFormat(uint32_t, int32_t) { return kCdErrorNotOpen; }
uint32_t cdPlay(uint32_t, int64_t, int64_t, bool) { return kCdErrorNotOpen; }
uint32_t cdStop(uint32_t) { return kCdErrorNotOpen; }
uint32_t cdPause(uint32_t) { return kCdErrorNotOpen; }
// The value is zeroed as well, so a caller that skips the error code still reads a defined number.
uint32_t cdStatus(uint32_t, int32_t, int32_t, uint32_t* value) {
  *value = 0;
  return kCdErrorNotOpen;
}

void cdErrorText(uint32_t error, char* text, size_t size) {
  const char* what = error == kCdErrorNoDevice  ? "There is no CD audio device on this machine."
                     : error == kCdErrorNotOpen ? "The CD audio device is not open."
                                                : "Unknown CD audio error.";
  // Longer text is cut to fit and still ends in a zero.
  snprintf(text, size, "%s", what);
}

bool cdTakeNotification(uint32_t, bool* success) {
  *success = false;
  return false;
}

bool cdMixerOpen() { return false; }
bool cdMixerFindLine() { return false; }
bool cdMixerFindVolumeControl() { return false; }
bool cdMixerSetVolume(uint32_t) { return false; }
void cdMixerClose() {}

}  // namespace plat
