// The twist springs of the soft body's forces: the shoulders kept square to the hips (or one
// branch of a creature's body to the next), and while the hands are held, square to the grip.
#include <cmath>

#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

using softbsim::cross;
using softbsim::dot;
using softbsim::unit;

// Negative, because springs and dampers act against the angle and the rate they are multiplied
// with.
constexpr float kTwistStiffness = -700;
constexpr float kTwistDamping = -40;
constexpr float kHoldStiffness = -2000;
constexpr float kHoldDamping = -60;
// The shoulders' turning force is split between the joints and the tips; the two shares add up to
// 1.
constexpr float kJointShare = 0.4f;
constexpr float kTipShare = 0.6f;

// atan2(s, c) for the twist springs, cheaply: exact at 0, pi/2 and pi.
float approximateAngle(float s, float c) {
  // Takes the smaller of sine and cosine as an angle, which needs s and c from unit vectors. Sine
  // 0.5 with cosine -0.866 gives pi - 0.5 = 2.64, where the true angle is 2.62. The error is
  // largest at 45 degrees: 0.71 instead of 0.79.
  float a = std::fabs(s), b = std::fabs(c);
  float angle = a <= b ? a : kPi / 2 - b;
  if (c < 0) angle = kPi - angle;
  return s < 0 ? -angle : angle;
}

// The angle from unit vector u to unit vector v about the reference axis.
float angleBetween(const CVector& u, const CVector& v, const CVector& axis) {
  // The cross product's length has no sign, so the reference axis decides which way round the turn
  // counts.
  CVector c = cross(u, v);
  float s = c.length();
  if (dot(c, axis) < 0) s = -s;
  return approximateAngle(s, dot(u, v));
}

// One over the squared length, at most the cap.
float inverseSquare(const CVector& v, float cap) {
  // Two points almost in one place would give an unbounded factor. With a cap of 1, a length of 10
  // gives 0.01, while 0.5 would give 4 and is held at 1.
  float l2 = dot(v, v);
  return l2 > 0 && 1 / l2 < cap ? 1 / l2 : cap;
}

CVector capped(const CVector& v, float most) {
  float l = v.length();
  return l > most ? v.scaled(most / l) : v;
}

const CVector& jointPosition(const SSoftBsim* b) { return b->joint ? b->joint->position : b->base.position; }

// Equal and opposite: right gains f, left loses it.
void pair(SSoftBsimPoint& right, SSoftBsimPoint& left, const CVector& f) {
  // As both get the same force in opposite directions, a pair turns the body without pushing it
  // anywhere.
  right.force.addInPlace(f);
  left.force.addInPlace(f.scaled(-1));
}

}  // namespace

