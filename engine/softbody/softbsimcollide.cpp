// The soft body against the set: one face gather per step around the body, then in every
// relaxation pass each collision sphere sweeps against those faces (passes 0 and 8) or against
// the contact planes it kept (the other passes), slides with friction, and a limb whose bone still
// cuts a face is swept back from its last clean place.
#include <cmath>
#include <initializer_list>

#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"
#include "engine/softbody/softbsimset.h"

SSoftBsimSetLinks gSoftBsimSetLinks = {nullptr, nullptr};

namespace {

using softbsim::cross;
using softbsim::dot;
using softbsim::unit;

constexpr int kMostFaces = 1000;
constexpr int kLastPass = 19;

// Process-wide: the faces around the body being stepped, their box, and the planes of its spheres.
SSoftBsimFace gFaces[kMostFaces];
int gFaceCount = 0;
CBoundingBox3D gFaceBox = {{kBoxEmptyValue, kBoxEmptyValue, kBoxEmptyValue},
                           {-kBoxEmptyValue, -kBoxEmptyValue, -kBoxEmptyValue}};
SFastSetCollision gSlots[kSoftBsimSphereCapacity * 2];

bool isFullTest(int pass) { return pass == 0 || pass == 8; }

SSoftBsimPoint* jointOf(SSoftBsim* body) { return body->joint ? body->joint : &body->base; }

CVector shortened(const CVector& v, float most) {
  float l = v.length();
  return l > most ? v.scaled(most / l) : v;
}

bool sweep(const CVector& start, float radius, const CVector& motion, float* fraction, CVector* normal) {
  if (!gSoftBsimSetLinks.sweepSphere || gFaceCount == 0) return false;
  return gSoftBsimSetLinks.sweepSphere(start, radius, motion, gFaces, gFaceCount, gFaceBox, fraction, normal);
}

// Faces the segment from tip to joint crosses (parameter 0..1), and the nearest crossing.
int crossings(const CVector& tip, const CVector& joint, float* nearest) {
  CVector dir = joint.subtract(tip);
  int count = 0;
  *nearest = 2;
  for (int i = 0; i < gFaceCount; i++) {
    float t;
    const SSoftBsimFace& f = gFaces[i];
    if (!CSoftBSimList::segmentHitsTriangle(tip, dir, f.vertex(0), f.vertex(1), f.vertex(2), &t) || t < 0 || t > 1)
      continue;
    count++;
    if (t < *nearest) *nearest = t;
  }
  return count;
}

CVector lerp(const CVector& a, const CVector& b, float t) { return a.add(b.subtract(a).scaled(t)); }

// A sweep that starts with the sphere already sunk into a face sees that face only when it moves
// straight into it (the sweep forgives a sink of a hair along its motion): a foot that starts a
// fall sunk into the floor by part of its radius, or is pushed into it, slides through it. The
// start is lifted out of every face whose front it overlaps (centre in front of the plane, over
// the face), so the sweep from there meets the face. A sphere resting on a face sits within a
// hair of it, held by the passes' plane tests: only a deeper sink is lifted.
constexpr float kSunk = 0.02f;
CVector liftedOutOfFaces(CVector start, float radius) {
  for (int i = 0; i < gFaceCount; i++) {
    const SSoftBsimFace& f = gFaces[i];
    const CVector n = f.normal();
    float t;
    if (!CSoftBSimList::segmentHitsTriangle(start, n.scaled(-radius), f.vertex(0), f.vertex(1), f.vertex(2), &t) ||
        !(t >= 0 && radius * (1 - t) > kSunk))
      continue;
    start.addInPlace(n.scaled(radius * (1 - t)));
  }
  return start;
}

// The plane test of the passes between full tests: the fraction of motion m at which the point w
// crossed the slot's plane, when it lies behind it.
bool planeContact(const SFastSetCollision& slot, const CVector& w, const CVector& m, float* fraction) {
  float nw = dot(slot.normal, w);
  if (!(nw < slot.planeDistance)) return false;
  float nm = dot(slot.normal, m);
  float f = nm == 0 ? 0 : 1 - (nw - slot.planeDistance) / nm;
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  *fraction = f;
  return true;
}

// The nearest of the valid planes of a sphere's two slots (the second only while the first holds).
SFastSetCollision* nearestPlane(SFastSetCollision* slots, const CVector& w, const CVector& m, float* fraction) {
  SFastSetCollision* best = nullptr;
  float nearest = 1.000001f;
  for (int k = 0; k < 2; k++) {
    if (!slots[k].valid || (k == 1 && !slots[0].valid)) continue;
    float f;
    if (planeContact(slots[k], w, m, &f) && f < nearest) {
      nearest = f;
      best = &slots[k];
    }
  }
  if (best) *fraction = nearest;
  return best;
}

}  // namespace

