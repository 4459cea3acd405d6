// The game camera's record: the camera of one view (player 0, player 1 or the inset) as the world
// and the actors see it, with what they call on it (init, the view rectangle, a shake, the rest
// test); the list of cameras in use that explosions, respawn tests, sound distances and the world
// read, and the camera being drawn. The camera object with the per-frame follow, the modes and the
// drawing (`CGameCamera`, core/game/gamecamera.h) is this record with that behaviour; every camera
// the game makes is one, so the game folder may take a record here for its camera.
// Game thread only.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

constexpr int kMaxGameCameras = 8;
constexpr int kMaxCameraRooms = 8;

class CCharacterBase;
class COrvexActor;

struct SGameCamera {
  enum EMode : int32_t { kModeNormal = 0, kModePath = 1, kModeFollow = 3, kModeOrbit = 4 };
  enum ECutState : int32_t { kCutNone = 0, kCutJump = 1, kCutBlendActor = 2, kCutBlendPath = 3 };

  static constexpr float kDefaultFieldOfView = 24.0f;
  static constexpr float kMaxShakeStrength = 5500.0f;
  static constexpr float kRestOffsetZ = -10.0f;  // the follow offset's depth at rest

  // Back to the normal follow of the given character (none: no target) with nothing carried over.
  void init(CCharacterBase* target);
  // The part of the screen the view draws into, in pixels; right and bottom are edges.
  void setViewRect(float left, float top, float right, float bottom);
  // An explosion of the given radius and strength at the point shakes the camera.
  void shake(const CVector& point, float radius, float strength);
  // True once the follow offsets have settled at rest (the hero was left alone).
  bool isLookUnchanged() const;
  // The random wobble moves toward target over time seconds.
  void setShake(float target, float time);

  CVector position{0, 0, 0};
  int32_t viewMode = 0;  // 2 and 3 aura views, 4 slow motion, 6 and 8 rage
  int32_t roomCount = 0;
  int32_t rooms[kMaxCameraRooms] = {};
  CCharacterBase* target = nullptr;
  float viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;

  int32_t mode = kModeNormal;
  COrvexActor* modeActor = nullptr;
  bool lockOn = false;
  float orbitAngle = 0;
  float orbitRadius = 0;
  float orbitHeight = 0;
  float orbitHeightScaled = 0;
  float orbitRate = 0;
  CEulerAngles orientation{0, 0, 0};
  float fieldOfView = kDefaultFieldOfView;
  CVector drawPosition{0, 0, 0};
  CVector wobble{0, 0, 0};
  float transitionHold = 0;
  float shakeStrength = 0;
  float shakeTime = 0;
  float jitter = 0;
  float jitterTarget = 0;
  float jitterTime = 0;
  float pathSpeed = 0;
  float pathTime = 0;
  CVector previousPosition{0, 0, 0};
  bool orbitActive = false;
  CVector followOffset{0, 0, 0};
  CEulerAngles turnOffset{0, 0, 0};
  int32_t cutState = kCutJump;
  bool insideGeometry = false;  // this update's sweep met the set

};

struct SGameCameraList {
  int32_t count = 0;
  SGameCamera* cameras[kMaxGameCameras] = {};
};
extern SGameCameraList gGameCameras;

// The camera of the view being drawn; the player camera outside drawing.
extern SGameCamera* gDrawingCamera;
// Height of the normal camera above the hero, and the side the look-ahead leans to (+1 or -1).
extern float gCameraHeight;
extern float gCameraFacing;

// The player's first game camera, or null when there is none.
SGameCamera* getPlayerCamera();
// The view mode of the player's first camera, 0 without one.
int getViewMode();
// The portal set learns that the camera jumped (its visibility must not be carried over).
void noteCameraJumped();
