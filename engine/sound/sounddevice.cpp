/*
 * Holds the open device and its mode, and formats error reports into a debug-log line, cutting
 * long messages.
 */
#include "engine/sound/sounddevice.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/fatal.h"

SoundDevice* gSoundDevice = nullptr;
int32_t gSoundDeviceMode = 0;

void soundError(const char* format, ...) {
  char message[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  debugPrintf("SOUND: **ERROR** %s\n", message);
}
