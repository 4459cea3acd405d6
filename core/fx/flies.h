// A small swarm of flies buzzing around a spot: each fly races along its own closed curve through
// four random points of the swarm's box, drawn as tiny camera-facing sprites that fade with
// distance, with an optional looping buzz.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/render/texture.h"

struct SFly {
  CVector position;  // relative to the swarm's position
  CVector controlPoints[4];
  float t;  // 0 up to 4: one turn of the curve per second
};
static_assert(sizeof(SFly) == 64);

class CFlies : public COrvexActor {
 public:
  static constexpr int kMaxFlies = 10;  // the shared index list's capacity
  static constexpr float kSeenDistance = 50.0f;
  static constexpr float kHalfSize = 0.1f;

  STextureRef texture{13, 0, "bzzzzt.tif"};  // the name is flyTex
  int32_t flyCount = kMaxFlies;
  CVector size{2.5f, 2.5f, 2.5f};  // half extents of the box
  SFly* flyList = nullptr;
  char loopWavName[20] = "";
  uint32_t loopSound = 0;

  CFlies();
  ~CFlies() override;
  void process(float timeStep) override;
  int renderSecondPass() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
};

// Moves one fly along its curve.
void moveFly(SFly* fly, float timeStep);

extern SActorType gFliesType;
constexpr int32_t kFliesLatestVersion = 2;
