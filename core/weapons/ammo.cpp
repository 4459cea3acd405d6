/*
 * Draws a placed ammunition pickup and answers whether its toucher may take it. The exchanged
 * properties name the model, and setup then caches it and takes from it the bounds.
 */
#include "core/weapons/ammo.h"

#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/weapons/weapon.h"
#include "core/world/orvexset.h"

SActorType gAmmoType;

namespace {

const SActorTypeRegistration kAmmoRegistration(&gAmmoType, "CAmmo", createActorOf<CAmmo>, kAmmoLatestVersion,
                                               &gOrvexActorType, int32_t(sizeof(CAmmo)));

}  // namespace

// This name stands unless exchangeProperties brings another, so a pickup given no model still has
// one to cache and draw.
CAmmo::CAmmo() : COrvexActor(&gAmmoType) { model.setModelName("question.smf"); }

CAmmo::~CAmmo() = default;

void CAmmo::process(float) {}

int CAmmo::render() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) model.render(nullptr);
  popTransform();
  return visible ? 1 : 0;
}

// Any character may take it, whatever state it is in and whatever the pickup holds.
int CAmmo::getPickupType(COrvexActor* toucher) {
  return isActorOfClassExpr(toucher, "CCharacter") ? kPickupHero : kPickupNone;
}

void CAmmo::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeModelName(&model, "modelName");
  exchangeString(weaponClassName, "weaponClassName");
  exchangeInt(&ammoCount, "ammoCount");
  exchangeInt(&ammoType, "ammoType");
}

bool CAmmo::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  // The box comes from the model, so the model has to be cached first.
  setBounds(model.getBoundingBox());
  return true;
}
