// The soft body's construction, values, restart and binding to a skeleton.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/base/fatal.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/skeleton.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

using softbsim::cross;
using softbsim::distance;
using softbsim::dot;
using softbsim::unit;

// Ties a skeleton bone name to a role. setup compares each body's bone with the whole table and
// stores a pointer to the body under each matching role. anyCase picks a comparison that ignores
// case, so only the two forearm entries accept other spellings.
struct SRoleName {
  const char* name;
  ESoftBsimRole role;
  bool anyCase;
};
const SRoleName kRoleNames[] = {
    {"Bip01 Spine", kRoleSpine, false},
    {"Bip01 Pelvis", kRolePelvis, false},
    {"Bip01 R Thigh", kRoleRightThigh, false},
    {"Bip01 Spine1", kRoleUpperSpine, false},
    {"Bip01 Head", kRoleHead, false},
    {"Bip01 L Clavicle", kRoleLeftClavicle, false},
    {"Bip01 R Clavicle", kRoleRightClavicle, false},
    {"Bip01 L Thigh", kRoleLeftThigh, false},
    {"Bip01 L Hand", kRoleLeftHand, false},
    {"Bip01 R Hand", kRoleRightHand, false},
    {"Bip01 L Forearm", kRoleLeftForearm, true},
    {"Bip01 R Forearm", kRoleRightForearm, true},
    {"Hip_Fore", kRoleHipFore, false},
    {"Hip_Mid", kRoleHipMid, false},
};

// Tips of these limbs sweep back through walls they were pushed through.
bool isLimbName(const char* name) {
  static const char* const kExact[] = {"Bip01 L Hand",  "Bip01 R Hand",  "Bip01 L UpperArm", "Bip01 R UpperArm",
                                       "Bip01 L Thigh", "Bip01 R Thigh", "Bip01 L Calf",     "Bip01 R Calf"};
  for (const char* n : kExact)
    if (!strcmp(name, n)) return true;
  // The forearms are kept out of the exact list because they match in any case, just as in
  // kRoleNames.
  return !strcasecmp(name, "Bip01 L Forearm") || !strcasecmp(name, "Bip01 R Forearm");
}

}  // namespace

// The nothrow form turns a failed allocation into null, so one test covers all four. It must come
// before restart, which walks bodies.
CSoftBSimList::CSoftBSimList() {
  rotCons = new (std::nothrow) SRotCons();
  bodies = new (std::nothrow) SSoftBsim[kSoftBsimBodyCapacity];
  links = new (std::nothrow) CCon[kSoftBsimLinkCapacity];
  spheres = new (std::nothrow) SSoftBsimSphere[kSoftBsimSphereCapacity];
  if (!rotCons || !bodies || !links || !spheres) FATAL("Out of memory");
  clearCones();
  restart();
}

// Only these four allocations are owned here. Role, parent and joint pointers point into the
// bodies array and must not be deleted.
CSoftBSimList::~CSoftBSimList() {
  delete rotCons;
  delete[] bodies;
  delete[] links;
  delete[] spheres;
}

// Clears the running state but keeps where the bodies are. Point velocities are left alone too;
// initFromBone is what zeroes those.
void CSoftBSimList::restart() {
  settled = 1;
  activity = 10;
  restartMode = 1;
  collidedLastStep = 0;
  rootShift.zero();
  followPosition.zero();
  historyOrigin.zero();
  stepState[0] = 0;
  stepState[3] = stepState[4] = stepState[5] = 0.016666f;
  clavicleHold = 0;
  clavicleSpan.zero();
  followVelocity.zero();
  followAcceleration.zero();
  smoothedAcceleration.zero();
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    for (SSoftBsimPoint* p : {&b.tip, &b.base}) {
      // The previous position is pulled onto the current one, so no displacement from before the
      // restart remains.
      p->lastPosition = p->position;
      p->shift.zero();
      p->force.zero();
    }
    b.lastTargetForce.zero();
    b.lastDragForce.zero();
  }
}

