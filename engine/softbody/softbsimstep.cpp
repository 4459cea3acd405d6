// The soft body's frame: forces, following the character, integration, relaxation, root
// pinning, velocities and the settle test.
#include <cmath>
#include <initializer_list>

#include "engine/math/quaternion.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

using softbsim::cross;
using softbsim::distance;
using softbsim::dot;
using softbsim::unit;

constexpr float kMaxStep = 1.0f / 30;
// A fixed number; the passes do not stop early when the limits are met.
constexpr int kRelaxPasses = 20;

CVector capped(const CVector& v, float most) {
  float l = v.length();
  return l > most ? v.scaled(most / l) : v;
}
// A share of a gap closed in one step: 0 to 1 (a value that is not a number closes nothing).
float smoothingShare(float share) { return share > 1 ? 1 : share > 0 ? share : 0; }
// Moves the point together with its history. The velocity is later taken from the difference of
// the two, so such a shift adds no speed.
void shiftPoint(SSoftBsimPoint& p, const CVector& d) {
  p.position.addInPlace(d);
  p.lastPosition.addInPlace(d);
}

// Into the frame a body hangs in: the character's turn undone, then the parent's matrix.
CVector toLocal(const CVector& p, const CXform& frame, const CMatrix* matrix) {
  // The copy is the answer when there is no matrix. The transpose undoes the matrix only as long
  // as it is a pure rotation.
  CVector q = p;
  if (matrix) matrix->transformTransposed(q, p);
  return softbsim::intoFrame(frame, q);
}
// The way back for directions, in the reverse order of toLocal: out of the parent's frame first,
// then the character's turn.
CVector toWorldDirection(const CVector& v, const CXform& frame, const CMatrix* matrix) {
  CVector w;
  CXform::transformVector(frame, w, v);
  if (matrix) {
    CVector t;
    matrix->transform(t, w);
    w = t;
  }
  return w;
}

}  // namespace

// Adds gravity, drag and the pull toward the target pose to the forces. It only accumulates, so
// step must clear the forces before it. Drag and target are worked out relative to the parent's
// frame, so a bone that is simply carried along by its parent feels no drag.
void CSoftBSimList::applyBodyForces(const CMatrix* matrix, float dt) {
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    b.tip.force.y -= b.gravity * b.tip.mass;
    if (b.mode == 1) b.base.force.y -= b.gravity * b.base.mass;
    // The root and bodies without a parent frame get gravity only.
    if (b.bone == rootBone || !b.parentMatrix) continue;
    SSoftBsimPoint* joint = b.joint ? b.joint : &b.base;
    const CXform& frame = *b.parentMatrix;
    CVector l = toLocal(b.tip.position, frame, matrix);
    CVector j = toLocal(joint->position, frame, matrix);
    CVector d = unit(l.subtract(j));
    // The tip's velocity within the parent's frame, from where the previous step saw it.
    CVector v = l.subtract(b.localTip).scaled(1 / dt);
    float speed = v.length(), along = 0;
    if (speed > 0.1f) {
      along = dot(v, d) / speed;
      // Limits the speed so that the tip covers at most one bone length in the step; a sudden jump
      // of the pose would otherwise give a huge drag.
      if (speed * dt > b.length) v.scaleInPlace(b.length / (speed * dt));
    }
    // Motion along the bone is not dragged: only the sideways swing is.
    float factor = std::fmax(0.f, std::fmin(1.f, (0.8f - std::fabs(along)) * 2.5f));
    // The factor is 1 up to a cosine of 0.4 between motion and bone, 0.5 at 0.6 and 0 from 0.8 on.
    CVector drag = toWorldDirection(v, frame, matrix).scaled(-b.drag * factor);
    // A tenth of the previous step's force smooths out jitter. What is stored below is the
    // unblended drag, so the memory reaches back one step only.
    CVector applied = drag.scaled(0.9f).add(b.lastDragForce.scaled(0.1f));
    b.tip.force.addInPlace(applied);
    // The joint takes the opposite force, so the pair gains no momentum from the drag. In mode 0
    // the base comes from the animation and there is nothing to push.
    if (b.mode != 0) joint->force.addInPlace(applied.scaled(-1));
    b.lastDragForce = drag;
    if (b.targetStrength != 0) {
      b.targetPosition = joint->position.add(toWorldDirection(b.targetVector, frame, matrix));
      // A tip far off its target is pulled no harder than one 1.5 bone lengths away.
      CVector pull = capped(b.targetPosition.subtract(b.tip.position), 1.5f * b.length);
      CVector spring = pull.scaled(b.targetStrength);
      CVector smooth = spring.scaled(0.9f).add(b.lastTargetForce.scaled(0.1f));
      // Only the swing about the joint: pulling along the bone would fight the links.
      CVector r = b.tip.position.subtract(joint->position);
      // Never below the squared bone length, so a tip squeezed close to its joint does not divide
      // by a tiny number.
      float q = std::fmax(dot(r, r), b.length * b.length);
      // The double cross product leaves the part of the force at right angles to r, times the
      // squared length of r.
      CVector swing = q > 0 ? cross(cross(r, smooth), r).scaled(1 / q) : CVector(0, 0, 0);
      float sl = swing.length();
      // The swing gets the full strength of the spring back, whatever part lay along the bone. A
      // force exactly along the bone leaves no swing and is dropped.
      CVector f = sl > 0 ? swing.scaled(smooth.length() / sl) : CVector(0, 0, 0);
      b.tip.force.addInPlace(f);
      SSoftBsim* left = roles[kRoleLeftClavicle];
      SSoftBsim* right = roles[kRoleRightClavicle];
      // Set only while b is one of the clavicles: the one on the opposite side, or null if the
      // body has none.
      SSoftBsim* other = &b == left ? right : &b == right ? left : nullptr;
      if ((&b == left || &b == right) && other) {
        // Where both clavicles exist, a fifth of the reaction goes to the other side's base and
        // the rest to the body's own; together they still cancel f.
        other->base.force.addInPlace(f.scaled(-0.2f));
        b.base.force.addInPlace(f.scaled(-0.8f));
      } else if (&b == left || &b == right) {
        b.base.force.addInPlace(f.scaled(-1));
      } else if (b.mode != 0) {
        joint->force.addInPlace(f.scaled(-1));
      }
      b.lastTargetForce = spring;
    }
    // Stored after use, as the starting place for the next step's velocity.
    b.localTip = l;
    b.localBase = j;
  }
}

