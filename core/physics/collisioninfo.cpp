/*
 * Keeps one collision query: its primitive, bounds, ignore lists and the best hit so far. A setter
 * chooses the kind and derives what the tests need; recordHit then lowers hitFraction and, for
 * most moving kinds, shrinks the bounds to the path still open. Several bounds are computed from
 * hitFraction, so a limit has to be in place before them or be set through setMaxFraction. For an
 * actor, the query is copied into the actor's frame, tested there and merged back, and
 * damageHitObject finally passes damage to whatever was hit.
 */
#include "core/physics/collisioninfo.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"

using namespace vecops;

namespace {

// Gives thickness to boxes that would otherwise be flat, such as that of a triangle lying in an
// axis plane.
constexpr float kBoundsMargin = 0.05f;
constexpr float kSweepBackOffDistance = 1.0f / 12.0f;

void growBox(CBoundingBox3D* box, float by) {
  box->min = box->min - CVector(by, by, by);
  box->max = box->max + CVector(by, by, by);
}

// The transposed matrix undoes the rotation only while m is orthonormal; with scale in it,
// toWorldPoint would not lead back to the same point.
CVector toLocalPoint(const CMatrix& m, const CVector& origin, const CVector& p) {
  CVector out;
  return m.transformTransposed(out, p - origin);
}

CVector toLocalDirection(const CMatrix& m, const CVector& d) {
  CVector out;
  return m.transformTransposed(out, d);
}

CVector toWorldPoint(const CMatrix& m, const CVector& origin, const CVector& p) {
  CVector out;
  return m.transform(out, p) + origin;
}

CVector toWorldDirection(const CMatrix& m, const CVector& d) {
  CVector out;
  return m.transform(out, d);
}

// Turns a fixed distance into a negative fraction of the sweep, a little before its start: a sweep
// of 2 units gives -1/24. A zero sweep gives 0 instead of dividing by zero.
float sweepBackOff(float length) { return length > 0.0f ? -kSweepBackOffDistance / length : 0.0f; }

}  // namespace

BreakerDamageHandler gBreakerDamageHandler = nullptr;

void setBreakerDamageHandler(BreakerDamageHandler handler) { gBreakerDamageHandler = handler; }

void applyBreakerDamage(int breakerIndex, SDamage* damage) {
  // With no handler set the damage is dropped.
  if (gBreakerDamageHandler) gBreakerDamageHandler(breakerIndex, damage);
}

void computeFaceNormal(SCollisionTriangle* t) {
  CVector n = unit(cross(t->vertex(1) - t->vertex(0), t->vertex(2) - t->vertex(1)));
  // The normal is stored in the fourth column of the three vertex rows. Its side follows the
  // vertex order: (0,0,0), (1,0,0), (0,1,0) gives +z.
  t->v[0][3] = n.x;
  t->v[1][3] = n.y;
  t->v[2][3] = n.z;
}

// ---- Construction, copies, the hit

void CCollisionInfo::init() {
  // Resets options, filters and the hit but leaves the primitive's own fields alone; with kind at
  // kNone, a setter must follow.
  stopAtFirstHit = 0;
  actorsOnly = 0;
  kind = kNone;
  queryClass = 0;
  backOff = 0.0f;
  hitFraction = kNoHit;
  ignoredClasses[0] = '\0';
  ignoreCount = 0;
  clearHit();
}

void CCollisionInfo::clearHit() {
  hitNormal = CVector(0, 0, 0);
  groundType = 0;
  actor = nullptr;
  // -1 stands for no index, since 0 is a valid one; damageHitObject relies on this for
  // breakerIndex.
  roomIndex = breakerIndex = partIndex = -1;
  for (int32_t& i : subIndex) i = -1;
  hitFaceIndex = -1;
  partFlags = 0;
}

void CCollisionInfo::recordHit(float fraction) {
  // The fraction is stored before the switch because the bounds below are computed from it.
  // Everything else about the previous hit is wiped, so callers must fill in normal, actor and
  // indices after this call, not before.
  hitFraction = fraction;
  clearHit();
  switch (kind) {
    case kSegment:
      hitPoint = segmentStart + segmentDelta * fraction;
      break;
    case kParabola:
      // Here the fraction is a time: on one axis, velocity 10 and acceleration -32 at 0.5 give 5 -
      // 4 = 1 unit from the start.
      hitPoint = pathPosition + pathVelocity * fraction + pathAcceleration * (0.5f * fraction * fraction);
      computeParabolaBounds();
      break;
    case kSweptPolyhedron:
      computePolyhedronBounds();
      break;
    case kMovingSphere:
      computeSphereSweepBounds();
      break;
    case kMovingCapsule:
      computeCapsuleSweepBounds();
      break;
    default:
      break;
  }
}

