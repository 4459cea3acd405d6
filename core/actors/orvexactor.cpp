/*
 * Keeps an actor's derived placement in step with its position, angles and local box. updateMatrix
 * wraps the angles, rebuilds the matrix and then the world bounds centre; setBounds redoes only
 * the radius and that centre. Code that writes position, orientation or the box directly must call
 * the matching update afterwards, or the matrix and bounds go stale.
 */
#include "core/actors/orvexactor.h"

#include <cmath>

#include "core/actors/actortype.h"
#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

SActorType gOrvexActorType = {"COrvexActor", nullptr, hashActorTypeName("COrvexActor")};

namespace {

float wrapAngle(float a) {
  // std::remainder takes off the nearest whole number of turns, so the result lies between -pi and
  // pi: 3.5 becomes about -2.78.
  a = std::remainder(a, 2.0f * kPi);
  return a;
}

}  // namespace

COrvexActor::COrvexActor() : name{}, position(0, 0, 0), orientation{0, 0, 0} {
  localBoxMin = CVector(-4, 0, -4);
  localBoxMax = CVector(4, 8, 4);
  radius = 0.5f * localBoxMax.subtract(localBoxMin).length();
  updateMatrix();
}

bool COrvexActor::hitTest(CCollisionInfo* query) {
  if (query->queryClass != 7) return false;
  CCollisionInfo* local = query->toLocalFrameScratch(position, matrix);
  CBoundingBox3D box = getLocalBox();
  bool hit = local->testBox(&box);
  if (hit) {
    local->actor = this;
    query->fromLocalFrame(position, matrix, *local);
  }
  // The scratch copy is released on a miss too, and only after fromLocalFrame has read the hit out
  // of it.
  CCollisionInfo::popCopy(local);
  return hit;
}

void COrvexActor::onDamage(SDamage*) {}

void COrvexActor::hearNoise(const CVector&, float) {}

SActorType* COrvexActor::getActorType() {
  FATAL("COrvexActor::getActorType called for %s.  Should never be called for this base class!", name);
  return nullptr;
}

void COrvexActor::updateMatrix() {
  orientation.pitch = wrapAngle(orientation.pitch);
  orientation.bank = wrapAngle(orientation.bank);
  orientation.heading = wrapAngle(orientation.heading);
  matrix.fromEuler(orientation);
  updateBoundsCentre();
}

void COrvexActor::updateBoundsCentre() {
  CVector centre = localBoxMin.add(localBoxMax).scaled(0.5f);
  matrix.transform(boundsCentre, centre);
  boundsCentre.addInPlace(position);
}

void COrvexActor::setBounds(const CBoundingBox3D* box) {
  localBoxMin = box->min;
  localBoxMax = box->max;
  radius = 0.5f * localBoxMax.subtract(localBoxMin).length();
  updateBoundsCentre();
}

bool COrvexActor::isVisible() { return (drawable || alwaysDraw) && gPortalSet.isActorVisible(this); }