// Turns the simulated points back into a bone rotation in two parts: first the shortest arc that
// aims the bone at its tip, then, if it has a side child, a twist about the bone. The arc alone
// leaves the roll to chance.
void CSoftBSimList::writeBoneBack(SSoftBsim& b, CDeformableModelInstance* pose, const CMatrix* matrix) {
  CVector dir;
  // A bone without a parent is aimed in the body's own space; the others are taken into their
  // parent's frame first.
  if (b.parentBone < 0)
    dir = b.tip.position.subtract(b.restLocalBase);
  else if (b.parentMatrix)
    dir = toLocal(b.tip.position, *b.parentMatrix, matrix).subtract(b.restLocalBase);
  else
    return;  // hangs in no frame the body knows: the animation keeps it
  dir = unit(dir);
  if (dir.length() == 0) return;  // a bone of no length turns nowhere
  CQuaternion q = CQuaternion::fromArc(b.boneDirection, dir);
  pose->setBoneRotation(b.bone, q);
  // Read again after the rotation, since the child's base is measured in this matrix just below.
  b.boneMatrix = *pose->getBoneMatrix(b.bone);
  if (b.childA < 0) return;
  // The side child's base must lie on its own side: twist the bone about its axis to put it there.
  const SSoftBsim& child = bodies[b.childA];
  CVector c = toLocal(child.base.position, b.boneMatrix, matrix);
  // Both cross products stand at right angles to the bone, so the arc from one to the other is a
  // pure turn about it.
  CVector was = unit(cross(b.boneDirection, child.restLocalBase));
  CVector now = unit(cross(b.boneDirection, c));
  // A child's base lying on the bone's axis has no side, so no twist can be told.
  if (was.length() == 0 || now.length() == 0) return;
  CQuaternion twist = CQuaternion::fromArc(was, now);
  pose->setBoneRotation(b.bone, CQuaternion::multiply(twist, q));
  b.boneMatrix = *pose->getBoneMatrix(b.bone);
}

