// A stand-in for the set's world queries in the game's tests: one box room of plain geometry,
// answered by arithmetic, so an actor's behaviour can be checked without loading a set.
//
//   floor y = 0, walls at x = +-10 and z = +-10 up to y = 10 (open above), and a ledge, a solid
//   block x 2..4, y 0..2 across the room, unless the room is given another shape. Room 0 is the
//   half x < 0, room 1 the half x >= 0 (origins (-5, 0, 0) and (5, 0, 0)); above the walls or
//   outside them is outside every room.
//
// A box room puts itself in force while it lives and puts the set back when it goes. Its actors
// are asked as the set asks the actors of one node of its tree, by the set's own walks
// (core/world/nodeactors.h): query class and shape, collision off, the ignore lists and each
// actor's own hit test decide, against the geometry's contact found first. Test victims placed
// as spheres answer with hitPlacedSphere. Rooms have no potentially visible lists: every room
// sees every other.
#pragma once

#include <vector>

#include "core/state/worldquery.h"
#include "core/world/setworldquery.h"

// The hit test of a solid body of the box room (a crate or a barrel answers every query class):
// the query against the sphere the room placed the actor as. Test victims answer with it.
bool hitPlacedSphere(COrvexActor* actor, CCollisionInfo* query);

// A stand-in for the set: a list of actors in place of the tree, asked by the set's walks of one
// node, and a room's geometry, answered by arithmetic, in place of the rooms. In force while it
// lives.
class CStandInSet : public CCollisionWorldQuery {
 public:
  CStandInSet();
  ~CStandInSet() override;
  CStandInSet(const CStandInSet&) = delete;
  CStandInSet& operator=(const CStandInSet&) = delete;

  // Lists the actor as the set links it (by its bounds sphere, read afresh by every query: no
  // set is there to relink it as it moves), or drops it.
  void list(COrvexActor* actor);
  void unlist(COrvexActor* actor);
  const std::vector<COrvexActor*>& listedActors() const { return actors_; }

  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression) override;

 protected:
  bool collide(CCollisionInfo* query) override;
  int visitHits(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                void* user) override;
  // The geometry's contact, nearer than the query's hit so far, recorded in the query (fraction,
  // point, normal, ground type, room, breaker); whether there was one.
  virtual bool collideGeometry(CCollisionInfo* query) = 0;

  // The probe a query of a world query stands for (ray, sphere, moving sphere or capsule); false
  // for the other kinds, which the geometry does not answer.
  static bool probeOfQuery(const CCollisionInfo& query, SProbe* probe);
  // Records a contact of the geometry in the query.
  static void recordGeometryHit(CCollisionInfo* query, float fraction, const CVector& point, const CVector& normal,
                                int32_t ground, int32_t room, int32_t breaker);

  std::vector<COrvexActor*> actors_;

 private:
  std::vector<SNodeActor> entries() const;
};

// The plain geometry of a box room: a floor at y = 0, four walls at x and z = +-halfWidth up to
// wallHeight (open above), and a ledge, a solid block x ledgeX0..ledgeX1, y 0..ledgeTop across it.
struct SBoxRoomShape {
  float halfWidth, wallHeight, ledgeX0, ledgeX1, ledgeTop;
};

class CBoxRoom : public CStandInSet {
 public:
  static constexpr float kHalfWidth = 10;
  static constexpr float kWallHeight = 10;
  static constexpr float kLedgeX0 = 2, kLedgeX1 = 4, kLedgeTop = 2;
  static constexpr SBoxRoomShape kShape{kHalfWidth, kWallHeight, kLedgeX0, kLedgeX1, kLedgeTop};
  // The ground types of the three surfaces.
  enum : int32_t { kFloorGround = 1, kWallGround = 2, kLedgeGround = 3 };

  explicit CBoxRoom(const SBoxRoomShape& shape = kShape) : shape_(shape) {}

  // The breakable set piece that the walls report (-1: none).
  int32_t wallBreaker = -1;

  // Places the actor as a sphere: sets its position, bounds centre and radius.
  void place(COrvexActor* actor, const CVector& centre, float radius);

  int roomAt(const CVector& point) override;
  float travelDistance(const CVector& from, const CVector& to) override;

 protected:
  bool collideGeometry(CCollisionInfo* query) override;

 private:
  // The geometry's nearest contact of a ray or moving sphere, or of a sphere at rest.
  bool sweepGeometry(const SProbe& probe, SProbeHit* hit) const;

  SBoxRoomShape shape_;
};
