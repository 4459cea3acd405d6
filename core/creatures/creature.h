// The shared base of the creature classes: one scheme every creature follows. A creature is a
// character that the mission creates by class name, sets up once (its bones, its tuning), steps
// once a frame (timers, victim, goals, destination, approach and strike choice, locomotion,
// gravity and the move, the motion's advance), strikes the hero, takes damage, dies in one of
// three dying motions and registers its corpse with the score. The per-class values sit in a
// plain record; the steps in which a class differs are virtual.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/characters/character.h"
#include "core/physics/shotpath.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/draw/vertex.h"
#include "engine/render/material.h"

// The request pairs of the control block that the creature AI sets and the locomotion takes:
// each is one of the block's request buttons (held when set).
enum ECreatureRequest : int {
  kWalkRequest = 0,
  kStrikeRequest,
  kLeapRequest,
  kSpecialRequest,
  kLungeRequest,
  kUpStrikeRequest,
  kSwipeRequest,
  kFlameRequest,
  kBiteRequest,
  kShotRequest,
  kClawRequest,
};
void setRequest(SCharacterControls* controls, int request);
bool isRequestSet(const SCharacterControls* controls, int request);
// Tests the request and clears it.
bool takeRequest(SCharacterControls* controls, int request);

// The sound-set kinds creatures play through playSoundSetSound.
enum : int {
  kSoundAmbient = 1,
  kSoundAttack = 5,
  kSoundBite = 6,
  kSoundHurt = 9,
  kSoundDie = 11,
  kSoundAttackFar = 22,
};

// What the victim upkeep reports.
enum : int32_t { kVictimNone = 0, kVictimFound = 1, kVictimJustLost = 2 };

// The creature timers among the character's general-purpose AI timers (kHurtTimer is every
// character's).
enum : int { kHoldTimer = 1 };

constexpr float kNoPoint = 99999.9f;
// A destination or waypoint that was never set (or was cleared) lies at kNoPoint.
inline bool isUnsetPoint(const CVector& p) { return p.x >= kNoPoint; }
constexpr int kMaxCreatureBones = 16;

// Which ends belong to a window of a motion's phases.
enum class EPhaseEnds : uint8_t { kClosed, kOpenLow, kOpenHigh };

// A window of phases open to the motion's end.
constexpr float kMotionEnd = 1e9f;

// The phases one motion went through in an advance of a creature's motion.
struct SPhaseSpan {
  int32_t state = -1;  // -1: none
  int32_t motion = -1;
  float from = 0, to = 0;
};

// How the goal machine (CCreature::updateGoal) treats a victim in sight before the goal's own rule.
enum class ECreatureSighting : uint8_t {
  kChaseWhenLost,              // a victim just lost: Chase
  kChaseOrAttack,              // a victim: Chase when just lost, else Attack
  kChaseWhenLostAttackSearch,  // a victim just lost: Chase; else a victim ends a Search in Attack
  kAttack,                     // a victim: Attack
};

// What the victim upkeep does while the hero stands beyond the guard distance.
enum class ECreatureGuard : uint8_t {
  kClearVictim,
  kClearVictimAndRelax,  // the goal becomes Relaxed too
  kKeepVictim,           // the victim is left as it was
};

// How Relaxed reacts to a victim (after the frozen rule and the ambient sound).
enum class ERelaxedSighting : uint8_t {
  kChaseLostAttackFound,  // just lost: Chase (the patrol restarted by class); found: Attack
  kAttack,                // any victim: Attack
};

// One hunting goal's rule (Chase or Attack) on the victim the upkeep left. kGoalNone marks "no
// change" in every goal field.
struct SCreatureHuntRule {
  bool fallBackWhileEvading = false;  // a running evade timer leads to FallBack first
  int32_t onJustLost = kGoalNone;     // kGoalNone: a victim just lost counts as found
  int32_t onFound = kGoalNone;        // for any found victim, before the range
  int32_t withinRange = kGoalNone;    // the victim nearer than the attack range
  int32_t beyondRange = kGoalNone;    // the victim farther than the attack range
};

