/*
 * Simulates and draws the set's water as a wrapping grid of heights that follows the first hero.
 * Each step works out the new heights from the two states before it, and drops or disturbances
 * push single cells down to start ripples. Around the hero the grid is drawn as detailed blocks,
 * and a flat ring of large squares carries the surface further out. The simulated heights swing
 * about calmHeight, while currentHeight is the level in the world, so the level can move without
 * touching the waves. The shared state in gSetWater holds the timers, the pause flag and the
 * pinned edges, which render() must set before it draws a block.
 */
#include "core/world/water.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/world/portalset.h"
#include "core/world/reflection.h"
#include "engine/base/fatal.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

SSetWater gSetWater;

namespace {

constexpr float kDropDepth = 2.0f;
constexpr float kDropInterval = 10.0f;
constexpr float kStepSeconds = 1.0f / 30.0f;
constexpr float kDamping = 0.9999f;
// Waves are drawn at a quarter of their simulated size: a fresh drop of 2 shows as a dip of 0.5.
constexpr float kHeightScale = 0.25f;
constexpr int kBlockSide = kWaterBlockCells + 1;
constexpr int kBlockTriangles = kWaterBlockCells * kWaterBlockCells * 2;
constexpr int kDetailHalf = 64;
constexpr int kRingTriangles = 256;
// 16 by 16 blocks, 256 in all, which is also the room render() needs for its list of shown blocks.
constexpr int kDetailBlocks = (2 * kDetailHalf / kWaterBlockCells) * (2 * kDetailHalf / kWaterBlockCells);

// The 8 x 8 quads of a detailed block, built on first use.
uint16_t gBlockIndices[kBlockTriangles * 3];
int gBlockTriangleCount = 0;

int buildBlockIndices() {
  int n = 0;
  for (int r = 0; r < kWaterBlockCells; r++)
    for (int c = 0; c < kWaterBlockCells; c++) {
      const int b = r * kBlockSide + c;
      // The offsets 9 and 10 are the next row and its diagonal in a row of nine vertices, so they
      // must change with the block size. Row 1, column 2 has b = 11 and gives 21, 12, 11 and 20,
      // 21, 11.
      const int quad[6] = {b + 10, b + 1, b, b + 9, b + 10, b};
      for (int i = 0; i < 6; i++) gBlockIndices[n * 3 + i] = uint16_t(quad[i]);
      n += 2;
    }
  return n;
}

// The cell number of a world coordinate; coordinates beyond any set count as cell 0.
int cellOf(float v, float cellSize) {
  const float q = v / cellSize;
  // The limit keeps the cast within int range, where a larger float would be undefined; a NaN
  // fails the comparison too and gives 0.
  return std::fabs(q) < 1e9f ? int(q) : 0;
}

// The reflection draws into a render texture: the software path has none and shows the water
// without it.
bool reflectionShown() { return gReflectionFlag != 0 && renderTexturesAvailable(); }

bool isPausedLevel() {
  // The sub-bay's water lies only under its first three rooms; elsewhere in that level it stops.
  if (strcasecmp(gMissionState.rootName, "AR_GH_SUBBAY") != 0) return false;
  for (int i = 0; i < gPortalSet.visibleRoomCount; i++)
    if (gPortalSet.visibleRooms[i] >= 0 && gPortalSet.visibleRooms[i] <= 2) return false;
  return true;
}

// Rows are separate allocations, so each is copied on its own.
void copyRows(float* const* to, float* const* from) {
  for (int r = 0; r < kWaterGridSize; r++) memcpy(to[r], from[r], kWaterGridSize * sizeof(float));
}

// The visible blocks of the detailed mesh, in drawing order.
template <class Visit>
void forEachVisibleBlock(const CWater& w, Visit visit) {
  for (int z = w.centreZ - kDetailHalf; z < w.centreZ + kDetailHalf; z += kWaterBlockCells)
    for (int x = w.centreX - kDetailHalf; x < w.centreX + kDetailHalf; x += kWaterBlockCells) {
      const float x0 = float(x) * w.cellSize, x1 = float(x + kWaterBlockCells) * w.cellSize;
      const float z0 = float(z) * w.cellSize, z1 = float(z + kWaterBlockCells) * w.cellSize;
      const CVector corners[4] = {{x0, w.currentHeight, z0}, {x1, w.currentHeight, z0},
                                  {x1, w.currentHeight, z1}, {x0, w.currentHeight, z1}};
      int shared = ~0;
      // A block is dropped only when one clip flag is set for all four corners; corners outside
      // different sides still leave it visible.
      for (const CVector& c : corners) shared &= CMini3D::getClipFlags(&c);
      if (shared == 0) visit(z, x);
    }
}

}  // namespace

