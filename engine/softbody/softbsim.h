// The soft body: a ragdoll of up to 22 simulated bones, each a pair of point masses, held by
// distance links and limits. Every array has a fixed capacity made at construction: bodies
// point into each other, so nothing moves or grows afterwards.
#pragma once

#include <cstdint>

#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"
#include "engine/softbody/softbsimvalues.h"

class CDeformableModelInstance;
class COrvexActor;
struct SSoftBsimFace;

// A row of the character's bend-limit table: a bone and its largest bend in degrees. The table
// ends with an empty name.
struct SSoftBsimBendLimit {
  const char* name;
  float degrees;
};
// The characters' bend-limit table.
extern const SSoftBsimBendLimit gSoftBsimBendLimits[];

constexpr int kSoftBsimBodyCapacity = kMaxSoftBsimValuesEntries;
constexpr int kSoftBsimLinkCapacity = 32;
constexpr int kSoftBsimSphereCapacity = 26;
constexpr int kSoftBsimRotConCapacity = 17;
constexpr int kSoftBsimConeCapacity = 9;
constexpr int kSoftBsimContactCapacity = 27;
constexpr int kSoftBsimGripCapacity = 2;
constexpr int kSoftBsimAnchorCapacity = 3;
constexpr int kSoftBsimReachCapacity = 6;
constexpr int kSoftBsimTetraCapacity = 2;

struct SSoftBsimPoint {
  CVector position{0, 0, 0};
  CVector lastPosition{0, 0, 0};
  CVector velocity{0, 0, 0};
  CVector shift{0, 0, 0};
  CVector force{0, 0, 0};
  float mass = 2;
};

struct SSoftBsim {
  SSoftBsimPoint tip;
  SSoftBsimPoint base;
  SSoftBsimPoint* joint = nullptr;
  SSoftBsimValues* values = nullptr;
  int32_t bone = 0;
  float targetStrength = 200;
  float drag = 10;
  float gravity = 32;
  float damping = 1;
  float radius = 0.1f;
  float friction = 0.8f;
  float airDrag = 4;
  float accelerationFollow = 0;
  float length = 0;
  CVector boneVector{0, 0, 0};
  CVector boneDirection{0, 0, 0};
  CVector targetVector{0, 0, 0};
  CVector localTip{0, 0, 0};
  CVector localBase{0, 0, 0};
  CVector restLocalBase{0, 0, 0};
  CXform boneMatrix{};
  CXform* parentMatrix = nullptr;
  int32_t mode = 0;
  CVector lastTargetForce{0, 0, 0};
  CVector lastDragForce{0, 0, 0};
  CVector targetPosition{0, 0, 0};
  float chainDistance = -1;
  int32_t parentBone = -1;
  int32_t parentBody = -1;
  SSoftBsim* parent = nullptr;
  int32_t tipChild = -1;
  int32_t branchBone = -1;
  int32_t childA = -1;
  int32_t childB = -1;
  float branchSpread = 0;

  // Places the body on its bone of the pose.
  void initFromBone(CDeformableModelInstance* pose, class CSoftBSimList* list);
};

// A distance link between two points.
struct CCon {
  SSoftBsimPoint* pointA = nullptr;
  SSoftBsimPoint* pointB = nullptr;
  float weightA = 1, weightB = 0;
  float length = -1;
  float massA = 0, massB = 0;
  SSoftBsim* bodyA = nullptr;
  SSoftBsim* bodyB = nullptr;
  int32_t isBone = 0;
};

struct SSoftBsimContactPoint {
  SSoftBsimPoint* point = nullptr;
  CVector* shift = nullptr;
  float radius = -1;
};

struct SSoftBsimSphere {
  SSoftBsimPoint* point = nullptr;
  SSoftBsim* body = nullptr;
  CVector sweepStart{0, 0, 0};
  CVector reseat{0, 0, 0};
  CVector segmentTip{0, 0, 0};
  CVector segmentJoint{0, 0, 0};
  int16_t isLimbTip = 0;
  int16_t stuckCount = 0;
};