int CSoftBSimList::segmentHitsTriangle(const CVector& origin, const CVector& dir, const CVector& v0, const CVector& v1,
                                       const CVector& v2, float* t) {
  CVector e1 = v1.subtract(v0), e2 = v2.subtract(v0);
  CVector p = cross(dir, e2);
  float det = dot(e1, p);
  if (det > -0.000001f && det < 0.000001f) return 0;
  float inv = 1 / det;
  CVector s = origin.subtract(v0);
  float u = dot(s, p) * inv;
  if (u < 0 || u > 1) return 0;
  CVector q = cross(s, e1);
  float v = dot(dir, q) * inv;
  if (v < 0 || u + v > 1) return 0;
  *t = dot(e2, q) * inv;
  return 1;
}

int CSoftBSimList::segmentHitsFaceCache(const CVector& origin, const CVector& dir, float* result) {
  int hits = 0;
  *result = 2;
  for (int i = 0; i < gFaceCount; i++) {
    float t;
    const SSoftBsimFace& f = gFaces[i];
    if (!segmentHitsTriangle(origin, dir, f.vertex(0), f.vertex(1), f.vertex(2), &t)) continue;
    hits++;
    if (t >= 0 && t <= 1 && t < *result) *result = t;
  }
  return hits;
}

int CSoftBSimList::faceCacheCount() { return gFaceCount; }
const SSoftBsimFace* CSoftBSimList::faceCache() { return gFaces; }
SFastSetCollision* CSoftBSimList::collisionSlots() { return gSlots; }

void CSoftBSimList::offerSphereBounds(const CVector& p, float r) {
  float lo[3] = {p.x - r, p.y - r, p.z - r}, hi[3] = {p.x + r, p.y + r, p.z + r};
  float* bmin[3] = {&boundsMin.x, &boundsMin.y, &boundsMin.z};
  float* bmax[3] = {&boundsMax.x, &boundsMax.y, &boundsMax.z};
  for (int a = 0; a < 3; a++) {
    if (lo[a] < *bmin[a]) {
      *bmin[a] = lo[a];
      extremePoints[a] = p;
      extremeRadii[a] = r;
    }
    if (hi[a] > *bmax[a]) {
      *bmax[a] = hi[a];
      extremePoints[3 + a] = p;
      extremeRadii[3 + a] = r;
    }
  }
}

void CSoftBSimList::growSphereBounds(bool reseed) {
  const int total = sphereCount + sphereExtraCount;
  if (total <= 0) return;
  int from = 0;
  if (reseed) {
    const CVector& p = spheres[0].point->position;
    float r = spheres[0].body->radius;
    boundsMin = CVector(p.x - r, p.y - r, p.z - r);
    boundsMax = CVector(p.x + r, p.y + r, p.z + r);
    for (int a = 0; a < 6; a++) {
      extremePoints[a] = p;
      extremeRadii[a] = r;
    }
    from = 1;
  }
  for (int i = from; i < total; i++) offerSphereBounds(spheres[i].point->position, spheres[i].body->radius);
}

