// The base of the hero and every creature, as far as the world reaches it so far: a character
// is an actor whose body parts hang on the bones of its skinned model.
#pragma once

#include "core/actors/actortype.h"
#include "core/actors/orvexactor.h"

class CCharacter : public COrvexActor {
 public:
  SActorType* getActorType() override;
  // Slot 95: the bone that carries a body part, -1 for none.
  virtual int getPartBone(int part);
};

extern SActorType gCharacterType;
extern int32_t gCharacterLoadVersion;
