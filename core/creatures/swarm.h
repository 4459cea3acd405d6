// The swarm: one creature drawn as a cloud of eight small flyers. The AI, goals, movement and
// collision are the one character's; the members circle on their own loops around its position.
// Each hit drops one member, which falls out of the cloud; the swarm dies with its last member.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/fx/orvexparticle.h"
#include "core/state/actortype.h"

// One member of the cloud.
struct SFlock {
  enum : int32_t { kFlying = 0, kFalling = 1, kLying = 2 };
  float pathTime = 0;       // [0, 4): the parameter on the member's loop
  CVector offset{0, 0, 0};  // from the swarm's position, in world axes
  CVector controlPoints[4] = {};
  int32_t state = kFlying;
  COrvexParticle body;
  CVector orientation{0, 0, 0};  // Euler angles of a fallen member
  CVector spin{0, 0, 0};         // radians per second while falling
};

class CSwarm : public CCreature {
 public:
  enum : int { kRightForeLower, kRightMidFoot, kLeftMidFoot, kBoneCount };
  static constexpr int kMemberCount = 8;
  // The loop's parameter runs 0..4, one control point a unit: a loop a second.
  static constexpr float kLoopLength = 4.0f;
  static constexpr float kDeathDelay = 0.033f;

  float deathDelay = 0;
  float jumpCooldown = 0;
  SFlock members[kMemberCount];
  float initialHeading = 0;
  // The swing begun last: still to be settled once its motion has ended, and whether it landed.
  bool swingOpen = false;
  bool swingLanded = false;
  // Where the swarm stood when the last step's move and advance began, and that step's length:
  // the strike after a long step looks along the way the claw came, not only where it ended.
  CVector lastStepFrom{0, 0, 0};
  bool lastStepTracked = false;
  float lastStepTime = 0;

  CSwarm();

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  void exchangeProperties() override;
  int getLifeState() const override;
  int getPostureClass() override { return currentState() == 5 ? 3 : 2; }
  uint32_t playSoundSetSound(int kind) override;
  bool isChasingOrAttacking() override { return false; }

  void updateMembers(float timeStep);
  void killMember(SDamage* damage);
  int flyingCount() const;
  // The box a member is hit in, about its drawn place.
  static CBoundingBox3D memberBox();
  static CBoundingBox3D swarmBox();

 protected:
  void beforeCharacterSetup() override;
  void afterSetup() override;
  bool stepMotion(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void updateGoal() override;
  void chooseDestination() override;
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  void die(SDamage* damage) override;

 private:
  void deathBlock(EDamageType type);
  // Lays the corpse of a dead swarm once its death delay has run out: the start of its step.
  void settleDeath();
  void runAi(int state, float timeStep) override;
  void fallBack();
  bool strike(int state);
  // The phases the state's motion went through in the last advance, from the span that meets the
  // strike window (the one of a motion that ended within it first, as the window test reads them).
  void strikeSpan(int state, float* from, float* to, int* motion);
  // The claw in the world at the end of part k of the last step cut into parts, the motion's pose
  // taken at the phase and the swarm's place along its move.
  CVector clawAt(int motion, float phase, float part);
  // Once a claw strike's motion has ended: a swing that hurt nothing starts the evade a hit starts,
  // so a swarm whose blow fell short backs off instead of striking the air where it stands.
  void settleSwing();
};

extern SActorType gSwarmType;
extern const SCreatureClass kSwarmClass;
constexpr int32_t kSwarmLatestVersion = 2;
