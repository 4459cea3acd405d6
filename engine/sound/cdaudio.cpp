/*
 * Plays audio CD tracks in two ways. The free functions open the device on first use, keep it in
 * file-level state and address the disc by track, minutes, seconds and frames. The player class
 * keeps its own device and flags and works in milliseconds: play opens the device on demand,
 * checks that the track holds audio and starts a range within it. Most of its device errors end in
 * a reset that closes all devices and clears the player's state; a failed stop or pause closes
 * them too but keeps the remembered track.
 */
#include "engine/sound/cdaudio.h"

#include <cmath>

#include "engine/base/fatal.h"
#include "engine/sound/sounddevice.h"
#include "platform/audio/cdaudio.h"

namespace {

bool gCdOpen = false;
uint32_t gCdDevice = 0;

}  // namespace

// Each part is cut down, not rounded: 83.5 seconds gives 1 minute, 23 seconds and 37 frames (0.5 *
// 75 = 37.5).
uint32_t cdTrackTmsf(int track, float seconds) {
  const int minutes = int(seconds / 60.0f);
  const int wholeSeconds = int(seconds - 60.0f * float(minutes));
  const int frames = int((seconds - std::floor(seconds)) * 75.0f);  // 75 frames a second
  return plat::makeTmsf(track, minutes, wholeSeconds, frames);
}

int playCdTrack(int track, float seconds) {
  if (!gCdOpen) {
    uint32_t device = 0;
    if (plat::cdOpen(true, &device) != 0) {
      soundError("Error opening CD device");
      return 0;
    }
    // The positions built by cdTrackTmsf only make sense in this format, so a device that refuses
    // it is closed again and not kept.
    if (plat::cdSetTimeFormat(device, plat::kCdFormatTmsf) != 0) {
      soundError("Error setting CD time format");
      plat::cdClose(device);
      return 0;
    }
    // Recorded only once both steps have succeeded, so a failed call leaves the next one to try
    // opening again.
    gCdDevice = device;
    gCdOpen = true;
  }
  const uint32_t from = cdTrackTmsf(track, seconds);
  const uint32_t to = plat::makeTmsf(track + 1, 0, 0, 0);
  // The end is the start of the following track. If the device refuses that range, a second
  // attempt passes -1 in place of the end; only when both fail is it an error.
  if (plat::cdPlay(gCdDevice, from, to, false) != 0 && plat::cdPlay(gCdDevice, from, -1, true) != 0) {
    soundError("Error starting CD playback");
    return 0;
  }
  return 1;
}

int stopCdTrack() {
  if (gCdOpen && plat::cdStop(gCdDevice) != 0) {
    soundError("Error stopping CD device");
    return 0;
  }
  return 1;
}

CRedbookAudio::CRedbookAudio() { reset(); }

int CRedbookAudio::reset() {
  // Closes every device, not just this player's, so it also works when the device number is not
  // known, as in the constructor.
  plat::cdClose(plat::kCdAllDevices);
  device = 0;
  isOpen = playing = paused = track = startMs = endMs = 0;
  volume = 0.0f;
  return 1;
}

void CRedbookAudio::logError(uint32_t error, const char* action) {
  char text[256];
  plat::cdErrorText(error, text, sizeof text);
  debugPrintf("Redbook Audio error while trying to %s.\n Error: %s\n", action, text);
}

int CRedbookAudio::failControl(uint32_t error, const char* action) {
  logError(error, action);
  plat::cdClose(plat::kCdAllDevices);
  paused = 0;
  return 0;
}

void CRedbookAudio::reportError(uint32_t error, const char* action) {
  logError(error, action);
  reset();
}

// Track starts and lengths are read, and play ranges given, in milliseconds, so this has to
// succeed before open marks the device as open.
int CRedbookAudio::setTimeFormat() {
  if (uint32_t e = plat::cdSetTimeFormat(device, plat::kCdFormatMilliseconds)) {
    reportError(e, "setTimeFormat");
    return 0;
  }
  return 1;
}

int CRedbookAudio::getTrackLength(int which) {
  uint32_t value = 0;
  return plat::cdStatus(device, plat::kCdStatusLength, which, &value) == 0 ? int(value) : 0;
}

int CRedbookAudio::getTrackStart(int which) {
  uint32_t value = 0;
  return plat::cdStatus(device, plat::kCdStatusPosition, which, &value) == 0 ? int(value) : 0;
}

