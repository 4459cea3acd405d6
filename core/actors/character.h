// Characters as the world reads them: hit points, life state and the embedded path search.
#pragma once

#include <cstdint>

#include "core/actors/orvexactor.h"
#include "core/world/pathsearch.h"

class CCharacter : public COrvexActor {
 public:
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  int32_t lifeState = 0;  // 0 alive, 1 dying, 2 dead or out of the world
  SPathSearch pathSearch;

  // Slot 78.
  virtual int getLifeState() const { return lifeState; }
  SActorType* getActorType() override;
};

extern SActorType gCharacterType;
