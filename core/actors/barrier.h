// An invisible wall that blocks only the actors of chosen classes, tested against the actor that
// is moving in its own process.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

class CBarrier : public COrvexActor {
 public:
  CVector size{5, 5, 5};               // width, height, depth
  char effectClassNameList[200] = "";  // class expression of the blocked actors; empty blocks all

  CBarrier();
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
};

extern SActorType gBarrierType;
constexpr int32_t kBarrierLatestVersion = 3;
