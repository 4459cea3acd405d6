// Audio CD playback and the CD line of the volume mixer, as the media control interface offers
// them. Linux gives us no drive we drive this way, so the layer behaves as a machine without a CD
// drive: opening the device fails with "no device", and so does the mixer. Error codes are 0 for
// success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint32_t kCdAllDevices = 0xFFFFFFFFu;
constexpr uint32_t kCdErrorNoDevice = 263;
constexpr uint32_t kCdErrorNotOpen = 264;

enum : int32_t { kCdFormatMilliseconds = 0, kCdFormatTmsf = 10 };
enum : int32_t { kCdStatusMediaPresent = 5, kCdStatusTrackType = 8, kCdStatusLength = 1, kCdStatusPosition = 2 };
constexpr uint32_t kCdTrackAudio = 1088;

// Track, minutes, seconds, frames packed as the time format TMSF reads them.
inline uint32_t makeTmsf(int track, int minutes, int seconds, int frames) {
  return uint32_t(track & 0xFF) | uint32_t(minutes & 0xFF) << 8 | uint32_t(seconds & 0xFF) << 16 |
         uint32_t(frames & 0xFF) << 24;
}

uint32_t cdOpen(bool shareable, uint32_t* device);
uint32_t cdClose(uint32_t device);
uint32_t cdSetTimeFormat(uint32_t device, int32_t format);
// from or to of -1: not given. notify: the window hears when the play ends.
uint32_t cdPlay(uint32_t device, int64_t from, int64_t to, bool notify);
uint32_t cdStop(uint32_t device);
uint32_t cdPause(uint32_t device);
uint32_t cdStatus(uint32_t device, int32_t item, int32_t track, uint32_t* value);
// The error's text, at most size - 1 characters.
void cdErrorText(uint32_t error, char* text, size_t size);
// A play-ended notice the window received for the device: true and its success, once.
bool cdTakeNotification(uint32_t device, bool* success);

// The CD line's volume: each step can fail; 0..65535.
bool cdMixerOpen();
bool cdMixerFindLine();
bool cdMixerFindVolumeControl();
bool cdMixerSetVolume(uint32_t value);
void cdMixerClose();

}  // namespace plat
