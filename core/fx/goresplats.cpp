// Splats, marks and footprints lying on the world, and the pool queries.
#include <cstring>

#include "core/fx/fxmath.h"
#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/fx/goreglobals.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"

using namespace vecops;
using namespace gore;

namespace {

constexpr float kCell = 0.25f;
// 0.0078125 + 0.234375 = 0.2421875, which leaves the same margin on both sides of a cell and keeps
// filtering from picking up its neighbours.
constexpr float kInset = 1.0f / 128.0f;
constexpr float kCellUsed = 0.234375f;
// White with an alpha of 63 out of 255, about a quarter opaque.
constexpr uint32_t kMarkColour = 0x3FFFFFFFu;
constexpr uint32_t kFloorBlood = 0xFF820A14u;

// The width may be negative, which mirrors the picture. Only the horizontal extent uses it; the
// height is kCellUsed for each type.
struct SSplatLook {
  float size;
  float left, top, width;
  uint32_t colour;
};

// Picks a splat's cell, size and colour. Several types draw these at random, so two calls with the
// same arguments can differ; addSplat calls it once and keeps the result.
SSplatLook lookOf(int type, int kind) {
  const uint32_t blood = kind == 1 ? kFloorBlood : CGore::getBloodColour(kind);
  auto cell = [](int column, int row, float size, uint32_t colour) {
    return SSplatLook{size, column * kCell + kInset, row * kCell + kInset, kCellUsed, colour};
  };
  switch (type) {
    case 0:
      return cell(randomInt(0, 3), 0, randomFloat(0.25f, 1.0f), blood);
    case 1:
      return cell(randomInt(0, 3), 1, randomFloat(0.25f, 1.0f), blood);
    case 2:
      // A fixed size and cell, and the colour comes straight from getBloodColour, so kind 1 does
      // not become kFloorBlood here.
      return cell(0, 2, 0.4f, CGore::getBloodColour(kind));
    case 3:
      // Column 0 of this row belongs to type 2, so the choice starts at 1.
      return cell(randomInt(1, 3), 2, 0.125f, kMarkColour);
    case 4:
      return cell(randomInt(0, 3), 3, randomFloat(0.25f, 1.0f), kMarkColour);
    default: {
      // Mirrored: the cell is read leftward from its right edge.
      const float size = randomFloat(0.25f, 1.0f);
      // A pick of 1 gives left 0.75 and a right end of 0.515625: column 2 of the bottom row,
      // flipped.
      return SSplatLook{size, 1.0f - randomInt(0, 3) * kCell, 3 * kCell + kInset, -kCellUsed, kMarkColour};
    }
  }
}

bool isNear(const CVector& a, const CVector& b, float distance) { return lengthSquared(a - b) < distance * distance; }

}  // namespace

