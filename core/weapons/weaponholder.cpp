/*
 * Finds an actor's holder side by a checked cast, which turns null into null.
 */
#include "core/weapons/weaponholder.h"

#include "core/state/characterbase.h"
#include "core/state/heroes.h"

CWeaponHolder* weaponHolder(COrvexActor* actor) { return dynamic_cast<CWeaponHolder*>(actor); }

CWeaponHolder* heroWeaponHolder() { return gHeroes.count >= 1 ? weaponHolder(gHeroes.heroes[0]) : nullptr; }
