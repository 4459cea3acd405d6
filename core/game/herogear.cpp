#include "core/game/herogear.h"

#include "engine/base/stub.h"

namespace herogear {

int32_t noCurrentWeapon(CMainCharacter*) { return 0; }
void noSetCurrentWeapon(CMainCharacter*, int32_t) { traceStub("CMainCharacter::setCurrentWeapon"); }
bool noGun(CMainCharacter*, int) { return false; }
float noAmmo(CMainCharacter*, int) { return 0.0f; }
void noSetAmmo(CMainCharacter*, int, float) {}
bool notOwned(CMainCharacter*, int) { return false; }
void noSetOwned(CMainCharacter*, int, bool) {}
float noLevel(CMainCharacter*, int) { return 0.0f; }
void noSetLevel(CMainCharacter*, int, float) {}
bool notPowerup(COrvexActor*) { return false; }
bool notAvailable(COrvexActor*) { return false; }
void noSetAvailable(COrvexActor*, bool) {}
void noMapSave() { traceStub("CLevelMap::saveCheckpoint"); }
void noMapRestore() { traceStub("CLevelMap::restoreCheckpoint"); }

constexpr SHeroGearLinks kNone = {noCurrentWeapon, noSetCurrentWeapon, noGun,        noAmmo,     noSetAmmo,
                                  notOwned,        noSetOwned,         noLevel,      noSetLevel, notPowerup,
                                  notAvailable,    noSetAvailable,     noMapSave,    noMapRestore};

}  // namespace herogear

SHeroGearLinks gHeroGearLinks = herogear::kNone;

void resetHeroGearLinks() { gHeroGearLinks = herogear::kNone; }
