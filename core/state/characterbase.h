// The character's low half: the records a character is made of (controls, contacts, bone and carry
// state, the AI goals and timers) and `CCharacterBase`, the actor with all of a character's data, the
// operations whose bodies need nothing above this folder, and the behaviour the folders below the
// characters ask of a character, declared here and answered by `CCharacter`
// (core/characters/character.h). The type record `gCharacterType` is the character class's.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/pathsearch.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"

class CLipSyncData;
class CSoftBSimList;
struct SDamage;

constexpr int kControlButtonCount = 28;
// The request buttons that a lift reads, in the order of the game's control actions.
constexpr int kElevatorUpButton = 4;
constexpr int kElevatorDownButton = 5;

// One request button: a press enters held with its time restarted; a consumer that acts on a
// press sets the state back to idle, so one press is one request.
enum : int32_t { kButtonIdle = 0, kButtonHeld = 1, kButtonReleased = 2 };
struct SControlButton {
  int32_t state;
  float heldTime;
};

// The axes and one-shot requests through which input or AI drive a character.
struct SCharacterControls {
  float forward;
  float strafe;
  float turn;
  float look;
  float throttle;
  float yawRate;
  SControlButton buttons[kControlButtonCount];
  int32_t controlMode;
};

// Zeroes the whole block: every axis, every button idle with no held time, control mode 0.
void clearCharacterControls(SCharacterControls* controls);

constexpr int kMaxContacts = 5;
constexpr int kMaxIgnoredActors = 8;
constexpr int kMaxCharacterParts = 100;
constexpr int kMaxBurnBones = 6;
constexpr int kSearchPointCount = 5;
constexpr int kPatrolPointCount = 10;
constexpr int kPatrolPatternSize = 32;

// The AI timer block: the first 16 are the creature classes' and the hero's own.
enum : int {
  // A hit's pause before the next hurt reaction: the creatures' flinch, the hero's flash and the
  // hold on his contact hits.
  kHurtTimer = 0,
  kSearchAreaTimer = 16,
  kAlertTimer,
  kSpeakTimer,
  kStandAmbientTimer,
  kStandRegularTimer,
  kAttackTimer,
  kWantToEvadeTimer,
  kShareVictimTimer,
  kAiTimerCount
};
static_assert(kAiTimerCount == 24);

// What the creature AI is after (the field `goal`); 23, 25 and 26 are not used.
enum ECharacterGoal : int32_t {
  kGoalNone = 0,
  kGoalSearch = 1,
  kGoalRetreat = 2,
  kGoalRelaxed = 3,
  kGoalPatrol = 4,
  kGoalSearchArea = 5,
  kGoalChase = 6,
  kGoalFallBack = 7,
  kGoalAttack = 8,
  kGoalEvading = 9,
  kGoalFlee = 10,
  kGoalPanic = 11,
  kGoalAttackExplosive = 12,
  kGoalAttackFlamable = 13,
  kGoalUnEvading = 14,
  kGoalPickupWeapon = 15,
  kGoalFindWeapon = 16,
  kGoalComeToAssistance = 17,
  kGoalReturnToPost = 18,
  kGoalTakeCover = 19,
  kGoalAmbushing = 20,
  kGoalDrawingKnife = 21,
  kGoalSheathingKnife = 22,
  kGoalActivateAlarm = 24,
  kGoalReloading = 27,
  kGoalBetterVantage = 28,
};

// The states of a scripted walk (scriptWalkState); the hero's step also takes 4 as an end.
// The character classes a typed check tells apart: the creature classes (CCreature and every class
// built on it) and the rest.
enum class ECharacterKind : uint8_t { kCharacter, kCreature };

enum : int32_t { kWalkDone = 0, kWalkWalking = 1, kWalkRunning = 2, kWalkFailed = 3, kWalkEnded = 4 };

// What the script's setVictim stores for "disable": the character must hunt no one.
inline COrvexActor* const kNoVictimMarker = reinterpret_cast<COrvexActor*>(~uintptr_t(0));