void CCollisionInfo::setHitTriangle(const SCollisionTriangle* t) {
  for (int i = 0; i < 3; i++) hitTriangle[i] = t->vertex(i);
}

// Going through recordHit also discards any earlier hit and refits the bounds, so call it after
// the primitive is set.
void CCollisionInfo::setMaxFraction(float fraction) { recordHit(fraction); }

CCollisionInfo* CCollisionInfo::pushCopy() const {
  // The copy is bytewise, so a gather buffer is shared with the original, not duplicated.
  void* p = pushScratchMemory(int(sizeof(CCollisionInfo)));
  memcpy(p, this, sizeof(CCollisionInfo));
  return static_cast<CCollisionInfo*>(p);
}

// The argument is not looked at: the newest block is released, so copies must be popped in the
// reverse order of their pushes.
void CCollisionInfo::popCopy(CCollisionInfo*) { popScratchMemory(int(sizeof(CCollisionInfo))); }

// ---- Primitives

void CCollisionInfo::setSegment(const CVector& start, const CVector& end) {
  // hitFraction is not touched here. A query used again keeps the limit of its last hit until
  // setMaxFraction resets it.
  kind = kSegment;
  segmentStart = start;
  segmentEnd = end;
  segmentDelta = end - start;
  segmentLength = std::sqrt(lengthSquared(segmentDelta));
  segmentDirection = unit(segmentDelta);
  backOff = 0.0f;
}

void CCollisionInfo::setSphere(const CVector& c, float r) {
  kind = kSphere;
  centre = c;
  radius = r;
  radiusSquared = r * r;
  displacement = unitDisplacement = CVector(0, 0, 0);
  displacementLength = 0.0f;
  backOff = 0.0f;
}

void CCollisionInfo::setMovingSphere(const CVector& c, float r, const CVector& d) {
  kind = kMovingSphere;
  centre = c;
  radius = r;
  radiusSquared = r * r;
  setDisplacement(d);
  computeSphereSweepBounds();
}

void CCollisionInfo::setMovingSphereWithSlack(const CVector& c, float r, const CVector& d) {
  // Lets a contact just past the end of the sweep still count: a displacement of 10 reaches 10.01.
  // It is set first because setMovingSphere sizes the bounds by it.
  hitFraction = 1.001f;
  setMovingSphere(c, r, d);
}

void CCollisionInfo::setParabola(const CVector& position, const CVector& velocity, const CVector& acceleration,
                                 float timeLimit) {
  kind = kParabola;
  pathPosition = position;
  pathVelocity = velocity;
  pathAcceleration = acceleration;
  // The limit is in time units, not a share from 0 to 1, and must be stored before the bounds are
  // computed.
  hitFraction = timeLimit;
  computeParabolaBounds();
  backOff = 0.0f;
}

void CCollisionInfo::setMovingCapsule(const CVector& a, const CVector& b, float r, const CVector& d) {
  kind = kMovingCapsule;
  capsuleA = a;
  capsuleB = b;
  capsuleAxis = b - a;
  capsuleRadius = r;
  capsuleDisplacement = d;
  // The sphere fields are filled as well, with the capsule's first end as the centre.
  centre = a;
  radius = r;
  radiusSquared = r * r;
  setDisplacement(d);
  computeCapsuleSweepBounds();
}

void CCollisionInfo::setFaceGather(const CVector& c, float r, SCollisionTriangle* buffer, int capacity) {
  kind = kFaceGather;
  centre = c;
  radius = r;
  radiusSquared = r * r;
  // The buffer stays the caller's and must outlive the query, which keeps only the pointer.
  gatherBuffer = buffer;
  gatherCapacity = capacity;
  gatherCount = 0;
  displacement = unitDisplacement = CVector(0, 0, 0);
  displacementLength = 0.0f;
  backOff = 0.0f;
}

void CCollisionInfo::setDisplacement(const CVector& d) {
  displacement = d;
  // Keeps the capsule's own copy in step, as its sweep bounds read that one. The bounds are not
  // refitted here; the caller does that afterwards.
  if (kind == kMovingCapsule) capsuleDisplacement = d;
  displacementLength = std::sqrt(lengthSquared(d));
  unitDisplacement = unit(d);
  backOff = sweepBackOff(displacementLength);
}

