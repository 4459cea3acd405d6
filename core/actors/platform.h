// The moving platform: a model that rides a camera path from its start (path time 0) to its end
// (the path's total duration) and back, driven by event conditions, the script's movePlatform and
// its own state; it can stop halfway and resume, sounds its moves, runs an action while moving and
// carries whatever stands on it.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

class CCameraPathActor;

constexpr int32_t kPlatformLatestVersion = 22;

class CPlatform : public COrvexActor {
 public:
  enum : int32_t { kAtStart = 0, kAtEnd = 1, kStopped = 2, kMovingToEnd = 3, kMovingToStart = 4 };

  CPlatform();
  ~CPlatform() override;

  void process(float timeStep) override;
  int render() override;
  int getFlagA() override;
  bool hitTest(CCollisionInfo* query) override;
  void getVelocity(CVector& out) override;
  int getFlagB() override;
  void onOwnerMessage(SOwnerMessage* message) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void moveTo(float goal, float rate);
  void moveToEnd();
  void moveToStart();
  // The path's total duration, 0 without a path.
  float getTotalDuration() const;
  void placeOnPath();

  int32_t state = kAtStart;
  int32_t groundType = 0;
  float param = 0.0f;
  float goalParam = 0.0f;
  float currentMovementRate = 0.0f;
  float forwardMovementRate = 1.0f;
  float backwardMovementRate = 1.0f;
  CCameraPathActor* pathActor = nullptr;
  char toStartEvent[100] = "";
  char toEndEvent[100] = "";
  char stopEvent[100] = "";
  char startEvent[100] = "";
  char startSound[40] = "";
  char stopSound[40] = "";
  char activeSound[40] = "";
  uint32_t activeSoundHandle = 0;
  int32_t oneShot = 0;  // 1 freezes at the next end reached (becomes 2)
  int32_t plotAsBoxInShadow = 0;
  int32_t plotInShadowFlag = 1;
  char movingEvent[100] = "";
  int32_t enableCollisionFlag = 1;
  int32_t goTransparentFlag = 0;
  CModelInstance model;
};

// What every platform shares. Main thread only.
struct SPlatformShared {
  // The state the last platform stopped by its stop condition was in (3 or 4): every platform
  // resumes in that direction.
  int32_t resumeState;
  // The ripple a floating platform makes when hit (point, amount); the water grid's disturbance.
  void (*disturbWater)(const CVector& point, float amount);
};
extern SPlatformShared gPlatformShared;

extern SActorType gPlatformType;
