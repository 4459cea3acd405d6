// What a holder asks of the weapon it carries or draws. Main thread only.
#pragma once

#include <cstdint>

struct CMaterial;
class COrvexActor;
class CWeapon;

// The actor as a weapon, or null when it is none.
CWeapon* asWeapon(COrvexActor* actor);

// A holder lets go of a carried actor: a weapon's trigger is released and its state is loose
// again. False, and nothing done, for an actor that is no weapon.
bool releaseCarriedWeapon(COrvexActor* actor);

// A weapon's ammunition, truncated; 0 for an actor that is no weapon.
int32_t gunAmmoCount(COrvexActor* actor);

// Whether the actor is a gun that is firing.
bool isGunFiring(COrvexActor* actor);

// The weapon's model drawn at its own place with a material over it, scaled about the centre of
// its box. Nothing for an actor that is no weapon or has no model.
void drawGunWithMaterial(COrvexActor* actor, CMaterial* material, float scale);
