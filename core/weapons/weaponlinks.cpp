#include "core/weapons/weaponlinks.h"

#include "core/state/actortype.h"
#include "core/state/services.h"
#include "core/weapons/gun.h"
#include "core/weapons/weapon.h"
#include "engine/draw/mini3d.h"
#include "engine/math/xform.h"

namespace weaponlinks {

bool releaseCarriedWeapon(COrvexActor* actor) {
  auto* weapon = static_cast<CWeapon*>(castActor(actor, gWeaponType.hash));
  if (!weapon) return false;
  weapon->releaseTrigger();
  weapon->weaponState = kWeaponLoose;
  return true;
}

CWeapon* asWeapon(COrvexActor* actor) { return static_cast<CWeapon*>(castActor(actor, gWeaponType.hash)); }

int32_t gunAmmoCount(COrvexActor* actor) {
  CWeapon* weapon = asWeapon(actor);
  return weapon ? int32_t(weapon->getAmmoCount()) : 0;
}

bool isGunFiring(COrvexActor* actor) {
  auto* gun = static_cast<CGun*>(castActor(actor, gGunType.hash));
  return gun && gun->firing;
}

void drawGunWithMaterial(COrvexActor* actor, CMaterial* material, float scale) {
  CWeapon* weapon = asWeapon(actor);
  if (!weapon || !weapon->model.getModelPtr()) return;
  CXform x;
  CXform::fromMatrix(x, weapon->position, weapon->matrix);
  if (scale != 1.0f) {
    const CBoundingBox3D* box = weapon->model.getBoundingBox();
    const CVector centre = box->min.add(box->max).scaled(0.5f);
    x = CXform::multiply(x, CXform::scalingAbout(CVector(scale, scale, scale), centre));
  }
  CMini3D::pushTransform(&x);
  weapon->model.render(material);
  CMini3D::popMatrix();
}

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
  gCoreServices.releaseCarriedWeapon = weaponlinks::releaseCarriedWeapon;
  gCoreServices.gunAmmoCount = weaponlinks::gunAmmoCount;
  gCoreServices.isGunFiring = weaponlinks::isGunFiring;
  gCoreServices.drawGunWithMaterial = weaponlinks::drawGunWithMaterial;
  gCoreServices.gunKind = weaponlinks::gunKindOf;
  gCoreServices.gunMuzzlePoint = weaponlinks::muzzlePointOf;
}