void CCollisionInfo::setBoxPolyhedron(const CBoundingBox3D& box) {
  static const int32_t kFaces[kMaxFaces][3] = {{0, 2, 3}, {0, 3, 1}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                                {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}, {5, 7, 6}, {5, 6, 4}};
  kind = kSweptPolyhedron;
  vertexCount = 8;
  for (int i = 0; i < 8; i++) getBoxCorner(&box, &vertices[i], i);
  faceCount = kMaxFaces;
  for (int i = 0; i < kMaxFaces; i++) memcpy(faces[i].vertex, kFaces[i], sizeof kFaces[i]);
  // Reads sweep and hitFraction as they stand, so both must be set before the box is.
  computePolyhedronBounds();
}

void CCollisionInfo::setTrianglePolyhedron(const CVector& a, const CVector& b, const CVector& c) {
  kind = kPolyhedron;
  vertexCount = 3;
  vertices[0] = a;
  vertices[1] = b;
  vertices[2] = c;
  faceCount = 1;
  faces[0].vertex[0] = 0;
  faces[0].vertex[1] = 1;
  faces[0].vertex[2] = 2;
  // The longest side is found among the squared lengths, so one square root is enough.
  float longest = std::sqrt(std::fmax(lengthSquared(b - a), std::fmax(lengthSquared(c - b), lengthSquared(a - c))));
  // The starting limit grows with the triangle: sides of 3, 4 and 5 give 20.
  hitFraction = 4.0f * longest;
  computePolyhedronBounds();
}

// ---- Bounds

void CCollisionInfo::computeSphereSweepBounds() {
  // The path is cut at the best hit so far, so the box gets smaller as nearer hits are recorded.
  CVector end = centre + displacement * hitFraction;
  setBoxFromPoints(&bounds, 1, &centre);
  extendBoxByPoint(&bounds, &end);
  growBox(&bounds, radius + kBoundsMargin);
}

void CCollisionInfo::computeCapsuleSweepBounds() {
  CVector points[4] = {capsuleA, capsuleB, capsuleA + capsuleDisplacement * hitFraction,
                       capsuleB + capsuleDisplacement * hitFraction};
  setBoxFromPoints(&bounds, 4, points);
  growBox(&bounds, capsuleRadius + kBoundsMargin);
}

void CCollisionInfo::computeParabolaBounds() {
  float f = hitFraction;
  CVector end = pathPosition + pathVelocity * f + pathAcceleration * (0.5f * f * f);
  setBoxFromPoints(&bounds, 1, &pathPosition);
  extendBoxByPoint(&bounds, &end);
  const float* p = &pathPosition.x;
  const float* v = &pathVelocity.x;
  const float* a = &pathAcceleration.x;
  float* lo = &bounds.min.x;
  float* hi = &bounds.max.x;
  for (int i = 0; i < 3; i++) {
    // Start and end alone miss a turning point between them, which exists only where velocity and
    // acceleration oppose each other. With velocity 16, acceleration -32 and f = 1, the end is
    // back at the start height, but at t = 0.5 the path is 4 units higher. The test also keeps a
    // zero acceleration out of the division.
    if (!((v[i] > 0.0f && a[i] < 0.0f) || (v[i] < 0.0f && a[i] > 0.0f))) continue;
    float t = -v[i] / a[i];
    if (!(t > 0.0f && t < f)) continue;
    float apex = p[i] + v[i] * t + 0.5f * a[i] * t * t;
    if (apex < lo[i])
      lo[i] = apex;
    else if (apex > hi[i])
      hi[i] = apex;
  }
}

