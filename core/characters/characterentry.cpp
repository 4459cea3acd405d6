#include "core/characters/characterentry.h"

#include <cstring>

#include "core/state/character.h"
#include "engine/base/stub.h"

int updateFire(CCharacter* character, float) {
  traceStub("CCharacter::updateFire");
  return character->burning;
}

void burnBones(CCharacter*, float) { traceStub("CCharacter::burnBones"); }

int followActor(CCharacter* character, float) {
  traceStub("CCharacter::followActor");
  if (character->scriptWalkDest || character->scriptDoorToOpen) return 2;
  return character->playerIndex < 0 ? 0 : 1;
}

bool isPointInReach(CCharacter* character, const CVector& point, float halfWidth, float halfHeight) {
  traceStub("CCharacter::isPointInReach");
  const CVector d = point.subtract(character->position);
  return d.x * d.x + d.z * d.z <= halfWidth * halfWidth && d.y >= -halfHeight && d.y <= halfHeight;
}


void ensureLipSyncLoaded(const char*, const char*) { traceStub("loadLipSyncPattern"); }
void rumbleController(int, float) { traceStub("rumbleController"); }