void CSoftBSimList::collideWithSet(int pass, const CVector& position, COrvexActor* character) {
  const int total = sphereCount + sphereExtraCount;
  const float dt = stepState[2];
  if (pass == 0) {
    growSphereBounds(false);
    // The sphere around the body: across its widest axis, then grown over every point.
    float span[3];
    for (int a = 0; a < 3; a++)
      span[a] = softbsim::distance(extremePoints[3 + a], extremePoints[a]) + extremeRadii[a] + extremeRadii[3 + a];
    int axis = span[0] >= span[1] && span[0] >= span[2] ? 0 : span[1] >= span[2] ? 1 : 2;
    float radius = span[axis] * 0.5f;
    const CVector& low = extremePoints[axis];
    CVector toHigh = unit(extremePoints[3 + axis].subtract(low));
    CVector centre = low.add(toHigh.scaled(radius - extremeRadii[axis]));
    radius += 0.01f;
    for (int i = 0; i < total; i++) {
      const SSoftBsimPoint* p = spheres[i].point;
      for (const CVector* at : {&p->position, &p->lastPosition}) {
        float g = softbsim::distance(*at, centre);
        float over = g + spheres[i].body->radius - radius;
        if (over <= 0) continue;
        radius += over / 2;
        if (g > 0) centre.addInPlace(at->subtract(centre).scaled(over / 2 / g));
      }
    }
    radius += 0.01f;
    float motion = dt * 0.5f * followVelocity.length();
    if (motion + reach + 1 < radius) {
      radius = motion + reach;
      centre = followVelocity.scaled(dt * (rootBone >= 0 ? 0.5f : -0.5f));
    }
    querySphereCentre = centre;
    querySphereRadius = radius;
    if (!collidedLastStep)
      for (int i = 0; i < total; i++) {
        SSoftBsimSphere& s = spheres[i];
        s.sweepStart = s.point->lastPosition.add(position);
        s.segmentTip = s.point->position.add(position);
        s.segmentJoint = jointOf(s.body)->position.add(position);
      }
    CVector world = centre.add(position);
    gFaceCount =
        gSoftBsimSetLinks.gatherFaces ? gSoftBsimSetLinks.gatherFaces(world, radius, character, gFaces, kMostFaces) : 0;
    setBoxEmpty(&gFaceBox);
    CVector corner = world.subtract(CVector(10, 10, 10));
    extendBoxByPoint(&gFaceBox, &corner);
    corner = world.add(CVector(10, 10, 10));
    extendBoxByPoint(&gFaceBox, &corner);
  }
  CVector twist(0, 0, 0);
  const bool segments = isFullTest(pass) || pass == kLastPass;
  for (int i = 0; i < sphereCount; i++) {
    collideSphere(pass, i, position, &twist);
    if (segments && collideLimbSegment(i, position)) collideSphere(pass, i, position, &twist);
  }
  if (pass == 0 && sphereExtraCount > 0) {
    // The contact twist of the torso turns the hips and the shoulders with it.
    SSoftBsim* left = roles[kRoleLeftThigh];
    SSoftBsim* right = roles[kRoleRightThigh];
    if (left && right && right->parentBody >= 0) {
      SSoftBsimPoint* l = jointOf(left);
      SSoftBsimPoint* r = jointOf(right);
      CVector t = shortened(cross(twist, r->position.subtract(l->position).scaled(listFactor)), 0.2f);
      r->position.addInPlace(t);
      l->position.addInPlace(t.scaled(-1));
    }
    left = roles[kRoleLeftClavicle];
    right = roles[kRoleRightClavicle];
    if (left && right && right->parentBody >= 0) {
      CVector t = shortened(cross(twist, right->tip.position.subtract(left->tip.position).scaled(listFactor)), 0.3f);
      right->tip.position.addInPlace(t);
      left->tip.position.addInPlace(t.scaled(-1));
      SSoftBsimPoint* l = jointOf(left);
      SSoftBsimPoint* r = jointOf(right);
      CVector t2 = cross(twist, r->position.subtract(l->position).scaled(listFactor));
      r->position.addInPlace(t2);
      l->position.addInPlace(t2.scaled(-1));
    }
  }
  for (int i = sphereCount; i < total; i++) collideSphere(pass, i, position, nullptr);
}

void CSoftBSimList::collideSphere(int pass, int index, const CVector& position, CVector* accumulator) {
  SSoftBsimSphere& s = spheres[index];
  SSoftBsimPoint* p = s.point;
  SSoftBsim* body = s.body;
  SFastSetCollision* slots = &gSlots[index * 2];
  const float r = body->radius;
  const float dt = stepState[2];
  const bool full = isFullTest(pass);
  CVector w = p->position.add(position);
  CVector m;
  bool contact = false;
  float f = 1;
  CVector n(0, 0, 0);
  if (full) {
    m = w.subtract(s.sweepStart);
    if (pass == 0 && m.length() > 10 && m.subtract(p->velocity.scaled(dt)).length() > 10) {
      // The point jumped (a teleport, a rebind): start again from here, half as fast.
      s.sweepStart = s.segmentTip = w;
      s.segmentJoint = jointOf(body)->position.add(position);
      p->lastPosition = p->lastPosition.add(p->position).scaled(0.5f);
      slots[0].valid = 0;
      return;
    }
    s.sweepStart = liftedOutOfFaces(s.sweepStart, r);
    m = w.subtract(s.sweepStart);
    float hit;
    CVector normal;
    slots[0].valid = sweep(s.sweepStart, r, m, &hit, &normal);
    if (slots[0].valid) {
      slots[0].normal = normal;
      slots[0].planeDistance = dot(normal, w.subtract(m.scaled(1 - hit)));
      slots[1].valid = 0;
      contact = true;
      f = hit;
      n = normal;
    }
  } else {
    m = w.subtract(slots[0].lastPosition);
    if (SFastSetCollision* plane = nearestPlane(slots, w, m, &f)) {
      plane->fraction = f;
      contact = true;
      n = plane->normal;
    }
  }
  if (contact) {
    CVector delta = m.scaled(f - 1.01f);  // back to just short of the contact
    float pen = dot(delta, n);
    bool respond = pen > 0;
    CVector out, slide;
    if (respond) {
      out = n.scaled(pen);
      slide = delta.subtract(out);
      float limit = pen * body->friction;
      bool limited = slide.length() > limit;
      if (limited) slide = shortened(slide, limit);
      // A limb resting on a face along its bone is left to lie: no creeping slide, no fight with
      // a face it has settled against.
      if ((!limited || body->friction == 0) && pass != 0 && (s.isLimbTip || body->friction == 0)) {
        CVector v = p->position.add(delta).subtract(jointOf(body)->position);
        float vl = v.length();
        float a = vl > 0 ? dot(v, n) / vl : 0;
        if (a > 0.7f) {
          float speed = body->tip.velocity.length();
          float sl = slide.length();
          if (speed < 4 && sl > 0) slide = slide.scaled(-0.02f / sl);
          if (a > 0.98f && (speed < 0.4f || body->length * 1.1f + speed * dt * 4 < vl || s.stuckCount > 6))
            respond = false;
          if (body->length * 1.25f + speed * dt * 4 + 0.5f < vl && s.stuckCount > 6) respond = false;
        }
      }
    }
    if (!respond) {
      slots[0].valid = 0;
    } else {
      CVector before = p->position;
      if (pass == 0) {
        float e = pen - 0.2f;
        float most = followVelocity.length() * dt * 1.5f + 1;
        if (e > 0 && e > most) e = most > 12 ? 12 : most;
        p->position.addInPlace(n.scaled(e));
      }
      p->position.addInPlace(out.add(slide));
      if (pass == 0 && accumulator &&
          (body == roles[kRolePelvis] || body == roles[kRoleSpine] || body == roles[kRoleUpperSpine]))
        accumulator->addInPlace(cross(slide, n));
      // The correction itself must not carry the point through another face.
      CVector s0 = before.add(delta).add(position);
      CVector c = p->position.add(position).subtract(s0);
      bool again = false;
      float f2 = 1;
      if (full) {
        CVector normal;
        if (sweep(s0, r, c, &f2, &normal)) {
          slots[1].normal = normal;
          slots[1].valid = 1;
          slots[1].planeDistance = dot(normal, p->position.add(position).subtract(c.scaled(1 - f2)));
          again = true;
        }
      } else if (slots[1].valid) {
        again = nearestPlane(slots, p->position.add(position), c, &f2) != nullptr;
      }
      if (again) p->position.addInPlace(c.scaled(f2 - 1.01f));
    }
  }
  slots[0].lastPosition = p->position.add(position);
  if (full) s.sweepStart = slots[0].lastPosition;
}

