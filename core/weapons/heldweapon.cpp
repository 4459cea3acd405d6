/*
 * Lets a holder act on an actor without knowing whether it is a weapon. The actor is cast by type
 * hash, and a failed cast gives null, which turns each call into false, 0 or no drawing.
 */
#include "core/weapons/heldweapon.h"

#include "core/state/actortype.h"
#include "core/weapons/gun.h"
#include "core/weapons/weapon.h"
#include "engine/draw/mini3d.h"
#include "engine/math/xform.h"

CWeapon* asWeapon(COrvexActor* actor) { return static_cast<CWeapon*>(castActor(actor, gWeaponType.hash)); }

bool releaseCarriedWeapon(COrvexActor* actor) {
  CWeapon* weapon = asWeapon(actor);
  if (!weapon) return false;
  weapon->releaseTrigger();
  weapon->weaponState = kWeaponLoose;
  return true;
}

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
    // The scaling is the right-hand factor, so it acts in model space before the placement. With a
    // box from y 0 to 2 and scale 1.5, the centre stays at 1 and the box spans -0.5 to 2.5.
    x = CXform::multiply(x, CXform::scalingAbout(CVector(scale, scale, scale), centre));
  }
  CMini3D::pushTransform(&x);
  weapon->model.render(material);
  CMini3D::popMatrix();
}
