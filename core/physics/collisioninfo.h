// One collision query and its result: a moving or static primitive, the options that filter
// what it may hit, and the nearest hit found so far. A plain value: built on the caller's stack,
// copied byte for byte (local-frame copies, scratch copies), owning nothing but borrowing the
// face buffer of a face gather and the actor pointers.
//
// The hit fraction only ever decreases: every test accepts a contact only when it is nearer
// (or, where a test says so, not farther) and then shrinks the query's bounds to the new
// fraction, so that the box tests reject more as the hit draws nearer.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/state/actortype.h"
#include "engine/base/scratch.h"
#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

class COrvexActor;
class CCollisionMesh;
class CModel;
struct SDamage;

// The triangle every face test takes: three vertices of x, y, z, w; the w slots of vertices 0, 1
// and 2 hold the x, y and z of the unit face normal. Also the layout of the collision cache and
// of the face-gather buffer.
struct SCollisionTriangle {
  float v[3][4];
  CVector vertex(int i) const { return CVector(v[i][0], v[i][1], v[i][2]); }
  CVector normal() const { return CVector(v[0][3], v[1][3], v[2][3]); }
};
static_assert(sizeof(SCollisionTriangle) == 48);

// Breakable set pieces take the damage of queries that hit them through the world's handler,
// which start-up puts in place (listed with the start-up links).
using BreakerDamageHandler = void (*)(int breakerIndex, SDamage* damage);
extern BreakerDamageHandler gBreakerDamageHandler;
void setBreakerDamageHandler(BreakerDamageHandler handler);
// Hands the damage to the breakable set piece through the handler in place (none: nothing).
void applyBreakerDamage(int breakerIndex, SDamage* damage);

// n = (P1 - P0) x (P2 - P1) made unit (zero when degenerate), into the w slots.
void computeFaceNormal(SCollisionTriangle* triangle);

class CCollisionInfo {
 public:
  enum : int32_t {
    kNone = 0,
    kSegment = 1,
    kSphere = 2,
    kSweptPolyhedron = 3,
    kMovingSphere = 4,
    kParabola = 5,
    kMovingCapsule = 6,
    kPolyhedron = 7,
    kFaceGather = 8,
  };
  static constexpr int kMaxVertices = 8;
  static constexpr int kMaxFaces = 12;
  static constexpr int kMaxIgnored = 12;
  static constexpr int kClassExprSize = 32;
  static constexpr float kNoHit = 1.00001f;

  struct SFace {
    int32_t vertex[3];
    uint8_t skip;        // a kind-3 face that does not face along the sweep
    CVector normal;
    CMatrix sweepMatrix;  // kind 3: turns p into (alpha, beta, t), see computePolyhedronBounds
    CBoundingBox3D bounds;
  };

  uint8_t stopAtFirstHit;
  uint8_t actorsOnly;
  int32_t kind;
  int32_t queryClass;
  // Segment (kind 1).
  CVector segmentStart, segmentEnd, segmentDelta, segmentDirection;
  float segmentLength;
  // Sphere (kinds 2, 4, 8; the scratch sphere of kind 6).
  CVector centre;
  float radius, radiusSquared;
  CVector displacement, unitDisplacement;
  float displacementLength;
  // Polyhedron (kinds 3 and 7).
  int32_t vertexCount;
  CVector vertices[kMaxVertices];
  int32_t faceCount;
  SFace faces[kMaxFaces];
  CVector sweep;
  // Ballistic path (kind 5).
  CVector pathPosition, pathVelocity, pathAcceleration;
  // Capsule (kind 6).
  CVector capsuleA, capsuleB;
  float capsuleRadius;
  CVector capsuleDisplacement, capsuleAxis;
  CBoundingBox3D bounds;
  // The result.
  float hitFraction;
  CVector hitPoint;
  CVector hitNormal;
  int32_t groundType;
  COrvexActor* actor;
  int32_t roomIndex, breakerIndex, partIndex;
  int32_t subIndex[4];  // [0] model part or bone group of an actor, [2] the face hit in a list
  CVector hitTriangle[3];
  int32_t hitFaceIndex;
  int32_t partFlags;
  // Face gather (kind 8).
  int32_t gatherCount, gatherCapacity;
  SCollisionTriangle* gatherBuffer;
  // Options.
  int32_t ignoreCount;  // -1: every actor is ignored
  COrvexActor* ignoredActors[kMaxIgnored];
  char ignoredClasses[kClassExprSize];
  float backOff;

  CCollisionInfo() { init(); }

  void init();
  void clearHit();
  void setMaxFraction(float fraction);
  // Records a fraction as the current hit: stores it, clears the hit fields and follows it with
  // the kind's hit point and bounds.
  void recordHit(float fraction);
  void setHitTriangle(const SCollisionTriangle* triangle);
  CCollisionInfo* pushCopy() const;
  static void popCopy(CCollisionInfo* copy);

