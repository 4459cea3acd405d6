// Camera paths: a timed spline through up to 40 keys (position, orientation, focal length,
// tension, easing). The actor carries one path in a mission; the game camera samples it at its own
// running time and platforms ride along it. The actor is never processed and never drawn.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

class CCameraPath {
 public:
  static constexpr int kMaxKeys = 40;

  struct SKey {
    float duration = 1.0f;  // seconds from this key to the next
    CVector position{0, 0, 0};
    CEulerAngles orient{0, 0, 0};
    float focalLength = 28.0f;
    float tension = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
  };

  int32_t keyCount = 0;
  SKey keys[kMaxKeys];
  // Derived by updateTimes: the start of each key and the total at [keyCount]; ln of each focal.
  float keyStart[kMaxKeys + 1] = {};
  float logFocal[kMaxKeys] = {};

  // The path's state at a time: position, orient, focalLength and tension are set.
  SKey evaluate(float time) const;
  CVector getVelocity(float time) const;
  void updateTimes();
  float getTotalDuration() const { return keyStart[keyCount < 0 ? 0 : keyCount]; }
  // Fractional key index at a time and back.
  float getKeyIndexAtTime(float time) const;
  float getTimeAtKeyIndex(float index) const;
};

class CCameraPathActor : public COrvexActor {
 public:
  CCameraPath path;

  CCameraPathActor();
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void sample(float time, CVector* outPosition, CEulerAngles* outOrientation, float* outFocalLength) const;
};

extern SActorType gCameraPathActorType;
constexpr int32_t kCameraPathActorLatestVersion = 1;
