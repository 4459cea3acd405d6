// The soft body's limits, built at setup from the bound bodies: bend limits, cones, floor
// contact points and branch keepers, and the anchors that follow unsimulated bones.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "engine/base/fatal.h"
#include "engine/model/dfminstance.h"
#include "engine/model/skeleton.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

using softbsim::cross;
using softbsim::distance;
using softbsim::dot;
using softbsim::unit;

constexpr float kDegrees = kPi / 180;

// The angles are in degrees and buildCones turns them into radians. The two frame names pick the
// bodies whose joints are stored as the cone's frame.
struct SConeRow {
  const char* bone;
  const char* frameA;
  const char* frameB;
  float halfAngle, pitch, heading;
};
// Left and right rows name the same frame pair in the same order, so a mirrored cone is written by
// negating the heading, as the thighs do with -140 and 140. The upper arms have angles of their
// own and are not mirror images.
const SConeRow kConeTable[] = {
    {"Bip01 L Thigh", "Bip01 L Thigh", "Bip01 R Thigh", 40, -60, -140},
    {"Bip01 R Thigh", "Bip01 L Thigh", "Bip01 R Thigh", 40, -60, 140},
    {"Bip01 L Calf", "Bip01 L Thigh", "Bip01 R Thigh", 75, 160, -10},
    {"Bip01 R Calf", "Bip01 L Thigh", "Bip01 R Thigh", 75, 160, 10},
    {"Bip01 L Clavicle", "Bip01 L Clavicle", "Bip01 R Clavicle", 30, -20, -90},
    {"Bip01 R Clavicle", "Bip01 L Clavicle", "Bip01 R Clavicle", 30, -20, 90},
    {"Bip01 L UpperArm", "Bip01 Spine1", "Bip01 Neck", 90, 20, 180},
    {"Bip01 R UpperArm", "Bip01 Spine1", "Bip01 Neck", 90, 30, 10},
    {"Bip01 Spine", "Bip01 L Thigh", "Bip01 R Thigh", 30, 90, 0},
};

// Shares of a correction: each end takes the other's share of the mass sum.
void splitWeights(float massBody, float massAnchor, float* weightBody, float* weightAnchor) {
  float sum = massBody + massAnchor;
  // An anchor mass of 0 marks an end that cannot be moved, so the body takes the whole correction.
  // Otherwise the lighter end moves more: masses 1 and 3 give the body 0.75 and the anchor 0.25.
  if (massAnchor != 0 && sum > 0) {
    *weightBody = massAnchor / sum;
    *weightAnchor = massBody / sum;
  } else {
    *weightBody = 1;
    *weightAnchor = 0;
  }
}

// The point where a body hangs and its mass (0 for a base that follows the animation).
SSoftBsimPoint* jointOf(SSoftBsim* body, float* mass) {
  // Modes 2 and 3 hang a body on its parent's tip or base, so both bodies share that one point and
  // moving it moves both. Other modes, and a body without a parent, use their own base.
  SSoftBsimPoint* p = body->mode == 2 && body->parent   ? &body->parent->tip
                      : body->mode == 3 && body->parent ? &body->parent->base
                                                        : &body->base;
  *mass = body->mode == 0 ? 0 : p->mass;
  return p;
}

}  // namespace

// Keep the rows ordered from the root outwards: buildBendLimits chains each record to the ones
// just before it by position, without looking at parentage.
const SSoftBsimBendLimit gSoftBsimBendLimits[] = {
    {"Bip01 Spine", 25}, {"Bip01 Spine1", 20}, {"Bip01 Neck", 25}, {"Bip01 Head", 25},
    {"Hip_Fore", 20},    {"Thorax_Fore", 20},  {"Hip_Mid", 20},    {"", 0},
};

// Callers write to the array right after their check, so they count on FATAL not returning.
void CSoftBSimList::capacityFatal(const char* what, int capacity) {
  FATAL("CSoftBSimList::setup - %s: more than %d %s", values ? values->name : "", capacity, what);
}

// Every call refreshes all anchors from the pose, the new one included since the count has already
// grown. Callers keep pointers to an anchor's point and matrix, so entries must stay where they
// are while the bodies and limits use them.
CPosition* CSoftBSimList::addAnchor(int bone, CDeformableModelInstance* pose) {
  if (anchorCount >= kSoftBsimAnchorCapacity) capacityFatal("anchors", kSoftBsimAnchorCapacity);
  CPosition* added = &anchors[anchorCount++];
  added->bone = bone;
  for (int i = 0; i < anchorCount; i++) {
    pose->getBonePosition(&anchors[i].point.position, anchors[i].bone);
    anchors[i].matrix = *pose->getBoneMatrix(anchors[i].bone);
  }
  return added;
}

