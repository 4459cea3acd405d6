// Queries against single triangles, runs of triangles and collision meshes: the segment, the
// static sphere, the ballistic path and the face gather. Faces are one-sided.
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/model/model.h"

using namespace vecops;

namespace {

// The two axes the inside test keeps: drop the one on which the normal is largest.
void projectionAxes(const CVector& n, int* u, int* v) {
  // Dropping the axis where the normal is largest keeps the projected triangle as large as it can
  // be, so the division in baryWeights stays well conditioned. A normal of (0, 1, 0) keeps x and
  // z; a tie with z drops z.
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay) {
    if (az >= ax)
      *u = 0, *v = 1;  // drop z
    else
      *u = 1, *v = 2;  // drop x
  } else {
    if (az >= ay)
      *u = 0, *v = 1;  // drop z
    else
      *u = 0, *v = 2;  // drop y
  }
}

// The weights of X over the triangle (X = P0 + beta E1 + gamma E2 in the kept axes); false when
// the projection is degenerate.
bool baryWeights(const SCollisionTriangle* t, const CVector& x, float* beta, float* gamma) {
  int u, v;
  projectionAxes(t->normal(), &u, &v);
  CVector p0 = t->vertex(0);
  CVector e1 = t->vertex(1) - p0, e2 = t->vertex(2) - p0, q = x - p0;
  // Indexing by axis number relies on x, y and z lying one after another in CVector.
  const float* E1 = &e1.x;
  const float* E2 = &e2.x;
  const float* Q = &q.x;
  // Twice the signed area of the projected triangle. Both weights are divided by it, so the sign
  // of the winding cancels out. For (0,0), (4,0), (0,4) it is 16, and X at (1,1) gets beta = gamma
  // = 4/16 = 0.25.
  float d = E1[u] * E2[v] - E1[v] * E2[u];
  if (d == 0.0f) return false;
  *beta = (E2[v] * Q[u] - E2[u] * Q[v]) / d;
  *gamma = (E1[u] * Q[v] - E1[v] * Q[u]) / d;
  return true;
}


}  // namespace

bool isPointInTriangle(const SCollisionTriangle* t, const CVector& x) {
  float beta, gamma;
  if (!baryWeights(t, x, &beta, &gamma)) return false;
  // The third weight belongs to vertex 0. With beta = gamma = 0.75 it is -0.5, and the point lies
  // beyond the edge opposite that vertex.
  return beta >= 0.0f && gamma >= 0.0f && 1.0f - beta - gamma >= 0.0f;
}

bool CCollisionInfo::testFace(const SCollisionTriangle* t) {
  switch (kind) {
    case kSegment:
      return testSegmentFace(t);
    case kSphere:
      return testSphereFace(t);
    case kSweptPolyhedron:
      return testSweptPolyhedronFace(t);
    case kMovingSphere:
      return testMovingSphereFace(t);
    case kParabola:
      return testParabolaFace(t);
    case kMovingCapsule:
      return testMovingCapsuleFace(t);
    case kPolyhedron:
      return testPolyhedronOverlapFace(t);
    case kFaceGather:
      return gatherFace(t);
    default:
      return false;
  }
}

bool CCollisionInfo::testFaces(const SCollisionTriangle* triangles, int count) {
  bool any = false;
  for (int i = 0; i < count; i++) {
    if (!testFace(&triangles[i])) continue;
    any = true;
    if (kind == kFaceGather) {
      // A gather collects faces rather than a nearest hit, so subIndex stays untouched and the
      // walk ends once the buffer is full.
      if (gatherCount >= gatherCapacity || stopAtFirstHit) return true;
      continue;
    }
    // A later face is accepted only when it is at least as near, so the last index written belongs
    // to the hit that is kept.
    subIndex[2] = i;
    if (stopAtFirstHit) return true;
  }
  return any;
}

bool CCollisionInfo::testTriangle(const CVector& p0, const CVector& p1, const CVector& p2) {
  SCollisionTriangle t{{{p0.x, p0.y, p0.z, 0}, {p1.x, p1.y, p1.z, 0}, {p2.x, p2.y, p2.z, 0}}};
  // The order of the vertices decides which side is the front. A degenerate triangle gets a zero
  // normal, which testSegmentFace rejects because its g is then 0.
  computeFaceNormal(&t);
  return testFace(&t);
}

bool CCollisionInfo::testMesh(const CCollisionMesh* mesh) {
  if (!mesh->vertices || !mesh->faces || mesh->vertexCount <= 0 || mesh->faceCount <= 0) return false;
  bool any = false;
  for (int i = 0; i < mesh->faceCount; i++) {
    // Three indices per face. The vertices are used as stored, so the query must already be in the
    // mesh's own frame.
    const uint16_t* f = &mesh->faces[3 * i];
    if (!testTriangle(mesh->vertices[f[0]], mesh->vertices[f[1]], mesh->vertices[f[2]])) continue;
    any = true;
    subIndex[2] = i;
    if (stopAtFirstHit) return true;
  }
  return any;
}