struct SContactTriangle {
  CVector corners[3];
};

// A soft-body constraint that ties a body point to the world or to a captor.
struct SSoftBodyConstraint {
  int32_t index;
  CVector point;
};

// The fire and bleeding state of one model part.
struct SBoneState {
  int32_t parent;
  float fuel;
  float bleedTime;
  float igniteTime;
  int32_t spreadLevel;
  int32_t bleedKind;
  int32_t fireEffect;
};

// What the look-at turns of the head.
enum : uint8_t { kLookHeading = 1, kLookPitch = 2, kLookTilt = 4 };

struct SBurnBone {
  int32_t bone;
  uint32_t effect;
};

// One hand: where it sits on the model, what it holds, and the carried actor's placement.
struct SCarryHand {
  char slotName[32] = "";
  int32_t bone = -1;
  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};
  int32_t part = -1;
  COrvexActor* carried = nullptr;
  CXform offset;
  float blendRate = 0;
  float blendProgress = 1.0f;
  int32_t hasTarget = 0;
  CXform target;

  SCarryHand() {
    CXform::identity(offset);
    CXform::identity(target);
  }
};

extern SActorType gCharacterType;

class CCharacterBase : public COrvexActor {
 public:
  CDeformableModelInstance model;

  // Movement and collision.
  int32_t groundType = 0;
  float pendingYaw = 0;
  CVector walkStep{0, 0, 0};
  CVector velocity{0, 0, 0};
  int32_t airborne = 0;
  // Passes through everything and is passed through; the actor base's flag of the same name
  // belongs to the set's own tests.
  bool noCollision = false;
  int32_t ignoreCount = 0;
  // Held as references: a character a mission deletes drops out (reads null) instead of dangling.
  CActorRef ignoreActors[kMaxIgnoredActors];
  bool ignoreListFullWarned = false;  // a dense crowd fills the list every frame: warned once
  bool collided = false;
  int32_t contactCount = 0;
  int32_t contactPart[kMaxContacts] = {-1, -1, -1, -1, -1};
  CVector contactNormal[kMaxContacts] = {};
  SContactTriangle contactInfo[kMaxContacts] = {};
  CVector attemptedMove[kMaxContacts] = {};
  COrvexActor* lastHitActor = nullptr;
  int32_t lastHitGroundType = 1;
  bool isHeroFlag = false;

  // Soft body and capture.
  CSoftBSimList* softBody = nullptr;
  SSoftBodyConstraint constraints[2] = {{-1, {0, 0, 0}}, {-1, {0, 0, 0}}};
  int32_t softBodyState = -1;
  int32_t appliedSoftBodyState = -1;
  CCharacterBase* captor = nullptr;
  CCharacterBase* captive = nullptr;
  CVector holdTarget{0, 0, 0};
  // Where the simulation holds a harpooned or grabbed body (follows holdTarget).
  SSoftBsimGripSource holdGrip{{0, 0, 0}, 3};
  int32_t deathDone = 0;  // the death fall has settled and left its blood
  int32_t limp = 0;       // lies dead in its soft body

  // Turning.
  float turnBudget = 0;
  float turnRate;
  float cinematicTurnRate;
  float ghostTurnRate;
  CVector steerVector{0, 0, 0};
  CVector nudgeVector{0, 0, 0};

  SPathSearch pathSearch;

  // Fire and bleeding per part.
  SBoneState boneStates[kMaxCharacterParts];
  SBurnBone burnBones[kMaxBurnBones];
  int32_t burnBoneCount = 0;
  int32_t partSet[kMaxCharacterParts];

  // Walking set by scripts and events.
  COrvexActor* scriptWalkDest = nullptr;
  float scriptWalkDist = 3.0f;
  float scriptRunDist = 1e30f;
  float scriptWalkTimer = -1.0f;
  int32_t scriptWalkState = 0;
  COrvexActor* scriptDoorToOpen = nullptr;
  CVector doorStandOffset{0, 0, 2.0f};
  COrvexActor* scriptLookTarget = nullptr;

