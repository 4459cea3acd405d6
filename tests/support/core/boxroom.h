// A stand-in for the set's world queries in the game's tests: one box room of plain geometry that
// answers every call from arithmetic, so an actor's behaviour can be checked without loading a set.
//
//   floor y = 0, walls at x = +-10 and z = +-10 up to y = 10 (open above), and a ledge, a solid
//   block x 2..4, y 0..2 across the room. Room 0 is the half x < 0, room 1 the half x >= 0
//   (origins (-5, 0, 0) and (5, 0, 0)); above the walls or outside them is outside every room.
//
// Actors are spheres placed by the test. A box room puts itself in force while it lives and puts
// the set back when it goes. Sweeps take the nearest contact (anyHit changes nothing), a moving
// sphere meets the ledge's box grown by its radius (square corners, which is close enough for
// tests), actors met by sweeps answer every query class, and only geometry blocks sight. A damage
// sweep is answered as the set answers it: each actor's own hit test decides, by the probe's class
// and shape.
#pragma once

#include <vector>

#include "core/state/worldquery.h"

// One actor's answer to a damage sweep, as the set gives it: the actor's own hit test on the
// probe's query (its class and shape, the ignore lists), then, unless the filter refuses it, its
// copy of the damage with the point hit in its own frame. Whether it took a copy.
bool deliverSweepDamage(COrvexActor* actor, const SProbe& area, const SDamage& damage, const CActorFilter& accept);
// The hit test of a solid body of the box room (a crate or a barrel answers every query class):
// the query against the sphere the room placed the actor as. Test victims answer with it.
bool hitPlacedSphere(COrvexActor* actor, CCollisionInfo* query);

class CBoxRoom : public CWorldQuery {
 public:
  static constexpr float kHalfWidth = 10;
  static constexpr float kWallHeight = 10;
  static constexpr float kLedgeX0 = 2, kLedgeX1 = 4, kLedgeTop = 2;
  // The ground types of the three surfaces.
  enum : int32_t { kFloorGround = 1, kWallGround = 2, kLedgeGround = 3 };

  CBoxRoom();
  ~CBoxRoom() override;
  CBoxRoom(const CBoxRoom&) = delete;
  CBoxRoom& operator=(const CBoxRoom&) = delete;

  // The breakable set piece that the walls report (-1: none).
  int32_t wallBreaker = -1;

  // Places the actor as a sphere: sets its position, bounds centre and radius.
  void place(COrvexActor* actor, const CVector& centre, float radius);

  bool sweep(const SProbe& probe, SProbeHit* hit) override;
  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression) override;
  int forEachActorOnRay(const SProbe& ray, CActorVisit visit) override;
  int forEachActorInBox(const CBoundingBox3D& box, CActorVisit visit) override;
  int damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept) override;
  int roomAt(const CVector& point) override;
  float travelDistance(const CVector& from, const CVector& to) override;
  bool lineOfSight(const CVector& from, const CVector& to, COrvexActor* looker, COrvexActor* target) override;

 private:
  bool passes(const SProbe& probe, COrvexActor* actor) const;
  // The geometry's nearest contact of a ray or moving sphere, or of a sphere at rest.
  bool sweepGeometry(const SProbe& probe, SProbeHit* hit) const;

  std::vector<COrvexActor*> actors_;
};
