// What the character does with its soft body around the step: values applied in place, a start
// from the animated pose, following the character each frame, animated targets, and grips.
#include <cmath>
#include <initializer_list>

#include "engine/base/fatal.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

// A gripped tip is made so heavy that its partner takes nearly all of a correction: between equal
// masses the tip takes 1 part in 65537. Being a power of two, the factor divides out again without
// rounding.
constexpr float kGripMassScale = 65536;
constexpr float kJump = 19;
constexpr float kMostSpeed = 300;

bool isFinite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN length fails the comparison and passes through unchanged, so followCharacter checks for it
// afterwards.
void capSpeed(CVector& v, float most) {
  float l = v.length();
  if (l > most) v.scaleInPlace(most / l);
}

bool differs(const CVector& a, const CVector& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// The root bone's pose translation beyond the rest translation, put back to rest; the excess comes
// back turned by the orientation (zero when there was none).
CVector takeRootMotion(CDeformableModelInstance* pose, int bone, const CMatrix& orientation) {
  CVector t, out(0, 0, 0);
  pose->getBoneTranslation(&t, bone);
  const CVector& rest = *pose->getModelPtr()->getBoneRestPosition(bone);
  if (!differs(t, rest)) return out;
  orientation.transform(out, t.subtract(rest));
  // The pose is changed here, so the motion is handed out once: a caller that drops the result
  // loses it.
  pose->setBoneTranslation(bone, rest);
  return out;
}

}  // namespace

// Entry i belongs to body i, so the list must be in the order of the bodies. Pointers to the list
// and its entries are kept, so it must outlive their use. Masses and strengths are overwritten,
// which also wipes what a grip did to them.
void CSoftBSimList::applyValuesCore(SSoftBsimValuesList* list) {
  values = list;
  bodyCount = list->count;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    SSoftBsimValues& e = list->entries[i];
    b.values = &e;
    b.bone = e.boneIndex;
    b.targetStrength = e.targetStrength;
    b.drag = e.drag;
    b.gravity = e.gravity;
    b.damping = e.damping;
    b.radius = e.radius;
    b.boneVector = e.boneVector;
    b.targetVector = e.targetVector;
    b.base.mass = e.baseMass;
    b.tip.mass = e.tipMass;
    b.friction = e.friction;
    b.airDrag = e.airDrag;
    b.accelerationFollow = e.accelerationFollow;
  }
  tipSpheres = list->tipSpheres;
  baseSpheres = list->baseSpheres;
  followRotation = list->followRotation;
  accelerationResponse = list->accelerationResponse;
  listFlag = list->listFlag;
  listFactor = list->listFactor;
}

void CSoftBSimList::applyValues(SSoftBsimValuesList* list) {
  applyValuesCore(list);
  // Grips are laid over the fresh values again. The saved copies are taken anew before zeroing, so
  // that removeConstraint later restores the values of this list and not of the previous one.
  for (int g = 0; g < gripCount; g++) {
    SSoftBsim* b = grips[g].body;
    b->tip.mass *= kGripMassScale;
    grips[g].savedGravity = b->gravity;
    grips[g].savedTargetStrength = b->targetStrength;
    grips[g].savedDrag = b->drag;
    b->gravity = b->targetStrength = b->drag = 0;
  }
  updateLinkWeights();
  for (int i = 0; i < rotCons->count; i++) {
    CRotCon& r = rotCons->records[i];
    // A weight of 0 marks an end that was built as immovable or a correction it takes no part in;
    // recomputing from masses would give it a share. The others follow the new masses: a gripped
    // tip of 65536 against a base of 1 gets a weight of about 0.000015.
    if (r.weightBody == 0 || r.weightAnchor == 0 || !r.parentBody) continue;
    float tip = r.tipBody->tip.mass, base = r.parentBody->base.mass;
    if (!(tip + base > 0)) continue;
    r.weightBody = base / (tip + base);
    r.weightAnchor = tip / (tip + base);
  }
}

