#include "core/characters/characterentry.h"

#include <strings.h>

#include <cstring>

#include "core/state/character.h"
#include "engine/base/stub.h"
#include "engine/model/motion.h"

int updateFire(CCharacter* character, float) {
  traceStub("CCharacter::updateFire");
  return character->burning;
}

void burnBones(CCharacter*, float) { traceStub("CCharacter::burnBones"); }

void ensureLipSyncLoaded(const char*, const char*) { traceStub("loadLipSyncPattern"); }
void rumbleController(int, float) { traceStub("rumbleController"); }

void setLookAtTarget(CCharacter* character, COrvexActor* target) {
  traceStub("CCharacter::setLookAtTarget");
  character->scriptLookTarget = target;
}

void setCharacterVictim(CCharacter* character, COrvexActor* victim) {
  traceStub("CCharacter::setVictim");
  character->scriptVictim = victim;
}
