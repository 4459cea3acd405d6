#include "core/weapons/weaponlinks.h"

#include "core/state/actortype.h"
#include "core/state/services.h"
#include "core/weapons/gun.h"
#include "core/weapons/heldweapon.h"
#include "core/weapons/weapon.h"

namespace weaponlinks {

// The muzzle flashes follow a gun's muzzle and draw by its kind.
int32_t gunKindOf(COrvexActor* actor) {
  auto* gun = static_cast<CGun*>(castActor(actor, gGunType.hash));
  return gun ? gun->gunType : -1;
}

CVector muzzlePointOf(COrvexActor* actor) {
  CVector point(0, 0, 0);
  if (CWeapon* weapon = asWeapon(actor)) weapon->getMuzzlePoint(point);
  return point;
}

}  // namespace weaponlinks

void linkWeaponServices() {
  gCoreServices.gunKind = weaponlinks::gunKindOf;
  gCoreServices.gunMuzzlePoint = weaponlinks::muzzlePointOf;
}
