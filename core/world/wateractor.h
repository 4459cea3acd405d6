// The water actor: a box of water whose top is the surface. The set's water-height queries
// read its position, matrix and local box.
#pragma once

#include "core/actors/orvexactor.h"

class CWaterActor : public COrvexActor {
 public:
  SActorType* getActorType() override;
};

extern SActorType gWaterActorType;
