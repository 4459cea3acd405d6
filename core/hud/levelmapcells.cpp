// The level map's exploration cells: where the hero has been, what it has seen, and the
// checkpoint copy the quick save keeps in each cell's high bits.
#include <cmath>

#include "core/hud/levelmap.h"
#include "engine/math/vector.h"

namespace levelmapcells {

// v rounded toward zero from 0 up, and (v - 1) rounded toward zero below 0. Held far outside any
// grid first, so that a wild position (or a NaN) never overflows the conversion.
int cellIndex(float v) {
  constexpr float kFar = 1.0e6f;
  if (!(v > -kFar)) v = -kFar;
  if (v > kFar) v = kFar;
  return v >= 0.0f ? int(v) : int(v - 1.0f);
}

int clampTo(int v, int last) { return v < 0 ? 0 : v > last ? last : v; }

// A frame's move of up to this many cells is a run whose way is explored; a longer one is a warp.
constexpr float kTrailCells = 4.0f;

void setState(uint8_t* cell, uint8_t state) { *cell = uint8_t((*cell & ~kMapCellStateMask) | state); }

}  // namespace levelmapcells

void CLevelMap::explore(const CVector& position) {
  using namespace levelmapcells;
  const float cellSize = worldXMax / float(legoX - 2 - negativeLegoX);  // the same for both axes
  const int column = clampTo(cellIndex(position.x / cellSize) + 1 + negativeLegoX, kMapColumns - 1);
  const int row = clampTo(cellIndex((position.y + 5.0f) / cellSize) + 1 + negativeLegoY, kMapRows - 1);
  if (cellState(column, row) == kMapCellVisited) return;
  setState(&cells[column][row], kMapCellVisited);
  for (int c = column - 1; c <= column + 1; c++)
    for (int r = row - 1; r <= row + 1; r++) {
      if (c < 0 || c >= kMapColumns || r < 0 || r >= kMapRows) continue;
      if (cellState(c, r) != kMapCellVisited) setState(&cells[c][r], kMapCellSeen);
    }
}

void CLevelMap::exploreTrail(const CVector& position) {
  using namespace levelmapcells;
  const float cellSize = worldXMax / float(legoX - 2 - negativeLegoX);
  const float dx = position.x - trailFrom.x, dy = position.y - trailFrom.y;
  const float reach = std::fmax(std::fabs(dx), std::fabs(dy));
  if (trailValid && cellSize > 0.0f && reach > 0.0f && reach <= kTrailCells * cellSize) {
    // Half a cell apart along the way: no cell the way crosses is passed over.
    const int steps = int(std::ceil(reach / (0.5f * cellSize)));
    for (int i = 1; i < steps; i++) {
      const float f = float(i) / float(steps);
      explore(CVector(trailFrom.x + dx * f, trailFrom.y + dy * f, position.z));
    }
  }
  explore(position);
  trailFrom = position;
  trailValid = 1;
}

void CLevelMap::revealAll() {
  for (auto& column : cells)
    for (uint8_t& cell : column)
      if ((cell & kMapCellStateMask) == kMapCellUnexplored) levelmapcells::setState(&cell, kMapCellSeen);
}

void CLevelMap::saveCheckpoint() {
  for (auto& column : cells)
    for (uint8_t& cell : column) cell = uint8_t((cell & kMapCellStateMask) << kMapCheckpointShift | (cell & kMapCellStateMask));
}

void CLevelMap::restoreCheckpoint() {
  trailValid = 0;  // the hero goes back to the checkpoint: no way from here to there
  for (auto& column : cells)
    for (uint8_t& cell : column) levelmapcells::setState(&cell, uint8_t(cell >> kMapCheckpointShift));
}

void CLevelMap::clearCheckpoint() {
  for (auto& column : cells)
    for (uint8_t& cell : column) cell &= kMapCellStateMask;
}
