#include "core/characters/heroentry.h"

#include "core/characters/mainchar.h"
#include "engine/base/stub.h"

void updateAimPoint(CMainCharacter*) { traceStub("CMainCharacter::updateAimPoint"); }
void updateAim(CMainCharacter*, float) { traceStub("CMainCharacter::updateAim"); }
bool gGunHoldLock = false;