void CSoftBSimList::reset() {
  // Runs over the full capacity rather than bodyCount, so slots left from an earlier, longer list
  // are cleared as well.
  for (int i = 0; i < kSoftBsimBodyCapacity; i++) bodies[i] = SSoftBsim();
  bodyCount = 0;
  // With this at 0 the next bindToModel carries nothing over and starts from the rest pose.
  isSetUp = 0;
  values = nullptr;
  sphereCount = sphereExtraCount = linkCount = coneCount = contactCount = gripCount = 0;
  anchorCount = reachCount = tetraCount = 0;
  rotCons->count = 0;
  clearCones();
  for (int s = 0; s < 4; s++) {
    gripBody[s] = nullptr;
    gripOfSlot[s] = nullptr;
  }
  restart();
}

// Places one body from the pose and the vectors it already holds. It also wipes the parent, child
// and joint links, so setup runs it on all bodies before the loop that finds parents by comparing
// these positions.
void SSoftBsim::initFromBone(CDeformableModelInstance* pose, CSoftBSimList*) {
  CSkeleton* skeleton = pose->getSkeleton();
  parentBone = skeleton->bones[bone].parent;
  parentBody = tipChild = branchBone = childA = childB = -1;
  parent = nullptr;
  parentMatrix = nullptr;
  branchSpread = 0;
  chainDistance = -1;
  length = boneVector.length();
  float scale = targetVector.length();
  // Gives the target the bone's own length while keeping its direction. With a bone of length 10
  // and a target (0, 0, 2), the factor is 10 / 2 = 5 and the result (0, 0, 10). A zero target
  // falls back to the bone vector.
  targetVector = scale > 0 ? targetVector.scaled(length / scale) : boneVector;
  boneDirection = length > 0 ? boneVector.scaled(1 / length) : CVector(0, 0, 0);
  boneMatrix = *pose->getBoneMatrix(bone);
  CXform::transformPoint(tip.position, boneVector, boneMatrix);
  CXform::getTranslation(boneMatrix, base.position);
  tip.lastPosition = tip.position;
  base.lastPosition = base.position;
  tip.velocity.zero();
  base.velocity.zero();
  mode = 0;
  joint = nullptr;
  localTip.zero();
  localBase.zero();
  restLocalBase.zero();
}

// The array holds two runs back to back: sphereCount ordinary spheres, then sphereExtraCount
// spheres for thigh bases and clavicles. The roles must be filled first, since they decide which
// run a sphere joins.
void CSoftBSimList::addSphere(SSoftBsimPoint* point, SSoftBsim* body) {
  if (sphereCount + sphereExtraCount >= sphereCapacity) capacityFatal("collision spheres", sphereCapacity);
  SSoftBsimSphere s;
  s.point = point;
  s.body = body;
  s.isLimbTip = point == &body->tip && body->values && isLimbName(body->values->name);
  bool thighBase = point == &body->base && (body == roles[kRoleLeftThigh] || body == roles[kRoleRightThigh]);
  bool clavicle = body == roles[kRoleLeftClavicle] || body == roles[kRoleRightClavicle];
  if (thighBase || clavicle) {
    spheres[sphereCount + sphereExtraCount++] = s;
    return;
  }
  // Moves the extra run up one place to open a slot at the end of the ordinary run. With 3
  // ordinary and 2 extra spheres, entries 4 and 3 move to 5 and 4, and the new sphere takes index
  // 3.
  for (int i = sphereCount + sphereExtraCount; i > sphereCount; i--) spheres[i] = spheres[i - 1];
  spheres[sphereCount++] = s;
}

CCon* CSoftBSimList::newLink(const char*) {
  if (linkCount >= linkCapacity) FATAL("CSoftBSimList::setup - invalid bone config.");
  // The slot is reset before use so nothing from an earlier setup stays in it. The pointer is good
  // only while links are being built, because checkBoneConfig later swaps slot contents.
  CCon* c = &links[linkCount++];
  *c = CCon();
  return c;
}

// The masses are starting values. Once all links exist, updateLinkWeights works both out again
// from the bodies.
CCon* CSoftBSimList::addLink(SSoftBsimPoint* a, SSoftBsim* bodyA, SSoftBsimPoint* b, SSoftBsim* bodyB, int isBone) {
  CCon* c = newLink("link");
  c->pointA = a;
  c->bodyA = bodyA;
  c->pointB = b;
  c->bodyB = bodyB;
  c->massA = a->mass;
  c->massB = b->mass;
  c->isBone = isBone;
  return c;
}

