/*
 * Keeps a ring of tip and base pairs, fades them and draws them as a translucent ribbon. New pairs
 * overwrite the oldest once the ring is full, and drawing reads the slots through one index table
 * shared by all strips. Slots are used in twos, so writeIndex and count must stay even.
 */
#include "core/characters/motionblur.h"

#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

namespace {

constexpr int kRing = CMotionBlurStrip::kMaxVertices;
uint16_t gStripIndices[kRing * 3];
bool gStripIndicesBuilt = false;

void buildIndices() {
  uint16_t* out = gStripIndices;
  auto quad = [&out](int a, int b, int c, int d, int e, int f) {
    const int v[6] = {a, b, c, d, e, f};
    for (int i : v) *out++ = uint16_t(i);
  };
  // Each quad is two triangles between neighbouring pairs: k = 0 gives 0,2,1 and 2,3,1. The 63
  // quads here and the closing one fill the table exactly, 64 * 6 = 384 indices.
  for (int k = 0; k < kRing - 2; k += 2) quad(k, k + 2, k + 1, k + 2, k + 3, k + 1);
  quad(kRing - 2, 0, kRing - 1, 0, 1, kRing - 1);
  gStripIndicesBuilt = true;
}

void writePair(CMotionBlurStrip::SVert* slots, int at, const CVector& tip, float tipAlpha, const CVector& base,
               float baseAlpha) {
  // An even slot wraps to an even slot, so a tip never lands where a base belongs.
  at %= kRing;
  slots[at] = {tip.x, tip.y, tip.z, tipAlpha};
  slots[(at + 1) % kRing] = {base.x, base.y, base.z, baseAlpha};
}

}  // namespace

const uint16_t* motionBlurIndices() {
  if (!gStripIndicesBuilt) buildIndices();
  return gStripIndices;
}

void CMotionBlurStrip::init(uint32_t newColour, float newFadeRate) {
  writeIndex = 0;
  count = 0;
  for (SVert& v : vertices) v = {0, 0, 0, 0};
  // The top byte is cleared because render() ors each vertex's alpha into it.
  colour = newColour & 0xFFFFFFu;
  fadeRate = newFadeRate;
}

void CMotionBlurStrip::fade(float timeStep) {
  const float loss = timeStep * fadeRate;
  for (int i = 0; i < count; i++) {
    vertices[i].alpha -= loss;
    // Alpha must not go negative, since render() converts it to an unsigned byte position.
    if (vertices[i].alpha < 0) vertices[i].alpha = 0;
  }
}

void CMotionBlurStrip::addSegment(const CVector& tip, float tipAlpha, const CVector& base, float baseAlpha) {
  // Every slot is taken within the ring, the sentinels included.
  writeIndex %= kRing;
  writePair(vertices, writeIndex, tip, 255.0f * tipAlpha, base, 255.0f * baseAlpha);
  writeIndex += 2;
  if (count < kRing) count += 2;
  // Transparent copies ahead of the newest pair keep the ribbon from joining older segments.
  writePair(vertices, writeIndex, tip, 0, base, 0);
  writePair(vertices, writeIndex + 2, tip, 0, base, 0);
}

// Repeats the newest pair with zero alpha, so the ribbon fades out there and the next segment
// starts from a transparent edge.
void CMotionBlurStrip::breakStrip() {
  const int last = (writeIndex + kRing - 2) % kRing;
  const SVert tip = vertices[last];
  const SVert base = vertices[last + 1];
  addSegment(CVector(tip.x, tip.y, tip.z), 0, CVector(base.x, base.y, base.z), 0);
}

void CMotionBlurStrip::render() {
  if (count < 4) return;
  const uint16_t* indices = motionBlurIndices();
  const ECullMode savedCull = CMini3D::state.cullMode;
  const int savedZ = CMini3D::getZMode();
  const int savedBlend = CMini3D::isAlphaBlendEnabled();
  setWhiteTexture(0);
  CMini3D::setCullMode(kCullOff);
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestOnly);
  SDX8LVertex lit[kRing];
  for (int i = 0; i < count; i++) {
    const SVert& v = vertices[i];
    lit[i] = SDX8LVertex{v.x, v.y, v.z, 0, colour | (uint32_t(int(v.alpha)) << 24), 0, 0.5f, 0.5f};
  }
  // The last argument counts triangles: 4 vertices give 2, while a full ring adds the closing quad
  // and gives 128.
  CMini3D::polyList(lit, count, indices, count == kRing ? kRing : count - 2);
  CMini3D::setCullMode(savedCull);
  CMini3D::setZMode(kDepthTestAndWrite);
  (void)savedZ;
  CMini3D::setAlphaBlendEnabled(savedBlend);
}