bool CCollisionInfo::testSegmentFace(const SCollisionTriangle* t) {
  CVector n = t->normal();
  float g = dot(n, segmentDelta);
  // Only a segment running against the normal can hit. This also keeps g nonzero for the division
  // below.
  if (g >= 0.0f) return false;
  float a = dot(n, t->vertex(0) - segmentStart);
  // Compares without dividing; g is negative, so the inequality turns round. A start 2 in front
  // with g = -4 gives a = -2 and fraction 0.5. If hitFraction is already 0.5, -2 <= -2 rejects the
  // tie. A positive a means the start is behind the face.
  if (a > 0.0f || a <= g * hitFraction) return false;
  float fraction = a / g;
  if (!isPointInTriangle(t, segmentStart + segmentDelta * fraction)) return false;
  recordHit(fraction);
  hitNormal = n;
  setHitTriangle(t);
  return true;
}

bool CCollisionInfo::testSphereFace(const SCollisionTriangle* t) {
  CVector n = t->normal();
  float l = dot(n, centre) - dot(n, t->vertex(0));
  if (std::fabs(l) > radius) return false;
  float beta, gamma;
  if (!baryWeights(t, centre - n * l, &beta, &gamma)) return false;
  // Pull the weights back toward the triangle.
  if (beta < 0.0f) {
    gamma -= 0.5f * beta;
    beta = 0.0f;
  } else if (beta > 1.0f) {
    gamma -= 0.5f * (beta - 1.0f);
    beta = 1.0f;
  }
  if (gamma < 0.0f) {
    beta -= 0.5f * gamma;
    gamma = 0.0f;
  } else if (gamma > 1.0f) {
    beta -= 0.5f * (gamma - 1.0f);
    gamma = 1.0f;
  }
  CVector k = t->vertex(0) * (1.0f - beta - gamma) + t->vertex(1) * beta + t->vertex(2) * gamma;
  float distanceSquared = lengthSquared(k - centre);
  if (distanceSquared > radiusSquared) return false;
  float distance = std::sqrt(distanceSquared);
  // The hit value is the distance as a share of the radius: 1 away with radius 4 gives 0.25, so
  // contacts nearer the centre win.
  float value = radius > 0.0f ? distance / radius : distance;
  if (value > hitFraction) return false;
  recordHit(value);
  // Must follow recordHit, which sets a hit point of its own.
  hitPoint = k;
  hitNormal = n;
  setHitTriangle(t);
  return true;
}

bool CCollisionInfo::testParabolaFace(const SCollisionTriangle* t) {
  CVector n = t->normal();
  // The height over the plane at time t is c + b t + m t^2. For this kind hitFraction is a time,
  // not a share of a path.
  float m = 0.5f * dot(n, pathAcceleration);
  float b = dot(n, pathVelocity);
  float c = dot(n, pathPosition) - dot(n, t->vertex(0));
  float f = hitFraction;
  float time;
  if (m != 0.0f) {
    float disc = b * b - 4.0f * m * c;
    if (disc < 0.0f) return false;
    float root = std::sqrt(disc);
    auto takes = [&](float r) { return r >= 0.0f && r <= f && dot(n, pathVelocity + pathAcceleration * r) < 0.0f; };
    // The speed along the normal at this root is -root, so it is the crossing into the face
    // whatever the sign of m. With m = -5, b = 5, c = 10 the root is 15 and first is 2, where the
    // speed is 5 - 20 = -15.
    float first = (-b - root) / (2.0f * m);
    float second = (root - b) / (2.0f * m);
    if (takes(first))
      time = first;
    else if (takes(second))
      time = second;
    else
      return false;
  } else {
    // Without acceleration along the normal the height is linear in time, and the test follows
    // testSegmentFace with b in place of g.
    if (!(b < 0.0f)) return false;
    float h = dot(n, t->vertex(0)) - dot(n, pathPosition);
    if (h > 0.0f || h <= b * f) return false;
    time = h / b;
  }
  CVector x = pathPosition + pathVelocity * time + pathAcceleration * (0.5f * time * time);
  if (!isPointInTriangle(t, x)) return false;
  recordHit(time);
  hitNormal = n;
  setHitTriangle(t);
  return true;
}

bool CCollisionInfo::gatherFace(const SCollisionTriangle* t) {
  CVector n = t->normal();
  float l = dot(n, centre) - dot(n, t->vertex(0));
  if (l * l > radiusSquared) return false;
  CBoundingBox3D box;
  CVector points[3] = {t->vertex(0), t->vertex(1), t->vertex(2)};
  setBoxFromPoints(&box, 3, points);
  // Tests the triangle's bounding box, not the triangle, so a face slightly out of reach may be
  // gathered too.
  if (!boxTouchesSphere(&box, &centre, radius)) return false;
  // The triangle is copied, so a temporary from testTriangle may go away afterwards. A face that
  // no longer fits is dropped but still reported as touched.
  if (gatherCount < gatherCapacity) gatherBuffer[gatherCount++] = *t;
  return true;
}
