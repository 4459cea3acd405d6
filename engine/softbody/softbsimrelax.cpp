// The soft body's relaxation: each pass pushes the points back toward every limit in turn.
#include <cmath>

#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

using softbsim::cross;
using softbsim::distance;
using softbsim::dot;
using softbsim::unit;

void move(SSoftBsimPoint* p, const CVector& d) { p->position.addInPlace(d); }

// The point a body's joint designates.
const CVector& jointPosition(const SSoftBsim* b) { return b->joint ? b->joint->position : b->base.position; }

// Keeps a body's tip at its height above the plane through its joint and two other points.
void keepPlane(SSoftBsim* body, SSoftBsimPoint* a, SSoftBsimPoint* b, float height) {
  CVector j = jointPosition(body);
  // The order of a and b decides which way the normal points, so swapping them would push the tip
  // to the other side of the plane.
  CVector n = unit(cross(b->position.subtract(j), a->position.subtract(j)));
  float err = height - dot(n, body->tip.position.subtract(j));
  float sum = body->tip.mass + a->mass + b->mass;
  // The tip's share of the mass. With tip 1, a 1 and b 2 it is 0.25: the tip moves 0.75 of the
  // error and the other two 0.25 the opposite way, so mass times movement cancels. Without any
  // mass the tip alone moves.
  float w = sum > 0 ? body->tip.mass / sum : 0;
  move(&body->tip, n.scaled(err * (1 - w)));
  move(b, n.scaled(-err * w));
  move(a, n.scaled(-err * w));
}