  // Primitives.
  void setSegment(const CVector& start, const CVector& end);
  void setSphere(const CVector& centre, float radius);
  void setMovingSphere(const CVector& centre, float radius, const CVector& displacement);
  void setMovingSphereWithSlack(const CVector& centre, float radius, const CVector& displacement);
  void setParabola(const CVector& position, const CVector& velocity, const CVector& acceleration, float timeLimit);
  void setMovingCapsule(const CVector& a, const CVector& b, float radius, const CVector& displacement);
  void setFaceGather(const CVector& centre, float radius, SCollisionTriangle* buffer, int capacity);
  void setDisplacement(const CVector& displacement);
  void setBoxPolyhedron(const CBoundingBox3D& box);
  void setTrianglePolyhedron(const CVector& a, const CVector& b, const CVector& c);

  // Bounds.
  void computeSphereSweepBounds();
  void computeCapsuleSweepBounds();
  void computeParabolaBounds();
  void computePolyhedronBounds();

  // Options.
  void ignoreActor(COrvexActor* actor);
  void ignoreClass(const char* name);
  void ignoreAllActors() { ignoreCount = -1; }
  bool isIgnored(COrvexActor* actor) const;
  // The same with the ignored classes resolved once (ignoredClassFilter) for a walk over many
  // actors, so no class name is read per actor.
  SClassFilter ignoredClassFilter() const;
  bool isIgnored(COrvexActor* actor, const SClassFilter& ignoredClassSet) const;
  // Only the actors named one by one (ignoreActor), for a walk that has asked the class already.
  bool isIgnoredActor(const COrvexActor* actor) const;

  // Actor frames: world = matrix x local + origin.
  void toLocalFrame(const CVector& origin, const CMatrix& matrix, CCollisionInfo* out) const;
  void fromLocalFrame(const CVector& origin, const CMatrix& matrix, const CCollisionInfo& local);
  CCollisionInfo* toLocalFrameScratch(const CVector& origin, const CMatrix& matrix) const;

  void damageHitObject(SDamage* damage) const;

  // Face tests.
  bool testFace(const SCollisionTriangle* triangle);
  bool testFaces(const SCollisionTriangle* triangles, int count);
  bool testTriangle(const CVector& p0, const CVector& p1, const CVector& p2);
  bool testMesh(const CCollisionMesh* mesh);
  bool testSegmentFace(const SCollisionTriangle* triangle);
  bool testSphereFace(const SCollisionTriangle* triangle);
  bool testParabolaFace(const SCollisionTriangle* triangle);
  bool gatherFace(const SCollisionTriangle* triangle);

  // Swept sphere and capsule contacts.
  bool testMovingSphereFace(const SCollisionTriangle* triangle);
  bool sweepSphereOntoPlane(const SCollisionTriangle* triangle, float normalDotDisplacement);
  bool sweepSphereAgainstSegment(const CVector& e0, const CVector& e1, float extraRadius);
  bool sweepSphereAgainstPoint(const CVector& point, float extraRadius);
  bool testMovingCapsuleFace(const SCollisionTriangle* triangle);
  bool sweepCapsuleAgainstSegment(const CVector& p2, const CVector& p3, float extraRadius);
  bool sweepCapsuleAgainstPoint(const CVector& point, float extraRadius);
  bool capsuleApproach(const CVector& offset, const CVector& motion, float radius, float* fraction) const;

  // Polyhedron face tests.
  bool testSweptPolyhedronFace(const SCollisionTriangle* triangle);
  bool testPolyhedronOverlapFace(const SCollisionTriangle* triangle);

  // Early rejection and shapes.
  bool isOutsideSphere(const CVector& centre, float radius) const;
  bool isOutsideBox(const CBoundingBox3D& box) const;
  bool testBox(const CBoundingBox3D* box);
  bool testSphere(const CVector& centre, float radius);
  bool testCapsule(const CVector& p0, const CVector& p1, float radius);
  bool testModelBounds(const CModel* model);
};
static_assert(std::is_trivially_copyable_v<CCollisionInfo>);
static_assert(sizeof(CCollisionInfo) <= kScratchCapacity, "a query must fit on the scratch stack");

// True when, on some axis, all three vertices lie at or below the bounds' min or at or above
// their max: the early rejection of the swept face tests.
bool isTriangleOutsideBounds(const CBoundingBox3D& bounds, const SCollisionTriangle* triangle);

// The inside test of the face tests: X on the triangle's plane, edges and corners inside.
bool isPointInTriangle(const SCollisionTriangle* triangle, const CVector& point);

// One vertex of a polygon clipped in a polyhedron face's sweep coordinates.
struct CBaryClipVert {
  float alpha, beta, t;
  int32_t bits;  // the world-triangle vertices it derives from: 1, 2, 4
};
constexpr int kBaryClipVertices = 10;
// Keeps the part where normal . (alpha, beta, t) - distance > 0; the new count (0 below 3).
int clipBaryPolygon(const float* normal, float distance, const CBaryClipVert* in, int count, CBaryClipVert* out);
float closestSegmentDistanceSquared(const CVector& p0, const CVector& p1, const CVector& q0, const CVector& q1);
bool isSeparatingAxis(const CVector& axis, const CVector* one, const CVector* two);

// Time intervals kept where c0 + c1 t + (c2 / 2) t^2 >= 0, and intersected with [lo, hi]. Each
// clip adds at most one interval.
struct SInterval {
  float start, end;
};
int clipIntervalsByQuadratic(int count, SInterval* intervals, float c0, float c1, float c2);
int clipIntervalsToRange(int count, SInterval* intervals, float lo, float hi);
