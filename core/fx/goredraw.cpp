// Drawing gore: streaks of blood drops, mist puffs and life-force sparks as camera-facing quads,
// then (with the rooms) the splats, the pools and the body parts.
#include <cmath>
#include <initializer_list>

#include "core/fx/bodypart.h"
#include "core/fx/fxmath.h"
#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/fx/goreglobals.h"
#include "core/state/game.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/render/texture.h"

using namespace vecops;
using namespace gore;

namespace {

// Each drop is drawn four times along its recent path, so its streak takes four quads and sixteen
// vertices.
constexpr int kDropQuads = 4;
constexpr int kDropVertices = CGore::kDrops * kDropQuads * 4;  // 3200
constexpr int kMistVertices = CGore::kMists * 4;
constexpr int kLifeForceVertices = CGore::kLifeForces * 4;
constexpr int kPoolVertices = CGore::kPools * 4;
constexpr int kMaxQuads = CGore::kSplats;  // the largest list: every splat
// Seconds of flight between two quads of a streak. Four quads span three gaps, 0.01 s in all.
constexpr float kStreakStep = 1.0f / 300.0f;
constexpr float kCell = 0.25f;
constexpr float kParticleInset = 0.015625f;
// 0.015625 + 0.234375 = 0.25, so a cell is read from just inside its left and top edges up to its
// right and bottom ones.
constexpr float kCellUsed = 0.234375f;

// Quad i is the triangles (4i, 4i+1, 4i+2) and (4i, 4i+2, 4i+3).
struct SQuadIndices {
  uint16_t v[kMaxQuads * 6];
};
// Built at compile time and shared by all the lists here. Indices are 16 bits wide, so kMaxQuads
// must not pass 16384, or the vertex numbers would wrap.
constexpr SQuadIndices makeQuadIndices() {
  SQuadIndices q{};
  for (int i = 0; i < kMaxQuads; i++) {
    const auto n = uint16_t(i * 4);
    // Quad 1 gives 4, 5, 6 and 4, 6, 7.
    const uint16_t t[6] = {n, uint16_t(n + 1), uint16_t(n + 2), n, uint16_t(n + 2), uint16_t(n + 3)};
    for (int k = 0; k < 6; k++) q.v[i * 6 + k] = t[k];
  }
  return q;
}
constexpr SQuadIndices kQuadIndexList = makeQuadIndices();

const uint16_t* quadIndices() { return kQuadIndexList.v; }

// A camera-facing quad of half size h with the atlas cell (left, top) of width w.
void putQuad(SDX8LVertex* v, const CVector& p, float h, const SCameraAxes& axes, uint32_t colour, float left,
             float top, float w) {
  // Corners run top left, top right, bottom right, bottom left, which is the order the shared
  // index list expects. The texture's v grows downward, so the upper corners take top.
  const CVector r = axes.right * h, u = axes.up * h;
  const CVector c[4] = {p - r + u, p + r + u, p + r - u, p - r - u};
  const float uv[4][2] = {{left, top}, {left + w, top}, {left + w, top + w}, {left, top + w}};
  for (int i = 0; i < 4; i++) v[i] = SDX8LVertex{c[i].x, c[i].y, c[i].z, 0, colour, 0, uv[i][0], uv[i][1]};
}

void cellOf(int frame, float* left, float* top) {
  *left = float(frame & 3) * kCell + kParticleInset;
  *top = float((frame / 4) & 3) * kCell + kParticleInset;
}

// Vertices must be packed from the start of v, four to a quad, with no more than kMaxQuads quads.
// An empty list returns before the texture is touched.
void drawList(const SDX8LVertex* v, int quads, STextureRef* texture) {
  if (quads <= 0) return;
  setTexture(texture, 0);
  CMini3D::polyList(v, quads * 4, quadIndices(), quads * 2);
}

// Depth is tested but not written, so blended quads are hidden by solid geometry yet do not cut
// holes in each other. Pair it with endBlended, which turns depth writing back on for what is
// drawn next.
void beginBlended() {
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
}

void endBlended() {
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}

}  // namespace

void CGore::allocBuffers() {
  // The four buffers are allocated together, so the first one stands for them all and a repeated
  // call does nothing.
  if (gGore.dropVertices) return;
  gGore.dropVertices = static_cast<SDX8LVertex*>(CMini3D::alloc32(kDropVertices));
  gGore.mistVertices = static_cast<SDX8LVertex*>(CMini3D::alloc32(kMistVertices));
  gGore.lifeForceVertices = static_cast<SDX8LVertex*>(CMini3D::alloc32(kLifeForceVertices));
  gGore.poolVertices = static_cast<SDX8LVertex*>(CMini3D::alloc32(kPoolVertices));
  if (!gGore.dropVertices || !gGore.mistVertices || !gGore.lifeForceVertices || !gGore.poolVertices)
    FATAL("CGore::allocBuffers - Out of memory");
}

void CGore::freeBuffers() {
  // The loop goes over the addresses of the pointers so that each can be set to null. That makes
  // render return early and lets allocBuffers allocate again.
  for (SDX8LVertex** p : {&gGore.dropVertices, &gGore.mistVertices, &gGore.lifeForceVertices, &gGore.poolVertices}) {
    CMini3D::free32(*p);
    *p = nullptr;
  }
}

