// The HUD's flame records: thirty flames of three layers of ten particles, each particle showing
// one frame of the 512-pixel flame sheet. The records are seeded when the HUD starts; the frame
// table, a reseed and an ageing step complete the set. Nothing draws the particles.
#pragma once

#include <cstdint>

constexpr int kFlameFrames = 20;
constexpr int kFlameLayers = 3;
constexpr int kFlameParticles = 10;
constexpr int kHUDFlames = 30;
constexpr int kHUDBolts = 50;

// One flame particle, ten 32-bit fields.
struct particle {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;  // stays 0
  float angle = 0.0f;
  float spin;  // never set
  float life = 0.0f;
  float age = 0.0f;
  int32_t frame = 0;
  float width = 0.0f;  // of the frame, as a share of the sheet
  float height = 0.0f;
};
static_assert(sizeof(particle) == 40);

// One flame: a header, then three layers of particles.
struct sFlame {
  int32_t counters[4] = {};
  int32_t active = 1;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t spare[2] = {};
  particle layers[kFlameLayers][kFlameParticles];

  sFlame();
};

// One lightning segment of the HUD's bolt tables.
struct sBolt {
  int32_t frame = 0;
  int32_t mirror = 0;
  float age = 0.0f;
  float life = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
};
static_assert(sizeof(sBolt) == 24);

// The flame records and the two bolt tables, written by initHudEffects and the HUD's drawings
// on the game thread; nothing here is thread-safe.
struct SHudFlames {
  sFlame flames[kHUDFlames];
  sBolt bolts[kHUDBolts];
  sBolt bolts2[kHUDBolts];
};
extern SHudFlames gHudFlames;

// A frame's edges as shares of the sheet; frames outside 0..19 give one pixel at the corner.
void getFlameFrameRect(float* left, float* right, float* top, float* bottom, int frame);
// Seeds particle i of each layer as at start-up: a random place, lean and frame of the layer's
// range, the age i x 0.1, the life 1 and the size of the first layer's frame.
void seedFlameParticle(sFlame* flame, int index);
// All thirty particles seeded again.
void resetFlame(sFlame* flame);
// The long ramp advanced; every particle ages by its step and one whose age reached its life is
// seeded again, keeping the remainder of its age.
void updateFlame(sFlame* flame);
// The HUD's flame and bolt tables as at start-up.
void initHudEffects();
