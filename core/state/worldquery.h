// The one narrow way game code asks the world questions: sweeps against the geometry, the actors
// near a point, along a ray or in a box, damage over an area, the room of a point, travel
// distances and line of sight. Actors and characters call these instead of reaching into the set,
// so tests can answer them with a small fake room (setWorldQuery) and the set's layout can change
// behind them. The set answers by default.
//
// Threads: the game thread only (the set's answers share scratch memory and the collision cache).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/math/box.h"
#include "engine/math/vector.h"

class COrvexActor;
class CCollisionInfo;
struct SDamage;

// What a travel distance is when no walk through the rooms joins the two points.
constexpr float kWorldUnreached = 9000.0f;

// The query class every damage delivery asks the victims' hit tests with.
constexpr int32_t kDamageQueryClass = 2;

// A shape sent through the world with the options that say what it may hit.
struct SProbe {
  enum EShape : uint8_t { kRay, kSphere, kMovingSphere, kMovingCapsule };

  EShape shape = kRay;
  CVector from{0, 0, 0};  // a ray's start, a sphere's centre
  CVector to{0, 0, 0};    // where a ray or a moving sphere ends
  float radius = 0;
  CVector axisEnd{0, 0, 0};  // a capsule's upper centre at the start (its lower one is from)
  // Which actor hit tests answer: 0 solid, 1 sight, 2 damage, 5 shots, 8 ground. A damage sweep
  // asks as damage (kDamageQueryClass), whatever is named here, unless ownClass is set.
  int32_t queryClass = 0;
  bool ownClass = false;
  COrvexActor* ignored = nullptr;         // passed through (usually the asker)
  const char* ignoredClasses = nullptr;   // a class expression ("!CParasite": all but parasites)
  bool worldOnly = false;                 // passes through every actor
  bool anyHit = false;                    // the first contact found will do, not the nearest
  bool actorsOnly = false;                // passes through the world's geometry
  // Further actors passed through (a penetrating shot's victims so far).
  static constexpr int kMaxExtraIgnored = 5;
  COrvexActor* extraIgnored[kMaxExtraIgnored] = {};
  int extraIgnoredCount = 0;

  static SProbe ray(const CVector& a, const CVector& b) {
    SProbe p;
    p.from = a;
    p.to = b;
    return p;
  }
  static SProbe sphere(const CVector& centre, float r) {
    SProbe p;
    p.shape = kSphere;
    p.from = p.to = centre;
    p.radius = r;
    return p;
  }
  static SProbe movingSphere(const CVector& a, float r, const CVector& b) {
    SProbe p;
    p.shape = kMovingSphere;
    p.from = a;
    p.to = b;
    p.radius = r;
    return p;
  }
  // A capsule (sphere centres lower and upper) swept along the displacement.
  static SProbe movingCapsule(const CVector& lower, const CVector& upper, float r, const CVector& displacement) {
    SProbe p;
    p.shape = kMovingCapsule;
    p.from = lower;
    p.axisEnd = upper;
    p.to = lower.add(displacement);
    p.radius = r;
    return p;
  }
};

// The nearest contact of a sweep (or the first found, for anyHit).
struct SProbeHit {
  float fraction = 1;  // along from..to
  CVector point{0, 0, 0};
  CVector normal{0, 0, 0};
  COrvexActor* actor = nullptr;  // null when the world's geometry was hit
  int32_t room = -1;
  int32_t groundType = 0;
  int32_t part = -1;         // the actor's part, or the set's collision part
  int32_t partFlags = 0;     // the set part's flags
  int32_t breaker = -1;      // the breakable set piece hit, -1 for none
  int32_t face = -1;         // the triangle touched, -1 when unknown
  CVector triangle[3] = {};  // the corners of the touched triangle
};

// A borrowed callable (actor, point touched), called during a visit and never kept: no allocation.
class CActorVisit {
 public:
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CActorVisit>>>
  CActorVisit(F&& f)  // NOLINT: taken implicitly from a lambda at the call
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, COrvexActor* a, const CVector& p) { (*static_cast<std::remove_reference_t<F>*>(o))(a, p); }) {}
  void operator()(COrvexActor* actor, const CVector& point) const { call_(object_, actor, point); }

 private:
  void* object_;
  void (*call_)(void*, COrvexActor*, const CVector&);
};

// A borrowed test of each actor a damage sweep reaches: whether it takes its copy (a shield may
// turn a shot back instead). Called during the sweep and never kept; the default takes every one.
class CActorFilter {
 public:
  CActorFilter() = default;
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CActorFilter>>>
  CActorFilter(F&& f)  // NOLINT: taken implicitly from a lambda at the call
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, COrvexActor* a) -> bool { return (*static_cast<std::remove_reference_t<F>*>(o))(a); }) {}
  bool operator()(COrvexActor* actor) const { return !call_ || call_(object_, actor); }

 private:
  void* object_ = nullptr;
  bool (*call_)(void*, COrvexActor*) = nullptr;
};

class CWorldQuery {
 public:
  virtual ~CWorldQuery() = default;

  // The first thing a ray or moving sphere meets (a sphere at rest: whatever it overlaps). False
  // and hit untouched when nothing is in the way.
  virtual bool sweep(const SProbe& probe, SProbeHit* hit) = 0;
  // Actors whose bounding spheres reach into the sphere, of the class expression (null: any),
  // at most capacity of them; the count.
  virtual int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                                 const char* classExpression) = 0;
  // Each actor the ray passes through (the probe's ray and filter), with the point it is hit at;
  // the count visited.
  virtual int forEachActorOnRay(const SProbe& ray, CActorVisit visit) = 0;
  // Each actor overlapping the box, with its bounds centre as the point; the count visited.
  virtual int forEachActorInBox(const CBoundingBox3D& box, CActorVisit visit) = 0;
  // Every actor and breakable set piece the probe touches takes a copy of the damage: blasts are
  // spheres, beams rays. An actor is touched when its own hit test answers the probe's shape as a
  // damage query (kDamageQueryClass, whatever class the probe names, unless it asks with its own);
  // the filter may refuse it its copy. The number of copies delivered.
  virtual int damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept = {}) = 0;
  // The room holding the point, -1 outside every room.
  virtual int roomAt(const CVector& point) = 0;
  // How far one walks from the first point's room to the second's (room to room), 0 within one
  // room, kWorldUnreached where no walk joins them.
  virtual float travelDistance(const CVector& from, const CVector& to) = 0;
  // Whether nothing that blocks sight lies between the points. The two actors (either may be null)
  // do not block: the one looking and the one looked at.
  virtual bool lineOfSight(const CVector& from, const CVector& to, COrvexActor* looker, COrvexActor* target) = 0;
};

// The world query in force: the set's unless a test put another in place.
CWorldQuery* worldQuery();
// Null puts the set's back.
void setWorldQuery(CWorldQuery* query);