// Finds the splat's plane, turns away places too near another splat, checks the ground under each
// corner and only then stores the result. Any failed test returns without a change to the lists.
void CGore::addSplat(const CVector& at, const CVector& normalIn, int type, int kind) {
  CVector position = at, normal = normalIn;
  CEulerAngles angles;
  // For type 2, normalIn is not a normal: its y holds a heading. The surface is probed from one
  // unit above to one below, and a normal with y under 0.95, a slope of more than about 18
  // degrees, is refused.
  if (type == 2) {
    CCollisionInfo probe;
    probe.setSegment(at + CVector(0, 1, 0), at - CVector(0, 1, 0));
    probe.stopAtFirstHit = 1;
    probe.queryClass = 6;
    probe.ignoreAllActors();
    if (!fxCollidePortals(&probe) || probe.hitNormal.y < 0.95f) return;
    position = probe.hitPoint;
    normal = CVector(0, 1, 0);
    vectorToEuler(angles, normal);
    // Set after vectorToEuler, which would otherwise overwrite the heading.
    angles.heading = normalIn.y + kPi;
  } else {
    vectorToEuler(angles, normal);
    if (type == 0) angles.bank = randomFloat(0.0f, 2 * kPi);
  }
  CMatrix frame;
  frame.fromEuler(angles);
  const SSplatLook look = lookOf(type, kind);
  // The new splat's own size sets the spacing: at size 0.8, any centre closer than 0.4 turns it
  // away.
  for (int i = 0; i < gGore.splatsUsed; i++)
    if (isNear(gGore.splatCentres[i], position, look.size * 0.5f)) return;

  // The size is a half extent, so a splat of size 0.4 is 0.8 across.
  const CVector a = matrixColumn(frame, 0) * look.size, b = matrixColumn(frame, 1) * look.size;
  const CVector axis = matrixColumn(frame, 2);
  // Raised off the surface so that the two do not fight for depth. The corner probes below run 0.5
  // back along the axis and so still reach through this gap.
  const CVector lift = axis * (type == 0 ? 0.15f : 0.1f);
  const float bottom = look.top + kCellUsed;
  const CVector p[4] = {position + a + b + lift, position - a + b + lift, position - a - b + lift,
                        position + a - b + lift};
  const float uv[4][2] = {{look.left + look.width, look.top}, {look.left, look.top}, {look.left, bottom},
                          {look.left + look.width, bottom}};
  SSplat s{};
  for (int i = 0; i < 4; i++) {
    // Every corner must lie over a surface.
    CCollisionInfo under;
    under.setSegment(p[i], p[i] - axis * 0.5f);
    under.ignoreAllActors();
    if (!fxCollideWorld(&under)) return;
    // Each corner overwrites these three, so the surface under the last corner is the one
    // removeHiddenSplats asks about.
    s.room = under.roomIndex;
    s.breaker = under.breakerIndex;
    s.part = fxHitPart(under);
    s.corners[i] = SSplatCorner{p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1]};
  }
  s.type = type;
  s.colour = look.colour;
  // The list is a ring: once kSplats are stored, the oldest is overwritten. The centre must go
  // into the same slot as the splat.
  gGore.splats[gGore.splatNext] = s;
  gGore.splatCentres[gGore.splatNext] = position;
  gGore.splatNext = (gGore.splatNext + 1) % kSplats;
  if (gGore.splatsUsed < kSplats) gGore.splatsUsed++;
}

void CGore::removeHiddenSplats() {
  for (int i = 0; i < gGore.splatsUsed; i++) {
    const SSplat& s = gGore.splats[i];
    if (fxIsSurfaceHidden(s.room, s.breaker, s.part)) {
      // The slot stays within splatsUsed. With all its corners at zero it draws as a quad without
      // area until the ring reuses it.
      std::memset(static_cast<void*>(&gGore.splats[i]), 0, sizeof gGore.splats[i]);
      // A cleared splat no longer keeps others away.
      gGore.splatCentres[i] = CVector(1e30f, 1e30f, 1e30f);
    }
  }
  for (SBloodPool& pool : gGore.pools)
    if (pool.used && fxIsSurfaceHidden(pool.room, pool.breaker, pool.part)) {
      for (SDX8LVertex& v : pool.vertices) v.x = v.y = v.z = 0.0f;
      pool.used = 0;
    }
}

void CGore::removePoolsAt(const CVector& position) {
  for (SBloodPool& pool : gGore.pools)
    if (pool.used && isNear(pool.centre, position, 1.0f)) {
      for (SDX8LVertex& v : pool.vertices) v.x = v.y = v.z = 0.0f;
      pool.used = 0;
    }
}

bool CGore::findPoolAt(const CVector& position, int* kind) {
  // Returns the first pool in array order within 2 units, which need not be the nearest.
  for (const SBloodPool& pool : gGore.pools)
    if (pool.used && isNear(pool.centre, position, 2.0f)) {
      // kind is read as well as written: a null pointer or a value of 0 is left alone, and any
      // other value is replaced by the pool's kind.
      if (kind && *kind != 0) *kind = bloodKindFromColour(pool.colour);
      return true;
    }
  return false;
}