void CCollisionInfo::computePolyhedronBounds() {
  float sweepLength = std::sqrt(lengthSquared(sweep));
  if (kind == kPolyhedron) sweep = CVector(0, 0, 0);
  // A swept solid starts half a unit early, as a fraction of its sweep: -0.05 for a length of 10.
  // Other cases take a tiny fixed value.
  backOff = kind == kSweptPolyhedron && sweepLength > 0.0f ? -0.5f / sweepLength : -0.0001f;
  setBoxEmpty(&bounds);
  for (int i = 0; i < faceCount; i++) {
    SFace& face = faces[i];
    const CVector& p0 = vertices[face.vertex[0]];
    const CVector& p1 = vertices[face.vertex[1]];
    const CVector& p2 = vertices[face.vertex[2]];
    face.normal = unit(cross(p1 - p0, p2 - p1));
    face.skip = 0;
    setBoxEmpty(&face.bounds);
    if (kind == kPolyhedron) {
      setBoxFromPoints(&face.bounds, 1, &p0);
      extendBoxByPoint(&face.bounds, &p1);
      extendBoxByPoint(&face.bounds, &p2);
    } else {
      // Only faces that look along the sweep can lead the motion. The others are marked to be
      // skipped and keep empty bounds; this also keeps out sweeps parallel to the face, for which
      // the matrix below has no inverse.
      if (dot(face.normal, sweep) < 0.00001f) {
        face.skip = 1;
        continue;
      }
      // Two edges from p2 and the sweep form a basis. Its inverse turns a point relative to p2
      // into two weights on the triangle and a fraction along the sweep.
      CVector rows[3] = {p0 - p2, p1 - p2, sweep};
      for (int r = 0; r < 3; r++) {
        face.sweepMatrix.m[r][0] = rows[r].x;
        face.sweepMatrix.m[r][1] = rows[r].y;
        face.sweepMatrix.m[r][2] = rows[r].z;
      }
      face.sweepMatrix.invert();
      for (const CVector* v : {&p0, &p1, &p2}) {
        // The face's box covers its whole path, from the back-off position to the current limit.
        CVector far = *v + sweep * hitFraction;
        CVector back = *v + sweep * backOff;
        extendBoxByPoint(&face.bounds, v);
        extendBoxByPoint(&face.bounds, &far);
        extendBoxByPoint(&face.bounds, &back);
      }
    }
    growBox(&face.bounds, kBoundsMargin);
    extendBoxByBox(&bounds, &face.bounds);
  }
  // With no sweep every face is skipped and the bounds would stay empty, so the resting vertices
  // are used instead.
  if (isBoxEmpty(&bounds) && vertexCount > 0) {
    setBoxFromPoints(&bounds, vertexCount, vertices);
    growBox(&bounds, kBoundsMargin);
  }
}

// ---- Options

void CCollisionInfo::ignoreActor(COrvexActor* a) {
  // A count of -1 means that every actor is ignored, so there is nothing to add.
  if (!a || ignoreCount == -1) return;
  for (int i = 0; i < ignoreCount; i++)
    if (ignoredActors[i] == a) return;
  // An actor already covered by the ignored classes does not use up one of the limited slots.
  if (ignoredClasses[0] && isActorOfClassExpr(a, ignoredClasses)) return;
  if (ignoreCount >= kMaxIgnored) FATAL("CCollisionInfo::ignoreActor - too many!");
  ignoredActors[ignoreCount++] = a;
}

void CCollisionInfo::ignoreClass(const char* name) {
  if (!name) return;
  // Joined in place, as most queries build their filter afresh: "A|B".
  const size_t have = strlen(ignoredClasses), add = strlen(name);
  // Counts the separator but not the terminator: "A" followed by "BC" gives 1 + 1 + 2 = 4, which
  // therefore has to stay below the buffer size.
  const size_t n = have ? have + 1 + add : add;
  // A cut expression would ignore the wrong classes.
  if (n >= size_t(kClassExprSize)) FATAL("CCollisionInfo::ignoreClass - class expression too long adding %s", name);
  char* out = ignoredClasses + have;
  if (have) *out++ = '|';
  // The extra byte copies the terminator of name, which closes the joined expression.
  memcpy(out, name, add + 1);
}

SClassFilter CCollisionInfo::ignoredClassFilter() const {
  return resolveClassExpr(ignoredClasses[0] ? ignoredClasses : nullptr);
}

bool CCollisionInfo::isIgnored(COrvexActor* a) const { return isIgnored(a, ignoredClassFilter()); }

bool CCollisionInfo::isIgnored(COrvexActor* a, const SClassFilter& ignoredClassSet) const {
  // Takes a filter resolved beforehand, so a loop over many actors need not resolve the class
  // expression for each.
  return isIgnoredActor(a) || ignoredClassSet.matches(a);
}

bool CCollisionInfo::isIgnoredActor(const COrvexActor* a) const {
  if (ignoreCount == -1) return true;
  for (int i = 0; i < ignoreCount; i++)
    if (ignoredActors[i] == a) return true;
  return false;
}

// ---- Actor frames

