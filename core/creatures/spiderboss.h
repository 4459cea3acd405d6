// The spider boss: it stays where the mission placed it, turns on the spot to face the hero and
// attacks from range, either spraying two webs from its head that hurt the hero along their length
// or throwing a glowing shot from its tail. It flashes white when hit; bullets go on through it.
#pragma once

#include <cstdint>

#include "core/creatures/bossdamage.h"
#include "core/creatures/creature.h"
#include "core/state/actortype.h"

class CSpiderBoss : public CCreature {
 public:
  enum EBone : int {
    kRightMidFinger = 0,
    kLeftMidFinger,
    kRightHindArm,
    kRightForeLeg,
    kRightMidLeg,
    kLeftHindArm,
    kLeftForeLeg,
    kLeftMidLeg,
    kHead1,
    kHead5,
    kTail2,
    kHead3,
    kShoulderFore,
    kBoneCount
  };
  enum EMotion : int {
    kStand = 0,
    kTurn = 1,
    kWebAttack = 2,
    kThrow = 3,
    kCharge = 4,
    kDying = 5,
    kDeadPose = 6,
  };
  static constexpr int kWebCount = 2;

  float flashTimer = 0;
  SBossAttackSounds attackSounds;
  uint32_t ambientSound = 0;
  uint32_t voiceSound = 0;
  float webDelay = 0;
  float webTickTimer = 0;
  uint32_t webEffects[kWebCount] = {};
  CVector webDirections[kWebCount] = {};
  uint8_t webToggle = 0;
  uint32_t chargeEffect = 0;
  uint8_t shotAlive = 0;
  CVector shotPosition{0, 0, 0};
  CVector shotVelocity{0, 0, 0};  // units a second
  float shotLife = 0;
  uint32_t shotEffect = 0;
  uint32_t shotSound = 0;

  CSpiderBoss();
  void process(float timeStep) override;
  int renderSecondPass() override;
  void onDamage(SDamage* damage) override;
  int getLifeState() const override;
  int getPostureClass() override { return 2; }
  uint32_t playSoundSetSound(int kind) override;

  // The web attack's frame in motion 2: the webs appear while the motion is in its first key
  // segment, and are tested alternately in its second.
  void stepWeb();
  // Signal 1400, and the webs' start: both webs in motion 2, the charge glow in motion 4.
  void startAttackEffects();
  // Signal 700: the shot leaves the tail toward the victim.
  void launchShot();
  void updateShot(float timeStep);
  // The shot's sphere along the path it flew this frame (from `shotFrom` to where it is), or in
  // motion 2 one web's sweep, tested against hero 0 alone; true when it touched him.
  bool strike(bool shot, const CVector& shotFrom);
  bool strike(bool shot) { return strike(shot, shotPosition); }
  // The bone's z axis of length `length` in the world.
  CVector boneAxis(int bone, float length);
  static bool effectRunning(uint32_t handle);

 protected:
  void approachVictim() override;
  void chooseMotion();
  void runAi(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void followMotion(int, float, bool) override { chooseMotion(); }
  void onMotionSignal(int signal) override;
  void onModelReady() override;
  void beforeCharacterSetup() override;
  void afterSetup() override;

 private:
  void followWebs();
};

extern SActorType gSpiderBossType;
constexpr int32_t kSpiderBossLatestVersion = 1;
extern const SCreatureClass kSpiderBossClass;
