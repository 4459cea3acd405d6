// Query polyhedra (up to 8 vertices and 12 faces) against one collision triangle: swept (kind 3),
// finding the earliest time any point of the triangle meets a front face of the polyhedron in
// that face's sweep coordinates, and static (kind 7), a separating-axis test between triangles.
#include <cmath>

#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"

using namespace vecops;

int clipBaryPolygon(const float* normal, float distance, const CBaryClipVert* in, int count, CBaryClipVert* out) {
  // Clips a convex polygon edge by edge against one plane. The output must be another array than
  // the input, since input vertices are still read while output is written; callers swap two
  // buffers between clips.
  if (count < 3) return 0;
  auto value = [&](const CBaryClipVert& v) { return normal[0] * v.alpha + normal[1] * v.beta + normal[2] * v.t - distance; };
  int n = 0;
  auto emit = [&](const CBaryClipVert& v) {
    if (n < kBaryClipVertices) out[n++] = v;
  };
  // Starting from the last vertex makes the closing edge the first one handled.
  const CBaryClipVert* p = &in[count - 1];
  for (int i = 0; i < count; i++) {
    const CBaryClipVert* c = &in[i];
    float vp = value(*p), vc = value(*c);
    bool pIn = vp > 0.0f, cIn = vc > 0.0f;
    if (pIn != cIn) {
      // The share of the way from p to c at which the value reaches 0: vp = 1 and vc = -3 give
      // 0.25. Exactly one end is above 0 here, so the divisor cannot be 0.
      float g = vp / (vp - vc);
      emit(CBaryClipVert{g * c->alpha + (1.0f - g) * p->alpha, g * c->beta + (1.0f - g) * p->beta,
                         g * c->t + (1.0f - g) * p->t, p->bits | c->bits});
    }
    if (cIn) emit(*c);
    p = c;
  }
  return n;
}

float closestSegmentDistanceSquared(const CVector& p0, const CVector& p1, const CVector& q0, const CVector& q1) {
  CVector u = p1 - p0, v = q1 - q0;
  // The squared cross product equals the denominator below, so this also guards the division. The
  // huge result lets a pair of edges that do cross win in the search for the closest pair.
  if (lengthSquared(cross(u, v)) < 1e-10f) return 1e30f;  // parallel
  CVector r = p0 - q0;
  float uu = dot(u, u), vv = dot(v, v), uv = dot(u, v), ur = dot(u, r), vr = dot(v, r);
  float denominator = uu * vv - uv * uv;
  // s and t minimise the distance between the two infinite lines, p0 + u s and q0 + v t, before
  // being limited to the segments.
  float s = (uv * vr - vv * ur) / denominator;
  float t = (uu * vr - uv * ur) / denominator;
  s = std::fmin(std::fmax(s, 0.0f), 1.0f);
  t = std::fmin(std::fmax(t, 0.0f), 1.0f);
  return lengthSquared((p0 + u * s) - (q0 + v * t));
}

bool isSeparatingAxis(const CVector& axis, const CVector* one, const CVector* two) {
  // Parallel edges give a cross product near zero, on which everything projects to one spot; such
  // an axis proves nothing and must not count as separating.
  if (lengthSquared(axis) < 0.000001f) return false;
  float min1 = 1e30f, max1 = -1e30f, min2 = 1e30f, max2 = -1e30f;
  for (int i = 0; i < 3; i++) {
    float a = dot(axis, one[i]), b = dot(axis, two[i]);
    min1 = std::fmin(min1, a);
    max1 = std::fmax(max1, a);
    min2 = std::fmin(min2, b);
    max2 = std::fmax(max2, b);
  }
  // The axis need not be unit length, as both ranges scale alike. Ranges 0 to 1 and 1 to 2 count
  // as apart.
  return min1 >= max2 || max1 <= min2;  // touching counts as separated
}

