// A breakable plumbing fixture that sprays once it is damaged: water, steam and gas pipes, the
// toilet, urinal and sink, the sprinkler, the volcano and the plain breakable pipe. The spray runs
// for a few seconds from an emitter point with a looping sound, hurts or pushes what stands in it,
// and leaves the pipe spent for good. A sprinkler also bursts for a burning character nearby and
// puts out burning characters while it sprays.
#pragma once

#include <cstdint>

#include "core/actors/breakable.h"

constexpr int32_t kPipeLatestVersion = 3;

class CPipe : public CBreakable {
 public:
  enum : int32_t { kIntact = 0, kSpraying = 1, kSpent = 2 };
  enum : int32_t { kWater = 1, kSteam = 2, kGas = 3, kToilet = 4, kSprinkler = 5, kVolcano = 6, kDefault = 7 };

  CPipe();
  ~CPipe() override;

  void process(float timeStep) override;
  bool isVisible() override;
  int render() override;
  int renderThirdPass() override;
  bool hitTest(CCollisionInfo* query) override;
  int getCollisionBoxes(CVector* out) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  int pieceState() override;

  void burst();
  // The effect of the pipe type, or null.
  const char* getEffectName() const;
  float getSprayTime() const;
  float getSprayRadius() const;
  void getSprayOrigin(CVector& out) const;
  void setupEmitter();
  void playLoopSound();
  void extinguishNearby();
  // One frame of the spray's damage.
  void sprayStep();

  int32_t pipeType = kDefault;
  int32_t pipeState = kIntact;
  CVector emitterPos{0, 0, 0};
  CVector particleEmitterDir{0, 0, 0};
  CVector emitterOffset{0, 0, 0};
  CVector boxCentre{0, 0, 0};
  uint32_t sprayEffect = 0;
  uint32_t spraySound = 0;
  float sprayTimer = 0.0f;
  CVector editParticleEmitterPos{0, 0, 0};

 private:
  void startSpray();
  // The default pipe sprays along a random turn of a fixed world direction.
  void aimDefaultSpray(const CVector& base);
};

extern SActorType gPipeType;
