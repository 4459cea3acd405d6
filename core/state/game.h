// The game object: display and game settings, control bindings and frame timing.
#pragma once

#include <cstdint>

#include "engine/base/timer.h"

constexpr int kNumControls = 28;
constexpr int kNumPadAxes = 7;

class CGame {
 public:
  CGame();

  void setDefaultControls();
  void applyControlDevice();
  void init();
  void shutdown();
  // Binds the specular-noise texture the set's environment overlay falls back to.
  void bindSpecNoiseTexture(int stage);

  int32_t displayWidth = 640;
  int32_t displayHeight = 480;
  int32_t displayDepth = 32;
  int32_t subtitleMode = 1;
  int32_t bloodFlag = 1;
  int32_t shadowFlag = 1;
  int32_t vextonFlag = 0;
  int32_t keys[kNumControls];
  int32_t altKeys[kNumControls];
  int32_t padButtons[kNumControls];
  int32_t padAxisUse[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};
  int32_t padAxisInvert[kNumPadAxes] = {};
  float mouseSensitivityX = 1.0f;
  float mouseSensitivityY = 1.0f;
  int32_t autoCenterPitch = 0;
  int32_t gameControl = 0;  // 0 keyboard and mouse, 1 the game pad in controller slot 0
  int32_t controlScheme = 1;  // 0 fixes the pad axis assignment; 1 and 2 keep the player's
  float lastFrameTime = 1.0f / 30.0f;
  int32_t vibratingController = 0;
  float timeFactor = 1.0f;
  int32_t enemiesFrozen = 0;  // the freeze switch: creatures and hostile machines do nothing
};
extern CGame gGame;