int CRedbookAudio::open() {
  if (isOpen) return 1;
  if (uint32_t e = plat::cdOpen(true, &device)) {
    reportError(e, "open");
    return 0;
  }
  if (!setTimeFormat()) return 0;
  isOpen = 1;
  return 1;
}

int CRedbookAudio::close() {
  if (!isOpen) return 1;
  if (playing) {
    if (uint32_t e = plat::cdStop(device)) reportError(e, "stop");
    playing = paused = 0;
  }
  if (uint32_t e = plat::cdClose(device)) {
    reportError(e, "close");
    return 0;
  }
  isOpen = 0;
  return 1;
}

bool CRedbookAudio::mediaPresent() {
  uint32_t value = 0;
  return plat::cdStatus(device, plat::kCdStatusMediaPresent, 0, &value) == 0 && value != 0;
}

int CRedbookAudio::isAudioTrack(int which) {
  uint32_t type = 0;
  return mediaPresent() && plat::cdStatus(device, plat::kCdStatusTrackType, which, &type) == 0 &&
                 type == plat::kCdTrackAudio
             ? 1
             : 0;
}

int CRedbookAudio::play(int which, float seconds) {
  if (!isOpen && !open()) {
    debugPrint("Cannot play background music.  Either there is no cd present or no audio track was found.\n");
    return 0;
  }
  if (playing) return 1;
  // Track 0 means the one last started; with none since the last reset there is nothing to play.
  if (which == 0) which = track;
  if (which == 0) return 0;
  if (!isAudioTrack(which)) {
    debugPrint("Cannot play background music.  Either there is no cd present or no audio track was found.\n");
    return 0;
  }
  uint32_t e = 0;
  if (paused) {
    // When resuming, -1 stands in for both positions, and startMs and endMs keep their earlier
    // values.
    e = plat::cdPlay(device, -1, -1, true);
  } else {
    const int start = getTrackStart(which);
    startMs = start + int(seconds * 1000.0f);
    // The range stops two seconds short of the track's end. A track starting at 120000 with length
    // 180000, played from 5 seconds, runs from 125000 to 298000.
    endMs = start + getTrackLength(which) - 2000;
    e = plat::cdPlay(device, startMs, endMs, true);
  }
  if (e) {
    reportError(e, "play");
    return 0;
  }
  playing = 1;
  paused = 0;
  track = which;
  return 1;
}

int CRedbookAudio::stop() {
  if (!playing) return 1;
  if (uint32_t e = plat::cdStop(device)) return failControl(e, "stop");
  playing = paused = 0;
  return 1;
}

int CRedbookAudio::pause() {
  if (!playing) return 0;
  if (uint32_t e = plat::cdPause(device)) return failControl(e, "pause");
  paused = 1;
  return 1;
}

int CRedbookAudio::setVolume(float value) {
  // An unchanged value returns 0 without touching the mixer.
  if (value == volume) return 0;
  debugPrintf("Setting cd audio volume to: %f\n", double(value));
  const char* failure = nullptr;
  if (!plat::cdMixerOpen()) {
    debugPrint("Couldn't open the mixer.  Another application may be using it (e.g. Window's volume control).\n");
    return 0;
  }
  if (!plat::cdMixerFindLine())
    failure = "Couldn't get the mixer line.\n";
  else if (!plat::cdMixerFindVolumeControl())
    failure = "Couldn't get the control.\n";
  else if (!plat::cdMixerSetVolume(uint32_t(std::fmin(std::fmax(value, 0.0f), 1.0f) * 65535.0f)))
    failure = "Couldn't set the current volume.\n";
  // Reached whether or not the steps above succeeded, so an opened mixer is always closed again;
  // later steps are skipped after the first failure.
  plat::cdMixerClose();
  if (failure) {
    debugPrint(failure);
    return 0;
  }
  // Keeps the value as asked for, not the clamped one, because the next call compares against it.
  // The mixer itself gets 0 to 65535: 0.5 becomes 32767, and 1.5 is sent as 65535.
  volume = value;
  return 1;
}

int CRedbookAudio::pollDone() {
  if (!playing) return 1;
  bool success = false;
  // Counts as done only when a notification is there and reports success; with nothing playing the
  // answer is 1 at once.
  if (plat::cdTakeNotification(device, &success) && success) {
    debugPrint("Done.\n");
    return 1;
  }
  return 0;
}
