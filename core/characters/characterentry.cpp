#include "core/characters/characterentry.h"

#include <strings.h>

#include <cstring>

#include "core/fx/gore.h"
#include "core/state/character.h"
#include "engine/base/stub.h"
#include "engine/model/motion.h"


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

void spawnBloodBurst(const CVector& position, int kind) {
  traceStub("CGore::spawnBloodBurst");
  CGore::sprayBlood(position, nullptr, CGore::kMaxSpray, kind);
}
