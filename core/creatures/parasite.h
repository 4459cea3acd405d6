// The parasite: a small flyer that hovers with a slow bob, flies straight at its victim, holds
// its distance, shoots a spinning needle at middle range and backs away into the air after each
// shot. It dies limp in a soft body of its own ("parasite.sbs") that falls and comes to rest.
#pragma once

#include <cstdint>
#include <memory>

#include "core/creatures/creature.h"
#include "core/state/actortype.h"
#include "core/state/chudtimer.h"
#include "engine/model/modelinstance.h"

class CParasite : public CCreature {
 public:
  // The bone table, in lookup order.
  enum : int { kTail2, kHead1, kBoneCount };
  // Motion states of the model.
  enum : int { kHover = 0, kShot = 1, kTailStrike = 2, kHurt = 3, kWrithe = 4 };
  // The strike codes: the flying needle and the tail.
  enum : int { kNeedleStrike = 99, kTailStrikeCode = 2 };

  CModelInstance shotModel;
  uint8_t shotAlive = 0;
  CVector shotPosition{0, 0, 0};
  CVector shotVelocity{0, 0, 0};
  CEulerAngles shotOrientation{0, 0, 0};
  // Lowered by the flight and again by the timers: twice a frame while the needle flies.
  float shotLife = 0;
  uint32_t shotEffect = 0;
  uint32_t shotSound = 0;
  // The hero's bounce shield turned the needle: it now hurts anything but the hero.
  uint8_t shotDeflected = 0;
  float shotCooldown = 0;
  uint8_t evadeAfterAttack = 0;
  float writheTimer = 0;
  std::unique_ptr<CHUDTimer> bobRamp;
  float bobOffset = 0;
  uint8_t groundProbeArmed = 1;
  float flySpeedScale = 1;
  CVector lastSteerPoint{0, 0, 0};
  CVector aimPoint{0, 0, 0};
  // The set had no values for the dead state: the parasite died without a soft body.
  bool diedWithoutBody = false;

  CParasite();
  ~CParasite() override;

  void process(float timeStep) override;
  void onSleep(int reason) override;
  int render() override;
  int renderThirdPass() override;
  void onDamage(SDamage* damage) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  bool setup(char* errorText, CStrList* messages) override;
  int getLifeState() const override;
  int getPostureClass() override { return 2; }
  uint32_t playSoundSetSound(int kind) override;

  const char* getSoftBodySetName() override { return "parasite.sbs"; }
  void applySoftBodyHit(int state, SDamage* damage) override;
  void onSoftBodyStep(int state) override;
  void onSoftBodyStateEnd(int state) override;

  // The needle leaves the tail toward the aim point (the motion's signal 5000).
  void fireNeedle();
  // A sphere of radius 1 at the tail (code 2), or the needle's along the path it flew this frame
  // from `needleFrom` to where it is (code 99); whether it hit.
  bool strike(int code, const CVector& needleFrom);
  bool strike(int code) { return strike(code, shotPosition); }
  // Sweeps a sphere from a to b against the geometry and doors; false with the hit point when
  // blocked, false without one when a point is not finite.
  bool isPathClear(const CVector& a, const CVector& b, float sweepRadius, CVector* hitPoint);
  void fly(float timeStep);
  void updateWrithe();
  void enterDeathSoftBody(SDamage* damage);

 protected:
  void updateGoal() override;
  void chooseDestination() override;
  // A point a little above the victim: the parasite flies.
  CVector chasePoint(COrvexActor* target) override;
  void approachVictim() override;
  void onFrozenApproach() override { relaxFromTheHunt(); }
  void die(SDamage* damage) override;

 protected:
  // The needle's flight for a frame, as the step runs it.
  void flyNeedle(float timeStep);

 private:
  void stopNeedleSounds();
  void forgetNeedle();
  void runControl(float timeStep);
  void runAi(int state, float timeStep) override;
  void phaseWindows(int state) override;
  // Led, a shot asked for is taken whatever became of the request.
  void followMotion(int state, float timeStep, bool led) override;
  // The shot start: the aim point, a swing, the attack sound; whether a shot was asked for.
  bool startShot(bool taken);
  void chooseEvadeDestination();
  // Whether a door stands between the position and the point (never for a point not finite).
  bool doorInTheWay(const CVector& point);
  void jumpToStand();
  // Once the dead body has come to rest: the corpse is registered.
  void noteSettledCorpse();
  // The start of a dead parasite's step: its corpse's probe for an actor under it, once.
  void settleDeath();
};

extern SActorType gParasiteType;
extern const SCreatureClass kParasiteClass;
