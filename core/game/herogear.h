// What the save data and the quick save read and set of the hero's guns and the mission's
// powerups: a gun slot the hero has not got reads as empty (no ammunition, not owned, level 0)
// and takes nothing that is set on it. Game thread only.
#pragma once

#include <cstdint>

class CMainCharacter;
class COrvexActor;

constexpr int kHeroGuns = 8;

// The hero's guns, by index 0..7.
bool heroHasGun(CMainCharacter* hero, int index);
float heroGunAmmo(CMainCharacter* hero, int index);
void setHeroGunAmmo(CMainCharacter* hero, int index, float count);
bool isHeroGunOwned(CMainCharacter* hero, int index);
void setHeroGunOwned(CMainCharacter* hero, int index, bool owned);
float heroGunLevel(CMainCharacter* hero, int index);
void setHeroGunLevel(CMainCharacter* hero, int index, float level);

// Mission actors that are powerups: whether the actor is one, and its available flag (set while it
// waits in the world, clear once the hero took it). An actor that is no powerup is never available.
bool isPowerup(COrvexActor* actor);
bool isPowerupAvailable(COrvexActor* actor);
void setPowerupAvailable(COrvexActor* actor, bool available);