struct CTetra {
  SSoftBsim* body = nullptr;
  SSoftBsim* childA = nullptr;
  SSoftBsim* childB = nullptr;
  float height = 0;
};

struct CMaxCon {
  SSoftBsim* bodyA = nullptr;
  SSoftBsim* bodyB = nullptr;
  float weightA = 1, weightB = 0;
  float maxDistance = 0, maxDistance2 = 0;
};

struct CRotCon {
  SSoftBsim* body = nullptr;
  SSoftBsimPoint* anchor = nullptr;
  float weightBody = 0, weightAnchor = 0;
  float minDistance = 0;
  SSoftBsim* tipBody = nullptr;
  SSoftBsim* parentBody = nullptr;
  SSoftBsimPoint* anchorPoint = nullptr;
  const SSoftBsimBendLimit* limit = nullptr;
  float along = 0, across = 0;
  int32_t level = 0;
};

struct CConeCon {
  SSoftBsim* body = nullptr;
  SSoftBsimPoint* jointPoint = nullptr;
  SSoftBsimPoint* parentJoint = nullptr;
  SSoftBsimPoint* sidePointA = nullptr;
  SSoftBsimPoint* sidePointB = nullptr;
  float bodyMass = 0, jointMass = 0, parentJointMass = 0, sideMassA = 0, sideMassB = 0;
  float inverseJointMass = 0, inverseFrameMass = 0;
  CVector axis{0, 0, 0};
  SSoftBsimPoint* frameJointA = nullptr;
  SSoftBsimPoint* frameJointB = nullptr;
  int32_t stepState[2] = {0, 0};
  float cosHalfAngle = 1, halfAngle = 0;
  SSoftBsim* parentBody = nullptr;
};

// Where the character holds a gripped body: kept by the character for as long as the grip.
struct SSoftBsimGripSource {
  CVector position;
  int32_t slot;
};

struct CSlamCon {
  SSoftBsim* body = nullptr;
  const SSoftBsimGripSource* source = nullptr;
  CVector gripPosition{0, 0, 0};
  float strength = 1000;
  float pull = 0;
  int32_t countdown = 5;
  int32_t slot = 0;
  SSoftBsim* body2 = nullptr;
  SSoftBsim* massBody = nullptr;
  float savedGravity = 0, savedTargetStrength = 0, savedDrag = 0;
  int32_t firstReach = 0, endReach = 0;
};

struct CPosition {
  int32_t bone = -1;
  SSoftBsimPoint point;
  CXform matrix{};
};

// The contact planes the step keeps for a collision sphere between passes and steps: two per
// sphere, the first from the point's own sweep, the second from the sweep of its correction.
struct SFastSetCollision {
  int32_t valid = 0;
  float fraction = 0;
  CVector normal{0, 0, 0};
  float planeDistance = 0;
  CVector lastPosition{0, 0, 0};  // first slot: the point's world position after its last pass
};

// The roles bodies play, by bone name.
enum ESoftBsimRole {
  kRoleSpine,
  kRoleLeftThigh,
  kRoleRightThigh,
  kRoleUpperSpine,
  kRoleHead,
  kRoleLeftClavicle,
  kRoleRightClavicle,
  kRolePelvis,
  kRoleLeftHand,
  kRoleRightHand,
  kRoleLeftForearm,
  kRoleRightForearm,
  kRoleHipFore,
  kRoleHipMid,
  kRoleCount
};

class CSoftBSimList {
 public:
  CSoftBSimList();
  ~CSoftBSimList();
  CSoftBSimList(const CSoftBSimList&) = delete;
  CSoftBSimList& operator=(const CSoftBSimList&) = delete;