// Adds a body's links and settles its mode: 1 has its own base point, 2 starts at the parent's
// tip, 3 starts at the parent's base, and 0 stays on a parentless body that is not the root.
// Bodies must come in index order, because the sibling links and the childA and childB choice
// build on earlier ones.
void CSoftBSimList::linkBody(int i) {
  SSoftBsim& body = bodies[i];
  CCon* bone = newLink("bone");
  bone->pointA = &body.tip;
  bone->bodyA = &body;
  bone->massA = body.tip.mass;
  bone->isBone = 1;
  SSoftBsim* parent = body.parent;
  if (!parent) {
    bone->pointB = &body.base;
    bone->bodyB = &body;
    if (body.bone == rootBone) {
      bone->massB = body.base.mass;
      body.mode = 1;
    }
  } else if (parent->tipChild == i) {
    body.mode = 2;
    bone->pointB = &parent->tip;
    bone->bodyB = parent;
  } else if (body.joint == &parent->base) {
    body.mode = 3;
    bone->pointB = &parent->base;
    bone->bodyB = parent;
  } else {
    body.mode = 1;
    bone->pointB = &body.base;
    bone->bodyB = &body;
    bone->massB = body.base.mass;
    // A side child: the one farthest from the parent's bone line is childA.
    float spread =
        cross(parent->tip.position.subtract(parent->base.position), body.base.position.subtract(parent->base.position))
            .length();
    // The cross product's length is the parent's bone length times the distance from its line, so
    // it ranks children of one parent. branchSpread starts at 0, so the first side child becomes
    // childA. With spreads 4 then 6, the second takes childA and the first moves to childB. A
    // third side child is fatal either way.
    if (spread < parent->branchSpread) {
      if (parent->childB >= 0) FATAL("CSoftBSimList::setup - invalid bone config 2");
      parent->childB = i;
    } else {
      if (parent->childA >= 0) {
        if (parent->childB >= 0) FATAL("CSoftBSimList::setup - invalid bone config 1");
        parent->childB = parent->childA;
      }
      parent->childA = i;
      parent->branchSpread = spread;
      parent->branchBone = body.bone;
    }
    // Besides its bone, a side child's base is tied to the grandparent's tip, or to the parent's
    // base when there is no grandparent.
    if (parent->parent) {
      addLink(&body.base, &body, &parent->parent->tip, parent->parent, 0);
    } else {
      CCon* c = addLink(&body.base, &body, &parent->base, parent, 0);
      if (parent->bone != rootBone) c->massB = 0;
    }
  }
  if (!parent) return;
  // Looking only at earlier bodies links each pair of siblings once: children 3, 5 and 7 give 5-3,
  // 7-3 and 7-5. The parent's tip stands in for the sibling that starts there.
  for (int j = 0; j < i; j++) {
    SSoftBsim& sibling = bodies[j];
    if (sibling.parentBody != body.parentBody) continue;
    SSoftBsimPoint* from = body.mode == 2 ? &parent->tip : body.joint;
    SSoftBsimPoint* to = parent->tipChild == j ? &parent->tip : &sibling.base;
    addLink(from, &body, to, parent->tipChild == j ? parent : &sibling, 0);
  }
  // Without a tip child, the parent's tip is tied to the side child's base instead. Mode 3 is left
  // out because such a body hangs on the parent's base, not on a point of its own.
  if (parent->tipChild < 0 && body.mode != 3) addLink(&body.base, &body, &parent->tip, parent, 0);
}

void CSoftBSimList::checkBoneConfig(CDeformableModelInstance*) {
  linkCount = 0;
  for (int i = 0; i < bodyCount; i++) linkBody(i);
  updateLinkWeights();
  // Bone links first: each other link changes places with the next bone link after it.
  for (int i = 0; i < linkCount; i++) {
    if (links[i].isBone) continue;
    for (int j = i + 1; j < linkCount; j++)
      if (links[j].isBone) {
        // Bone links keep their order among themselves, but the others may not: L1 L2 B1 becomes
        // B1 L2 L1.
        CCon t = links[i];
        links[i] = links[j];
        links[j] = t;
        break;
      }
  }
  // Rest lengths come from the current positions, so this must run while the bodies still stand in
  // the rest pose.
  for (int i = 0; i < linkCount; i++) links[i].length = distance(links[i].pointA->position, links[i].pointB->position);
}