// The goal transitions of a kind; the defaults are the walking creatures' own.
struct SCreatureGoals {
  ECreatureGuard guard = ECreatureGuard::kClearVictim;
  ECreatureSighting sighting = ECreatureSighting::kChaseWhenLost;
  bool ambientWithVictim = false;  // any victim plays the ambient sound before the goal's rule
  // Search and SearchArea: the goal with the victim found, and without (kGoalNone: searching on).
  int32_t searchFound = kGoalChase;
  int32_t searchNotFound = kGoalNone;
  // Relaxed: how it reacts to a victim.
  ERelaxedSighting relaxedSighting = ERelaxedSighting::kChaseLostAttackFound;
  bool patrolWakes = true;  // patrol points keep it alert while enemies are frozen
  bool ambientSound = true;
  bool resetPatrolOnLoss = true;
  // Patrol and ReturnToPost end in Relaxed; with patrolChasesVictim a victim seen restarts the
  // patrol and leads to Chase instead.
  bool patrolChasesVictim = false;
  // FallBack and Evading last while the evade timer runs (then the ambient sound when
  // ambientAfterEvade); without evading they end in Relaxed at once.
  bool evades = true;
  bool ambientAfterEvade = false;
  // Chase takes the Attack rule (and says it is attacking) when chaseIsAttack.
  bool chaseIsAttack = false;
  SCreatureHuntRule chase{.fallBackWhileEvading = true, .onJustLost = kGoalChase, .withinRange = kGoalAttack};
  SCreatureHuntRule attack{.fallBackWhileEvading = true, .onJustLost = kGoalChase, .beyondRange = kGoalChase};
  // In Attack within range, a victim straight above or below beyond a ledge leads to FallBack.
  bool ledgeRule = true;
};

// The bosses that stand their ground: any victim is attacked, a search ends in Attack once the victim
// is found, and the hunt ends in Relaxed as soon as the victim is not found.
inline constexpr SCreatureGoals kStandingBossGoals{
    .sighting = ECreatureSighting::kAttack, .searchFound = kGoalAttack, .relaxedSighting = ERelaxedSighting::kAttack,
    .patrolWakes = false, .evades = false, .chaseIsAttack = true, .attack = {.onJustLost = kGoalRelaxed},
    .ledgeRule = false};

// The values in which the creature classes differ. Written with designated initialisers; what a
// kind leaves out is zero (or the goal defaults).
struct SCreatureClass {
  const char* className = nullptr;
  const char* modelName = nullptr;
  float hitPoints = 0;
  float radius = 0;
  float height = 0;
  const char* soundBase = nullptr;
  const char* footstep = nullptr;  // null: none
  float attackRange = 0;
  const char* const* boneNames = nullptr;
  int boneCount = 0;
  const char* const* burnBoneNames = nullptr;
  int burnBoneCount = 0;
  int32_t firstDyingState = 0;  // the three dying states are this, +2, +4; each dead pose is one after
  int32_t stunState = 0;
  float stunMin = 0, stunMax = 0;  // seconds in the stunned state
  float hurtMin = 0, hurtMax = 0;  // hurt-sound cooldown
  float knockMin = 0, knockMax = 0;  // knock-back speed
  bool knockbackOnFire = false;  // fire damage knocks back too
  bool stopsShots = false;       // a bullet ends in the creature
  float igniteFleeTime = 0;      // "Want to evade timer" on catching fire; 0 leaves it
  int32_t scoreKind = 0;         // the corpse's score event
  int32_t attackSounds[3][2] = {};  // take ranges of kinds 5, 22 and 6; {0, 0} for none
  // The motion state a free creature holds while enemies are frozen and it has nothing to do.
  int32_t idleState = 0;
  // A respawn keeps the burn time it found (else it starts again at 0) and resets the bone states.
  bool respawnKeepsBurn = false;
  bool respawnResetsBones = false;
  // Set-up leaves the hit points as the mission gave them (else it resets both to the class's).
  bool setupKeepsHitPoints = false;
  bool dyingStill = false;      // the dying motion plays where it stands, without the dying turn
  bool neverFlees = false;      // the approach steers as to a victim in every goal
  bool boundsHitTest = false;   // a hit test against the bounding box alone
  bool noThirdTexture = false;  // the skin draws with the third texture stage off
  // Relation, posture and attack range answered as a plain character answers them.
  bool characterAnswers = false;
  SCreatureGoals goals;
};

class CCreature : public CCharacter {
 public:
  const SCreatureClass& cls;