  // Binding. bendLimits may be null (no bend limits); orientation and velocity are optional.
  void bindToModel(CDeformableModelInstance* pose, SSoftBsimValuesList* list, const SSoftBsimBendLimit* bendLimits,
                   const CMatrix* orientation, const CVector* velocity, int32_t unused);
  void setup(const SSoftBsimBendLimit* bendLimits, CDeformableModelInstance* pose, int32_t unused);
  void checkBoneConfig(CDeformableModelInstance* pose);
  void updateLinkWeights();
  void addSphere(SSoftBsimPoint* point, SSoftBsim* body);
  CPosition* addAnchor(int bone, CDeformableModelInstance* pose);
  void buildBendLimits(const SSoftBsimBendLimit* table, CDeformableModelInstance* pose);
  void buildCones(CDeformableModelInstance* pose);
  void buildContactPoints();
  void buildTetras();
  // Relaxation: one pass over every limit in order (the set collisions excepted); k is the
  // links' factor, 0.8 in a step's first pass, and comes back as the next pass's factor.
  void relaxPass(float characterY, float* k);
  void solveTetras();
  void clearCones();
  // One frame of a bound body; returns in out how far the character must move to stay with
  // the root body. matrix may be null.
  // The character (may be null) is left out of the set collision.
  CVector* step(CVector* out, float dt, CDeformableModelInstance* pose, const CVector* position, const CMatrix* matrix,
                int32_t unused, COrvexActor* character = nullptr);
  // The driving forces: twist springs, then per body gravity, drag and the spring toward the
  // animated pose.
  void applyTwists(const CMatrix* matrix, float dt);
  void applyBodyForces(const CMatrix* matrix, float dt);
  // Phase 17 for one body: its bone turned toward the simulated tip (and twisted toward its side
  // child), its matrix refreshed.
  void writeBoneBack(SSoftBsim& body, CDeformableModelInstance* pose, const CMatrix* matrix);

  // Collision with the set. Bounds of the spheres (reseed: start afresh from the first sphere).
  void growSphereBounds(bool reseed);
  // One relaxation pass's collisions; pass 0 also gathers the set's faces around the body.
  void collideWithSet(int pass, const CVector& position, COrvexActor* character);
  void collideSphere(int pass, int sphere, const CVector& position, CVector* accumulator);
  int collideLimbSegment(int sphere, const CVector& position);
  // The ray-triangle test: 1 with the fraction along dir where origin + t dir crosses the
  // triangle, else 0 (a triangle seen edge-on is missed).
  static int segmentHitsTriangle(const CVector& origin, const CVector& dir, const CVector& v0, const CVector& v1,
                                 const CVector& v2, float* t);
  // The same against every cached face: the number of hits, the nearest fraction within 0..1 in
  // result (2 when none).
  static int segmentHitsFaceCache(const CVector& origin, const CVector& dir, float* result);
  // Faces gathered at the last pass 0 (process-wide: one soft body collides at a time).
  static int faceCacheCount();
  static const SSoftBsimFace* faceCache();
  static SFastSetCollision* collisionSlots();

  // Control.
  void applyValues(SSoftBsimValuesList* list);
  void applyValuesCore(SSoftBsimValuesList* list);
  CVector* startFromPose(CVector* result, CDeformableModelInstance* pose, const CMatrix& orientation,
                         const CVector& velocity);
  void setPosition(CDeformableModelInstance* pose, const CMatrix* orientation, const CVector& position);
  void followCharacter(CDeformableModelInstance* pose, const CMatrix& orientation, const CVector& predicted, float t);
  void setAnimatedTargets(CDeformableModelInstance* pose);
  // Grips slot 0 to 3 (left hand, right hand, head, upper spine) at the source's position: 1
  // when made, 0 when the slot has no body or is held already.
  int addConstraint(int slot, const SSoftBsimGripSource* source);
  void removeConstraint(int slot);
  void addReachLimit(SSoftBsim* body, SSoftBsim* ancestor, float percent);
  // Pushes: every simulated point away from an explosion's centre, or the point nearest a hit.
  void applyExplosion(const CVector& centre, float strength);
  void applyHit(const CVector& point, const CVector& impulse);
  void restart();
  // Moves the spheres' world-space sweep history by the carry.
  void carryHistory(const CVector& by);
  void reset();

