#include "core/weapons/weaponlinks.h"

#include "core/state/actortype.h"
#include "core/state/services.h"
#include "core/weapons/weapon.h"

namespace weaponlinks {

bool releaseCarriedWeapon(COrvexActor* actor) {
  auto* weapon = static_cast<CWeapon*>(castActor(actor, gWeaponType.hash));
  if (!weapon) return false;
  weapon->releaseTrigger();
  weapon->weaponState = kWeaponLoose;
  return true;
}

}  // namespace weaponlinks

void linkWeaponServices() { gCoreServices.releaseCarriedWeapon = weaponlinks::releaseCarriedWeapon; }