// Masking makes the grid repeat across the world, and cell -1 lands on the last row or column. The
// result is a reference into the current heights, so callers write through it, and the rows must
// be allocated first.
float& CWater::cellAt(float x, float z) const {
  const int row = cellOf(z, cellSize) & kWaterGridMask;
  const int column = cellOf(x, cellSize) & kWaterGridMask;
  return current[row][column];
}

void CWater::allocMemory() {
  ringVertices = static_cast<SVertex*>(CMini3D::alloc32(ringVertexCount));
  bool ok = ringVertices != nullptr;
  float** sets[3] = {current, previous, beforePrevious};
  for (float** rows : sets)
    for (int r = 0; r < kWaterGridSize && ok; r++) {
      rows[r] = static_cast<float*>(malloc(kWaterGridSize * sizeof(float)));
      ok = rows[r] != nullptr;
    }
  // The size comes from ringTriangleCount, so that must already cover the triangles initScene()
  // writes afterwards.
  if (ok) ringIndices = static_cast<uint16_t*>(malloc(size_t(ringTriangleCount) * 3 * sizeof(uint16_t)));
  if (!ok || !ringIndices) FATAL("CWater::allocMemory - Out of it");
}

// Every pointer is cleared after release, so a second call does no harm and render() stops at the
// missing ring indices.
void CWater::freeMemory() {
  if (ringVertices) CMini3D::free32(ringVertices);
  ringVertices = nullptr;
  float** sets[3] = {current, previous, beforePrevious};
  for (float** rows : sets)
    for (int r = 0; r < kWaterGridSize; r++) {
      free(rows[r]);
      rows[r] = nullptr;
    }
  free(ringIndices);
  ringIndices = nullptr;
}

void CWater::initScene() {
  freeMemory();
  allocMemory();
  float** sets[3] = {current, previous, beforePrevious};
  for (float** rows : sets)
    for (int r = 0; r < kWaterGridSize; r++)
      for (int c = 0; c < kWaterGridSize; c++) rows[r][c] = calmHeight;
  for (int i = 0; i < 25; i++) {
    const float x = randomFloat(-128.0f, 128.0f), z = randomFloat(-128.0f, 128.0f);
    cellAt(x, z) -= kDropDepth;
  }
  gSetWater.state.nextDropTimer = kDropInterval;
  // 300 steps are ten seconds of simulated time, so the water starts with spread ripples instead
  // of 25 fresh dents. The steps do nothing if the level is below -900, so the height must be set
  // beforehand.
  for (int i = 0; i < 300; i++) simulationStep();

  // The far ring: 12 x 12 squares of 32 cells around the centre, less the 4 x 4 the detailed
  // mesh covers.
  for (int k = 0; k < kWaterRingSide; k++)
    for (int i = 0; i < kWaterRingSide; i++) {
      SVertex& v = ringVertices[i + kWaterRingSide * k];
      // This comes to 32 * i - 192 cells: -192 for i = 0, 0 for i = 6 and +192 for i = 12.
      v.x = 0.25f * cellSize * float(128 * i - 768);
      v.z = 0.25f * cellSize * float(128 * k - 768);
      v.y = calmHeight;
      v.nx = 0, v.ny = 1, v.nz = 0;
      v.u = v.v = 0.5f;
    }
  int n = 0;
  for (int k = -6; k <= 5; k++)
    for (int l = -6; l <= 5; l++) {
      // The hole runs from -64 to +64 cells, matching kDetailHalf. It leaves 144 - 16 = 128
      // squares, the 256 triangles render() insists on.
      if (k >= -2 && k <= 1 && l >= -2 && l <= 1) continue;
      const int c = (l + 6) + kWaterRingSide * (k + 6);
      const int tri[6] = {c + 14, c + 1, c, c + 13, c + 14, c};
      for (int t = 0; t < 6; t++) ringIndices[n * 3 + t] = uint16_t(tri[t]);
      n += 2;
    }
  ringTriangleCount = n;
}