// Works in stages that depend on order: one direct limit per table row that finds a body, then
// chained limits made from pairs of direct ones, then the sort, and last the limit between the
// thighs.
void CSoftBSimList::buildBendLimits(const SSoftBsimBendLimit* table, CDeformableModelInstance* pose) {
  SRotCons& block = *rotCons;
  block = SRotCons();
  block.count = 0;
  CSkeleton* skeleton = pose->getSkeleton();
  auto add = [&]() -> CRotCon& {
    if (block.count >= kSoftBsimRotConCapacity) capacityFatal("bend limits", kSoftBsimRotConCapacity);
    CRotCon& r = block.records[block.count++];
    r = CRotCon();
    return r;
  };
  // The walk ends at a null table or at a row whose name is null or empty. A row whose bone has no
  // body below the root is skipped, so one table can serve different skeletons.
  for (const SSoftBsimBendLimit* row = table; row && row->name && row->name[0]; row++) {
    SSoftBsim* body = nullptr;
    for (int i = 0; i < bodyCount && !body; i++)
      if (bodies[i].bone > rootBone && !strcmp(skeleton->bones[bodies[i].bone].name, row->name)) body = &bodies[i];
    if (!body) continue;
    CRotCon& r = add();
    r.body = r.tipBody = body;
    r.parentBody = body->parent;
    r.limit = row;
    // The limit is measured from one joint further up: the parent's own joint if the parent is
    // simulated as a body, else a point that follows the bone. Bodies hanging from the pelvis bone
    // share a single such point through pelvisPoint.
    if (body->parent) {
      float unused;
      r.anchor = jointOf(body->parent, &unused);
    } else if (body->parentBone == pelvisBone && pelvisPoint) {
      r.anchor = pelvisPoint;
    } else {
      CPosition* a = addAnchor(body->parentBone, pose);
      body->parentMatrix = &a->matrix;
      if (body->parentBone == pelvisBone) pelvisPoint = &a->point;
      r.anchor = &a->point;
    }
    r.anchorPoint = r.anchor;
    // Without a parent body, or with one in mode 0, the anchor gets no weight and only the tip is
    // corrected.
    if (body->parent && body->parent->mode != 0)
      splitWeights(body->tip.mass, body->parent->base.mass, &r.weightBody, &r.weightAnchor);
    else
      splitWeights(body->tip.mass, 0, &r.weightBody, &r.weightAnchor);
    // The bend limit becomes a distance: the tip at full bend, split along and across the line
    // from anchor to base. With length 10, 25 degrees and 5 from anchor to base, along is 14.06,
    // across 4.23 and the least distance 14.68, against 15 when straight.
    float a = row->degrees * kDegrees;
    r.across = body->length * std::sin(a);
    r.along = body->length * std::cos(a) + distance(body->base.position, r.anchor->position);
    r.minDistance = std::sqrt(r.along * r.along + r.across * r.across);
  }
  // Chained limits: a tip held off the anchors further up, the bends adding up on the way.
  const int direct = block.count;
  // The direct count was taken beforehand because add() raises block.count. Each direct record is
  // paired with every earlier one, so four direct limits give six chained ones.
  for (int i = 1; i < direct; i++)
    for (int k = 1; k <= i; k++) {
      const CRotCon& from = block.records[i];
      float along = from.along, across = from.across;
      // Each step up turns the offset by that joint's limit and then adds its base-to-anchor
      // length. An offset of along 10, across 0 through a 20 degree joint of length 4 becomes
      // along 13.40, across 3.42. The new along waits in nextAlong because across still needs the
      // old one.
      for (int m = i - 1; m >= i - k; m--) {
        const CRotCon& step = block.records[m];
        float a = step.limit->degrees * kDegrees;
        float c = std::cos(a), s = std::sin(a);
        float nextAlong = along * c - across * s + distance(step.body->base.position, step.anchor->position);
        across = across * c + along * s;
        along = nextAlong;
      }
      const CRotCon& far = block.records[i - k];
      CRotCon& r = add();
      r.body = r.tipBody = from.body;
      r.parentBody = far.parentBody;
      r.anchor = r.anchorPoint = far.anchor;
      r.limit = from.limit;
      r.along = along;
      r.across = across;
      r.minDistance = std::sqrt(along * along + across * across);
      r.level = k;
      float anchorMass = far.parentBody && far.parentBody->mode != 0 ? far.parentBody->base.mass : 0;
      splitWeights(from.body->tip.mass, anchorMass, &r.weightBody, &r.weightAnchor);
    }
  // Limits spanning more joints come first, and those of one level are grouped by parent body.
  // std::less gives pointers a total order, and the stable sort keeps ties in the order they were
  // built.
  std::stable_sort(block.records, block.records + block.count, [](const CRotCon& a, const CRotCon& b) {
    if (a.level != b.level) return a.level > b.level;
    return std::less<const SSoftBsim*>()(a.parentBody, b.parentBody);
  });
  SSoftBsim* left = roles[kRoleLeftThigh];
  SSoftBsim* right = roles[kRoleRightThigh];
  if (left && right) {
    // Added after the sort so that it stays last. It keeps the two thigh tips apart by one and a
    // half times their summed radii: radii of 3 and 3 give 9. It has no table row behind it.
    CRotCon& r = add();
    r.body = r.tipBody = left;
    r.anchor = r.anchorPoint = &right->tip;
    r.parentBody = right;
    float sum = left->tip.mass + right->tip.mass;
    r.weightBody = right->tip.mass / sum;
    r.weightAnchor = left->tip.mass / sum;
    r.minDistance = 1.5f * (left->radius + right->radius);
  }
}

