// A wall lever: a position param from 0 (off) to 1 (on) that event scripts set. Reaching an end
// runs its off or on event; the position is passed on to the levers linked with it either way.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/rulelist.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kLeverLatestVersion = 9;
// Travel toward moveToPct, in param per second.
constexpr float kLeverTravelSpeed = 6.0f;

class CLever : public COrvexActor {
 public:
  CLever();
  ~CLever() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Moves the lever to value, running the event of an end it reaches, and passes the value to
  // the linked levers; a lever already at value does nothing, so a ring of links ends.
  void setParam(float value, int quiet);
  void toggle();
  bool isSideAllowed(const CVector& point) const;

  CModelInstance model;
  int32_t leverType = 0;
  float param = 0.0f;
  char onEvent[100] = "";
  char offEvent[100] = "";
  char sound[100] = "lever-metal.wav";
  int32_t momentaryFlag = 1;
  CLever* linkedLever = nullptr;
  int32_t endVertexIndex = 23;
  int32_t moving = 0;
  float moveToPct = 0.0f;
  CRuleList rules;
  int32_t allowedSides = 2;
  int32_t enableCollision = 1;
  int32_t renderInShadowFlag = 0;

 private:
  void passOn(float value, int quiet);
};

extern SActorType gLeverType;