CVector* CSoftBSimList::startFromPose(CVector* result, CDeformableModelInstance* pose, const CMatrix& orientation,
                                      const CVector& velocity) {
  result->zero();
  // A speed of 300 or more is dropped to zero, not capped as in followCharacter.
  CVector v = velocity.length() >= kMostSpeed ? CVector(0, 0, 0) : velocity;
  restart();
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    if (b.bone == rootBone) {
      CVector moved = takeRootMotion(pose, b.bone, orientation);
      if (differs(moved, CVector(0, 0, 0))) *result = moved;
    }
    b.tip.velocity = v;
    if (b.mode == 1) b.base.velocity = v;
    CVector p;
    pose->getBonePosition(&p, b.bone);
    // Positions are turned by the orientation but stay relative to the character; the world place
    // is added where collision needs it. Setting lastPosition to the same spot leaves no motion
    // between the two, so the start speed comes from the velocity alone.
    orientation.transform(b.base.position, p);
    b.base.lastPosition = b.base.position;
    // The parent's tip and this base are one joint. The parent must come earlier in bodies, or its
    // own turn in the loop would overwrite the tip again.
    if (b.mode == 2 && b.parent) b.parent->tip.position = b.parent->tip.lastPosition = b.base.position;
    b.boneMatrix = *pose->getBoneMatrix(b.bone);
    CXform::transformPoint(p, b.boneVector, b.boneMatrix);
    orientation.transform(b.tip.position, p);
    b.tip.lastPosition = b.tip.position;
    // The parent matrix is in the pose's space, so the point is first turned back by the
    // transposed orientation and then brought into the parent's frame.
    if (b.parentBone >= 0 && b.parentMatrix) {
      CVector back;
      orientation.transformTransposed(back, b.tip.position);
      b.localTip = softbsim::intoFrame(*b.parentMatrix, back);
      orientation.transformTransposed(back, b.joint ? b.joint->position : b.base.position);
      b.localBase = softbsim::intoFrame(*b.parentMatrix, back);
    }
  }
  return result;
}

// The next followCharacter measures its step from this position. That method itself moves
// followPosition only when it sees a jump.
void CSoftBSimList::setPosition(CDeformableModelInstance*, const CMatrix*, const CVector& position) {
  followPosition = position;
}

// Puts every body on the animated pose and derives velocities from how far each point moved since
// its last position, the character's own step included. A predicted position that is not finite
// leaves everything as it was.
void CSoftBSimList::followCharacter(CDeformableModelInstance* pose, const CMatrix& orientation,
                                    const CVector& predicted, float t) {
  if (!isFinite(predicted)) return;
  // The speeds are the motion over this frame divided by the frame's own time: a long frame is
  // not shortened for them, or at a low frame rate a limp body would set off several times as
  // fast as its character moved. The stored step lengths take the time clamped.
  const float frame = t;
  t = std::fmin(0.04f, std::fmax(0.01f, t));
  // Only short frames are lengthened for the speeds: a frame of 0.1 gives t 0.04 and measured 0.1,
  // while one of 0.002 gives 0.01 for both.
  const float measured = std::fmax(t, frame);
  // The first two entries hold the inverse step and the other four the step itself; the collision
  // code reads entry 2 as its time step.
  stepState[0] = stepState[1] = 1 / t;
  for (int s = 2; s < 6; s++) stepState[s] = t;
  CVector& d = rootShift;  // the step vector, grown by the root motion taken out of the pose
  // The step counts as a jump above 19 for frames up to 0.04, and above 47.5 for a frame of 0.1.
  d = predicted.subtract(followPosition);
  // A jump is a step longer than a character covers in a frame of the longest clamped time (a
  // long frame lets it cover more before it counts as one).
  if (d.length() > kJump * (measured / t)) {
    // The character jumped: the body goes with it instead of being dragged across.
    d.zero();
    followPosition = predicted;
  }
  // Taken before the root motion is added to d, so it holds the character's own travel only.
  followVelocity = d.scaled(1 / measured);
  restartMode = 2;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    // The root's body must come before the others: a body visited earlier would be shifted by a d
    // that still lacks the root motion.
    if (b.bone == rootBone) d.addInPlace(takeRootMotion(pose, b.bone, orientation));
    CVector p;
    pose->getBonePosition(&p, b.bone);
    orientation.transform(b.base.position, p);
    // Moves the old place into the frame of the new character position. A point last at x 5 and
    // posed again at x 5 while the character steps 2 becomes 3, so over 0.04 it gets a speed of
    // 50.
    b.base.lastPosition = b.base.lastPosition.subtract(d);
    if (b.mode == 2 && b.parent) b.parent->tip.position = b.parent->tip.lastPosition = b.base.position;
    CXform::transformPoint(p, b.boneVector, b.boneMatrix);
    orientation.transform(b.tip.position, p);
    b.tip.lastPosition = b.tip.lastPosition.subtract(d);
    if (b.bone != rootBone && b.parentBone >= 0 && b.parentMatrix) {
      CVector back;
      orientation.transformTransposed(back, b.tip.position);
      b.localTip = softbsim::intoFrame(*b.parentMatrix, back);
      orientation.transformTransposed(back, b.joint ? b.joint->position : b.base.position);
      b.localBase = softbsim::intoFrame(*b.parentMatrix, back);
    }
    // Only a mode 1 base carries a velocity of its own.
    if (b.mode == 1) {
      b.base.velocity = b.base.position.subtract(b.base.lastPosition).scaled(1 / measured);
      capSpeed(b.base.velocity, kMostSpeed);
    }
    b.tip.velocity = b.tip.position.subtract(b.tip.lastPosition).scaled(1 / measured);
    capSpeed(b.tip.velocity, kMostSpeed);
    for (SSoftBsimPoint* q : {&b.base, &b.tip}) {
      if (!isFinite(q->position)) q->position = predicted;
      if (!isFinite(q->velocity)) q->velocity.zero();
      // Must come after the velocities, which are measured from the old value.
      q->lastPosition = q->position;
    }
  }
  historyOrigin = predicted;
  for (int i = 0; i < sphereCount + sphereExtraCount; i++) {
    SSoftBsimSphere& s = spheres[i];
    // Sweeps and limb segments restart in world space at the posed places. Otherwise the next
    // collision pass could sweep from where the body was before it was put on the pose.
    s.sweepStart = s.reseat = s.segmentTip = s.point->position.add(predicted);
    const SSoftBsimPoint* joint = s.body->joint ? s.body->joint : &s.body->base;
    s.segmentJoint = joint->position.add(predicted);
  }
}