void CGore::cacheTextures() {
  debugPrint("CGore::cacheTextures() {\n");
  for (STextureRef* t : {&gGore.gutsTexture, &gGore.dustTexture, &gGore.splatTexture, &gGore.poolTexture})
    setTexture(t, 0);
  debugPrint("} CGore::cacheTextures()\n");
}

void CGore::render() {
  if (!gGameState.bloodFlag || !gGore.dropVertices) return;
  const SCameraAxes axes = cameraAxes(false);
  float left, top;
  beginBlended();
  int quads = 0;
  if (gGore.dropRing.updated) {
    for (const CBloodParticle& d : gGore.dropRing.items) {
      if (d.life <= 0.0f) continue;
      cellOf(int(d.frame), &left, &top);
      // Copies are walked back in time from the drop's present state: the position by its
      // velocity, then the velocity by its acceleration, so the tail bends along the arc. At speed
      // 30 the quads lie 0.1 apart and, being 0.25 wide, overlap into a streak.
      CVector p = d.position, v = d.velocity;
      for (int k = 0; k < kDropQuads; k++) {
        putQuad(&gGore.dropVertices[quads++ * 4], p, 0.125f, axes, d.colour, left, top, kCellUsed);
        p = p - v * kStreakStep;
        v = v - d.acceleration * kStreakStep;
      }
    }
    drawList(gGore.dropVertices, quads, &gGore.gutsTexture);
  }
  quads = 0;
  for (const CBloodMist& m : gGore.mistRing.items) {
    if (m.life <= 0.0f) continue;
    // The age counts atlas cells here, and its whole part sets both the picture and the size. At
    // age 6.5 the puff shows cell 6 with half size 1.5, and its alpha is (1 - 6.5 / 16) * 255, cut
    // to 151. In its first cell the puff has no size yet.
    const int whole = int(m.age);
    cellOf(whole, &left, &top);
    const auto alpha = uint32_t((1.0f - m.age / 16.0f) * 255.0f) & 0xFF;
    putQuad(&gGore.mistVertices[quads++ * 4], m.position, 0.25f * float(whole), axes,
            (m.colour & 0xFFFFFF) | alpha << 24, left, top, kCellUsed);
  }
  drawList(gGore.mistVertices, quads, &gGore.gutsTexture);
  quads = 0;
  for (const CLifeForceParticle& l : gGore.lifeForceRing.items) {
    if (l.life <= 0.0f) continue;
    cellOf(int(l.frame), &left, &top);
    putQuad(&gGore.lifeForceVertices[quads++ * 4], l.position, l.size, axes, l.colour | 0xFF000000u, left, top,
            kCellUsed);
  }
  if (quads > 0) {
    // Sparks add their light to the picture. Fog is off meanwhile, since fogged quads would add
    // the fog's colour to the scene as well. Both states are put back before endBlended.
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::disableFog();
    drawList(gGore.lifeForceVertices, quads, &gGore.dustTexture);
    CMini3D::enableFog();
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  endBlended();
}

void CGore::drawSplats(SGoreRenderStats* stats) {
  // This return also skips drawBodyParts at the end, so with blood off the body parts are not
  // drawn either.
  if (!gGameState.bloodFlag) return;
  CMini3D::setAlphaRef(0);
  CMini3D::setFullClipping();
  beginBlended();
  // The counters are running totals, so the cost of the splats and pools is taken as a difference.
  // Body parts are drawn after that sum and are not in it.
  const int before = CMini3D::statTriangles, calls = CMini3D::statDrawCalls;
  if (gGore.splatsUsed > 0) {
    // The vertices live only for this draw. If the allocation fails, the splats are left out for
    // the frame and the pools are still drawn.
    auto* v = static_cast<SDX8LVertex*>(CMini3D::alloc32(gGore.splatsUsed * 4));
    if (!v) {
      debugPrint("Warning! Out of memory for temp splat vb\n");
    } else {
      const bool marksOff = fxRenderMode() == 2;
      for (int i = 0; i < gGore.splatsUsed; i++) {
        const SSplat& s = gGore.splats[i];
        // In render mode 2 the types from 3 up are hidden by giving all four corners the place of
        // the first. The quad then has no area, and splat i still fills quad i, so the list needs
        // no repacking.
        const bool hide = marksOff && s.type >= 3;
        for (int c = 0; c < 4; c++) {
          const SSplatCorner& k = hide ? s.corners[0] : s.corners[c];
          v[i * 4 + c] = SDX8LVertex{k.x, k.y, k.z, 0, s.colour, 0, s.corners[c].u, s.corners[c].v};
        }
      }
      drawList(v, gGore.splatsUsed, &gGore.splatTexture);
      CMini3D::free32(v);
    }
  }
  if (gGore.poolVertices) {
    int quads = 0;
    // Used pools are copied side by side, because drawList takes an unbroken run of quads and the
    // array may have gaps.
    for (const SBloodPool& pool : gGore.pools) {
      if (!pool.used) continue;
      for (int c = 0; c < 4; c++) gGore.poolVertices[quads * 4 + c] = pool.vertices[c];
      quads++;
    }
    drawList(gGore.poolVertices, quads, &gGore.poolTexture);
  }
  endBlended();
  if (stats) {
    stats->triangles += CMini3D::statTriangles - before;
    stats->drawCalls += CMini3D::statDrawCalls - calls;
  }
  drawBodyParts();
}