  float knockbackSpeed = 0;
  CVector knockbackDirection{0, 0, 0};  // in the creature's own frame
  float stunTimer = 0;
  CVector dyingTurnPoint{0, 0, 0};
  uint32_t swingId = 0;
  bool aiActive = false;
  bool aiSuspended = false;
  bool burnedToDeath = false;
  uint32_t attackSound = 0;
  float searchAreaDuration = 0;
  int32_t searchMode = 2;  // 2: search where the victim was last seen
  CVector currentSearchPoint{kNoPoint, 0, 0};
  // The victim as the approach step found it at its start.
  COrvexActor* snapVictim = nullptr;
  float snapDistance = 1e20f;
  CVector snapLastPosition{kNoPoint, 0, 0};
  int32_t snapStatus = kVictimNone;
  // Bone indices of the class's bone table in this creature's own skeleton.
  int32_t bones[kMaxCreatureBones] = {};
  CMaterial burnMaterial;
  // For the level's report: the hits this creature landed and took.
  int32_t hitsDealt = 0;
  int32_t hitsTaken = 0;
  // What the last advance went through: the motion playing now, from where the advance found it
  // (its start when it began within the advance), and a motion that played to its end within the
  // advance (state -1: none). A window of phases is met where a long frame stepped over it.
  SPhaseSpan phaseSpan, endedPhaseSpan;

  CCreature(const SCreatureClass& creatureClass, SActorType* type);

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  const char* getFootstepSound() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void onDamageDealt(COrvexActor* victim, SDamage* damage) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  bool wantsNoCollision() override { return false; }
  // 0 alive, 1 dying, 2 dead (in a dead pose) or not active. A plain read: the creature's own step
  // registers the corpse (settleCorpse).
  int getLifeState() const override;
  int getRelationTo(COrvexActor* other) override;
  int getPostureClass() override;
  uint32_t playSoundSetSound(int kind) override;
  float getAttackRange() override { return cls.characterAnswers ? CCharacter::getAttackRange() : cls.attackRange; }

  // The motion state playing now (0 without a model).
  int currentState();
  void requestState(int state);
  bool isDyingState(int state) const;
  bool isDeadPose(int state) const;
  // The bone's model-space origin carried into the world.
  CVector boneWorldPosition(int bone);
  CVector forward() const;
  // The hero (hero 0), null when there is none.
  static CCharacter* hero();
  // The corpse is laid: its blood (unless it burned to death), the pool flag, the AI stopped.
  void layCorpse();
  // A hit of the current swing: its type and amount, the swing's id, this creature as source and
  // attacker, the push (carried in both vectors too) and the gore scale of the push.
  SDamage swingDamage(EDamageType damageType, float amount, const CVector& push, float pushScale);

