// The roach boss: met in a group of up to three, each paces back and forth over a short track in
// front of its start, never turning, and fights from range. Unhurt, it charges a lightning sphere
// and throws it; hurt, it raises a shield for a few seconds, soaks up what hits the shield and
// throws the soaked-up damage back. Its shots fly faster for every other boss of the group that is
// dead. The shot lives in roachbossshot.cpp.
#pragma once

#include <cstdint>

#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "engine/model/modelinstance.h"

class CRoachBoss : public CCreature {
 public:
  enum EBone : int { kTail1 = 0, kHead1, kHipFore, kThoraxFore, kRightForeFoot, kLeftForeFoot, kBoneCount };
  // The request pairs of the shield and the charge, past the shared ones.
  enum : int { kShieldRequest = kClawRequest + 1, kChargeRequest = kClawRequest + 2 };
  // Motion states of the model.
  enum EMotion : int {
    kStand = 0,
    kWalkForward = 1,
    kWalkBackward = 2,
    kSpareAttack = 3,
    kSpareFree = 4,
    kShieldRaise = 5,
    kShieldUp = 6,
    kShieldDown = 7,
    kChargeStart = 8,
    kChargeHold = 9,
    kChargeThrow = 10,
    kDying = 11,
    kFalling = 12,
    kDeadPose = 13,
  };
  static constexpr int kWaypointCount = 4;
  static constexpr float kChargeCap = 50.0f;

  float flashTimer = 0;
  SBossAttackSounds attackSounds;
  uint32_t footstepSound = 0;
  CVector waypoints[kWaypointCount] = {};
  int32_t waypointIndex = 0;
  uint8_t moveOn = 0;
  float moveTimer = 0;
  float holdTimer = 0;
  float effectDelay = 0;
  float charge = 1.0f;
  uint32_t shieldEffect = 0;
  uint32_t chargeEffect = 0;
  uint32_t shieldGlowEffect = 0;
  // Set when the raised shield's clock has started: it runs once per raise, whatever becomes of the
  // glow that shows it.
  uint8_t shieldClockStarted = 0;
  // Not owned: a sibling deleted meanwhile reads empty and is sought again.
  CActorRef siblings[2];
  float shotSpeedFactor = 1.0f;
  uint32_t impactSound = 0;

  // The shot (roachbossshot.cpp).
  CModelInstance shotModel;
  uint8_t shotAlive = 0;
  CVector shotPosition{0, 0, 0};
  CEulerAngles shotOrientation{0, 0, 0};
  CVector shotVelocity{0, 0, 0};
  float shotLife = 0;
  uint32_t shotEffect = 0;
  uint32_t hurtShotEffect = 0;
  uint32_t shotSound = 0;
  // The hit id of the throw in flight, taken when it leaves: the next attack takes a new swing id
  // while a hurt shot may still fly, and the shot that lands then must not spend that attack's id.
  uint32_t shotHitId = 0;

  CRoachBoss();
  void process(float timeStep) override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  void onDamage(SDamage* damage) override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;
  int getPostureClass() override;
  uint32_t playSoundSetSound(int kind) override;
  uint32_t playFootstepAtBone(int bone, float volume, const char* name) override;
  float getAttackRange() override { return 30.0f; }
  int getRelationTo(COrvexActor* other) override { return CCharacter::getRelationTo(other); }
  bool wantsNoCollision() override { return CCharacter::wantsNoCollision(); }

  // The AI's steps.
  void updateGoal() override;
  void chooseDestination() override;
  void approachVictim() override;
  void locomote(int state, float timeStep) override;
  void runAi(int state, float timeStep) override;
  void stepAttack(int state);
  void startAttackEffects(int state);
  void findSiblings();
  // 1.0, 1.25 or 1.5 by the number of dead siblings once both are known; 1.0 until then.
  void updateSiblings();

  // The shot.
  void launchShot();
  void updateShot(float timeStep);
  // The shot against hero 0 along the path it flew this frame, from `from` to where it is.
  bool shotHitTest(const CVector& from);

  // The tail and body points carried into the world.
  CVector tailPointWorld();
  CVector bodyPointWorld();
  float& hurtCooldown() { return aiTimers[kHurtTimer]; }
  static bool effectLive(uint32_t handle);

 protected:
  void onMotionSignal(int signal) override;
};

extern SActorType gRoachBossType;
constexpr int32_t kRoachBossLatestVersion = 1;
extern const SCreatureClass kRoachBossClass;
