#include "platform/audio/audiosink.h"

#include <SDL.h>

#include <cstdio>

namespace plat {

namespace {
bool initAudio() { return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
}  // namespace

bool outputDeviceOpens(char* why) {
  // The probe leaves SDL's audio as it found it: the device list is made before the first
  // dialog, and while SDL's audio (and so its event queue) is up, SDL turns SIGTERM and SIGINT
  // into a quit event that nothing reads until the game's window runs.
  const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  bool opens;
  {
    AudioSink probe;
    opens = probe.open(16, 2, 22050);
    if (!opens) snprintf(why, 256, "%s", probe.error()[0] ? probe.error() : "no device");
  }
  if (!wasUp && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return opens;
}

bool AudioSink::open(int bits, int channels, int hz) {
  close();
  if (!initAudio()) {
    snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want = {};
  want.freq = hz;
  want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = uint8_t(channels);
  want.samples = 1024;
  SDL_AudioSpec have = {};
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  device_ = id;
  return true;
}

void AudioSink::close() {
  if (!device_) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioSink::pause(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool AudioSink::queue(const void* data, uint32_t bytes) {
  if (!device_) return false;
  if (SDL_QueueAudio(device_, data, bytes) != 0) {
    snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  return true;
}

uint32_t AudioSink::queuedBytes() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

}  // namespace plat
