// The game camera: its record (core/state/gamecamera.h) with the per-frame follow, the camera path
// clock, the drawing of its view and the modes the level's events set; and the three cameras a view
// can show (player 0, player 1 and the inset). Every camera the game makes is a CGameCamera, so
// `gameCamera` turns a record the lower folders hand back into the camera again.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/state/gamecamera.h"

class CGameCamera : public SGameCamera {
 public:
  // Once per frame per camera in use: follow the target, shake, pull in.
  void update(float dt);
  // Camera path time, once per frame after the actor pass and before update.
  void advancePath(float dt);
  // Draws the level through this camera into its view rectangle.
  void renderView();

  void setPathActor(COrvexActor* pathActor, float transitionTime, float startTime, float timeFactor);
  void setNormalMode(float maxTransitionDistance, float transitionTime);
  void setOrbitMode(COrvexActor* actor, float radius, float rate, float heightScale, float height,
                    float maxTransitionDistance, float transitionTime, float startAngle, float orbitTime,
                    float timeFactor);
  void setLockOnMode(COrvexActor* actor, float radius, float heightScale, float height, float angle,
                     float activeTime, float transitionTime, float timeFactor);
  void setFollowMode(COrvexActor* actor, float maxTransitionDistance, float transitionTime, float angleOffset,
                     float distanceOffset);

 private:
  // The transitional cut state for a move toward actor, or a plain cut.
  void beginTransition(COrvexActor* actor, float maxTransitionDistance, float transitionTime, int32_t blendState);
};

// The camera of a record the game made (null stays null).
inline CGameCamera* gameCamera(SGameCamera* camera) { return static_cast<CGameCamera*>(camera); }

// The three cameras a view can show: player 0, player 1 and the inset (null outside 0..2).
CGameCamera* getGameViewCamera(int index);
