// The interface's voices: the level map's scroll sounds and the menus' sounds, on the interface
// volume channel. Game thread only.
#pragma once

#include <cstdint>

// The engine's sound operations, always. A test seam only: the map and menu tests put a recorder
// in its place to hear what is played; nothing in the program sets it.
struct SInterfaceSoundCalls {
  // Starts a sample on the interface channel at the volume and frequency factor given.
  uint32_t (*start)(const char* name, float volume, float frequency);
  bool (*isPlaying)(uint32_t handle);
  void (*stop)(uint32_t handle);
  void (*setVolume)(uint32_t handle, float volume);
};
extern SInterfaceSoundCalls gInterfaceSoundCalls;

// Puts the engine's operations back.
void resetInterfaceSoundCalls();

// Cuts the voice off when it still plays.
void stopInterfaceSound(uint32_t handle);
