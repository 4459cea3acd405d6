// The floor y = 0, endless: a probe moving down through it stops where its lowest point meets it.
// No set is loaded beside it (a set's water would put the hero in it). The world query while it lives.
#pragma once

#include "core/state/worldquery.h"
#include "core/world/portalset.h"

namespace testfloor {

class CFlatFloor : public CWorldQuery {
 public:
  CFlatFloor() {
    gPortalSet.freeMemory();
    setWorldQuery(this);
  }
  ~CFlatFloor() override { setWorldQuery(nullptr); }

  bool sweep(const SProbe& p, SProbeHit* hit) override {
    const float r = p.shape == SProbe::kRay ? 0.0f : p.radius;
    const float from = p.from.y - r, to = p.to.y - r;
    if (from < 0 || to >= 0) return false;
    hit->fraction = from / (from - to);
    hit->point = p.from.add(p.to.subtract(p.from).scaled(hit->fraction));
    hit->normal = CVector(0, 1, 0);
    hit->groundType = 1;
    return true;
  }
  int findActorsInSphere(const CVector&, float, COrvexActor**, int, const char*) override { return 0; }
  int forEachActorOnRay(const SProbe&, CActorVisit) override { return 0; }
  int forEachActorInBox(const CBoundingBox3D&, CActorVisit) override { return 0; }
  int damageActors(const SProbe&, const SDamage&, CActorFilter) override { return 0; }
  int roomAt(const CVector&) override { return 0; }
  float travelDistance(const CVector&, const CVector&) override { return 0; }
  bool lineOfSight(const CVector&, const CVector&, COrvexActor*, COrvexActor*) override { return true; }
};

}  // namespace testfloor
