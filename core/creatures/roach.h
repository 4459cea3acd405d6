// The roach: a small insect that scavenges items when it has nothing to hunt, and once it has a
// victim bites at close range, breathes fire at middle range and after every attack runs to an
// evade point before it attacks again.
#pragma once

#include <cstdint>

#include "core/creatures/creature.h"
#include "core/state/actorref.h"
#include "core/state/actortype.h"

// The roach's own request pairs besides the walk and the bite.
constexpr int kFeedRequest = kClawRequest + 1;
constexpr int kBreathRequest = kClawRequest + 2;

class CRoach : public CCreature {
 public:
  enum : int { kHead1, kHead2, kHead4, kBoneCount = 12 };
  enum : int { kStateFeed = 2, kStateBite = 3, kStateBreath = 4, kStateTurn = 5, kStateFlinch = 6, kStateStun = 7 };
  static constexpr int kMaxItemsTaken = 10;
  static constexpr int kMaxItemsFound = 512;

  SVertexBone mouthPoint{};
  uint32_t breathEffect = 0;
  float breathTickTimer = 0;
  uint8_t breathArmed = 0;
  // Set once the breath's first test has been timed: one clock a breath, whatever becomes of its flame.
  uint8_t breathClockStarted = 0;
  uint8_t evadeAfterAttack = 0;
  // The item a relaxed roach walks to and feeds at; it never outlives the item, and an item that is
  // carried or taken out of the world is let go.
  CActorRef targetItem;

  CRoach();
  void onDamage(SDamage* damage) override;
  int getPostureClass() override { return 2; }
  int getCollisionBoxes(CVector*) override { return 0; }

  // The item search of a relaxed roach without a victim.
  void searchItem();

 protected:
  bool isCorpsePose(int state) const override;
  void beforeFire(float timeStep) override;
  void lowerOwnTimers(float timeStep) override;
  void runAi(int state, float timeStep) override;
  void phaseWindows(int state) override;
  void updateGoal() override;
  void chooseDestination() override;
  void approachVictim() override;
  void onFrozenApproach() override { relaxFromTheHunt(); }
  void relaxedFacing() override;
  void chooseStrike() override;
  void locomote(int state, float timeStep) override;
  void die(SDamage* damage) override;
  void addRootMotion() override { model.motionDelta = CVector(0, 0, 0); }
  void onMotionSignal(int) override {}
  void finishPose() override { model.motionDelta = CVector(0, 0, 0); }
  void onModelReady() override;
  void beforeCharacterSetup() override;
  // The path steering toward the destination; false when there is none or no path.
  bool steer();
  void breathe();
  bool strike(int state);
  void chooseEvadePoint();
  void forgetLostItem();
  bool breathLive() const;
};

extern SActorType gRoachType;
extern const SCreatureClass kRoachClass;