// Adds to forces that step has just cleared. A body with both clavicles and an upper spine gets
// the shoulder and hip springs, and the hold springs if it grips; any other body gets springs
// between neighbouring tetras.
void CSoftBSimList::applyTwists(const CMatrix*, float dt) {
  SSoftBsim* left = roles[kRoleLeftClavicle];
  SSoftBsim* right = roles[kRoleRightClavicle];
  SSoftBsim* upper = roles[kRoleUpperSpine];
  // The limit for the turning rates below; a damper fed with more could reverse the motion within
  // the step.
  const float most = 1 / dt;
  if (left && right && upper) {
    SSoftBsim* leftThigh = roles[kRoleLeftThigh];
    SSoftBsim* rightThigh = roles[kRoleRightThigh];
    const bool thighs = leftThigh && rightThigh;
    CVector hipL(0, 0, 0), hipR(0, 0, 0);
    if (thighs) {
      hipL = leftThigh->base.position;
      hipR = rightThigh->base.position;
    } else if (leftThighAnchor && rightThighAnchor) {
      // Without simulated thighs the hips are read from the anchors. These follow the animation
      // and take no force.
      hipL = leftThighAnchor->position;
      hipR = rightThighAnchor->position;
    }
    const CVector& jl = jointPosition(left);
    const CVector& jr = jointPosition(right);
    CVector jointAcross = jr.subtract(jl);
    CVector tipAcross = right->tip.position.subtract(left->tip.position);
    CVector hipAcross = hipR.subtract(hipL);
    CVector spine = jl.add(jr).scaled(0.5f).subtract(hipL.add(hipR).scaled(0.5f));
    // Each normal is at right angles to the spine and to its own line, so the angle between the
    // two is the twist about the spine alone, whatever the lean.
    CVector ns = unit(cross(jointAcross, spine));
    CVector nh = unit(cross(hipAcross, spine));
    float angle = angleBetween(ns, nh, spine);
    float k1 = inverseSquare(jointAcross, 1), k2 = inverseSquare(tipAcross, 1), k3 = inverseSquare(hipAcross, 1);
    // If the thighs do not hang from a body, the shoulders alone are turned.
    const bool turnHips = thighs && rightThigh->parentBody >= 0;
    float t = kTwistStiffness * angle;
    // Dividing by the distance makes the turning moment the same for broad and narrow shoulders.
    // At an angle of 0.1 t is -70; with joints 20 apart each gets 70 * 0.4 / 20 = 1.4.
    pair(right->base, left->base, ns.scaled(t * kJointShare * std::sqrt(k1)));
    pair(right->tip, left->tip, ns.scaled(t * kTipShare * std::sqrt(k2)));
    // Left and right are swapped against the shoulders, so the hips are turned the opposite way
    // and the two ends meet.
    if (turnHips) pair(leftThigh->base, rightThigh->base, nh.scaled(t * std::sqrt(k3)));
    CVector ds = right->base.velocity.subtract(left->base.velocity);
    CVector dh = thighs ? rightThigh->base.velocity.subtract(leftThigh->base.velocity) : CVector(0, 0, 0);
    // Only the difference between the shoulders' and the hips' turning is damped; a body spinning
    // as a whole is not slowed.
    CVector w = capped(cross(jointAcross, ds).subtract(cross(hipAcross, dh)), most).scaled(kTwistDamping);
    pair(right->base, left->base, cross(w, jointAcross).scaled(kJointShare * k1));
    pair(right->tip, left->tip, cross(w, tipAcross).scaled(kTipShare * k2));
    if (turnHips) pair(leftThigh->base, rightThigh->base, cross(w, hipAcross).scaled(k3));
    if (listFlag && (bothHandsGripped || clavicleHold != 0)) {
      // Held: the shoulders turn square to the line of the hands (or of the one grip).
      CVector shoulders = jl.add(jr).scaled(0.5f);
      CVector axis, up;
      SSoftBsim* leftHand = roles[kRoleLeftHand];
      SSoftBsim* rightHand = roles[kRoleRightHand];
      if (clavicleHold == 0) {
        if (!leftHand || !rightHand) return;
        // With both hands gripped, the line runs from left hand to right and up points from its
        // middle to the shoulders.
        axis = rightHand->tip.position.subtract(leftHand->tip.position);
        up = shoulders.subtract(leftHand->tip.position.add(rightHand->tip.position).scaled(0.5f));
      } else {
        if (gripCount <= 0) return;
        // With a single grip there is no line between hands, so the stored span stands in for it.
        axis = clavicleSpan;
        up = unit(shoulders.subtract(grips[0].body->tip.position));
      }
      CVector nj = unit(cross(jointAcross, up));
      CVector nx = unit(cross(axis, up));
      float t2 = kHoldStiffness * angleBetween(nj, nx, up);
      pair(right->base, left->base, nj.scaled(t2 * kJointShare * std::sqrt(k1)));
      pair(right->tip, left->tip, nj.scaled(t2 * kTipShare * std::sqrt(k2)));
      // Here the shoulders' own turning is damped, without the hips, since the hands they are
      // squared to are held.
      CVector w2 = capped(cross(jointAcross, ds), most).scaled(kHoldDamping);
      pair(right->base, left->base, cross(w2, jointAcross).scaled(kJointShare * k1));
      pair(right->tip, left->tip, cross(w2, tipAcross).scaled(kTipShare * k2));
    }
    return;
  }
  // Each tetra is tied to the next one, so at least two are needed for any force.
  for (int i = 0; i + 1 < tetraCount; i++) {
    SSoftBsim* a1 = tetras[i].childA;
    SSoftBsim* a2 = tetras[i].childB;
    SSoftBsim* b1 = tetras[i + 1].childA;
    SSoftBsim* b2 = tetras[i + 1].childB;
    CVector acrossA = jointPosition(a1).subtract(jointPosition(a2));
    CVector acrossB = b1->base.position.subtract(b2->base.position);
    CVector spine = jointPosition(a1)
                        .add(jointPosition(a2))
                        .scaled(0.5f)
                        .subtract(b1->base.position.add(b2->base.position).scaled(0.5f));
    CVector na = unit(cross(acrossA, spine));
    CVector nb = unit(cross(acrossB, spine));
    float t = kTwistStiffness * angleBetween(na, nb, spine);
    float ka = inverseSquare(acrossA, 0.5f), kb = inverseSquare(acrossB, 0.5f);
    // First gets childA before childB, the next tetra the reverse order, so the two branches turn
    // toward each other.
    pair(a1->base, a2->base, na.scaled(t * std::sqrt(ka)));
    pair(b2->base, b1->base, nb.scaled(t * std::sqrt(kb)));
    // As above, the damper works on the difference of the two branches' turning, held to the same
    // limit.
    CVector w = capped(cross(acrossA, a1->base.velocity.subtract(a2->base.velocity))
                           .subtract(cross(acrossB, b1->base.velocity.subtract(b2->base.velocity))),
                       most)
                    .scaled(kTwistDamping);
    pair(a1->base, a2->base, cross(w, acrossA).scaled(ka));
    pair(b2->base, b1->base, cross(w, acrossB).scaled(kb));
  }
}
