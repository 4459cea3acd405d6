/*
 * Sets up and tears down the data a character holds, and answers what other actors ask about its
 * bounds, aim points, parts and hands. Moves and nearby noises drop the cached ground result by
 * storing a sentinel in it. Part queries depend on a bound model and fall back to -1 or 0 without
 * one, while life state decides whether the bounds and aim answers use the living body.
 */
#include "core/state/characterbase.h"

#include <cmath>
#include <cstring>

#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "engine/math/random.h"
#include "engine/model/deformable.h"

SActorType gCharacterType;

namespace charactertype {
// Abstract: the creatures and the hero register with it as their parent.
const SActorTypeRegistration kCharacterRegistration(&gCharacterType, "CCharacter", nullptr, kCharacterLatestVersion,
                                                    &gOrvexActorType, 0);

constexpr float kPi = 3.14159265358979f;
// A new position this far above or below the old one may stand on other ground.
constexpr float kGroundCacheRise = 5.0f;
// Equals the field's initial value, so a new character starts without a cached ground.
constexpr float kInvalidGroundCache = 9999.0f;
}  // namespace charactertype

void clearCharacterControls(SCharacterControls* controls) { *controls = SCharacterControls{}; }

CCharacterBase::CCharacterBase(SActorType* type)
    : COrvexActor(type),
      turnRate(2 * charactertype::kPi),
      cinematicTurnRate(charactertype::kPi),
      ghostTurnRate(charactertype::kPi),
      speedFactor(randomFloat(0.9f, 1.1f)) {
  // The class gives these arrays no initial values; here -1 means no parent and 3 is the spread
  // level.
  for (SBoneState& b : boneStates) b = {-1, 0, 0, 0, 3, 0, 0};
  for (SBurnBone& b : burnBones) b = {-1, 0};
  for (int32_t& p : partSet) p = -1;
  // An x of 99999.9 marks a point as unset, so the patrol list starts out empty.
  for (CVector& p : patrolPoints) p = CVector(99999.9f, 0, 0);
}

CCharacterBase::~CCharacterBase() {
  // Clears the global pointers to this character, which would otherwise dangle.
  for (CCharacterBase*& hero : gHeroes.heroes)
    if (hero == this) hero = nullptr;
  if (camera) {
    camera->init(nullptr);
    camera = nullptr;
  }
  if (gGameState.debugActor == this) gGameState.debugActor = nullptr;
  // Frees the hands only; the carried actors are not owned by them.
  delete[] carryHands;
  carryHands = nullptr;
  numCarryHands = 0;
}

void CCharacterBase::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  // Compares with the old position, so it runs before the base call. Any sideways change counts,
  // but a rise from 10 to 15 keeps the cache and one to 15.5 drops it.
  if (newPosition && (newPosition->x != position.x || newPosition->z != position.z ||
                      std::fabs(newPosition->y - position.y) > charactertype::kGroundCacheRise))
    groundCache = charactertype::kInvalidGroundCache;
  COrvexActor::setLocation(newPosition, newOrientation);
}

void CCharacterBase::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocationIfChanged(newPosition, newOrientation);
  // Happens on every call, even when the location is unchanged.
  velocity = CVector(0, 0, 0);
}

void CCharacterBase::hearNoise(const CVector& point, float noiseRadius) {
  // Something may have broken away under the feet: probe the ground again.
  const CVector d = point.subtract(position);
  if (d.x * d.x + d.y * d.y + d.z * d.z <= noiseRadius * noiseRadius)
    groundCache = charactertype::kInvalidGroundCache;
}

void CCharacterBase::getBoundsCentre(CVector& out) {
  if (getLifeState() != 0) return COrvexActor::getBoundsCentre(out);
  out = CVector(position.x, position.y + height - 1.0f, position.z);
}

int CCharacterBase::getAimPoints(CVector* points) {
  if (getLifeState() != 0) return 0;
  points[0] = localBoxMin.add(localBoxMax).scaled(0.5f);
  points[0].y += 1.0f;
  return 1;
}

int CCharacterBase::getPartBone(int part) {
  if (!hasModel() || !model.model) return -1;
  return model.model->getPart(part)->boneIndex;
}

int CCharacterBase::getPartCount() {
  if (!hasModel() || !model.model) return 0;
  return model.model->partCount;
}

bool CCharacterBase::isCarryingWeapon() {
  static const uint32_t weaponHash = hashActorTypeName("CWeapon");
  for (int i = 0; i < numCarryHands; i++)
    if (castActor(carryHands[i].carried, weaponHash)) return true;
  return false;
}

void CCharacterBase::resetBoneStates() {
  int parts = getPartCount();
  // boneStates has room for 100 parts; a model with 120 would otherwise be written past its end.
  if (parts > kMaxCharacterParts) parts = kMaxCharacterParts;
  for (int i = 0; i < parts; i++) boneStates[i] = {-1, 0, 0, 0, 3, 0, 0};
}

float settleCharacterHeight(float height, float capsuleRadius, bool modelBound, float modelHeight, float sizeScale) {
  // With radius 0.5 the least height is 1.05. The default height of -999 fails that test, so a
  // model height of 180 at scale 100 gives 1.8, and no model gives 1.05.
  const float least = 2 * capsuleRadius + 0.05f;
  if (height >= least) return height;
  if (modelBound && sizeScale != 0) height = modelHeight / sizeScale;
  return height < least ? least : height;
}