void CWater::setHeight(float height, float seconds) {
  targetHeight = height;
  if (seconds <= 0) {
    currentHeight = height;
    rampTime = 0;
  } else {
    rampTime = seconds;
  }
}

void CWater::update(float dt) {
  gSetWater.state.paused = isPausedLevel() ? 1 : 0;
  if (rampTime > dt) {
    // Dividing what is left of the change by the time left keeps the speed even. From 0 to 10 in 2
    // seconds with dt 0.5, the first frame adds 0.5 * 10 / 2 = 2.5 and the next 0.5 * 7.5 / 1.5 =
    // 2.5. The last frame takes the other branch and lands exactly on the target.
    currentHeight += dt * (targetHeight - currentHeight) / rampTime;
    rampTime -= dt;
  } else {
    currentHeight = targetHeight;
    rampTime = 0;
  }
  gSetWater.state.nextDropTimer -= dt;
  if (gSetWater.state.nextDropTimer < 0) {
    const float x = randomFloat(-256.0f, 256.0f), z = randomFloat(-256.0f, 256.0f);
    if (hasGrid()) cellAt(x, z) -= kDropDepth;
    gSetWater.state.nextDropTimer = kDropInterval;
  }
  gSetWater.state.stepTimer -= dt;
  if (gSetWater.state.stepTimer < 0) {
    gSetWater.state.stepTimer += kStepSeconds;
    // At most one step a frame: slow frames leave no debt for fast ones to run off.
    if (gSetWater.state.stepTimer < 0) gSetWater.state.stepTimer = 0;
    simulationStep();
  }
}

void CWater::simulationStep() {
  if (currentHeight < -900.0f || gSetWater.state.paused || !hasGrid()) return;
  // Without a hero the centre stays where it was.
  if (gHeroes.count > 0 && gHeroes.heroes[0]) {
    const CVector& p = static_cast<const COrvexActor*>(gHeroes.heroes[0])->position;
    centreX = cellOf(p.x, cellSize);
    centreZ = cellOf(p.z, cellSize);
  }
  // The older state must be saved first, or the next copy would overwrite it.
  copyRows(beforePrevious, previous);
  copyRows(previous, current);
  const float s = waveSpeed * 0.01f;
  // calmHeight must not be zero. This is the usual explicit wave scheme, which grows without bound
  // once c passes 0.5. A level sheet stays level, since 4c + (2 - 4c) - 1 = 1.
  const float c = (s * s) / (calmHeight * calmHeight);
  const float d = 2.0f - 4.0f * c;
  // Neighbours are read from the previous state, so the order of the cells does not matter. Cells
  // outside this window get only the damping below.
  for (int z = centreZ - 63; z <= centreZ + 62; z++) {
    const int row = z & kWaterGridMask, up = (z + 1) & kWaterGridMask, down = (z - 1) & kWaterGridMask;
    for (int x = centreX - 63; x <= centreX + 62; x++) {
      const int col = x & kWaterGridMask, right = (x + 1) & kWaterGridMask, left = (x - 1) & kWaterGridMask;
      current[row][col] = c * (previous[row][right] + previous[row][left] + previous[up][col] + previous[down][col]) +
                          d * current[row][col] - beforePrevious[row][col];
    }
  }
  for (int r = 0; r < kWaterGridSize; r++)
    for (int x = 0; x < kWaterGridSize; x++) current[r][x] = calmHeight + kDamping * (current[r][x] - calmHeight);
}