// Moves the spheres' sweep history, which is kept in world space, unlike the points, which are
// relative to the character.
void CSoftBSimList::carryHistory(const CVector& by) {
  if (by.x == 0 && by.y == 0 && by.z == 0) return;
  for (int i = 0; i < sphereCount + sphereExtraCount; i++) {
    SSoftBsimSphere& s = spheres[i];
    for (CVector* v : {&s.sweepStart, &s.reseat, &s.segmentTip, &s.segmentJoint}) v->addInPlace(by);
  }
}

// Runs one frame: restart or carry the history, gather forces, follow the character, integrate,
// relax against limits and set, pin the root, then write the bones and derive velocities. The
// order matters, since the later stages read what the earlier ones leave. The result is how far a
// simulated root has moved; it stays zero for a body hung on an animated one.
CVector* CSoftBSimList::step(CVector* out, float dt, CDeformableModelInstance* pose, const CVector* position,
                             const CMatrix* matrix, int32_t, COrvexActor* character) {
  out->zero();
  if (bodyCount <= 0 || linkCount <= 0) return out;
  // Settled is assumed and withdrawn at the end if the body still moves.
  settled = 1;
  // With a simulated root the character's matrix is ignored, so each test of matrix below takes
  // the branch without one.
  if (rootBone >= 0) matrix = nullptr;
  // Between 1/120 and 1/30 of a second, which also keeps the divisions by dt finite. A frame of
  // 0.1 seconds is simulated as 1/30, so the body runs slow instead of flying apart.
  dt = std::fmin(kMaxStep, std::fmax(kMaxStep / 4, dt));
  if (restartMode) {
    followPosition = *position;
    // stepState[2] still holds the previous step's dt here. Placing the followed position that far
    // back makes the motion found below continue at the old velocity instead of starting from
    // rest.
    if (restartMode == 2) followPosition = followPosition.subtract(followVelocity.scaled(stepState[2]));
    restartMode = 0;
    if (matrix) followMatrix = *matrix;
    rootShift.zero();
    for (int i = 0; i < sphereCount + sphereExtraCount; i++) {
      SSoftBsimSphere& s = spheres[i];
      // With start and present in one place, the first sweep after a restart does not run across
      // the whole set.
      s.sweepStart = s.reseat = s.segmentTip = s.point->position.add(*position);
      SSoftBsimPoint* joint = s.body->joint ? s.body->joint : &s.body->base;
      s.segmentJoint = joint->position.add(*position);
    }
  } else if (rootBone >= 0) {
    // Only the movement the previous step did not foresee is carried: historyOrigin already
    // includes the shift it handed out.
    carryHistory(position->subtract(historyOrigin));
  }
  CDeformableModel* model = pose->getModelPtr();
  for (int i = 0; i < bodyCount; i++) {
    CVector t;
    pose->getBoneTranslation(&t, bodies[i].bone);
    const CVector& rest = *model->getBoneRestPosition(bodies[i].bone);
    // The points assume bones of fixed length, so a translation the animation has changed is put
    // back to rest; unchanged ones are not written.
    if (t.x != rest.x || t.y != rest.y || t.z != rest.z) pose->setBoneTranslation(bodies[i].bone, rest);
  }
  // Entries 2 to 5 hold dt, and 0, 1 and 6 its inverse. This must stay after the restart, which
  // reads the old value.
  for (int s = 0; s < 4; s++) stepState[2 + s] = dt;
  stepState[0] = stepState[1] = stepState[6] = 1 / dt;
  growSphereBounds(true);
  // The forces start from zero here, because both calls below only add to them.
  for (int i = 0; i < bodyCount; i++) {
    bodies[i].tip.force.zero();
    bodies[i].base.force.zero();
  }
  applyTwists(matrix, dt);
  applyBodyForces(matrix, dt);
  if (matrix && followRotation != 0) {
    // Closes the given share of the gap now; only the remainder counts as movement further down.
    followPosition.addInPlace(position->subtract(followPosition).scaled(followRotation));
    CMatrix back = followMatrix;
    // For a rotation the transpose is the inverse, so the product is the turn since the last step.
    back.transpose();
    CMatrix turn;
    turn.multiply(*matrix, back);
    // Keeps the given share of the difference from the identity. A diagonal entry of 0.8 with a
    // share of 0.5 becomes -0.1, and adding the product to v leaves 0.9 of that component.
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++) turn.m[r][c] = (turn.m[r][c] - (r == c ? 1 : 0)) * followRotation;
    auto turnBy = [&](CVector& v) {
      CVector d;
      turn.transform(d, v);
      v.addInPlace(d);
    };
    for (int i = 0; i < bodyCount; i++) {
      SSoftBsim& b = bodies[i];
      for (SSoftBsimPoint* p : {&b.tip, b.mode != 2 && b.joint ? b.joint : nullptr}) {
        if (!p) continue;
        turnBy(p->position);
        turnBy(p->lastPosition);
        turnBy(p->force);
      }
    }
  }
  CVector moved = position->subtract(followPosition);
  if (rootBone < 0) {
    // The speed is held to 300 and its change to 5 per step, so a teleporting character does not
    // tear the body along.
    CVector v = capped(moved.scaled(1 / dt), 300);
    CVector change = capped(v.subtract(followVelocity), 5);
    // Both smoothings close at most the whole gap in one step: a larger share would overshoot
    // and, past twice the gap, grow without end.
    const float share = smoothingShare(accelerationResponse * dt);
    followAcceleration.addInPlace(change.scaled(1 / dt).subtract(followAcceleration).scaled(share));
    smoothedAcceleration.addInPlace(followAcceleration.subtract(smoothedAcceleration).scaled(share));
    // The points are relative to the character, so its movement is taken out of them and they lag
    // behind in the world. A base without a parent body is not shifted and rides along.
    CVector back = moved.scaled(-1);
    for (int i = 0; i < bodyCount; i++) {
      SSoftBsim& b = bodies[i];
      shiftPoint(b.tip, back);
      if (b.parentBody >= 0) shiftPoint(b.base, back);
      b.tip.force.addInPlace(smoothedAcceleration.scaled(b.accelerationFollow * b.tip.mass));
      if (b.mode == 1) b.base.force.addInPlace(smoothedAcceleration.scaled(b.accelerationFollow * b.base.mass));
    }
    followVelocity = v;
  } else {
    // A simulated root leads the body itself, so the air drag below is measured against the root's
    // own speed.
    followVelocity = bodies[0].base.velocity;
  }
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    for (SSoftBsimPoint* p : {&b.tip, b.mode == 1 ? &b.base : nullptr}) {
      // Only tips and the bases of mode 1 are integrated; the mass test guards the division below.
      if (!p || !(p->mass > 0)) continue;
      // The velocity is updated before the position uses it, which keeps stiff springs steadier
      // than the other order.
      p->velocity.addInPlace(p->force.scaled(dt / p->mass));
      // Damping can at most stop a point and the air at most carry it with the character: a
      // share beyond the whole would turn the velocity over and grow it step by step.
      p->velocity.scaleInPlace(1 - smoothingShare(b.damping * dt));
      p->velocity.addInPlace(p->velocity.subtract(followVelocity).scaled(-smoothingShare(b.airDrag * dt)));
      if (floorEnabled) {
        float h = std::sqrt(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z);
        // Uses the floor lift left by the previous step's passes. With friction 0.5, a lift of 0.2
        // and dt 1/30, f is 3: a sideways speed of 12 keeps 0.75 of itself, one of 3 or less
        // stops.
        float f = b.friction * p->shift.y / dt;
        float keep = f < h ? 1 - f / h : 0;
        p->velocity.x *= keep;
        p->velocity.z *= keep;
      }
      p->position.addInPlace(p->velocity.scaled(dt));
    }
  }
  SSoftBsim* left = roles[kRoleLeftClavicle];
  SSoftBsim* right = roles[kRoleRightClavicle];
  if (left && right) {
    CVector s = right->base.lastPosition.subtract(left->base.lastPosition);
    float ss = dot(s, s);
    if (ss > 0) {
      // Half the speed at which the clavicle bases part or close along the line between them. Each
      // base gives up its half, so they keep their distance and their common motion.
      float k = 0.5f * dot(right->base.velocity.subtract(left->base.velocity), s) / ss;
      right->base.velocity.addInPlace(s.scaled(-k));
      // The positions were already integrated with the old velocity, so they are corrected as
      // well.
      right->base.position.addInPlace(s.scaled(-k * dt));
      left->base.velocity.addInPlace(s.scaled(k));
      left->base.position.addInPlace(s.scaled(k * dt));
    }
  }
  // Anchors follow the animated pose and are set before the passes, which use them as attachment
  // points.
  for (int a = 0; a < anchorCount; a++) {
    CVector p;
    pose->getBonePosition(&p, anchors[a].bone);
    if (matrix)
      matrix->transform(anchors[a].point.position, p);
    else
      anchors[a].point.position = p;
  }
  for (int g = 0; g < gripCount; g++) {
    CSlamCon& grip = grips[g];
    if (!grip.source) continue;
    // The grip's source is in world space, the body's points relative to the character.
    grip.body->tip.position = grip.source->position.subtract(*position);
    grip.gripPosition = grip.body->tip.position;
  }
  // Switched only now: the friction above went with the previous step's floor, the passes below go
  // with the present one.
  floorEnabled = floorMode;
  // Cleared after the friction has used the lifts and before the passes sum up new ones.
  for (int i = 0; i < bodyCount; i++) {
    bodies[i].tip.shift.zero();
    bodies[i].base.shift.zero();
  }
  // The first pass corrects the links by 0.8 only; relaxPass then sets between 1 and 1.4 for the
  // next.
  float k = 0.8f;
  for (int pass = 0; pass < kRelaxPasses; pass++) {
    relaxPass(position->y, &k);
    // Collision follows each pass, so the next one already works with points pushed out of the
    // set.
    if (baseSpheres) collideWithSet(pass, *position, character);
  }
  rootShift.zero();
  if (rootBone >= 0) {
    // How far the root's base has left its place. The caller gets it as the character's shift, and
    // taking it out of all points keeps them still in the world.
    CVector e = bodies[0].base.position.subtract(rootOffset);
    rootShift.addInPlace(e);
    CVector back = e.scaled(-1);
    for (int i = 0; i < bodyCount; i++) {
      shiftPoint(bodies[i].tip, back);
      shiftPoint(bodies[i].base, back);
    }
  }
  for (int a = 0; a < anchorCount; a++) anchors[a].matrix = *pose->getBoneMatrix(anchors[a].bone);
  float sum = 0;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    writeBoneBack(b, pose, matrix);
    for (SSoftBsimPoint* p : {&b.tip, b.mode == 1 ? &b.base : nullptr}) {
      if (!p) continue;
      // Taken from the positions, so whatever the limits and collisions moved counts as velocity.
      // Because of this, lastPosition may be replaced only afterwards.
      p->velocity = p->position.subtract(p->lastPosition).scaled(1 / dt);
      float side = std::sqrt(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z);
      // A point flung up off the floor would leave the body: it only hops.
      if (p->velocity.y >= 300 && floorEnabled && side < 400) p->velocity.y = 20;
    }
    // Bases that were not integrated are fetched from where they belong: the joint they share, or
    // in mode 0 the animated bone.
    if ((b.mode == 2 || b.mode == 3) && b.joint) {
      b.base.position = b.joint->position;
    } else if (b.mode == 0) {
      CVector p;
      pose->getBonePosition(&p, b.bone);
      if (matrix)
        matrix->transform(b.base.position, p);
      else
        b.base.position = p;
    }
    b.tip.lastPosition = b.tip.position;
    b.base.lastPosition = b.base.position;
    sum += dot(b.tip.velocity, b.tip.velocity);
  }
  // A running mean of the squared tip speed. At dt 1/30 it closes 0.27 of the gap per step. With
  // the cap at 2, a body that stops dead falls below 0.4 after six steps, however violent it was
  // before.
  activity += dt * 8 * (sum / float(bodyCount) - activity);
  if (activity > 2) {
    activity = 2;
    settled = 0;
  } else if (activity > 0.4f) {
    settled = 0;
  }
  collidedLastStep = baseSpheres;
  followPosition = *position;
  // The caller moves the character by the shift: the history stands there.
  historyOrigin = position->add(rootShift);
  if (matrix) followMatrix = *matrix;
  // The floor height holds for one step: unless a new one is given, the next step finds the floor
  // far below.
  floorHeight = -65536;
  *out = rootShift;
  return out;
}