 protected:
  // The per-frame steps a class may change; the base gives the pattern's.
  virtual float baseTurnRate() { return kPi; }
  virtual void beforeFire(float /*timeStep*/) {}
  virtual void lowerOwnTimers(float /*timeStep*/) {}
  // Whether the AI runs this frame; strikes, the stun and the dying turn happen here.
  virtual bool stepMotion(int state, float timeStep);
  // The control step of a frame: a free creature runs its AI, or holds the class's idle state while
  // enemies are frozen and it has nothing to hunt; one led by another actor (led) or walking a
  // script only moves, by followMotion.
  void controlStep(int state, float timeStep);
  virtual void runAi(int state, float timeStep);
  // The head follows the victim while the AI runs, and looks at nothing while it is suspended.
  void lookAtVictim(float timeStep);
  virtual void followMotion(int state, float timeStep, bool /*led*/) { locomote(state, timeStep); }
  virtual void updateGoal();
  virtual void chooseDestination();
  // Where Chase and Attack lead toward a victim beyond the attack range: its feet on the ground.
  virtual CVector chasePoint(COrvexActor* target);
  // FallBack's evade point, and Evading's end (standStill: the destination becomes the own
  // position first).
  virtual void fallBackPoint();
  void evadingDestination(bool standStill);
  virtual void approachVictim();
  // The approach's opening every class shares: the controls cleared, the victim's snapshot taken,
  // the frozen rule applied; false when the creature is relaxed (it has faced its way, and the
  // approach ends there).
  bool openApproach();
  // A scripted walk's controls: walking on, or cleared once it is done or ended.
  void followScriptWalk();
  // Parts of the approach: with enemies frozen, in Relaxed, and the strike choice facing a found
  // victim in Chase or Attack.
  virtual void onFrozenApproach();
  // With enemies frozen, a creature in Chase or Attack stands and relaxes.
  void relaxFromTheHunt();
  virtual void relaxedFacing();
  virtual void chooseStrike();
  virtual void locomote(int state, float timeStep);
  virtual bool clawStrike(int state, int hand);
  virtual void die(SDamage* damage);
  virtual void afterControl(float /*timeStep*/) {}
  virtual void addRootMotion();
  virtual void move(int state, float timeStep);
  // The knock-back dies away by the frame; then the root motion and the knock-back join the walk
  // step, and the creature moves and turns.
  void decayKnockback(float timeStep);
  void moveAndTurn(int state, float timeStep);
  virtual void onMotionSignal(int signal);
  // The motion's advance by the time, each signal handled as it comes.
  void advanceMotion(float time);
  // An advance of the motion tracked in phaseSpan: opened once a frame, then each of its steps.
  void openPhaseSpan();
  int advanceTracked(float& time);
  // Whether the phases the state's motion went through in the frame's last advance meet the
  // window from lo to hi; without such a span, whether the phase it stands at lies in the window.
  bool phaseWindowMet(int state, float lo, float hi, EPhaseEnds ends = EPhaseEnds::kClosed);
  // The game time since the motion playing now passed the phase (0 before it).
  float timeSincePhase(float phase);
  // The strikes, effects and clocks keyed to windows of a state's phases. Run by the kind's own
  // dispatch while the state plays under the AI, and once in the next frame for a state whose
  // motion ended within an advance, so a window at a motion's tail is not lost to a long frame.
  // The base gives the pattern's two claw windows of states 2 and 4.
  virtual void phaseWindows(int state);
  // The frame's advance at the creature's speed, then the pose.
  void advanceAndPose(float timeStep);
  virtual void finishPose() {}
  virtual int flinchState();
  // After the bone lookup and the first pose; before and after the character's own setup.
  virtual void onModelReady() {}
  virtual void beforeCharacterSetup() {}
  virtual void afterSetup() {}
  virtual void onCorpseRegistered() {}
  // The corpse laid and counted: its score event, then the class's own step.
  void registerCorpse();
  // Registers the corpse once its dying motion has come to rest in a dead pose: called at the start
  // of the creature's own step.
  void settleCorpse();
  // The poses in which a dead creature lies still: the class's dead poses unless it has its own.
  virtual bool isCorpsePose(int state) const { return isDeadPose(state); }

