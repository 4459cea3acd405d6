/*
 * Blocks movement with an unseen box built from a size, and lets through moving actors whose class
 * does not match an expression. Loading reads the size and the expression, setup turns the size
 * into bounds, and hitTest filters by query class and actor before the base tests the box.
 */
#include "core/actors/barrier.h"

#include "core/state/editingflag.h"
#include "core/state/propexchange.h"
#include "core/physics/collisioninfo.h"

SActorType gBarrierType;

namespace {
const SActorTypeRegistration kBarrierRegistration(&gBarrierType, "CBarrier", createActorOf<CBarrier>,
                                                  kBarrierLatestVersion, &gOrvexActorType, sizeof(CBarrier));
}  // namespace

CBarrier::CBarrier() : COrvexActor(&gBarrierType) {}

void CBarrier::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeSaving() ? kBarrierLatestVersion : gBarrierType.loadVersionValue;
  exchangeVector(&size, "size");
  if (version >= 2) exchangeString(effectClassNameList, "effectClassNameList");
  // Version 2 alone stored this key; its value is read and dropped, and saving does not write it.
  if (version == 2) {
    int32_t addToPathGrid = 0;
    exchangeInt(&addToPathGrid, "addToPathGrid");
  }
}

bool CBarrier::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  alwaysDraw = isMissionEditing();
  // The actor's position is the middle of the floor: a size of 5, 5, 5 gives x and z from -2.5 to
  // 2.5 and y from -0.1 to 5.1.
  CBoundingBox3D box{{-size.x / 2, -0.1f, -size.z / 2}, {size.x / 2, size.y + 0.1f, size.z / 2}};
  setBounds(&box);
  return true;
}

bool CBarrier::hitTest(CCollisionInfo* query) {
  if (query->queryClass != 0 && query->queryClass != 7) return false;
  // Queries made while an actor moves itself pass unless that actor is of a blocked class.
  if (effectClassNameList[0] && gCurrentActor && !isActorOfClassExpr(gCurrentActor, effectClassNameList))
    return false;
  // The box test itself is the base's, which answers class 7 only.
  const int32_t queryClass = query->queryClass;
  query->queryClass = 7;
  bool hit = COrvexActor::hitTest(query);
  // Restored on a hit and on a miss, so the caller finds the class it asked with.
  query->queryClass = queryClass;
  return hit;
}
