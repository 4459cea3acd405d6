/*
 * Keeps a fixed pool of flat paper scraps in a square that follows the camera: a piece left behind
 * on one side reappears on the other, so a few pieces seem to litter the whole level. The count
 * has to be set before the scatter, which fills only that many. Each update blows a piece now and
 * then, moves those in flight, wraps them and finds the ground again under the ones that moved.
 * Drawing marks the visible pieces, and the next update prefers those marked for its gust, so the
 * two are meant to alternate.
 */
#include "core/fx/trash.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

namespace {

constexpr float kR = kTrashFieldHalfSize;
constexpr float kGustInterval = 0.25f;
constexpr float kGustSpeed = 10.0f;
constexpr float kGustFlyTime = 2.0f;
constexpr float kDamping = 0.95f;  // a thirtieth of a second's
constexpr float kFadeStart = 0.75f * kR;
constexpr float kProbeLength = 30.0f;
constexpr float kLift = 0.1f;
constexpr float kTwoPi = 2 * kPi;
// Half extents: the draw goes this far to either side of the centre, so the first size is 2 by 2
// units. The same numbers serve as texture coordinates, so a smaller piece shows part of the
// picture and not a shrunken one.
constexpr float kSizes[3][2] = {{1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
constexpr uint32_t kGreys[8] = {0xFF777777, 0xFF6F6F6F, 0xFF676767, 0xFF5F5F5F,
                                0xFF575757, 0xFF4F4F4F, 0xFF474747, 0xFF3F3F3F};

STrash gTrash[kMaxTrash];
int gTrashCount = 0;
float gGustTimer = 0;
STextureRef gTrashTexture{13, 0, "newspapr.tif"};

// The vertices and indices of every piece in one batch.
SDX8LVertex gTrashVertices[4 * kMaxTrash];
// Indices are 16 bits wide, so four times kMaxTrash must not exceed 65536.
uint16_t gTrashIndices[6 * kMaxTrash];

// Looks straight down from the camera's height, so ground above the camera is not found. With the
// camera at y 10, a hit at fraction 0.25 puts the piece at 10 - 7.5 = 2.5.
void probeGround(STrash& t, const CVector& camera) {
  CCollisionInfo* q = static_cast<CCollisionInfo*>(pushScratchMemory(int(sizeof(CCollisionInfo))));
  new (q) CCollisionInfo();
  q->setSegment(CVector(t.x, camera.y, t.z), CVector(t.x, camera.y - kProbeLength, t.z));
  q->queryClass = 0;
  q->stopAtFirstHit = 1;
  t.y = gOrvexSet.collide(q) ? camera.y - q->hitFraction * kProbeLength : kTrashNoGround;
  // Scratch memory is given back in the same size as it was taken.
  popScratchMemory(int(sizeof(CCollisionInfo)));
}

bool wrap(float& value, float centre) {
  if (value - centre > kR) {
    value -= 2 * kR;
    return true;
  }
  if (value - centre < -kR) {
    value += 2 * kR;
    return true;
  }
  return false;
}

}  // namespace

// The clamp keeps the loops over the pool and the batch arrays inside their bounds.
void setTrashCount(int count) { gTrashCount = std::clamp(count, 0, kMaxTrash); }
int getTrashCount() { return gTrashCount; }
STrash* getTrashPool() { return gTrash; }

// Pieces are spread about the world origin, not the camera; the wrapping in updateTrash brings
// them round it.
void scatterTrash() {
  for (int i = 0; i < gTrashCount; i++) {
    STrash& t = gTrash[i];
    t = STrash{};
    t.x = randomFloat(-kR, kR);
    t.z = randomFloat(-kR, kR);
    t.heading = randomFloat(0, kTwoPi);
    const int size = randomInt(0, 2);
    t.width = kSizes[size][0];
    t.depth = kSizes[size][1];
    t.colour = kGreys[randomInt(0, 7)];
  }
}

void cacheTrash() {
  scatterTrash();
  setTexture(&gTrashTexture, 0);
}

void updateTrash(float timeStep) {
  if (gTrashCount <= 0) return;
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  gGustTimer -= timeStep;
  if (gGustTimer < 0) {
    // Adding the interval, not resetting to it, carries the overshoot on: a timer at 0.01 after a
    // step of 0.03 goes to -0.02 and then 0.23, which keeps the average rate.
    gGustTimer += kGustInterval;
    // Blow a piece in view when one turns up within ten tries.
    STrash* piece = nullptr;
    for (int tries = 0; tries < 10; tries++) {
      // If no try finds a drawn piece, the last one picked is blown, so piece is never null below.
      // The early return for an empty pool keeps this range valid.
      piece = &gTrash[randomInt(0, gTrashCount - 1)];
      if (piece->drawn == 1) break;
    }
    const float angle = randomFloat(0, kTwoPi);
    piece->flyTime = kGustFlyTime;
    piece->vx = kGustSpeed * std::cos(angle);
    piece->vz = kGustSpeed * std::sin(angle);
    piece->spin = randomFloat(-kTwoPi, kTwoPi);
  }
  for (int i = 0; i < gTrashCount; i++) {
    STrash& t = gTrash[i];
    // Cleared only after the gust above has read last frame's marks; drawTrash sets it again.
    t.drawn = 0;
    bool moved = false;
    if (t.flyTime > 0) {
      // The damping is a thirtieth of a second's: a frame drifts as the thirtieths it stands for
      // would, so a gust carries a scrap as far at any frame rate.
      const int steps = physics::stepCount(timeStep);
      const float step = timeStep / float(steps);
      // Half of a thirtieth gives 0.95 to the power 0.5, about 0.975, and two such steps multiply
      // back to 0.95.
      const float damping = std::pow(kDamping, step * physics::kStepsPerSecond);
      for (int s = 0; s < steps && t.flyTime > 0; s++) {
        t.flyTime -= step;
        t.x += step * t.vx;
        t.z += step * t.vz;
        t.heading += step * t.spin;
        // One correction is enough, because a gust's spin is at most a full turn a second and the
        // damping only lowers it.
        if (t.heading >= kTwoPi) t.heading -= kTwoPi;
        if (t.heading < 0) t.heading += kTwoPi;
        t.vx *= damping;
        t.vz *= damping;
        t.spin *= damping;
      }
      moved = true;
    }
    moved |= wrap(t.x, camera.x);
    moved |= wrap(t.z, camera.z);
    // A piece that neither flew nor wrapped keeps its height, which saves a collision query for
    // each resting piece.
    if (moved) probeGround(t, camera);
  }
}

void drawTrash() {
  if (gTrashCount <= 0) return;
  CMini3D::setPosition(&gZeroVector);
  int quads = 0;
  for (int i = 0; i < gTrashCount; i++) {
    STrash& t = gTrash[i];
    const CVector centre(t.x, t.y, t.z);
    const float d = CMini3D::viewDepth(&centre);
    if (d < 0 || !CMini3D::isSphereVisibleIgnoringFar(&centre, 1.0f)) continue;
    t.drawn = 1;
    uint32_t colour = t.colour;
    if (d > kFadeStart) {
      // 1 - (d - start) / (R - start), in the form that keeps 0.4 at depth 45.
      const float fade = std::max(0.0f, (kR - d) / (kR - kFadeStart));
      // The fade replaces the alpha byte: 0.4 gives 102, where a value a hair below 0.4 would be
      // cut to 101. The limit at 0 above matters because a negative number would wrap to a high
      // alpha here.
      colour = (colour & 0xFFFFFF) | uint32_t(int(255 * fade)) << 24;
    }
    const float c = std::cos(t.heading), s = std::sin(t.heading);
    // The lift keeps the flat quad from flickering against the ground it lies on.
    const float y = t.y + kLift, w = t.width, h = t.depth;
    // Quads are packed by the number drawn, not by pool index, so skipped pieces leave no gaps in
    // the batch.
    SDX8LVertex* v = &gTrashVertices[4 * quads];
    v[0] = {t.x + w * c - h * s, y, t.z + w * s + h * c, 0, colour, 0, w, 0};
    v[1] = {t.x - w * c - h * s, y, t.z - w * s + h * c, 0, colour, 0, 0, 0};
    v[2] = {t.x - w * c + h * s, y, t.z - w * s - h * c, 0, colour, 0, 0, h};
    v[3] = {t.x + w * c + h * s, y, t.z + w * s - h * c, 0, colour, 0, w, h};
    const uint16_t b = uint16_t(4 * quads);
    const uint16_t tri[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    std::copy(tri, tri + 6, &gTrashIndices[6 * quads]);
    quads++;
  }
  if (quads == 0) return;
  // Covers the depth mode only; blending and culling are set back by hand after the draw.
  CRenderStateSaver saver(kSaveDepthMode);
  setTexture(&gTrashTexture, 0);
  CMini3D::setCullMode(kCullOff);  // neither side culled
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setFullClipping();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::polyList(gTrashVertices, 4 * quads, gTrashIndices, 2 * quads);
  CMini3D::disableAlphaBlend();
  CMini3D::setCullMode(kCullCounterClockwise);
}
