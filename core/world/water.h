// The set's open water: ripples on a 128 x 128 height grid that follows the first hero and wraps
// at its edges, drawn near the eye as 8 x 8-cell blocks and far away as a coarse ring; answers
// the surface height and can be raised or lowered over time by the mission script.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"
#include "engine/math/vector.h"

constexpr int kWaterGridSize = 128;
constexpr int kWaterGridMask = kWaterGridSize - 1;
constexpr int kWaterRingSide = 13;
constexpr int kWaterBlockCells = 8;

class CWater {
 public:
  float* current[kWaterGridSize] = {};
  float* previous[kWaterGridSize] = {};
  float* beforePrevious[kWaterGridSize] = {};
  int32_t ringVertexCount = kWaterRingSide * kWaterRingSide;
  int32_t ringTriangleCount = 288;  // 256 once the ring is built
  float calmHeight = 128.0f;
  float waveSpeed = 2000.0f;
  SVertex* ringVertices = nullptr;
  uint16_t* ringIndices = nullptr;
  float cellSize = 2.0f;
  int32_t centreX = 0, centreZ = 0;
  float opacity = 0.75f;
  int32_t colour[3] = {2, 136, 130};
  float currentHeight = -33.5f;
  float targetHeight = -33.5f;
  float rampTime = 0.0f;

  CWater() = default;
  CWater(const CWater&) = delete;
  CWater& operator=(const CWater&) = delete;
  ~CWater() { freeMemory(); }

  void allocMemory();
  void freeMemory();
  void initScene();
  // seconds <= 0 moves the surface at once, else it ramps there over that time.
  void setHeight(float height, float seconds);
  void update(float dt);
  float getHeight(const CVector& point) const;
  void disturb(const CVector& point, float amount);
  void render();
  void drawWaterGrid(int firstRow, int firstColumn);
  // One step of the wave equation around the centre, then damping everywhere.
  void simulationStep();

  bool hasGrid() const { return current[0] != nullptr; }
  // The grid value of the cell under a world point (x, z).
  float& cellAt(float x, float z) const;
};

// State the grid keeps beside the object.
struct SWaterState {
  int32_t paused = 0;
  float nextDropTimer = 10.0f;
  float stepTimer = 0.0f;
  // The detailed mesh's border lines stay at the calm surface so it meets the ring without gaps.
  int32_t pinnedRows[2] = {};
  int32_t pinnedColumns[2] = {};
};

// The set's water: its grid, the state kept beside it, and the grid in use. Written by the scene
// start and end and by the grid's calls; main thread only.
struct SSetWater {
  SWaterState state;
  CWater water;
  CWater* grid = nullptr;  // the set's grid while a scene with water runs, else null
};
extern SSetWater gSetWater;

// Scene start of a set with water, from the set header: the initial height, colour and opacity.
void startSetWater(float height, const int32_t colour[3], float opacity);
void endSetWater();
