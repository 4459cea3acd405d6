// The base of the hero and every creature: the character's data and low operations
// (`CCharacterBase`, core/state/characterbase.h) with its behaviour: drawing, set-up, damage and
// death, fire, the soft-body binding, carry hands, face and look-at, scripted walks, goals and
// movement. The bodies live beside this header in core/characters; the hero table is in
// core/state/heroes.h.
#pragma once

#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"

class CCharacter : public CCharacterBase {
 public:
  CCharacter() : CCharacter(&gCharacterType) {}
  explicit CCharacter(SActorType* type) : CCharacterBase(type) {}
  // Takes the character's tuning variables off the developer table, so it never holds a freed one.
  ~CCharacter() override;

  // Drawing (core/characters/chardraw.cpp): the model at a level of detail chosen by distance and
  // the developer overlays. render returns whether the box was visible; the second pass whether
  // the character was processed lately; the third draws nothing and returns 1.
  int render() override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  // The model and the developer capsule, inside the caller's transform and visibility test.
  void drawModel();

  // Operations of the actor base with a character's behaviour.
  // 0 when dead or when the "STAND" state holds more than 0.95 of the blend (lookat.cpp).
  int isMoving() override;
  // Lets go of the actor in every hand that holds it (carryhands.cpp); the velocity is in the world.
  void releaseHeld(COrvexActor* held, const CVector* velocity) override;
  bool setup(char* errorText, CStrList* messages) override;
  // Personality tuning and the debug overlay's AI text (core/characters/chartuning.cpp): setup
  // registers the variables under the character's name (heroes register none) and the destructor
  // removes them; the text is drawn with the debug font, and no lines are returned.
  void readTuning() override;
  void writeTuning() override;
  void getDebugText(CStrList* lines) override;

  // The character's own operations, in table order.
  virtual bool wantsNoCollision() { return false; }
  virtual void moveByVelocity(float timeStep);
  // Fire and bleeding (charfire.cpp).
  virtual void ignite();
  virtual void burnBoneSet(int /*bone*/) {}
  // Soft-body binding (charsoftbody.cpp): "NULL" means no soft body.
  virtual const char* getSoftBodySetName() { return "NULL"; }
  virtual void applySoftBodyHit(int state, SDamage* damage);
  virtual SSoftBsimValuesList* getSoftBodyValuesList(int state);
  virtual void onSoftBodyStep(int /*state*/) {}
  virtual void onSoftBodyStateEnd(int /*state*/) {}
  virtual void getBoneWorldPosition(int bone, CVector& out);
  virtual void getHoldPoint(CVector& out) { out = CVector(0, 0, 0); }
  virtual void onCaptured(CCharacter* /*byCaptor*/) {}
  // A footstep at a foot bone, splashing as the foot enters water (pose.cpp); option goes to the
  // actor's footstep as its sound's base name.
  virtual uint32_t playFootstepAtBone(int bone, float volume, const char* option);
  // Damage and death (chardamage.cpp): nothing happens once the character is dying or dead.
  virtual void takeDamage(EDamageType type, float amount);
  // Always lethal; a negative spread keeps the record's own.
  virtual void kill(EDamageType type, const CVector* direction, float spread);
  void onDamage(SDamage* damage) override;
  bool hitTest(CCollisionInfo* query) override;
  // In the model's space: the head bone's origin, or a standing eye height without one.
  virtual void getEyePosition(CVector& out);
  // Within angle degrees of straight ahead horizontally and a sight line to the nearest point of
  // the other's box (lookat.cpp).
  virtual bool canSee(COrvexActor* other, float angle = 360.0f);
  virtual bool canSeePoint(const CVector& /*point*/) { return false; }
  // 100 or more: an ally.
  virtual int getRelationTo(COrvexActor* /*other*/) { return 0; }
  virtual bool isBehindOrLost(COrvexActor* target);
  virtual bool ignoresSoundCues() { return false; }
  virtual bool isChasingOrAttacking() { return false; }
  // Carry hands (carryhands.cpp). The velocity is in the character's frame; null drops dead.
  virtual void dropCarried(int hand, const CVector* velocity);
  // The carried actor's placement in model space: the hand's offset, then the bone.
  virtual bool getCarryHandMatrix(int hand, CXform* out);
  // Scripted walks and doors (walking.cpp). A null target ends the walk.
  virtual void walkTo(COrvexActor* target, float walkDistance, float runDistance);
  virtual void turnToFace(COrvexActor* target);
  virtual void setWalkTimeout(float seconds) { scriptWalkTimer = seconds; }
  bool isWalkDone() override;
  virtual void setDoorToOpen(COrvexActor* door) { scriptDoorToOpen = door; }
  virtual void openPendingDoor();
  virtual bool hasNoPendingDoor() { return scriptDoorToOpen == nullptr; }
  // Who drives the character this frame: 0 its AI, 1 a player, pad or playback, 2 a scripted walk.
  int followActor(float timeStep);
  virtual int getPostureClass() { return 2; }
  virtual bool answersSoundCues() { return false; }
  virtual void clearQueryFlag() {}
  virtual int getGoalGroup() { return 0; }
  // Goals and victims (chargoals.cpp).
  void setGoal(int32_t newGoal) { goal = newGoal; }
  // The script's look-at target; null ends the look-at.
  void setLookAtTarget(COrvexActor* target) { scriptLookTarget = target; }
  // The script's victim: null lets the character choose, kNoVictimMarker makes it hunt no one.
  // The timer before the search-area one starts over.
  void setVictim(COrvexActor* forced) {
    scriptVictim = forced;
    aiTimers[kSearchAreaTimer - 1] = 0.0f;
  }
  void clearVictim();
  virtual void updateVictim();
  // The other actor within the half-angle of straight ahead and an unblocked eye-to-eye line.
  bool hasLineOfSightTo(COrvexActor* other, float halfAngle, float unusedA, float unusedB);
  // A timed line runs or the line's voice still plays (face.cpp).
  bool isSpeaking() override;
  virtual uint32_t playSoundSetSound(int /*kind*/) { return 0; }
  // Own radius plus the victim's (own alone without a victim).
  virtual float getAttackRange();
  virtual void syncSoftBodyState();
  virtual void updateSoftBody(float timeStep);
  bool setSoftBodyState(int state, bool reset);
  // The constraints leave the simulation, the simulation starts afresh, and no state runs.
  void resetSoftBody();
  // One simulation step that follows the character's own motion; false (position untouched)
  // while no soft-body state runs.
  bool advanceSoftBody(float timeStep, int state, const CVector& velocity, CVector* newPosition);

