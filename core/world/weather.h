// The level's weather: rain, snow or a stormy sky, lightning flashes with thunder, and the wind
// loop of the level. Rain and snow are 1000 streaks or flakes in a box around the camera, each
// knowing the ground below it and starting again above it when it lands.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

constexpr int kWeatherParticles = 1000;

class CWeather {
 public:
  enum : int32_t { kNone = 0, kRain = 1, kSnow = 2, kPrestorm = 3 };

  int32_t type = kNone;
  float fallSpeed = 10.0f;
  float thunderTimer = 0.0f;
  int32_t flashOn = 0;
  float flashTime = 0.0f;  // seconds left, and the flash's brightness

  void setType(int newType);
  int getType() const { return type; }
  // Loads what a type draws with, without switching to it.
  void cache(int forType);
  static void allocMemory();
  void freeMemory();
  void update(float dt);
  void lightning(float flash, bool withThunder);
  void render();
  void cacheWindSound();
  void resetParticles();
  // Every drop or flake afresh in the box around the centre, on the ground found below it.
  void scatterParticles();
};

// State beside the weather object.
struct SWeatherState {
  float halfSize = 50.0f;
  CVector* particles = nullptr;
  float* floors = nullptr;
  CVector centre{0, 0, 0};
  float boltBrightness = 0.0f;
  char windSound[64] = "";
  uint32_t windHandle = 0;
  uint32_t rainHandle = 0;
};
extern SWeatherState gWeatherState;
extern CWeather gWeather;

// The ground below a point: a segment from 50 above the centre's height to 50 below, through the
// set only; centre height - 25 when it hits nothing.
float weatherGroundHeight(float x, float z);
