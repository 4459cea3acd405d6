#include "core/characters/characterentry.h"

#include <strings.h>

#include <cstring>

#include "core/state/character.h"
#include "engine/base/stub.h"
#include "engine/model/motion.h"

int updateSpeechAndGesture(CCharacter*, float) {
  traceStub("CCharacter::updateSpeechAndGesture");
  return 1;
}

void updateCarryHands(CCharacter*, float) { traceStub("CCharacter::updateCarryHands"); }

int findCarryHand(CCharacter* character, const char* slotName) {
  for (int i = 0; i < character->numCarryHands; i++)
    if (strcasecmp(character->carryHands[i].slotName, slotName) == 0) return i;
  return -1;
}

void pickupObjectNow(CCharacter* character, COrvexActor* actor, int hand, float blendTime, const CXform* target) {
  traceStub("CCharacter::pickupObjectNow");
  if (!actor || hand < 0 || hand >= character->numCarryHands) return;
  SCarryHand& h = character->carryHands[hand];
  h.carried = actor;
  actor->setCarrier(character);
  h.blendProgress = blendTime > 0 ? 0.0f : 1.0f;
  h.blendRate = blendTime > 0 ? 1.0f / blendTime : 0.0f;
  h.hasTarget = target ? 1 : 0;
  if (target) h.target = *target;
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

bool startGesture(CCharacter* character, const char* motionName) {
  traceStub("CCharacter::startGesture");
  CMotionList* motions = character->model.getMotionList();
  if (!motions || motions->findMotion(motionName, false) < 0) return false;
  character->gestureState = 1;
  return true;
}

void setCharacterEyes(CCharacter* character, int, int value, float) {
  traceStub("CCharacter::setEyes");
  character->eyeTarget = value;
}

void setCharacterMouth(CCharacter* character, int value, float) {
  traceStub("CCharacter::setMouth");
  character->mouthTarget = value;
}

void setLookAtTarget(CCharacter* character, COrvexActor* target) {
  traceStub("CCharacter::setLookAtTarget");
  character->scriptLookTarget = target;
}

void setCharacterVictim(CCharacter* character, COrvexActor* victim) {
  traceStub("CCharacter::setVictim");
  character->scriptVictim = victim;
}

void playSpeech(CCharacter* character, const char* soundName, float duration, CLipSyncData*, bool positional) {
  traceStub("CCharacter::playSpeech");
  if (soundName && *soundName) playCharacterSpeech(character, soundName, positional);
  character->speechTimer = duration;
}