int CSoftBSimList::collideLimbSegment(int index, const CVector& position) {
  SSoftBsimSphere& s = spheres[index];
  if (!s.isLimbTip) return 0;
  SSoftBsimPoint* tip = s.point;
  SSoftBsimPoint* joint = jointOf(s.body);
  CVector t = tip->position.add(position);
  CVector j = joint->position.add(position);
  float nearest;
  int result = crossings(t, j, &nearest);
  // Too far from its last clean place to sweep back to it: taken as clean where it is.
  if (result > 0 && softbsim::distance(t, s.segmentTip) > 10) result = 0;
  if (result > 0) {
    // Sweep from the last clean segment to this one; the first crossing stops it.
    CVector was = s.segmentJoint.subtract(s.segmentTip), now = j.subtract(t);
    float moved = std::fmax(softbsim::distance(t, s.segmentTip), now.subtract(was).length());
    int steps = int(40 * moved) + 4;
    if (steps > 20) steps = 20;
    int stop = -1;
    float at = 2;
    for (int i = 0; i <= steps && stop < 0; i++) {
      float u = float(i) / float(steps);
      if (crossings(lerp(s.segmentTip, t, u), lerp(s.segmentJoint, j, u), &at) > 0) stop = i;
    }
    result = 0;
    if (stop >= 0) {
      float u = float(stop > 0 ? stop - 1 : 0) / float(steps);
      CVector earlyTip = lerp(s.segmentTip, t, u), earlyJoint = lerp(s.segmentJoint, j, u);
      CVector hit = lerp(earlyTip, earlyJoint, at);
      float ls = now.length();
      CVector axis = unit(now);
      float q = dot(hit.subtract(t), axis);
      CVector k = hit.subtract(t.add(axis.scaled(q)));
      float kl = k.length();
      if (kl > 0) k = k.scaled((kl + 0.04f) * 1.04f / kl);
      float mj = joint->mass * (q < 0 ? 10 : 1);
      float mt = tip->mass * (ls - q < 0 ? 10 : 1);
      float d = (ls - q) * (ls - q) * mj + q * q * mt;
      if (d > 0) {
        tip->position.addInPlace(k.scaled(mj * (ls - q) * ls / d));
        joint->position.addInPlace(k.scaled(mt * q * ls / d));
      }
      result = crossings(tip->position.add(position), joint->position.add(position), &at);
    }
  }
  if (result == 0) {
    s.segmentTip = tip->position.add(position);
    s.segmentJoint = joint->position.add(position);
    s.stuckCount = 0;
    return 0;
  }
  if (s.stuckCount <= 9999) s.stuckCount++;
  return result;
}