// Keeps the bone from jointPoint to the body's tip within halfAngle of an axis that is fixed to
// the parent. A bone outside is turned back toward the axis, and the turn is shared with whatever
// the joint hangs on: nothing, the joint point alone, a rod to the parent joint, or a rigid frame
// of three or four points.
void solveCone(CConeCon& c) {
  CVector e1 = unit(c.frameJointB->position.subtract(c.frameJointA->position));
  CVector u = jointPosition(c.parentBody).subtract(c.parentBody->tip.position);
  // The parent's own direction u fixes the roll of the frame about e1; c.axis gives the cone's
  // axis in the three directions e1, e2 and e3.
  CVector e3 = unit(cross(e1, u));
  CVector e2 = cross(e3, e1);
  CVector w = e1.scaled(c.axis.x).add(e2.scaled(c.axis.y)).add(e3.scaled(c.axis.z));
  SSoftBsimPoint* tip = &c.body->tip;
  CVector b = tip->position.subtract(c.jointPoint->position);
  float bl = b.length();
  if (!(bl > 0)) return;
  float cosine = dot(w, b) / bl;
  // Inside the cone nothing moves. The negated test also leaves when the cosine is not a number.
  if (!(cosine < c.cosHalfAngle)) return;
  // Rounding can bring the cosine just past 1 or -1, where acos has no value, hence the clamp.
  float x = std::acos(std::fmax(-1.f, std::fmin(1.f, cosine))) - c.halfAngle;
  // At most one radian is corrected per call; later passes take up the rest.
  if (x > 1) x = 1;
  // The axis runs from b to w, so a positive turn about it brings the bone toward the cone's axis.
  CVector k = unit(cross(b, w));
  float s, o;
  sinCos(s, o, x);
  // Rodrigues' rotation of b about k by x; the bone keeps its length.
  CVector turned = b.scaled(o).add(cross(k, b).scaled(s)).add(k.scaled(dot(k, b) * (1 - o)));
  if (c.parentJointMass <= 0) {
    CVector d = turned.subtract(b);
    if (c.jointMass <= 0) {
      move(tip, d);
    } else {
      // Each end moves in proportion to the other's mass: bodyMass times the first move equals
      // jointMass times the second, so the pair's balance point stays where it is.
      move(tip, d.scaled(c.jointMass * c.inverseJointMass));
      move(c.jointPoint, d.scaled(-c.bodyMass * c.inverseJointMass));
    }
    return;
  }
  // The bone's moment of inertia about the balance point of its two ends. With length 2, masses 1
  // and 3 and an inverse mass of 1/4 it is 4 * 3 / 4 = 3.
  float ib = dot(b, b) * c.bodyMass * c.jointMass * c.inverseJointMass;
  if (!(ib > 0)) return;
  if (!c.sidePointA) {
    // Without side points the parent counts as a rod from parentJoint to jointPoint, and the bone
    // and this rod turn against each other.
    CVector l = c.jointPoint->position.subtract(c.parentJoint->position);
    float l2 = dot(l, l), b2 = dot(b, b), g = dot(b, l);
    float il = l2 * c.jointMass * c.parentJointMass * c.inverseFrameMass;
    if (!(l2 > 0) || !(il > 0)) return;
    float swing = cross(k, unit(l)).length();
    // Both rods share jointPoint, so turning one drags the other; the terms with g account for
    // that. Lambda is the turning impulse that closes x for the two together.
    float lambda = x / ((c.bodyMass * c.inverseJointMass * g / l2 + 1) / ib +
                        swing * (c.parentJointMass * c.inverseFrameMass * g / b2 + 1) / il);
    CVector j = k.scaled(lambda);
    CVector jb = cross(j, b).scaled(1 / ib), jl = cross(j, l).scaled(1 / il);
    move(tip, jb.scaled(c.jointMass * c.inverseJointMass));
    // The shared joint takes a part from both rods, the outer ends only from their own.
    move(c.jointPoint,
         jb.scaled(-c.bodyMass * c.inverseJointMass).add(jl.scaled(-c.parentJointMass * c.inverseFrameMass)));
    move(c.parentJoint, jl.scaled(c.jointMass * c.inverseFrameMass));
    return;
  }
  // Copies, since the moves further down change these points while the offsets must stay those of
  // the start.
  CVector pj = c.jointPoint->position, pa = c.parentJoint->position, pb = c.sidePointA->position;
  // A missing fourth point stands at the origin, so sideMassB has to be 0 then; any other mass
  // would pull the centre there.
  CVector pc = c.sidePointB ? c.sidePointB->position : CVector(0, 0, 0);
  CVector m = pj.scaled(c.jointMass)
                  .add(pa.scaled(c.parentJointMass))
                  .add(pb.scaled(c.sideMassA))
                  .add(pc.scaled(c.sideMassB))
                  .scaled(c.inverseFrameMass);
  CVector rj = pj.subtract(m), ra = pa.subtract(m), rb = pb.subtract(m), rc = pc.subtract(m);
  // Squared distance of a point from the line through the centre along k, as the moment of inertia
  // needs it.
  auto sq = [&](const CVector& r) {
    CVector t = cross(k, r);
    return dot(t, t);
  };
  float inertia = c.jointMass * sq(rj) + c.parentJointMass * sq(ra) + c.sideMassA * sq(rb) + c.sideMassB * sq(rc);
  if (!(inertia > 0)) return;
  // Splits the turn by inertia. With ib 1 and inertia 3, e is 0.75 x: the bone turns 0.75 x, the
  // frame 0.25 x the other way, together x.
  float e = ib * inertia / (ib + inertia) * x;
  CVector spin = k.scaled(-e / inertia);
  move(c.jointPoint, cross(spin, rj));
  move(c.parentJoint, cross(spin, ra));
  move(c.sidePointA, cross(spin, rb));
  if (c.sidePointB) move(c.sidePointB, cross(spin, rc));
  CVector kb = cross(k, b).scaled(e / ib);
  move(tip, kb.scaled(c.jointMass * c.inverseJointMass));
  move(c.jointPoint, kb.scaled(-c.bodyMass * c.inverseJointMass));
}

}  // namespace

// Empties every record, not just those in use. The angles and the inverse masses are not reset, so
// whoever fills a record again must set them too.
void CSoftBSimList::clearCones() {
  coneCount = 0;
  for (CConeCon& c : cones) {
    c.body = nullptr;
    c.jointPoint = c.parentJoint = c.sidePointA = c.sidePointB = nullptr;
    c.bodyMass = c.jointMass = c.parentJointMass = c.sideMassA = c.sideMassB = 0;
    c.axis.zero();
    c.frameJointA = c.frameJointB = nullptr;
    c.stepState[0] = c.stepState[1] = 0;
    c.parentBody = nullptr;
  }
}