void CSoftBSimList::updateLinkWeights() {
  for (int i = 0; i < linkCount; i++) {
    CCon& c = links[i];
    SSoftBsim* a = c.bodyA;
    SSoftBsim* b = c.bodyB;
    // End A may be a point of the parent, as in sibling links, where bodyA is still the child. Its
    // mass is then read through the child's joint.
    if (c.pointA == &a->tip)
      c.massA = a->tip.mass;
    else if (a->joint && (c.pointA == a->joint || a->mode != 0))
      c.massA = a->joint->mass;
    else
      c.massA = 0;
    if (c.pointB == &b->tip)
      c.massB = b->tip.mass;
    else if (c.pointB == &b->base)
      c.massB = b->base.mass;
    else if (b->mode != 0 && b->joint)
      c.massB = b->joint->mass;
    else
      c.massB = 0;
    float sum = c.massA + c.massB;
    if (c.massB != 0 && sum > 0) {
      // Each end is weighted by the other end's mass, so the lighter one gets the larger share:
      // masses 1 and 3 give weights 0.75 and 0.25. If end B has no mass, end A takes the whole
      // weight, which also avoids dividing by zero.
      c.weightA = c.massB / sum;
      c.weightB = c.massA / sum;
    } else {
      c.weightA = 1;
      c.weightB = 0;
    }
  }
}

// Every weight divides by a mass sum: tips and simulated bases must have mass.
void CSoftBSimList::checkMasses() {
  for (int i = 0; i < bodyCount; i++) {
    const SSoftBsim& b = bodies[i];
    const char* name = b.values ? b.values->name : "";
    // Written as a negated test so that NaN is refused along with zero and negative masses.
    if (!(b.tip.mass > 0)) FATAL("CSoftBSimList::setup - %s: %s: tip mass not positive", values->name, name);
    // Relies on the mode set by linkBody, so it must follow checkBoneConfig. Modes 2 and 3 use a
    // parent's point in place of their own base.
    if (b.mode == 1 && !(b.base.mass > 0))
      FATAL("CSoftBSimList::setup - %s: %s: base mass not positive", values->name, name);
  }
}

