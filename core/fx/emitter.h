// A placed, invisible actor that emits at its place while its event conditions let it: a running
// .fx effect (steam by default), debris and sparks, blood, explosions, grenades or lightning, with
// an optional sound that fades with the hero's distance. Bursts, pauses and single shots.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kEmitterLatestVersion = 24;

class CEmitter : public COrvexActor {
 public:
  CEmitter();
  ~CEmitter() override;

  void process(float timeStep) override;
  void onSleep(int reason) override;
  int render() override;
  int renderThirdPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // A random point of the emission box in the world.
  CVector randomBoxPoint() const;
  bool isEffectType() const { return emitterType == 21 || emitterType == 15; }

  uint32_t effectHandle = 0;
  char fxName[100] = "manhole_steam.fx";
  int32_t emitterType = 21;
  CVector emitterSize{1, 1, 1};
  int32_t emitterState = 1;
  int32_t emitterActive = 1;
  char eventOn[100] = "none";
  char eventOff[100] = "none";
  float maxEmitTime = 0.0f, minEmitTime = 0.0f;
  int32_t laserType = 1;
  int32_t laserR = 255, laserG = 0, laserB = 0;
  CModelInstance model;
  float rockSpeed = 20.0f, windResist = 100.0f, maxSpeed = 1.0f;
  int32_t EFireflyType = 0, fizzle = 16384, bright = 65536, deltaMult = 65535;
  float FFSize = 0.4f;
  int32_t debrisType = 1;
  int32_t SteamJetType = 0, staticSparkType = 0;
  int32_t periodicFlag = 0;
  float maxWaitTime = 0.0f, minWaitTime = 0.0f;
  COrvexActor* destActor = nullptr;
  float soundRadius = 50.0f;
  char wavName[100] = "";
  uint32_t soundHandle = 0;
  int32_t sfxType = 0;
  float waitTimer = 0.0f;
  char enemyClassName[32] = "CCharacter";
  char enemyAnimationName[64] = "";
  float emitClock = 0.0f;
  float emitPeriod = 0.1f;
  float emitTimer = 0.0f;
  int32_t prevEmitterState = 1;
  float emitRadius = 0.0f;
  float bloodVel = 1.0f;
  float spread = 1.0f;
  float lifeTimer = 3.0f;
  int32_t emitForever = 1;
  int32_t oneShot = 0;
  int32_t debrisRed = 128, debrisGreen = 128, debrisBlue = 128;
  float lightningSize1 = 2.0f, lightningSize2 = 2.0f;

 private:
  // One emission of the type; true when it spawned a spark that lights.
  bool emitOnce();
  CVector turnedForwardVelocity() const;
  void fadeOutSound();
  void updateSoundVolume();
};

extern SActorType gEmitterType;
