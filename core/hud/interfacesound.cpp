/*
 * Sends the interface's sounds to the sound layer through gInterfaceSoundCalls, a table of four
 * functions that starts out as kEngineCalls and returns to it in resetInterfaceSoundCalls.
 */
#include "core/hud/interfacesound.h"

#include "core/sound/sound.h"
#include "engine/sound/sndmain.h"

namespace interfacesound {

uint32_t engineStart(const char* name, float volume, float frequency) {
  // The push and pop keep the channel, volume and frequency set here from reaching sounds that
  // others start later.
  pushSfxOptions();
  setNextSfxChannel(kSoundChannelInterface);
  setNextSfxVol(volume);
  setNextSfxFreq(frequency);
  const uint32_t handle = playSfx(name);
  popSfxOptions();
  return handle;
}

// Handle 0 counts as no voice and is answered without asking the sound layer.
bool engineIsPlaying(uint32_t handle) { return handle != 0 && isSfxActive(handle); }
void engineStop(uint32_t handle) { stopSfx(handle); }
void engineSetVolume(uint32_t handle, float volume) { setSfxVol(handle, volume); }

constexpr SInterfaceSoundCalls kEngineCalls = {engineStart, engineIsPlaying, engineStop, engineSetVolume};

}  // namespace interfacesound

SInterfaceSoundCalls gInterfaceSoundCalls = interfacesound::kEngineCalls;

void resetInterfaceSoundCalls() { gInterfaceSoundCalls = interfacesound::kEngineCalls; }

void stopInterfaceSound(uint32_t handle) {
  if (gInterfaceSoundCalls.isPlaying(handle)) gInterfaceSoundCalls.stop(handle);
}