// Rebuilds everything derived from the skeleton. The bodies must already hold their values, and a
// parent must come before its children in the list, since parents are looked up only among earlier
// bodies. The order matters: bones and roles, rest positions, parents, root, masses, then links
// and limits.
void CSoftBSimList::setup(const SSoftBsimBendLimit* bendLimits, CDeformableModelInstance* pose, int32_t) {
  isSetUp = 1;
  sphereCount = sphereExtraCount = 0;
  restart();
  for (SSoftBsim*& r : roles) r = nullptr;
  leftThighAnchor = rightThighAnchor = pelvisPoint = nullptr;
  chestPlaneOffset = 0;
  spineBone = pelvisBone = leftThighBone = rightThighBone = rootBone = -1;
  bothHandsGripped = 0;
  floorHeight = -65536;
  rootOffset.zero();
  floorMode = 0;
  // Lengths, joints and local positions below are measured from the rest pose. The caller's
  // current pose is lost here, which is why bindToModel reads it beforehand.
  pose->resetPose(0);
  CSkeleton* skeleton = pose->getSkeleton();
  const int boneCount = skeleton->boneCount;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    const char* name = b.values->name;
    // The stored index is used directly only if that bone has exactly this name. Otherwise the
    // first bone matching in any case replaces it.
    bool named = b.bone >= 0 && b.bone < boneCount && !strcmp(skeleton->bones[b.bone].name, name);
    if (!named) {
      for (int k = 0; k < boneCount; k++)
        if (!strcasecmp(skeleton->bones[k].name, name)) {
          b.bone = k;
          break;
        }
    }
    if (b.bone < 0 || b.bone >= boneCount)
      FATAL("CSoftBSimList::setup - %s: no bone %s in the skeleton", values->name, name);
    for (const SRoleName& r : kRoleNames) {
      const char* boneName = skeleton->bones[b.bone].name;
      if (r.anyCase ? !strcasecmp(boneName, r.name) : !strcmp(boneName, r.name)) roles[r.role] = &b;
    }
  }
  // These indices come from the skeleton itself, so they are set even when no body simulates the
  // bone. The root checks and thigh anchors below need them in that case.
  for (int k = 0; k < boneCount; k++) {
    const char* n = skeleton->bones[k].name;
    if (!strcmp(n, "Bip01 Pelvis")) pelvisBone = k;
    if (!strcmp(n, "Bip01 Spine")) spineBone = k;
    if (!strcmp(n, "Bip01 L Thigh")) leftThighBone = k;
    if (!strcmp(n, "Bip01 R Thigh")) rightThighBone = k;
  }
  for (int i = 0; i < bodyCount; i++) bodies[i].initFromBone(pose, this);
  rootBone = -1;
  reach = -1;
  float chainReach[kSoftBsimBodyCapacity] = {};
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    if (b.parentBone < 0) rootBone = b.bone;
    b.joint = &b.base;
    bool hasParent = false;
    for (int j = 0; j < i; j++) {
      SSoftBsim& p = bodies[j];
      if (p.bone != b.parentBone) continue;
      hasParent = true;
      b.parentBody = j;
      b.parent = &p;
      b.parentMatrix = &p.boneMatrix;
      // A base within 0.001 of the parent's tip or base shares that point instead of using its
      // own. If several children meet the tip, tipChild keeps the last, and linkBody treats the
      // others as side children.
      if (distance(p.tip.position, b.base.position) < 0.001f) {
        b.joint = &p.tip;
        p.tipChild = i;
      } else if (distance(p.base.position, b.base.position) < 0.001f) {
        b.joint = &p.base;
      }
      chainReach[i] = chainReach[j] + b.length;
    }
    // Starts a chain at its base's distance from the origin. A base 40 away with length 5 gives
    // 45, and a child of length 12 gives 57; reach keeps the largest value.
    if (!hasParent) chainReach[i] = b.base.position.length() + b.length;
    if (chainReach[i] > reach) reach = chainReach[i];
    if (tipSpheres || baseSpheres) {
      if (b.values->tipSphere) addSphere(&b.tip, &b);
      if (b.values->baseSphere) addSphere(&b.base, &b);
    }
  }
  if (roles[kRolePelvis]) {
    if (rootBone != pelvisBone) FATAL("CSoftBSimList::setup - if pelvis is simulated it must be root bone");
    if (roles[kRoleLeftThigh] && roles[kRoleLeftThigh]->parentBone != pelvisBone)
      FATAL("CSoftBSimList::setup - L Thigh must be child of pelvis");
    if (roles[kRoleRightThigh] && roles[kRoleRightThigh]->parentBone != pelvisBone)
      FATAL("CSoftBSimList::setup - R Thigh must be child of pelvis");
  } else if (roles[kRoleSpine]) {
    // With no simulated pelvis, a thigh hanging from the spine makes the spine the root. This must
    // be settled before linkBody, which gives a parentless body mode 1 only if it sits on
    // rootBone.
    SSoftBsim* thigh = roles[kRoleLeftThigh] ? roles[kRoleLeftThigh] : roles[kRoleRightThigh];
    if (thigh && thigh->parentBone == spineBone) rootBone = spineBone;
  }
  if (rootBone >= 0) pose->getBonePosition(&rootOffset, rootBone);
  // The parent's tip and its tip child's base are one point, so they must agree on mass. This has
  // to precede checkBoneConfig, which turns masses into weights.
  for (int i = 0; i < bodyCount; i++)
    if (bodies[i].tipChild >= 0) bodies[i].tip.mass = bodies[bodies[i].tipChild].base.mass;
  anchorCount = 0;
  reachCount = 0;
  checkBoneConfig(pose);
  checkMasses();
  buildBendLimits(bendLimits, pose);
  buildCones(pose);
  buildContactPoints();
  gripCount = 0;
  gripBody[0] = roles[kRoleLeftHand];
  gripBody[1] = roles[kRoleRightHand];
  gripBody[2] = roles[kRoleHead];
  gripBody[3] = roles[kRoleUpperSpine];
  for (CSlamCon*& g : gripOfSlot) g = nullptr;
  // Anchors must exist before the next loop, which searches them for the matrix of a parent bone
  // that has no body.
  if (roles[kRoleLeftClavicle] && roles[kRoleRightClavicle]) {
    // A skeleton without thighs has nothing to anchor.
    if (leftThighBone >= 0) leftThighAnchor = &addAnchor(leftThighBone, pose)->point;
    if (rightThighBone >= 0) rightThighAnchor = &addAnchor(rightThighBone, pose)->point;
  }
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    if (b.parentBone >= 0 && !b.parentMatrix)
      for (int a = 0; a < anchorCount; a++)
        if (anchors[a].bone == b.parentBone) b.parentMatrix = &anchors[a].matrix;
    // A body with neither a simulated parent nor an anchor on its parent bone keeps the zero
    // localTip from initFromBone.
    if (b.parentBone >= 0 && b.parentMatrix) {
      b.localTip = softbsim::intoFrame(*b.parentMatrix, b.tip.position);
    }
    pose->getBoneTranslation(&b.localBase, b.bone);
    // A separate copy, because bindToModel may overwrite localBase with the carried pose.
    b.restLocalBase = b.localBase;
  }
  SSoftBsim* pelvis = roles[kRolePelvis];
  thighConfig =
      roles[kRoleLeftThigh] && roles[kRoleRightThigh] && pelvis && roles[kRoleRightThigh]->parent == pelvis ? 2 : 0;
  SSoftBsim* upper = roles[kRoleUpperSpine];
  if (upper && roles[kRoleLeftClavicle] && roles[kRoleRightClavicle]) {
    CVector j = upper->joint->position;
    // Normal of the plane through the spine joint and both clavicle bases; the offset is the spine
    // tip's signed distance from it. Left before right fixes the sign: arms (0, 1, 0) and (1, 0,
    // 0) give (0, 0, -1), so a tip at (0, 0, 3) from the joint yields -3. Points on one line give
    // 0.
    CVector n = cross(roles[kRoleLeftClavicle]->base.position.subtract(j),
                      roles[kRoleRightClavicle]->base.position.subtract(j));
    float l = n.length();
    n = l > 0 ? n.scaled(1 / l) : CVector(0, 0, 0);
    chestPlaneOffset = dot(n, upper->tip.position.subtract(j));
  }
  buildTetras();
  if (upper) {
    int u = int(upper - bodies);
    upper->chainDistance = 0;
    // Adds up lengths over at most three bodies that follow in the list, going by list order and
    // not by parent. Lengths 4, 5 and 6 from the upper spine on give distances 0, 4, 9 and 15.
    // Other bodies keep -1.
    for (int k = u + 1; k < bodyCount && k <= u + 3; k++)
      bodies[k].chainDistance = bodies[k - 1].chainDistance + bodies[k - 1].length;
  }
}

