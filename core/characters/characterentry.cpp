#include "core/characters/characterentry.h"

#include <cstring>

#include "core/state/character.h"
#include "engine/base/stub.h"

int updateSpeechAndGesture(CCharacter*, float) {
  traceStub("CCharacter::updateSpeechAndGesture");
  return 1;
}

void updateCarryHands(CCharacter*, float) { traceStub("CCharacter::updateCarryHands"); }

int findCarryHand(CCharacter* character, const char* slotName) {
  for (int i = 0; i < character->numCarryHands; i++)
    if (strcmp(character->carryHands[i].slotName, slotName) == 0) return i;
  return -1;
}

void pickupObjectNow(CCharacter* character, COrvexActor* actor, int hand) {
  traceStub("CCharacter::pickupObjectNow");
  if (!actor || hand < 0 || hand >= character->numCarryHands) return;
  character->carryHands[hand].carried = actor;
  actor->setCarrier(character);
}

void dropAllOnDeath(CCharacter* character) {
  traceStub("CCharacter::dropAllOnDeath");
  for (int i = 0; i < character->numCarryHands; i++) character->carryHands[i].carried = nullptr;
}

int updateFire(CCharacter* character, float) {
  traceStub("CCharacter::updateFire");
  return character->burning;
}

void burnBones(CCharacter*, float) { traceStub("CCharacter::burnBones"); }

void updateLookTarget(CCharacter*, float, const CVector*, int) { traceStub("CCharacter::updateLookTarget"); }
void updatePose(CCharacter*, float) { traceStub("CCharacter::updatePose"); }

CVector getBoneWorldPoint(CCharacter* character, int bone) {
  CVector out = character->position;
  if (bone < 0 || !character->hasModel() || !character->model.model) return out;
  CVector local;
  character->model.getBonePosition(&local, bone);
  CVector turned;
  character->matrix.transform(turned, local);
  return out.add(turned);
}


void ensureLipSyncLoaded(const char*, const char*) { traceStub("loadLipSyncPattern"); }
void rumbleController(int, float) { traceStub("rumbleController"); }