  int32_t numCarryHands = 0;
  SCarryHand* carryHands = nullptr;  // owned, numCarryHands of them

  // Speech (core/characters/face.cpp).
  uint32_t speechSound = 0;
  int32_t speechBone = -1;
  int32_t speechPart = -1;
  int32_t speechPositional = 0;
  // Seconds the line still runs; 0 for a line as long as its sound.
  float speechTime = 0;
  // -1 off; otherwise seconds until the voice's playback position is read again.
  float speechEndCheck = -1;
  // Counted down to 0 each frame: at most one hit sound every 0.1 s.
  float hitSoundDelay = 0;

  float waterHeight = -999.9f;

  // Lip sync and gestures (face.cpp): the "phonemes" motion and the four mouth bones.
  int32_t phonemeMotion = -1;
  int32_t lowerLipBone = -1;
  int32_t upperLipBone = -1;
  int32_t mouthCornerBone = -1;
  int32_t jawBone = -1;
  const CLipSyncData* lipSync = nullptr;
  float lipSyncTime = -1;
  int32_t lastMouthValue = 0;
  // The mouth follows the track also while it reads 0.
  bool lipSyncAlways = false;
  int32_t gestureBranchRoot = -1;
  int32_t gestureMotion = -1;
  float gestureTime = 0;  // frames into the gesture
  int32_t gestureLoop = 0;
  // Look-at (lookat.cpp): the head's wanted heading and pitch against its parent bone, in radians,
  // and how much of it covers the animated head.
  COrvexActor* lookTarget = nullptr;
  float lookYaw = 0;
  float lookPitch = 0;
  float lookWeight = 0;
  float lookRepickTime = 0;
  uint8_t lookAxes = kLookHeading | kLookPitch | kLookTilt;
  int32_t headBone = -1;

  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  struct SGameCamera* camera = nullptr;
  int32_t goreKind = 1;
  int32_t etheralFlag = 0;
  int32_t invulnerableFlag = 0;
  uint8_t burning = 0;  // fire burns on at least one part this frame
  uint8_t bonesBurning = 0;
  bool onFire = false;    // set alight
  bool bleeding = false;  // at least one stump bleeds
  uint32_t torchSound = 0;
  bool noBloodFlag = false;
  // Body contact: one hit id per victim every 2 seconds.
  float touchTimer = 0;
  uint32_t touchHitId = 0;
  int32_t canInfest = 1;
  float sizeScale = 1.0f;
  int32_t partSetCount = 0;
  int32_t playerIndex = -1;
  SCharacterControls controls{};

  // AI state.
  int32_t lifeState = 0;  // 0 alive, 1 dying, 2 dead or out of the world
  COrvexActor* victim = nullptr;
  float victimDistance = 1e20f;
  int32_t victimStatus = 0;
  COrvexActor* scriptVictim = nullptr;
  int32_t goal = 0;
  // The AI timers, counted down together by updateTimers: general-purpose ones first, the named
  // ones after them.
  float aiTimers[kAiTimerCount] = {};
  CVector victimLastPosition{99999.9f, 0, 0};
  float burnTime = 0;
  // Sound sets: the voice of the last urgent take and of the last ambient or ordinary one.
  uint32_t soundSetHandle = 0;
  uint32_t ambientHandle = 0;
  CVector destination{99999.9f, 99999.9f, 99999.9f};
  bool doorBumped = false;
  CVector searchPoints[kSearchPointCount] = {};
  CVector rememberedPoint{99999.9f, 99999.9f, 99999.9f};
  // Where goal Take Cover! hides from.
  CVector threatPoint{99999.9f, 99999.9f, 99999.9f};
  // Sorted by node name; the first unset one (x at 99999.9 or more) ends the list.
  CVector patrolPoints[kPatrolPointCount];
  int32_t currentPatrolPointIndex = -1;
  char patrolNamePattern[kPatrolPatternSize] = "";
  COrvexActor* ourPost = nullptr;
  int32_t postModeFlag = 0;
  int32_t holdPosFlag = 0;
  int32_t poolMe = 0;
  int32_t randomizeMe = 0;
  uint8_t canFeedOnMe = 1;
  float victimHeight = 150.0f;
  float evasiveness = 0.5f;
  float courage = 0.5f;
  float courageMeter = 0.5f;
  float marksmanship = 0.5f;
  float awareness = 0.5f;
  float perception = 0.5f;
  float intelligence = 0.5f;
  float aggression = 0.5f;
  float speedFactor;
  float guardDistance = 100.0f;
  int32_t spawnType = 1;
  char soundSetLetter = 'a';

