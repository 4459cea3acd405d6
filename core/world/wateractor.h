// The water actor: a pool, tank or flooding room placed by the mission. It carries a small ripple
// grid of its own, rises and falls between two heights on script events and can refract what lies
// behind it. The set's water-height queries read its position, matrix and local box.
#pragma once

#include <cstdint>

#include "core/state/orvexactor.h"
#include "engine/draw/vertex.h"

constexpr int32_t kWaterActorLatestVersion = 12;
constexpr int kWaterTextureCount = 16;

class CWaterActor : public COrvexActor {
 public:
  enum : int32_t { kDown = 0, kMovingUp = 1, kUp = 2, kMovingDown = 3 };

  CWaterActor();
  ~CWaterActor() override;

  void process(float timeStep) override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Positions, colours and texture coordinates of the grid, from the heights as they are now.
  void buildVertices();

  CVector size{64.0f, 0.1f, 64.0f};  // width, height of the box above the surface, depth
  float opacity = 0.5f;
  float dampen = 1.0f;
  float calmHeight = 128.0f;
  float waveSpeed = 400.0f;
  float initialRandomHeight = 0.25f;
  int32_t gridX = 8;
  int32_t gridZ = 8;
  float textureScale = 8.0f;
  int32_t refractive = 0;
  int32_t colour[3] = {255, 255, 255};
  int32_t vertexCount = 0;
  SDX8LVertex* vertices = nullptr;
  SDX8LVertex* refractionVertices = nullptr;
  int32_t triangleCount = 0;
  uint16_t* indices = nullptr;
  float* current = nullptr;
  float* previous = nullptr;
  float* beforePrevious = nullptr;
  float cellSizeX = 0.0f, cellSizeZ = 0.0f;
  int32_t allocatedX = 0, allocatedZ = 0;
  float textureClock = 0.0f;
  float heightDelta = 0.0f;
  float timeToMoveUp = 1.0f;
  float timeToMoveDown = 1.0f;
  char moveUpEvent[100] = "none";
  char moveDownEvent[100] = "none";
  float param = 0.0f;
  int32_t state = kDown;
  float baseHeight = 0.0f;

 private:
  void freeGrids();
};

extern SActorType gWaterActorType;