float CWater::getHeight(const CVector& point) const {
  if (!hasGrid()) return currentHeight;
  return currentHeight + kHeightScale * (cellAt(point.x, point.z) - calmHeight);
}

void CWater::disturb(const CVector& point, float amount) {
  if (!hasGrid()) return;
  // A positive amount pushes the surface down. The random drop is then put off for a full
  // interval, so it comes only after ten quiet seconds.
  cellAt(point.x, point.z) -= amount;
  gSetWater.state.nextDropTimer = kDropInterval;
}

void CWater::drawWaterGrid(int firstRow, int firstColumn) {
  if (!gBlockTriangleCount) gBlockTriangleCount = buildBlockIndices();
  if (gBlockTriangleCount != kBlockTriangles) FATAL("CWater::drawWaterGrid - Bad face count");
  const bool reflect = reflectionShown();
  SVertex vertices[kBlockSide * kBlockSide];
  for (int r = 0; r < kBlockSide; r++) {
    const int j = firstRow + r;
    const float* row = current[j & kWaterGridMask];
    const float* above = current[(j + 1) & kWaterGridMask];
    const float* below = current[(j - 1) & kWaterGridMask];
    // The outermost rows and columns are held flat at the water level so that they meet the flat
    // ring without gaps. With the centre at cell 100 these are cells 36 and 164.
    const bool pinnedRow = j == gSetWater.state.pinnedRows[0] || j == gSetWater.state.pinnedRows[1];
    for (int c = 0; c < kBlockSide; c++) {
      const int k = firstColumn + c;
      const float value = row[k & kWaterGridMask];
      SVertex& v = vertices[r * kBlockSide + c];
      v.x = float(k) * cellSize;
      v.z = float(j) * cellSize;
      const bool pinned = pinnedRow || k == gSetWater.state.pinnedColumns[0] || k == gSetWater.state.pinnedColumns[1];
      v.y = pinned ? currentHeight : currentHeight + kHeightScale * (value - calmHeight);
      CVector n(0, 1, 0);
      if (v.y != currentHeight) {
        n = CVector(row[(k + 1) & kWaterGridMask] - row[(k - 1) & kWaterGridMask], cellSize,
                    above[k & kWaterGridMask] - below[k & kWaterGridMask]);
        n.normalize();
      }
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
      v.u = v.v = 0.5f;
      if (reflect) {
        // The reflection lookup uses eight times the drawn wave height, which makes small ripples
        // bend the picture visibly: a deviation of 1 is drawn as 0.25 but looked up as 2.
        const CVector lifted(v.x, currentHeight + 2.0f * (value - calmHeight), v.z);
        waterReflectionTexCoords(lifted, &v.u, &v.v);
      }
    }
  }
  CMini3D::polyList(vertices, kBlockSide * kBlockSide, gBlockIndices, kBlockTriangles);
}