  // Respawn (respawn.cpp).
  bool isRespawnable() override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;

  // Patrol and search points, reach and the allies (allies.cpp).
  float getGoalReachDistance();
  // False for an unset point; otherwise within the half-width in x and z and the half-height in y.
  bool isPointInReach(const CVector& point, float halfWidth, float halfHeight);
  bool isFacingPoint(const CVector& point, float halfAngleDegrees);
  void collectPatrolPoints(int32_t flagMask);
  bool hasPatrolPoints() const { return patrolNamePattern[0] != '\0'; }
  void resetPatrolIndex() { currentPatrolPointIndex = -1; }
  // Unset (x at 99999.9) when there is none.
  void getNextPatrolPoint(CVector& out);
  void clearSearchPoints();
  void findSearchPoint(CVector& out, int32_t flagsA, float minDistance, float maxDistance, int32_t flagsB);
  bool isAllyInLineOfFire(int32_t rule);
  void shareVictimWithAllies(float radius);
  // The eye point in the world.
  void getPosition(CVector& out) override;

  float& alertTimer() { return aiTimers[kAlertTimer]; }
  float& speakTimer() { return aiTimers[kSpeakTimer]; }
  float& hurtTimer() { return aiTimers[kHurtTimer]; }
  float hurtTimer() const { return aiTimers[kHurtTimer]; }
  float& standAmbientTimer() { return aiTimers[kStandAmbientTimer]; }

  // The body: bounds, blood at a hit, parts flying off (chardamage.cpp, charparts.cpp).
  void updateBounds();
  void emitHitGore(const SDamage* damage);
  bool severLimb(void* bodyPart, int part, bool recurse);
  bool detachPart(int part, const CVector* velocity, bool recurse);
  void blowApart(const CVector* direction, float spread);
  // The world point the bounds box's centre lies at.
  CVector worldBoundsCentre() const;

  CVector& copyPosition(CVector& out) const {
    out = position;
    return out;
  }

  // Movement and collision: the cached ground probe, gravity, turning within the frame's budget,
  // the collide-and-slide move of the capsule, steering along the path graph and the list of
  // characters this one may pass through (core/characters/movement*.cpp).
  float collisionProbe() override;
  void onOwnerMessage(SOwnerMessage* message) override;
  void invalidateGroundCache() { groundCache = 9999.0f; }
  bool isOnGround() override;
  void applyGravity(float timeStep, float scale);
  void turnTowards(const CVector& point);
  void applyTurn();
  void setDestination(const CVector& point) { destination = point; }
  bool findPathTo(const CVector& point);
  // 1 arrived, 0 steering, -1 no path.
  int steerToDestination(bool direct, float reachDistance);
  int steerToPoint(const CVector& point, bool direct, float reachDistance);
  // The displacement is in the character's own frame.
  void moveWithCollision(const CVector& displacement);
  // The displacement is in world space; what is left of it comes back.
  void slideMove(CVector& displacement);
  bool canCollideWith(CCharacter* other);
  void getCollisionCapsule(CVector& lower, CVector& upper, float& capsuleRadius) const;
  // False when the actor is already listed or the list is full (which warns).
  bool addIgnoredActor(COrvexActor* actor);
  // Drops the entries that no longer overlap (all of them while collision is off).
  void pruneIgnoredActors();
  // The motion's current name holds "noCollision": the motion places the character itself.
  bool motionIgnoresCollision();

 private:
  // The world point this frame's turn was aimed at, with the budget it was clamped to and the yaw
  // it gave. The turn is decided before the frame's move and applied after it, so `applyTurn` aims
  // it again from where the move left the character: a long frame's turn would otherwise lag its
  // run and leave the character facing off its target. Lives from the decision to `applyTurn`.
  struct STurnAim {
    CVector point{0, 0, 0};
    float budget = 0;
    float yaw = 0;
    bool set = false;
  };
  STurnAim turnAim;
  void aimTurnAt(const CVector& worldPoint, float budget);
};

// Collision switched on or off for the character; switching it back on lists the characters it
// still overlaps, so that they separate instead of sticking.
void setCharacterNoCollision(CCharacter* character, bool on);
bool charactersOverlap(CCharacter* a, CCharacter* b);
// False when every component lies within -0.01..0.01.
bool isVectorNotTiny(const CVector& v);

// Every hero is a character: the table's entry as one (null when empty).
inline CCharacter* heroCharacter(int index) { return static_cast<CCharacter*>(gHeroes.heroes[index]); }
