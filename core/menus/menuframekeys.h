// The backdrop key pieces: 19 pieces of one atlas picture, each with five keys (a position and
// a strength) that the menu builds step from pose to pose. The state lives for the whole run;
// the animation and drawing step is kept with it though no screen shows the pieces.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"

constexpr int kNumBackgroundPieces = 19;
constexpr int kNumBackgroundKeys = 5;
constexpr int kLastBackgroundPose = 4;

struct SBackgroundKey {
  float x;
  float y;
  float strength;
};

// One piece, in this order: its atlas rectangle (texels / 1024), its size and current position
// in pixels, its colour and its keys.
struct SBackgroundKeys {
  float uLeft;
  float uRight;
  float vTop;
  float vBottom;
  float width;
  float height;
  float x;
  float y;
  uint32_t colour;
  SBackgroundKey keys[kNumBackgroundKeys];
};
static_assert(sizeof(SBackgroundKeys) == 24 * 4);

struct SBackgroundKeyState {
  SBackgroundKeys pieces[kNumBackgroundPieces];
  int32_t pose;
  int32_t previousPose;  // -1 before the first step
  int32_t moving;        // set by a step; nothing clears it
  float weights[kNumBackgroundKeys];  // the progress at which each key is reached from the last
  float progress;
  CHUDTimer ramp;  // the progress ramp of the animation
};
extern SBackgroundKeyState gBackgroundKeys;

// Puts every piece at home with its size for the current screen and evaluates pose 0.
void initBackgroundKeys();
// Poses 0, 1 and 2; any other does nothing.
void evaluateBackgroundPose(int32_t pose);
// One pose further or back, only while no move runs.
void stepBackgroundPoseUp();
void stepBackgroundPoseDown();
// Advances the progress ramp, places every piece between its keys and draws it.
void animateBackgroundKeys();

// The fixed tables: atlas rectangle (left, right, top, bottom, in texels) and home position
// (640-wide screen units) of piece i.
void getBackgroundPieceRect(int piece, float rect[4]);
void getBackgroundPieceHome(int piece, float* x, float* y);
