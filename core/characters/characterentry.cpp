#include "core/characters/characterentry.h"

#include <cstring>

#include "core/fx/gore.h"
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

int followActor(CCharacter* character, float) {
  traceStub("CCharacter::followActor");
  if (character->scriptWalkDest || character->scriptDoorToOpen) return 2;
  return character->playerIndex < 0 ? 0 : 1;
}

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

bool isPointInReach(CCharacter* character, const CVector& point, float halfWidth, float halfHeight) {
  traceStub("CCharacter::isPointInReach");
  const CVector d = point.subtract(character->position);
  return d.x * d.x + d.z * d.z <= halfWidth * halfWidth && d.y >= -halfHeight && d.y <= halfHeight;
}


void ensureLipSyncLoaded(const char*, const char*) { traceStub("loadLipSyncPattern"); }
void rumbleController(int, float) { traceStub("rumbleController"); }

void handleMotionSignal(CCharacter*, int) { traceStub("CCharacter::handleMotionSignal"); }
void shareVictimWithAllies(CCharacter*, float) { traceStub("CCharacter::shareVictimWithAllies"); }
void spawnBloodBurst(const CVector& position, int kind) {
  traceStub("CGore::spawnBloodBurst");
  CGore::sprayBlood(position, nullptr, CGore::kMaxSpray, kind);
}
