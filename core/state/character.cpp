#include "core/state/character.h"

#include "engine/base/stub.h"

SActorType gCharacterType;
int32_t gCharacterLoadVersion = 19;

namespace {
// Abstract: the creatures and the hero register with it as their parent.
const SActorTypeRegistration kCharacterRegistration(&gCharacterType, "CCharacter", nullptr, &gCharacterLoadVersion, 19,
                                                    &gOrvexActorType, 0);
}  // namespace

SActorType* CCharacter::getActorType() { return &gCharacterType; }

int CCharacter::getPartBone(int /*part*/) {
  // Characters carry no skeleton yet, so no part has a bone.
  traceStub("CCharacter::getPartBone");
  return -1;
}

bool CCharacter::isCarryingWeapon() {
  traceStub("CCharacter::isCarryingWeapon");
  return false;
}

bool CCharacter::isSpeaking() {
  traceStub("CCharacter::isSpeaking");
  return false;
}

bool CCharacter::isWalkDone() {
  traceStub("CCharacter::isWalkDone");
  return true;
}

COrvexActor* CCharacter::getHuntedVictim() {
  traceStub("CCharacter::getHuntedVictim");
  return nullptr;
}