namespace {

// What a running body hands to a new binding, per entry of the new list.
struct SCarried {
  // Stays false when the entry's bone index is out of range; that body then keeps the rest
  // placement from setup.
  bool valid = false;
  CVector tipVelocity, baseVelocity;
  CVector tip, base;
  CXform matrix;
  CVector localTip, localBase;
};

}  // namespace

// Works in three stages: record the pose and motion, rebuild through applyValuesCore and setup,
// then write the record back. The first and last are skipped if nothing was set up before.
// velocity and orientation may be null.
void CSoftBSimList::bindToModel(CDeformableModelInstance* pose, SSoftBsimValuesList* list,
                                const SSoftBsimBendLimit* bendLimits, const CMatrix* orientation,
                                const CVector* velocity, int32_t unused) {
  // A running body hands its place and motion over to the bones of the new list: setup starts
  // from the rest pose, so without this a body falling limp from another state would stand up.
  SCarried carried[kSoftBsimBodyCapacity];
  const bool carry = isSetUp != 0;
  // Saved because setup calls restart, which overwrites these.
  int32_t savedRestart = restartMode;
  CVector savedFollow = followPosition;
  float savedSteps[3] = {stepState[0], stepState[2], stepState[4]};
  if (carry) {
    CSkeleton* skeleton = pose->getSkeleton();
    for (int a = 0; a < anchorCount; a++) anchors[a].matrix = *pose->getBoneMatrix(anchors[a].bone);
    int old = 0;
    CVector fallback = bodyCount > 0 ? bodies[0].tip.velocity : CVector(0, 0, 0);
    for (int i = 0; i < list->count; i++) {
      SCarried& c = carried[i];
      const SSoftBsimValues& entry = list->entries[i];
      int bone = entry.boneIndex;
      if (bone < 0 || bone >= skeleton->boneCount) continue;  // setup finds it by name or refuses it
      int parentBone = skeleton->bones[bone].parent;
      if (parentBone < 0) {
        CVector t;
        pose->getBoneTranslation(&t, bone);
        const CVector& rest = *pose->getModelPtr()->getBoneRestPosition(bone);
        // Puts a root bone back to its rest translation before its matrix is read below.
        if (t.x != rest.x || t.y != rest.y || t.z != rest.z) pose->setBoneTranslation(bone, rest);
      }
      while (old < bodyCount && bodies[old].bone < bone) old++;
      // One forward walk pairs old bodies with new entries, so both must be in ascending bone
      // order. For old bones 0, 4, 9 and new 4, 5, 9, entries 4 and 9 match while 5 does not and
      // takes the fallback velocity.
      bool matched = old < bodyCount && bodies[old].bone == bone;
      if (velocity) {
        // A supplied velocity of 300 or more is dropped to zero, whereas an inherited one is cut
        // to 300 below: (400, 0, 0) becomes zero here but (300, 0, 0) there.
        CVector v = velocity->length() >= 300 ? CVector(0, 0, 0) : *velocity;
        c.tipVelocity = c.baseVelocity = v;
      } else if (matched) {
        const SSoftBsim& o = bodies[old];
        // The joint may be a point of the parent, so the base takes the motion of the point it
        // really hangs on.
        c.baseVelocity = o.mode == 0 || !o.joint ? o.tip.velocity : o.joint->velocity;
        c.tipVelocity = o.tip.velocity;
      } else {
        c.tipVelocity = c.baseVelocity = fallback;
      }
      for (CVector* v : {&c.tipVelocity, &c.baseVelocity}) {
        float l = v->length();
        if (l > 300) v->scaleInPlace(300 / l);
      }
      c.valid = true;
      c.matrix = *pose->getBoneMatrix(bone);
      CVector base, tip;
      CXform::getTranslation(c.matrix, base);
      CXform::transformPoint(tip, entry.boneVector, c.matrix);
      c.base = base;
      c.tip = tip;
      // Only the carried positions are turned. The matrix and the local positions below use the
      // unturned values, because the parent's frame is unturned as well.
      if (orientation) {
        orientation->transform(c.base, base);
        orientation->transform(c.tip, tip);
      }
      if (parentBone >= 0) {
        const CXform& frame = *pose->getBoneMatrix(parentBone);
        c.localTip = softbsim::intoFrame(frame, tip);
        c.localBase = softbsim::intoFrame(frame, base);
      } else {
        c.localTip = c.localBase = CVector(0, 0, 0);
      }
    }
  }
  applyValuesCore(list);
  setup(bendLimits, pose, unused);
  if (!carry) return;
  restartMode = savedRestart;
  followPosition = savedFollow;
  stepState[0] = savedSteps[0];
  stepState[2] = savedSteps[1];
  stepState[4] = savedSteps[2];
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    const SCarried& c = carried[i];
    if (!c.valid) continue;
    b.tip.velocity = c.tipVelocity;
    b.base.velocity = c.baseVelocity;
    b.tip.position = b.tip.lastPosition = c.tip;
    b.base.position = b.base.lastPosition = c.base;
    b.boneMatrix = c.matrix;
    b.localTip = c.localTip;
    b.localBase = c.localBase;
    // In mode 2 the child's base and the parent's tip are one point. The parent comes earlier in
    // the list, so its own carried tip is already written and the child's base replaces it here.
    if (b.mode == 2 && b.parent) b.parent->tip.position = b.parent->tip.lastPosition = b.base.position;
  }
  historyOrigin = followPosition;
  for (int i = 0; i < sphereCount + sphereExtraCount; i++) {
    SSoftBsimSphere& s = spheres[i];
    // Runs last, once all positions are final. Each sphere's sweep starts where its point is now,
    // so no path from the rest pose set by setup remains.
    s.sweepStart = s.reseat = s.segmentTip = s.point->position.add(followPosition);
    s.segmentJoint = (s.body->joint ? s.body->joint->position : s.body->base.position).add(followPosition);
  }
}