  int32_t settled = 1;
  float activity = 10;
  int32_t isSetUp = 0;
  SSoftBsimValuesList* values = nullptr;
  CVector boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  CVector extremePoints[6] = {};
  float extremeRadii[6] = {};
  CVector querySphereCentre{0, 0, 0};
  float querySphereRadius = 0;
  int32_t sphereExtraCount = 0;
  int32_t sphereCount = 0;
  int32_t sphereCapacity = kSoftBsimSphereCapacity;
  SSoftBsimSphere* spheres = nullptr;
  struct SRotCons {
    int32_t count;
    CRotCon records[kSoftBsimRotConCapacity];
  }* rotCons = nullptr;
  int32_t coneCount = 0;
  CConeCon cones[kSoftBsimConeCapacity];
  int32_t linkCount = 0;
  int32_t linkCapacity = kSoftBsimLinkCapacity;
  CCon* links = nullptr;
  int32_t contactCount = 0;
  SSoftBsimContactPoint contacts[kSoftBsimContactCapacity];
  int32_t gripCount = 0;
  CSlamCon grips[kSoftBsimGripCapacity];
  SSoftBsim* gripBody[4] = {};
  CSlamCon* gripOfSlot[4] = {};
  int32_t anchorCount = 0;
  CPosition anchors[kSoftBsimAnchorCapacity];
  int32_t reachCount = 0;
  CMaxCon reaches[kSoftBsimReachCapacity];
  int32_t tetraCount = 0;
  CTetra tetras[kSoftBsimTetraCapacity];
  int32_t bodyCount = 0;
  int32_t bodyCapacity = kSoftBsimBodyCapacity;
  SSoftBsim* bodies = nullptr;
  CVector rootShift{0, 0, 0};
  CVector followPosition{0, 0, 0};
  CMatrix followMatrix{};
  CVector followVelocity{0, 0, 0};
  CVector followAcceleration{0, 0, 0};
  CVector smoothedAcceleration{0, 0, 0};
  CVector rootOffset{0, 0, 0};
  // Where the character stands for the spheres' world-space sweep history: a root-bound body is
  // kept relative to its character, so when the game moves the character between steps (back
  // onto its plane, onto a lift) the history is carried with it instead of being swept through.
  CVector historyOrigin{0, 0, 0};
  int32_t restartMode = 1;
  int32_t tipSpheres = 1;
  int32_t baseSpheres = 1;
  int32_t collidedLastStep = 0;
  int32_t floorEnabled = 0;
  int32_t floorMode = 0;
  float floorHeight = -65536;
  float followRotation = 0;
  float accelerationResponse = 0;
  int32_t listFlag = 0;
  int32_t bothHandsGripped = 0;
  float listFactor = 0.6f;
  float clavicleHold = 0;
  CVector clavicleSpan{0, 0, 0};
  float stepState[7] = {};
  int32_t thighConfig = 0;
  float chestPlaneOffset = 0;
  int32_t spineBone = -1, pelvisBone = -1;
  int32_t rootBone = -1;
  float reach = -1;
  SSoftBsim* roles[kRoleCount] = {};
  int32_t leftThighBone = -1, rightThighBone = -1;
  SSoftBsimPoint* leftThighAnchor = nullptr;
  SSoftBsimPoint* rightThighAnchor = nullptr;
  SSoftBsimPoint* pelvisPoint = nullptr;

 private:
  CCon* newLink(const char* what);
  CCon* addLink(SSoftBsimPoint* a, SSoftBsim* bodyA, SSoftBsimPoint* b, SSoftBsim* bodyB, int isBone);
  void linkBody(int i);
  void checkMasses();
  void capacityFatal(const char* what, int capacity);
  void removeSphereOf(const SSoftBsimPoint* point);
  void setClavicleHold();
  void offerSphereBounds(const CVector& p, float radius);
};
