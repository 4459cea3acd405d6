// An invisible marker that scripts and creatures refer to by name: never processed, never solid.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

class CWayPoint : public COrvexActor {
 public:
  CWayPoint();
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
};

extern SActorType gWayPointType;
constexpr int32_t kWayPointLatestVersion = 3;
