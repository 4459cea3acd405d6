// A placed, flat, textured rectangle: a sign, a stain, a poster or a lily pad floating on water.
// It never moves or processes; the second draw pass draws it blended, lit or additive.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

class CDecal : public COrvexActor {
 public:
  static constexpr float kWaterLift = 0.15f;  // a floating decal's height above the surface

  CVector DecalSize{4, 4, 0.1f};  // width (x) and height (y); z has no effect
  STextureRef texture{13, 0, "HEADLITE.RAW"};
  float opacity = 0.8f;  // kept, not used for drawing
  SVertex* quad = nullptr;
  int32_t transparentFlag = 0;
  int32_t doubleSided = 0;
  int32_t onWater = 0;

  CDecal();
  ~CDecal() override;
  void process(float timeStep) override;
  int renderSecondPass() override;
  int getFlagA() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
};

// Front (2, 1, 0), (2, 0, 3), then the back.
extern const uint16_t kDecalIndices[12];

extern SActorType gDecalType;
constexpr int32_t kDecalLatestVersion = 3;