  // The collision capsule (the actor base's radius is its bounding sphere).
  float radius = 1.0f;
  float height = -999.0f;
  float swarmFactor = 1.0f;

  // Face states set by scripts.
  int32_t eyeValue[2] = {0, 0};
  int32_t mouthValue = 0;
  float eyeTimer = 0;
  float eyeTime = 6.0f;
  float mouthTime = 0;
  int32_t blinkState = -2;
  // Water depth under each foot at its last step (pose.cpp).
  float footWater[2] = {0, 0};

  int32_t fireState[2] = {0, 0};
  float groundCache = 9999.0f;
  bool creatureFlag = false;  // set by the creature classes; a creature holding its post stays put
  // What the character is, for the checks a crowd asks of every other character each frame.
  ECharacterKind kind = ECharacterKind::kCharacter;

  explicit CCharacterBase(SActorType* type);
  ~CCharacterBase() override;

  // Operations of the actor base with a character's behaviour.
  void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void hearNoise(const CVector& point, float noiseRadius) override;
  // While alive, one below the top of the capsule, where the camera and the aim of others look;
  // otherwise the actor's own bounds centre.
  void getBoundsCentre(CVector& out) override;
  // The points other actors aim at are the character's aim points.
  int getCollisionBoxes(CVector* out) override { return getAimPoints(out); }
  void exchangeProperties() override;
  // Out of the world counts as dead; creatures report dying themselves.
  virtual int getLifeState() const { return createStatus != CREATE_ACTIVE ? 2 : lifeState; }
  // The bone the bound model's part hangs on; -1 without a model.
  virtual int getPartBone(int part);
  // In model space, at most 20: none unless alive, else the box's centre raised by 1.0.
  virtual int getAimPoints(CVector* points);
  // Every part of the bound model back to unlinked, spread level 3, nothing burning or bleeding.
  void resetBoneStates();
  // The bound model's part count; 0 without a model.
  int getPartCount();
  // A model is bound when the instance has a model name.
  bool hasModel() const { return model.modelName[0] != '\0'; }
  // The fire goes out.
  virtual void extinguish() { burning = 0; }
  // A hand holds a weapon.
  bool isCarryingWeapon();

  // What the folders below the characters ask of a character's behaviour; `CCharacter` answers.
  // Standing on the ground by the cached ground probe (core/characters/movementground.cpp).
  virtual bool isOnGround() = 0;
  // A timed line runs or the line's voice still plays (core/characters/face.cpp).
  virtual bool isSpeaking() = 0;
  // No scripted walk, or it has ended and no door waits to be opened (core/characters/walking.cpp).
  virtual bool isWalkDone() = 0;
};

// The developer switch that adds the soft-body bodies, the motion text and the collision boxes to
// the characters' drawing; the game loop's debug key and the developer menu toggle it.
inline int32_t& gCharacterDebugDraw = gCharacterDebugDisplay;

constexpr int32_t kCharacterLatestVersion = 19;

// The capsule height set-up settles on: at least twice the radius and a little more; below that,
// the model's own height (divided by the model's scale) when it has one.
float settleCharacterHeight(float height, float capsuleRadius, bool modelBound, float modelHeight, float sizeScale);