void CSoftBSimList::setAnimatedTargets(CDeformableModelInstance* pose) {
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    if (b.parentBone < 0) continue;
    CXform turn = CQuaternion::toXform(pose->getBoneRotation(b.bone));
    // Replaces the target copied from the values list, so a later applyValues puts the list's
    // target back until this runs again.
    CXform::transformVector(turn, b.targetVector, b.boneVector);
  }
}

// Main spheres come first and the extra ones follow in the same array, so the tail moves down in
// order and only the count of the range that lost one drops. With 5 main and 2 extra, removing
// index 3 leaves the extras starting at 4. Contact slots go by sphere index, so this must not run
// between the passes of a step.
void CSoftBSimList::removeSphereOf(const SSoftBsimPoint* point) {
  const int total = sphereCount + sphereExtraCount;
  for (int i = 0; i < total; i++) {
    if (spheres[i].point != point) continue;
    for (int k = i; k + 1 < total; k++) spheres[k] = spheres[k + 1];
    if (i < sphereCount)
      sphereCount--;
    else
      sphereExtraCount--;
    return;
  }
}

void CSoftBSimList::setClavicleHold() {
  SSoftBsim* left = roles[kRoleLeftClavicle];
  SSoftBsim* right = roles[kRoleRightClavicle];
  // Holds only while exactly one grip exists, so it has to run after each change of gripCount. The
  // span is kept horizontal, and x is moved off zero so the span never has zero length.
  if (gripCount == 1 && left && right) {
    clavicleHold = -200;
    clavicleSpan = right->base.position.subtract(left->base.position);
    clavicleSpan.y = 0;
    if (clavicleSpan.x == 0) clavicleSpan.x = 0.01f;
  } else {
    clavicleHold = 0;
  }
}

void CSoftBSimList::addReachLimit(SSoftBsim* body, SSoftBsim* ancestor, float percent) {
  if (!body || !ancestor) return;
  if (reachCount >= kSoftBsimReachCapacity) capacityFatal("reach limits", kSoftBsimReachCapacity);
  CMaxCon& r = reaches[reachCount++];
  r.bodyA = body;
  r.bodyB = ancestor;
  float sum = body->tip.mass + ancestor->tip.mass;
  // Masses must already carry the grip's scale: the gripped tip then gets almost no weight and the
  // ancestor does the moving.
  r.weightA = sum > 0 ? ancestor->tip.mass / sum : 1;
  r.weightB = sum > 0 ? body->tip.mass / sum : 0;
  float chain = 0;
  // Adds each body's length and the gap to its parent's tip, stopping below the ancestor, whose
  // own length is not counted. The percentage shortens the chain: 25 leaves 0.75 of it, while -5
  // allows 1.05.
  for (SSoftBsim* c = body; c && c->parent; c = c->parent) {
    chain += softbsim::distance(c->tip.position, c->base.position) +
             softbsim::distance(c->base.position, c->parent->tip.position);
    if (c->parent->bone == ancestor->bone) break;
  }
  r.maxDistance = r.maxDistance2 = chain * (1 - percent * 0.01f);
}