void CWater::render() {
  if (currentHeight < -900.0f || gSetWater.state.paused || ringTriangleCount != kRingTriangles || !ringIndices) return;
  const bool reflect = reflectionShown();
  // The reflection comes first because the blocks below are drawn with the texture it leaves
  // bound.
  if (reflect) renderWaterReflection();

  CMini3D::setAlpha(opacity);
  CMini3D::setLightDirection(&gPortalSet.sunDirection, 0);
  CMini3D::setLightDirection(&gZeroVector, 1);
  CMini3D::setLightDirection(&gZeroVector, 2);
  CMini3D::setLightColour(float(colour[0]) / 255.0f, float(colour[1]) / 255.0f, float(colour[2]) / 255.0f, 0);
  CMini3D::setLightColour(0, 0, 0, 1);
  CMini3D::setLightColour(0, 0, 0, 2);
  CMini3D::setPosition(&gZeroVector);
  setTextureAddressMode(3, 0);
  if (reflect)
    CMini3D::setLightColour(1, 1, 1, 0);  // the reflection pass left its texture bound
  else
    setWhiteTexture(0);
  CMini3D::enableAlphaBlend();

  gSetWater.state.pinnedRows[0] = centreZ - kDetailHalf;
  gSetWater.state.pinnedRows[1] = centreZ + kDetailHalf;
  gSetWater.state.pinnedColumns[0] = centreX - kDetailHalf;
  gSetWater.state.pinnedColumns[1] = centreX + kDetailHalf;
  // The bump pass goes over the same blocks; its short fog must not cull them.
  int shown[kDetailBlocks][2];
  int shownCount = 0;
  forEachVisibleBlock(*this, [&](int z, int x) {
    drawWaterGrid(z, x);
    shown[shownCount][0] = z;
    shown[shownCount++][1] = x;
  });

  // The ring was built around the origin at calmHeight, so it is moved to the centre cell and
  // raised by the difference: calm 10 and current 12 lift it by 2.
  const CVector ringPlace(float(centreX) * cellSize, currentHeight - calmHeight, float(centreZ) * cellSize);
  CMini3D::setPosition(&ringPlace);
  if (reflect) {
    projectWaterReflectionOntoRing(ringPlace);
    CMini3D::setZMode(kDepthProjected);
  }
  CMini3D::polyList(ringVertices, ringVertexCount, ringIndices, ringTriangleCount);
  CMini3D::setZMode(kDepthTestAndWrite);

  if (gBumpMapFlag) {
    // The bump pass replaces the scene's fog, so colour and distances are kept to be put back
    // afterwards.
    const uint32_t fogColour = CMini3D::getFogColour();
    const float fogStart = CMini3D::fogStart, fogEnd = CMini3D::fogEnd;
    CMini3D::setPosition(&gZeroVector);
    CMini3D::setLightColour(0.125f, 0.125f, 0.125f, 0);
    setShaderType(kShadeEnvironment);
    setWhiteTexture(0);
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::disableFog();
    // Under the additive blend black fog adds nothing, so the highlights fade out by 64 cells,
    // where the detailed mesh ends.
    CMini3D::setFog(0, 0, 0, 0, cellSize * 64.0f);
    for (int i = 0; i < shownCount; i++) drawWaterGrid(shown[i][0], shown[i][1]);
    setShaderType(kShadePlain);
    CMini3D::setFog(int(fogColour >> 16 & 0xFF), int(fogColour >> 8 & 0xFF), int(fogColour & 0xFF), fogStart, fogEnd);
  }
  CMini3D::setLighting(1);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  // Fog is switched on whatever it was before; CPortalSet::renderWater holds a state guard around
  // the call for this.
  CMini3D::enableFog();
  CMini3D::setCullMode(kCullCounterClockwise);
}

// The height goes in before initScene() because the warm-up steps test it, and the grid pointer is
// set last, once the water can be drawn. A repeated call releases the earlier memory through
// initScene().
void startSetWater(float height, const int32_t colour[3], float opacity) {
  gSetWater.water.setHeight(height, 0);
  for (int i = 0; i < 3; i++) gSetWater.water.colour[i] = colour[i];
  gSetWater.water.opacity = opacity;
  gSetWater.water.initScene();
  gSetWater.grid = &gSetWater.water;
}

void endSetWater() {
  // Nothing is freed unless this water is the one in use, so a second call has no effect.
  if (gSetWater.grid != &gSetWater.water) return;
  gSetWater.water.freeMemory();
  gSetWater.grid = nullptr;
}
