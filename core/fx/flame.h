// A placed fire (torch, barrel, brazier): three layered animated sprites turned to the camera, a
// flickering light and a crackle. Events light it and put it out; a lit flame grows in over a
// second and, unless it burns for ever, fades and rises over the last second of its life.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

class CFlame : public COrvexActor {
 public:
  static constexpr float kHearingDistanceSq = 2500.0f;
  static constexpr uint32_t kTint = 0xCD9B69;

  CVector flameSize{1, 2, 1};
  int32_t whichFlame = 0;  // 3: light and sound only
  float globeScalar = 0;   // light size; 0 or less: no light
  uint32_t torchSound = 0;
  int32_t flameState = 1;  // 1 burning, 0 out
  char onEvent[100] = "";
  char offEvent[100] = "";
  float intensity = 1;
  float randomness = 0.05f;
  int32_t burnHero = 0, burnEnemy = 0;
  int32_t mirrored = 0;
  int32_t playSound = 0;
  float smokeTimer = 0;
  float animFrame = 0;
  float animRate = 0;
  uint8_t perpetual = 0;
  float lifeSpan = 4;
  float age = 0;
  uint8_t smoking = 1;
  int32_t animFrames = 32;
  int32_t castShadows = 0;

  CFlame();
  void process(float timeStep) override;
  int renderSecondPass() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Size, alpha and base point of the sprites this frame.
  struct SLook {
    float width, height;
    int alpha;
    CVector base;
  };
  SLook computeLook() const;

 private:
  void updateSound();
};

constexpr int kTorchVoices = 4;
struct STorchVoice {
  uint32_t handle;
  CVector position;
};
// What every flame shares: the light radius they all flicker and the torch sounds' voices.
// Main thread only.
struct SFlameShared {
  float flickerRadius = 0;
  STorchVoice torchVoices[kTorchVoices] = {};
};
extern SFlameShared gFlameShared;
extern const uint16_t kFlameIndices[6];

extern SActorType gFlameType;
constexpr int32_t kFlameLatestVersion = 11;