bool CCollisionInfo::testSweptPolyhedronFace(const SCollisionTriangle* t) {
  CVector n = t->normal();
  // A sweep along or away from the front of the triangle cannot hit it; a zero sweep ends here
  // too.
  if (dot(n, sweep) >= 0.0f || isTriangleOutsideBounds(bounds, t)) return false;
  CVector w[3] = {t->vertex(0), t->vertex(1), t->vertex(2)};
  float f = hitFraction;
  bool any = false;
  for (int i = 0; i < faceCount; i++) {
    const SFace& face = faces[i];
    if (face.skip) continue;
    const CVector& f2 = vertices[face.vertex[2]];
    CBaryClipVert polygon[kBaryClipVertices], clipped[kBaryClipVertices];
    bool alphaIn = false, betaIn = false, sumIn = false, nearIn = false, farIn = false;
    for (int k = 0; k < 3; k++) {
      CVector c;
      // Relative to the face's vertex 2, alpha and beta place the point over the face and t is the
      // share of the sweep at which the face reaches it.
      face.sweepMatrix.transformTransposed(c, w[k] - f2);
      polygon[k] = CBaryClipVert{c.x, c.y, c.z, 1 << k};
      alphaIn |= c.x > 0.0f;
      betaIn |= c.y > 0.0f;
      sumIn |= c.x + c.y < 1.0f;
      nearIn |= c.z >= backOff;
      farIn |= c.z < f;
    }
    // If all three vertices fail the same limit, no part of the triangle can meet it, and the
    // clipping is spared.
    if (!(alphaIn && betaIn && sumIn && nearIn && farIn)) continue;
    // Kept for the choice of normal below, because polygon is reused as a clip buffer.
    float tk[3] = {polygon[0].t, polygon[1].t, polygon[2].t};
    static const float kAlpha[3] = {1, 0, 0}, kBeta[3] = {0, 1, 0}, kSum[3] = {-1, -1, 0};
    int count = clipBaryPolygon(kAlpha, 0.0f, polygon, 3, clipped);
    count = clipBaryPolygon(kBeta, 0.0f, clipped, count, polygon);
    // Written as -alpha - beta > -1, that is alpha + beta < 1, the third edge of the face.
    count = clipBaryPolygon(kSum, -1.0f, polygon, count, clipped);
    if (count < 3) continue;
    bool ahead = false;
    for (int k = 0; k < count; k++) ahead |= clipped[k].t >= 0.0f;
    if (!ahead) continue;
    const float kFar[3] = {0, 0, -1};
    // Keeps t < f, so only what is met before the best hit so far remains.
    count = clipBaryPolygon(kFar, -f, clipped, count, polygon);
    if (count < 3) continue;
    bool qualified = false;
    for (int k = 0; k < count; k++)
      if (backOff <= polygon[k].t && polygon[k].t < f) {
        // Lowering f inside the loop leaves it at the earliest usable t. It also carries over to
        // the next faces, which must then beat it.
        f = polygon[k].t;
        qualified = true;
      }
    if (!qualified) continue;

    CVector normal;
    bool allBelow = tk[0] < f + 0.0001f && tk[1] < f + 0.0001f && tk[2] < f + 0.0001f;
    bool allAbove = tk[0] > f - 0.0001f && tk[1] > f - 0.0001f && tk[2] > f - 0.0001f;
    if (allBelow || allAbove) {
      // No triangle vertex is met clearly before the contact, or none clearly after it, so the
      // face's own direction, reversed, serves as the normal.
      normal = -face.normal;
    } else {
      const CVector* v[3] = {&vertices[face.vertex[0]], &vertices[face.vertex[1]], &vertices[face.vertex[2]]};
      int codes = 0;
      float plane = dot(n, w[0]);
      for (const CVector* p : v) {
        float d = dot(n, *p);
        codes |= d < plane - 0.0001f ? 1 : d > plane + 0.0001f ? 2 : 0;
      }
      if (codes == 3) {
        // Edge against edge: the pair of a world edge and a face edge (moved to the contact)
        // that come closest.
        CVector moved = sweep * f;
        float best = 1e30f;
        normal = n;
        bool found = false;
        for (int a = 0; a < 3; a++) {
          CVector w0 = w[a], w1 = w[(a + 1) % 3];
          for (int b = 0; b < 3; b++) {
            CVector v0 = *v[b] + moved, v1 = *v[(b + 1) % 3] + moved;
            float d = closestSegmentDistanceSquared(w0, w1, v0, v1);
            if (!found || d < best) {
              best = d;
              found = true;
              normal = cross(w1 - w0, v1 - v0);
            }
          }
        }
        // A cross product may point either way; it is turned against the face's outward normal, as
        // in the case above.
        if (dot(normal, face.normal) > 0.0f) normal = -normal;
      } else {
        normal = n;
      }
    }
    recordHit(f);
    // Set after recordHit, which clears the hit fields. CRigidBody::findContactPoint picks its
    // contact corner from this face.
    hitFaceIndex = i;
    // The edge cross product is not unit length, hence the scaling.
    hitNormal = unit(normal);
    setHitTriangle(t);
    any = true;
  }
  return any;
}

bool CCollisionInfo::testPolyhedronOverlapFace(const SCollisionTriangle* t) {
  if (isTriangleOutsideBounds(bounds, t)) return false;
  CVector w[3] = {t->vertex(0), t->vertex(1), t->vertex(2)};
  CVector n = t->normal();
  bool any = false;
  for (int i = 0; i < faceCount; i++) {
    const SFace& face = faces[i];
    CVector v[3] = {vertices[face.vertex[0]], vertices[face.vertex[1]], vertices[face.vertex[2]]};
    // Two triangles are apart if any of 11 axes separates them: the two normals and the 9 cross
    // products of their edges. Only the polyhedron's surface is tested, so a triangle wholly
    // inside it meets no face.
    bool separated = isSeparatingAxis(face.normal, v, w) || isSeparatingAxis(n, v, w);
    for (int a = 0; a < 3 && !separated; a++)
      for (int b = 0; b < 3 && !separated; b++)
        separated = isSeparatingAxis(cross(v[(b + 1) % 3] - v[b], w[(a + 1) % 3] - w[a]), v, w);
    if (separated) continue;
    float d2 = 1e30f;
    for (const CVector& p : v)
      for (const CVector& q : w) d2 = std::fmin(d2, lengthSquared(p - q));
    // For this kind hitFraction holds the distance between the nearest pair of corners: 0.5 apart
    // gives d2 = 0.25 and records 0.5. An equal distance replaces the earlier hit.
    if (hitFraction * hitFraction >= d2) {
      recordHit(std::sqrt(d2));
      hitFaceIndex = i;
      hitNormal = n;
      setHitTriangle(t);
      // The triangle's centroid stands in for a contact point, written last so that it replaces
      // what recordHit set.
      hitPoint = (w[0] + w[1] + w[2]) * (1.0f / 3.0f);
      any = true;
    }
  }
  return any;
}
