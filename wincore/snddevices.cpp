#include "wincore/snddevices.h"

#include <cstdio>
#include <cstdlib>

#include "engine/sound/sndmain.h"
#include "platform/audio/audiosink.h"
#include "platform/window/msgbox.h"
#include "wincore/snddx.h"

namespace {

const char* capturePath() {
  const char* path = getenv(kSoundCaptureVariable);
  return path && path[0] ? path : nullptr;
}

bool enumerateCapture(int index, SoundDeviceInfo* out) {
  if (index != 0 || !capturePath()) return false;
  snprintf(out->name, sizeof out->name, "Capture: %s", capturePath());
  return true;
}
SoundDevice* createCapture(int) { return capturePath() ? new CPacedSoundDevice(capturePath()) : nullptr; }

// SDL's default output is tried once a run. Where none opens, one line says why and the family
// lists nothing, so the choice falls to the next device instead of failing at every restart.
int gSdlOutputOpens = -1;

bool sdlOutputOpens() {
  if (gSdlOutputOpens < 0) {
    char why[256] = "";
    gSdlOutputOpens = plat::outputDeviceOpens(why) ? 1 : 0;
    if (!gSdlOutputOpens) soundError("SDL2 audio: no sound output device could be opened (%s)", why);
  }
  return gSdlOutputOpens == 1;
}

bool enumerateSdl(int index, SoundDeviceInfo* out) {
  if (index != 0 || plat::headless() || !sdlOutputOpens()) return false;
  snprintf(out->name, sizeof out->name, "SDL2: default output");
  out->isDefault = 1;
  return true;
}

bool enumerateNull(int index, SoundDeviceInfo* out) {
  if (index != 0) return false;
  snprintf(out->name, sizeof out->name, "No sound output");
  out->noOutput = 1;
  return true;
}
SoundDevice* createNull(int) { return new CPacedSoundDevice; }

// OpenAL: headless only when its back end is chosen explicitly (ALSOFT_DRIVERS).
bool enumerateOpenAl(int index, SoundDeviceInfo* out) {
  if (plat::headless() && !getenv("ALSOFT_DRIVERS")) return false;
  return enumSoundDevices(index, out) != 0;
}

const SSoundDeviceFamily kCapture = {0, enumerateCapture, createCapture};
const SSoundDeviceFamily kSdl = {0, enumerateSdl, createSdlSoundDevice};
const SSoundDeviceFamily kNull = {0, enumerateNull, createNull};
const SSoundDeviceFamily kOpenAl = {1, enumerateOpenAl, createDirectSoundDevice};

}  // namespace

void resetSoundDeviceProbes() { gSdlOutputOpens = -1; }

void registerSoundDevices() {
  registerSoundDeviceFamily(&kCapture);
  registerSoundDeviceFamily(&kOpenAl);
  registerSoundDeviceFamily(&kSdl);
  registerSoundDeviceFamily(&kNull);
}
