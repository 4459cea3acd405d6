// How the set answers the world queries: each call builds the collision query the set
// understands and runs it through the set's walks. A stand-in for the set that derives from the
// same class answers only the walks, and every call is then asked of its actors as the set asks
// them. Game thread only.
#pragma once

#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

// The collision query the set runs for a probe: its shape, class and what it passes through.
void buildProbeQuery(const SProbe& probe, CCollisionInfo* query);
// The same for a damage sweep: asked as damage unless the probe keeps its own class.
void buildDamageQuery(const SProbe& area, CCollisionInfo* query);

// The world queries answered by collision queries through three walks: the collision walk, the
// hit visit and the sphere search (findActorsInSphere).
class CCollisionWorldQuery : public CWorldQuery {
 public:
  bool sweep(const SProbe& probe, SProbeHit* hit) override;
  int forEachActorOnRay(const SProbe& ray, CActorVisit visit) override;
  int forEachActorInBox(const CBoundingBox3D& box, CActorVisit visit) override;
  int damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept) override;
  bool lineOfSight(const CVector& from, const CVector& to, COrvexActor* looker, COrvexActor* target) override;

 protected:
  // The collision walk: true when anything was hit, the query's hit fields holding the nearest
  // (or the first, with stopAtFirstHit).
  virtual bool collide(CCollisionInfo* query) = 0;
  // The hit visit: every actor and breaker the query hits is offered a copy of the damage
  // through the callback (CPortalSet::forEachActorHit); the number delivered.
  virtual int visitHits(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                        void* user) = 0;

 private:
  COrvexActor* near_[kMaxSetActors] = {};  // the box visit's scratch
};
