// The game cameras as the world reads them: the list of cameras, each with the rooms it is
// linked into, and the player's first camera, whose view mode selects the render mode.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

constexpr int kMaxGameCameras = 8;
constexpr int kMaxCameraRooms = 8;

class CCharacter;

class CGameCamera {
 public:
  // Back to following the given character (none: no target).
  void init(CCharacter* target);
  // The part of the screen the view draws into, in pixels; right and bottom are edges.
  void setViewRect(float left, float top, float right, float bottom);
  // Once per frame per camera in use: follow the target, shake, pull in.
  void update(float dt);
  // Camera path time, once per frame after the actor pass and before update.
  void advancePath(float dt);
  // Draws the level through this camera into its view rectangle.
  void renderView();

  CVector position{0, 0, 0};
  int32_t viewMode = 0;  // 2 and 3 aura views, 4 slow motion, 6 and 8 rage
  int32_t roomCount = 0;
  int32_t rooms[kMaxCameraRooms] = {};
  CCharacter* target = nullptr;
  float viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
};

struct SGameCameraList {
  int32_t count = 0;
  CGameCamera* cameras[kMaxGameCameras] = {};
};
extern SGameCameraList gGameCameras;

// The player's first game camera, or null when there is none.
CGameCamera* getPlayerCamera();
// The view mode of the player's first camera, 0 without one.
int getViewMode();