  // Shared pieces of the steps.
  void clearAiControls();
  void takeVictimSnapshot();
  // A creature's attack step begins so: its controls cleared and the victim snapshot taken; frozen
  // without a script, it has no victim and stands relaxed where it is.
  void takeAttackSnapshot();
  bool frozenWithoutScript() const;
  // The goal machine's steps, driven by the class's goal data: the victim upkeep, the victim in
  // sight, and the rule of the goal the creature holds.
  void refreshVictim();
  void sightVictim();
  void goalRule();
  // Relaxed's rule: the frozen rule, the ambient sound, the victim.
  void relaxedRule();
  // A hunting goal's rule; true when the victim is held and the rule left the goal as it was.
  bool huntRule(const SCreatureHuntRule& rule, const char* doing);
  // A relaxed creature's victim restarts the patrol and is hunted: Attack when found, else Chase.
  void wakeToVictim();
  // Chase, Attack and Evading of a kind that runs off after each attack. Chase and Attack: once the
  // Attack rule holds the victim, Evading (its point still to choose) when the attack asked for it,
  // else Attack. Evading: the ambient sound, then Attack once the evade point is reached (when
  // timedEvade, also once the evade timer has run out); true when Evading ended so.
  bool huntAndEvadeRule(bool evadeAfterAttack, bool timedEvade);
  // A victim straight above or below beyond a ledge: FallBack.
  void ledgeRule();
  // The approach's sweep of a sphere of radius 0.5 toward the victim, against actors only; true
  // when nothing blocks. A solid query (class 0) unless the kind gives its own class.
  bool attackLineClear(int32_t queryClass = 0);
  void turnToSnapshot();
  // Frozen in a hunting goal: back to patrolling, or Relaxed where it stands.
  void frozenBackToPatrol();
  // Hero 0 stands more than 4 above the creature.
  bool heroRaised();
  // The snapshot victim lies within 5 degrees of straight ahead.
  bool facingVictim();
  // Steps 5 to 7 of the approach.
  void steerAndFace();
  // Locomotion's first steps: the pace and the ground step up to the top speed; whether the
  // creature is turning.
  bool driveAndStep(float topSpeed, float timeStep);
  // A creature closing on its victim walks no farther in a frame than to just inside its attack
  // range, where the next frame's AI stops it and strikes: a long frame would otherwise carry it
  // deeper into the range than a short one (up to its whole step), so it strikes from nearer.
  CVector closingStep(const CVector& step);
  // Whether the actor is a hero behind its bounce shield: a shot that touches it turns back.
  static bool behindBounceShield(COrvexActor* actor);
  // The pace the AI asks for: the slow walk for a walk request (and on patrol, where the kind walks
  // slowly there), then the half-speed run of a creature set alight.
  void walkPace(bool slowOnPatrol);
  bool destinationReachedForStand();
  // The state of the first request the controls hold, taken in the table's order (only that one is
  // taken); -1 when they hold none.
  struct SRequestState {
    int request;
    int state;
  };
  int takeRequestedState(std::initializer_list<SRequestState> table);
  // Walking (walkState) while turning or short of the destination, else standing (state 0).
  int walkOrStand(bool turning, int walkState) { return turning || !destinationReachedForStand() ? walkState : 0; }
  // The pattern's ground speed from the control inputs.
  CVector groundStep(float topSpeed, float timeStep);
  // The approach's request bookkeeping: a new swing id and the evade timer.
  void startSwing(float evadeMin, float evadeMax);
  // From the creature to hero 0; zero without a hero.
  CVector heroOffset();
  // A strike sphere that only the hero can take; true when it hurt something.
  bool strikeSphere(const CVector& centre, float radius, EDamageType damageType, float amount);
  // The same for any probe, with the push the damage carries.
  bool strikeProbe(SProbe area, EDamageType damageType, float amount, const CVector& push);
  // A point bound to one bone of the model, carried into the world.
  CVector vertexBoneWorld(const SVertexBone& point);
  // The evade point of FallBack: d along world x away from the hero at z 4.0, its height the
  // ground's plus the lift; a blocked line halves the evade timer when halveWhenBlocked.
  void chooseEvadePoint(float distance, float lift, bool halveWhenBlocked);
  void searchDestination();
  void searchAreaDestination();
  // A hit's toll: the hit points and the count of hits taken, then fire (catchFire); at no hit
  // points left the creature dies, else it cries out. True while it lives.
  bool sufferHit(SDamage* damage, bool restartBurn = true);
  // A hit's knock-back at the speed given, along the push carried into the creature's own frame.
  void knockBack(const CVector& push, float speed);
  // Fire, a blast or a burning shot sets a creature not yet alight on fire: the burn time starts
  // again (unless restartBurn is false) and the class's flee time runs.
  void catchFire(const SDamage* damage, bool restartBurn = true);
  // The stun's end: death by type 125.
  void endStun();
  void dieWithType(EDamageType type);
  void standardDeath(SDamage* damage, bool turns);
  bool reached(const CVector& point, float halfHeight);
  float& evadeTimer() { return aiTimers[kWantToEvadeTimer]; }
  void loadBones();
  // Set-up takes a fresh swing id: a strike that comes before any swing of its own (the crawler
  // boss's stomp and rocks reuse the last throw's) must not carry 0, the id every actor has seen.
  void newSwingAtSetup() { swingId = nextDamageId(); }
};

// The outside calls creatures make for blood, score, attack sounds, effects and lights; the
// game's own by default. A test seam: the creature tests' fixture (and the creature benchmark)
// swaps every entry for recorders, and resetCreatureCalls puts the game's back. Not thread-safe:
// set it only while no creature runs.
struct SCreatureCalls {
  void (*bloodBurst)(const CVector& at, int kind);
  void (*addScore)(int32_t kind);
  uint32_t (*playSound)(COrvexActor* actor, const char* reference);
  void (*stopSound)(uint32_t handle);
  uint32_t (*startEffect)(const char* name, const CVector& at, const CVector& direction, float timeLimit);
  bool (*isEffectActive)(uint32_t handle);
  void (*stopEffect)(uint32_t handle);
  void (*setEffectPos)(uint32_t handle, const CVector& at);
  void (*addLight)(const CVector& at, float radius, uint32_t colour);
};
extern SCreatureCalls gCreatureCalls;
void resetCreatureCalls();

// A point bound to one bone with weight 1 at the offset.
SVertexBone singleBonePoint(int bone, const CVector& offset);

// The burn overlay's alpha from the burning time.
inline float burnOverlayAlpha(float burnTime) { return burnTime * 0.1f; }
