// A pendulum: a model that swings about its own bank axis as if hung from its origin. The period
// follows from the model's height; the swing can die away, sounds mark its turning points and its
// fast middle, and conditions start and stop it. It answers collision queries only once its swing
// has died down.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kPendulumLatestVersion = 8;

class CPendulum : public COrvexActor {
 public:
  CPendulum();
  ~CPendulum() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Whether a step from oldPhase to newParam carries the phase past the mark, either way round the
  // cycle.
  static bool markPassed(float oldPhase, float newParam, float mark);

  CModelInstance model;
  char startEvent[100] = "true";
  char stopEvent[100] = "none";
  int32_t moving = 1;
  float param = 0.5f;  // phase within the cycle, in [0, 1)
  float swingPeriod = 0;
  float maxAngle = 0.5235988f;
  char swooshSound[32] = "";
  float swooshPhaseBias = 0;
  char creak1Sound[32] = "";
  char creak2Sound[32] = "";
  CVector bobPoint{0, 0, 0};
  CVector bobWorldPoint{0, 0, 0};
  int32_t killHero = 0;
  int32_t killEnemy = 0;
  float decay = 0;
  float decayTimer = 0;
  int32_t groundType = 0;  // blocks before it was saved leave the default surface
  int32_t oneShot = 0;
  int32_t solid = 0;
};

extern SActorType gPendulumType;