void CCollisionInfo::toLocalFrame(const CVector& origin, const CMatrix& m, CCollisionInfo* out) const {
  // Everything is copied first and only what depends on the frame is rewritten. Rotation and shift
  // keep lengths, so hitFraction means the same in both frames and local hits can be compared with
  // earlier world hits.
  memcpy(static_cast<void*>(out), this, sizeof *this);
  switch (kind) {
    case kSegment:
      out->segmentStart = toLocalPoint(m, origin, segmentStart);
      out->segmentEnd = toLocalPoint(m, origin, segmentEnd);
      out->segmentDelta = toLocalDirection(m, segmentDelta);
      out->segmentDirection = toLocalDirection(m, segmentDirection);
      out->hitPoint = out->segmentStart + out->segmentDelta * hitFraction;
      break;
    case kSphere:
    case kMovingSphere:
    case kFaceGather:
      out->centre = toLocalPoint(m, origin, centre);
      out->displacement = toLocalDirection(m, displacement);
      if (kind == kMovingSphere) {
        out->setDisplacement(out->displacement);
        // Bounds are aligned to the axes and cannot simply be rotated, so they are built anew from
        // the local sweep.
        out->computeSphereSweepBounds();
      }
      break;
    case kSweptPolyhedron:
    case kPolyhedron:
      for (int i = 0; i < vertexCount; i++) out->vertices[i] = toLocalPoint(m, origin, vertices[i]);
      // The local sweep must be in place before the bounds, which also rebuild the face normals
      // and sweep matrices from it.
      out->sweep = toLocalDirection(m, sweep);
      out->computePolyhedronBounds();
      break;
    case kParabola:
      out->pathPosition = toLocalPoint(m, origin, pathPosition);
      out->pathVelocity = toLocalDirection(m, pathVelocity);
      out->pathAcceleration = toLocalDirection(m, pathAcceleration);
      out->computeParabolaBounds();
      break;
    case kMovingCapsule:
      out->capsuleA = toLocalPoint(m, origin, capsuleA);
      out->capsuleB = toLocalPoint(m, origin, capsuleB);
      out->centre = toLocalPoint(m, origin, centre);
      out->capsuleAxis = toLocalDirection(m, capsuleAxis);
      out->setDisplacement(toLocalDirection(m, displacement));
      out->computeCapsuleSweepBounds();
      break;
    default:
      break;
  }
}

void CCollisionInfo::fromLocalFrame(const CVector& origin, const CMatrix& m, const CCollisionInfo& local) {
  if (kind == kFaceGather) {
    // The local query wrote into the same buffer, so only the entries it added still need
    // converting. With 4 triangles before and 7 after, entries 4 to 6 are converted, and the
    // earlier ones are already in the world.
    int end = local.gatherCount < gatherCapacity ? local.gatherCount : gatherCapacity;
    for (; gatherCount < end; gatherCount++) {
      SCollisionTriangle& t = gatherBuffer[gatherCount];
      for (int i = 0; i < 3; i++) {
        CVector p = toWorldPoint(m, origin, t.vertex(i));
        t.v[i][0] = p.x;
        t.v[i][1] = p.y;
        t.v[i][2] = p.z;
      }
      CVector n = toWorldDirection(m, t.normal());
      t.v[0][3] = n.x;
      t.v[1][3] = n.y;
      t.v[2][3] = n.z;
    }
    return;
  }
  // An unchanged fraction means that the local test found nothing nearer, so the hit already held
  // stays.
  if (local.hitFraction == hitFraction) return;
  // Comes before the copies below because it clears the fields they fill. The room and breaker
  // indices stay at -1, as they are not taken from the local query.
  recordHit(local.hitFraction);
  hitPoint = toWorldPoint(m, origin, local.hitPoint);
  hitNormal = toWorldDirection(m, local.hitNormal);
  memcpy(subIndex, local.subIndex, sizeof subIndex);
  hitFaceIndex = local.hitFaceIndex;
  groundType = local.groundType;
  actor = local.actor;
}

CCollisionInfo* CCollisionInfo::toLocalFrameScratch(const CVector& origin, const CMatrix& m) const {
  // The caller must give this block back with popCopy.
  auto* copy = static_cast<CCollisionInfo*>(pushScratchMemory(int(sizeof(CCollisionInfo))));
  toLocalFrame(origin, m, copy);
  return copy;
}

// ---- Damage

void CCollisionInfo::damageHitObject(SDamage* damage) const {
  damage->groundType = groundType;
  damage->auxIndex = subIndex[0];
  // An actor takes precedence over a breaker. With neither, the damage reaches nobody, though its
  // ground type and index have been filled in.
  if (actor) {
    damage->hitPointLocal = toLocalPoint(actor->matrix, actor->position, hitPoint);
    actor->onDamage(damage);
  } else if (breakerIndex >= 0) {
    // Breakers get the world point unchanged, while an actor gets it in its own frame.
    damage->hitPointLocal = hitPoint;
    applyBreakerDamage(breakerIndex, damage);
  }
}