// In configuration 2 the pelvis base is held midway between the thigh bases and the chest plane is
// kept if its three bodies exist. Any other configuration keeps the plane of each listed tetra
// instead. The pelvis and thigh roles are used without a test, so configuration 2 requires them.
void CSoftBSimList::solveTetras() {
  if (thighConfig == 2) {
    SSoftBsimPoint* p = &roles[kRolePelvis]->base;
    SSoftBsimPoint* l = &roles[kRoleLeftThigh]->base;
    SSoftBsimPoint* r = &roles[kRoleRightThigh]->base;
    float mt = l->mass + r->mass;
    if (mt > 0) {
      // With a pelvis of 2 and thighs of 1 each, wp is 0.5 and s is 1: the pelvis goes half the
      // way to the middle and each thigh moves 0.5 of the gap, which brings the middle the other
      // half. With unequal thighs the lighter one moves more.
      float wp = mt / (p->mass + mt);
      float s = (1 - wp) * 2;
      float wl = s * r->mass / mt;
      float wr = s - wl;
      CVector e = p->position.subtract(l->position.add(r->position).scaled(0.5f));
      move(p, e.scaled(-wp));
      move(l, e.scaled(wl));
      move(r, e.scaled(wr));
    }
    SSoftBsim* upper = roles[kRoleUpperSpine];
    if (upper && roles[kRoleLeftClavicle] && roles[kRoleRightClavicle])
      keepPlane(upper, &roles[kRoleRightClavicle]->base, &roles[kRoleLeftClavicle]->base, chestPlaneOffset);
    return;
  }
  for (int i = 0; i < tetraCount; i++)
    keepPlane(tetras[i].body, &tetras[i].childA->base, &tetras[i].childB->base, tetras[i].height);
}

// One pass over the limits: floor, greatest distances, cones, planes, least distances, planes
// again, links. Each limit sees the positions the previous one left, so the links, coming last,
// are disturbed least. k is the links' stiffness, used here and replaced for the next pass.
void CSoftBSimList::relaxPass(float characterY, float* k) {
  if (floorEnabled) {
    // The points are relative to the character, so the floor's world height is brought there
    // first. With the floor at 100 and the character at 90 the level is 10; a point at 11 with
    // radius 3 reaches down to 8 and is lifted by 2.
    float level = floorHeight - characterY;
    for (int i = 0; i < contactCount; i++) {
      SSoftBsimContactPoint& c = contacts[i];
      float below = level - (c.point->position.y - c.radius);
      if (below > 0) {
        c.point->position.y += below;
        // The lift is summed over the passes, since step derives the floor friction from it in the
        // next frame.
        c.shift->y += below;
      }
    }
  }
  for (int i = 0; i < reachCount; i++) {
    CMaxCon& r = reaches[i];
    CVector d = r.bodyA->tip.position.subtract(r.bodyB->tip.position);
    float l = d.length();
    if (l > r.maxDistance && l > 0) {
      // At length 12 and a limit of 10, f is 1/6, a gap of 2; weights that add up to 1 bring the
      // distance back to exactly 10.
      float f = 1 - r.maxDistance / l;
      move(&r.bodyA->tip, d.scaled(-r.weightA * f));
      move(&r.bodyB->tip, d.scaled(r.weightB * f));
    }
  }
  for (int i = 0; i < coneCount; i++) solveCone(cones[i]);
  solveTetras();
  for (int i = 0; i < rotCons->count; i++) {
    CRotCon& r = rotCons->records[i];
    CVector d = r.body->tip.position.subtract(r.anchor->position);
    float l = d.length();
    if (l < r.minDistance && l > 0) {
      // f is negative here, so the same signs push the points apart, a tenth further than needed.
      // At 8 with a least distance of 10 the gap opens by 2.2 rather than 2.
      float f = (1 - r.minDistance / l) * 1.1f;
      move(&r.body->tip, d.scaled(-r.weightBody * f));
      move(r.anchor, d.scaled(r.weightAnchor * f));
    }
  }
  // The least distances have just moved tips, so the planes are restored before the links are
  // solved.
  solveTetras();
  float sum = 0;
  for (int i = 0; i < linkCount; i++) {
    CCon& c = links[i];
    CVector d = c.pointA->position.subtract(c.pointB->position);
    float l = d.length();
    // Two points in one place give no direction to move in. The link still counts in the mean
    // below, as one without error.
    if (!(l > 0)) continue;
    // The error as a share of the present length: a link of 10 stretched to 12 gives 1/6.
    float e = (l - c.length) / l;
    move(c.pointA, d.scaled(-c.weightA * *k * e));
    move(c.pointB, d.scaled(c.weightB * *k * e));
    sum += e * e;
  }
  // The mean squared error sets the next stiffness: near 0 it gives 1.4, 0.02 gives 1.32, and 0.1
  // or more gives 1. A nearly solved body is thus over-corrected to converge faster, a badly
  // stretched one is not.
  float m = linkCount > 0 ? sum / float(linkCount) : 0;
  *k = 0.1f - m > 0 ? 1 + 4 * (0.1f - m) : 1;
}
