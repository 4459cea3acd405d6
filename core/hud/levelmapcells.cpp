// The level map's exploration cells: where the hero has been, what it has seen, and the
// checkpoint copy the quick save keeps in each cell's high bits.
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
  for (auto& column : cells)
    for (uint8_t& cell : column) levelmapcells::setState(&cell, uint8_t(cell >> kMapCheckpointShift));
}

void CLevelMap::clearCheckpoint() {
  for (auto& column : cells)
    for (uint8_t& cell : column) cell &= kMapCellStateMask;
}
