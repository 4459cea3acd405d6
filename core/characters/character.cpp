#include "core/characters/character.h"

#include "engine/base/stub.h"

SActorType gCharacterType = {"CCharacter", &gOrvexActorType, hashActorTypeName("CCharacter")};

SActorType* CCharacter::getActorType() { return &gCharacterType; }

int CCharacter::getPartBone(int /*part*/) {
  // Characters carry no skeleton yet, so no part has a bone.
  traceStub("CCharacter::getPartBone");
  return -1;
}