void CSoftBSimList::buildCones(CDeformableModelInstance* pose) {
  clearCones();
  CSkeleton* skeleton = pose->getSkeleton();
  // The limited body must lie below the root bone, but a frame body may be the root itself.
  auto find = [&](const char* name, bool belowRoot) -> SSoftBsim* {
    for (int i = 0; i < bodyCount; i++)
      if ((!belowRoot || bodies[i].bone > rootBone) && !strcmp(skeleton->bones[bodies[i].bone].name, name))
        return &bodies[i];
    return nullptr;
  };
  for (const SConeRow& row : kConeTable) {
    SSoftBsim* body = find(row.bone, true);
    SSoftBsim* frameA = find(row.frameA, false);
    SSoftBsim* frameB = find(row.frameB, false);
    if (!body || !frameA || !frameB || !body->parent) continue;
    if (coneCount >= kSoftBsimConeCapacity) capacityFatal("cones", kSoftBsimConeCapacity);
    CConeCon& c = cones[coneCount++];
    SSoftBsim* parent = body->parent;
    c.body = body;
    c.jointPoint = jointOf(body, &c.jointMass);
    c.parentJoint = jointOf(parent, &c.parentJointMass);
    // The side points are the parent's other attachments: its tip, unless this body is its
    // tipChild, and the bases of its other children. They share in the frame's mass.
    if (parent->childA >= 0) {
      SSoftBsimPoint* candidates[3];
      float masses[3];
      int n = 0;
      if (parent->tipChild != int(body - bodies)) {
        candidates[n] = &parent->tip;
        masses[n++] = parent->tip.mass;
      }
      for (int child : {parent->childA, parent->childB})
        if (child >= 0 && &bodies[child] != body) {
          candidates[n] = &bodies[child].base;
          masses[n++] = bodies[child].base.mass;
        }
      if (n > 0) {
        c.sidePointA = candidates[0];
        c.sideMassA = masses[0];
      }
      if (n == 2) {
        c.sidePointB = candidates[1];
        c.sideMassB = masses[1];
      }
    }
    c.bodyMass = body->tip.mass;
    c.halfAngle = row.halfAngle * kDegrees;
    c.cosHalfAngle = std::cos(c.halfAngle);
    CEulerAngles angles{row.pitch * kDegrees, row.heading * kDegrees, 0};
    eulerToVector(c.axis, angles);
    c.frameJointA = frameA->joint;
    c.frameJointB = frameB->joint;
    c.parentBody = parent;
    // A mass sum of 0 gives an inverse of 0 instead of a division by zero. Side masses are written
    // only when a side point was found, so the sum relies on clearCones having reset the record.
    float jointSum = c.bodyMass + c.jointMass;
    float frameSum = c.jointMass + c.parentJointMass + c.sideMassA + c.sideMassB;
    c.inverseJointMass = jointSum > 0 ? 1 / jointSum : 0;
    c.inverseFrameMass = frameSum > 0 ? 1 / frameSum : 0;
  }
}

void CSoftBSimList::buildContactPoints() {
  contactCount = 0;
  auto add = [&](SSoftBsimPoint* p, float radius) {
    if (contactCount >= kSoftBsimContactCapacity) capacityFatal("contact points", kSoftBsimContactCapacity);
    contacts[contactCount++] = {p, &p->shift, radius};
  };
  for (int i = 0; i < bodyCount; i++) {
    add(&bodies[i].tip, bodies[i].radius);
    // Only a mode 1 base is a free point of its own. In modes 2 and 3 the joint is the parent's
    // point, and a mode 0 base follows the animation.
    if (bodies[i].mode == 1) add(&bodies[i].base, bodies[i].radius);
  }
}

void CSoftBSimList::buildTetras() {
  tetraCount = 0;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    // A body with a childB is taken to have a childA too, whose index is used unchecked.
    if (b.childB < 0) continue;
    if (tetraCount >= kSoftBsimTetraCapacity) capacityFatal("branch keepers", kSoftBsimTetraCapacity);
    CTetra& t = tetras[tetraCount++];
    t.body = &b;
    t.childA = &bodies[b.childA];
    t.childB = &bodies[b.childB];
    CVector j = b.joint->position;
    // The height is the tip's signed distance from the plane through the joint and both child
    // bases. Swapping the children flips its sign. When the three points lie on one line there is
    // no plane and the height is 0.
    CVector n = cross(t.childB->base.position.subtract(j), t.childA->base.position.subtract(j));
    float l = n.length();
    CVector d = b.tip.position.subtract(j);
    t.height = l > 0 ? (n.x * d.x + n.y * d.y + n.z * d.z) / l : 0;
  }
}
