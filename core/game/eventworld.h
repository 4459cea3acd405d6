// The action commands on cameras and views, the world (fog, rooms, ambient light, water, weather,
// explosions, gore), sound and music, the HUD (objectives, full-screen pictures) and the input
// recorder. They bind themselves into the action language at start-up. Each command reads and
// checks its arguments itself; what it does to the game goes through gWorldEffect as one
// SWorldEffect, so the whole family can be watched (tests put a recorder there) and the world
// is touched in one place.
#pragma once

#include <cstdint>

class COrvexActor;

enum EWorldEffect : int32_t {
  // Cameras and views; view is the camera record (0 the first player, 2 the inset).
  kEffectOrbitMode,     // actor, values[0..8]
  kEffectLockOnMode,    // actor, values[0..6]
  kEffectFollowMode,    // actor, values[0..3]
  kEffectNormalMode,    // values[0..1]
  kEffectPathActor,     // actor, values[0..2]
  kEffectShake,         // values[0..1]
  kEffectInsetCreate,   // values[0..3]
  kEffectInsetRemove,
  // The world.
  kEffectVolumetricFog,  // count: 1 on, 0 off
  kEffectSetGeometry,    // room index in count, text pattern, values[0] 1 show, 0 hide
  kEffectFog,            // values[0..5]: red, green, blue, near, far, ramp time
  kEffectAmbient,        // values[0..1]
  kEffectSunlight,       // values[0..3]
  kEffectWaterHeight,    // values[0..1]
  kEffectWeather,        // count: the type
  kEffectWeatherCache,   // count: the type; also while only checking
  kEffectLightning,
  kEffectExplosion,      // values: x, y, z, power, damage, radius; count: the generic flag
  kEffectResetGore,
  // Sound and music.
  kEffectPlaySfx,        // text; count 1 for a music cue; the result is the new handle
  kEffectKillSfx,        // handle, values[0] fade time
  kEffectFadeSfx,        // handle, values[0..1] volume, time
  kEffectFadeAmbient,    // values[0..1]
  kEffectMusic,          // text
  // The HUD and the recorder.
  kEffectAddObjective,     // text
  kEffectRemoveObjective,  // text
  kEffectShowBitmap,       // text, values[0]
  kEffectVcrPlay,          // actor, text
  kEffectVcrStop,
  // Questions the checks ask of the world, asked in both modes.
  kQueryRoom,         // text: the room's index + 1, 0 for none
  kQueryRoomParts,    // room index in count, text pattern: how many parts match
  kQueryTextTag,      // text: 1 when the script's text database holds the tag
  kQueryVcrFileSize,  // text: the size of data\<text>, below 1 when missing or empty
};

struct SWorldEffect {
  EWorldEffect kind;
  int32_t view;
  COrvexActor* actor;
  const char* text;
  uint32_t handle;
  int32_t count;
  float values[9];
};

// Carries out one effect or answers one question; the game's own unless replaced.
using WorldEffectFunction = int64_t (*)(const SWorldEffect& effect);
extern WorldEffectFunction gWorldEffect;
int64_t applyWorldEffect(const SWorldEffect& effect);

// Binds the commands of this family into the action language (done once at start-up as well).
void bindWorldEventCommands();
