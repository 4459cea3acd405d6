// The free-flying debug camera: a developer mode of the game loop shows the level through it in
// place of the game camera, steered from the numeric pad, F5/F8, Q/A and minus/equals, with Shift
// for faster and Alt for finer steps.
#pragma once

#include "engine/math/vector.h"

struct SFlyCamera {
  static constexpr float kDefaultFieldOfView = 28.0f;
  static constexpr float kMinFieldOfView = 0.01f;

  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};  // each angle kept in [-pi, pi]
  float fieldOfView = kDefaultFieldOfView;
  bool mouseLook = false;
  float mouseSensitivity = 1.0f;

  void reset();
  // One frame of steering over the game's frame time.
  void update();
  // Steering with the mouse from now on; nothing in the game turns it on.
  void enableMouseLook();
};

// The game loop's fly camera, placed at hero 0 each frame the world is frozen.
extern SFlyCamera gFlyCamera;