// Returns 0 and changes nothing when the slot is out of range, has no body or is already gripped,
// or when no grip is free.
int CSoftBSimList::addConstraint(int slot, const SSoftBsimGripSource* source) {
  if (slot < 0 || slot > 3 || !gripBody[slot] || gripOfSlot[slot]) return 0;
  if (gripCount >= kSoftBsimGripCapacity) return 0;
  SSoftBsim* b = gripBody[slot];
  CSlamCon& g = grips[gripCount++];
  g = CSlamCon();
  g.body = g.body2 = g.massBody = b;
  g.source = source;
  g.slot = slot;
  g.strength = 1000;
  g.countdown = 5;
  gripOfSlot[slot] = &g;
  // The mass is scaled before updateLinkWeights and the reach limits, since both must see the
  // heavy tip. The old strengths are saved before they are zeroed.
  b->tip.mass *= kGripMassScale;
  g.savedGravity = b->gravity;
  g.savedTargetStrength = b->targetStrength;
  g.savedDrag = b->drag;
  b->gravity = b->targetStrength = b->drag = 0;
  // The gripped tip and the joint above it stop colliding with the set for as long as the grip
  // lasts.
  removeSphereOf(&b->tip);
  if (b->parent) removeSphereOf(&b->parent->tip);
  updateLinkWeights();
  // The grip owns the reach limits from firstReach up to but not including endReach, which lets
  // removeConstraint cut them out as one block.
  g.firstReach = reachCount;
  SSoftBsim* upper = roles[kRoleUpperSpine];
  SSoftBsim* pelvis = roles[kRolePelvis];
  if (slot <= 1) {
    addReachLimit(b, upper, 25);
    if (pelvis) addReachLimit(b, pelvis, 7);
  } else if (slot == 2) {
    addReachLimit(b, upper, 0);
    addReachLimit(b, pelvis, -5);
  } else {
    addReachLimit(b, pelvis, 0);
  }
  g.endReach = reachCount;
  int hands = 0;
  for (int i = 0; i < gripCount; i++) hands += grips[i].slot <= 1;
  bothHandsGripped = hands == 2;
  setClavicleHold();
  return 1;
}

void CSoftBSimList::removeConstraint(int slot) {
  if (slot < 0 || slot > 3 || !gripOfSlot[slot]) return;
  CSlamCon& g = *gripOfSlot[slot];
  SSoftBsim* b = g.body;
  b->tip.mass /= kGripMassScale;
  b->gravity = g.savedGravity;
  b->targetStrength = g.savedTargetStrength;
  b->drag = g.savedDrag;
  for (SSoftBsim* owner : {b, b->parent}) {
    if (!owner) continue;
    // Lack of room only costs the sphere and prints a message; the rest of the release still goes
    // through.
    if (sphereCount + sphereExtraCount >= sphereCapacity) {
      debugPrintf("CSoftBSimList::removeConstraint - no room for the sphere of %s\n",
                  owner->values ? owner->values->name : "");
      continue;
    }
    addSphere(&owner->tip, owner);
  }
  const int removed = g.endReach - g.firstReach;
  for (int i = g.firstReach; i + removed < reachCount; i++) reaches[i] = reaches[i + removed];
  reachCount -= removed;
  updateLinkWeights();
  // g refers to an entry of grips that the loop below overwrites, so its index and range end are
  // copied out first.
  const int index = int(&g - grips);
  const int end = g.endReach;
  for (int i = index; i + 1 < gripCount; i++) {
    grips[i] = grips[i + 1];
    // Grips whose limits lay behind the removed block slide down with them: after removing a grip
    // with limits 0 to 2, one that held 2 to 4 holds 0 to 2.
    if (grips[i].firstReach >= end) {
      grips[i].firstReach -= removed;
      grips[i].endReach -= removed;
    }
  }
  gripCount--;
  if (slot <= 1) bothHandsGripped = 0;
  // The slot pointers aim into grips, whose entries have just moved, so all of them are rebuilt.
  for (CSlamCon*& s : gripOfSlot) s = nullptr;
  for (int i = 0; i < gripCount; i++) gripOfSlot[grips[i].slot] = &grips[i];
  setClavicleHold();
}
