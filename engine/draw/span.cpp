// The span fills of the software rasteriser: one row between a left and a right edge, with depth
// test, texturing, colour modulation, fog and blending, all in integers. The colour is carried as
// three 16-bit lanes (blue, green, red) with wrapping steps and a clamp at zero, so every frame
// comes out the same to the bit. The general filler is in spanfill.cpp; here are what the fills
// share, the masked span and the older palettised span.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/draw/mini3d.h"
#include "engine/draw/span.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

namespace {

int clampByte(int c) { return c < 0 ? 0 : c > 255 ? 255 : c; }

// A texel channel scaled by a 15-bit colour lane.
int modulate(int texel, int16_t lane) { return clampByte((texel * 16 * (lane >> 3)) >> 16); }

uint32_t saturated(uint32_t sum) { return (sum > 65535 ? 65535 : sum) >> 8; }

uint32_t blended(uint32_t c, uint32_t dest, uint32_t a, int mode) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t s = (c >> shift) & 0xFF, d = (dest >> shift) & 0xFF, r;
    switch (mode) {
      case 1:
        r = saturated(s * a + d * 256);
        break;
      case 2:
        r = (d * s) >> 8;
        break;
      case 3:
        r = saturated(s * a + d * (255 - s));
        break;
      default:
        r = saturated(s * a + d * (255 - a));
        break;
    }
    out |= r << shift;
  }
  return out;
}

}  // namespace

STexels currentTexels() {
  const SSoftwareTexture& t = gSoftwareTexture;
  STexels s;
  int k = t.widthLog2;
  if (!t.texels || t.width < 2 || t.height < 1 || t.width != (1 << k)) return s;
  int rows = 1;
  while (rows * 2 <= t.height) rows *= 2;
  s.uShift = uint32_t(t.uShift);
  s.vShift = uint32_t(t.vShift);
  s.uMask = t.uMask;
  s.vMask = t.vMask & (uint32_t(rows - 1) << k);
  if (t.trueColour) {
    s.words = reinterpret_cast<const uint32_t*>(t.texels);
  } else {
    s.indices = t.texels;
    s.palette = t.paletteWords;
    s.opacity = t.opacity;
  }
  return s;
}

int clampWeight(int32_t w) { return w < 0 ? 0 : w > 65535 ? 65535 : w; }

void SLanes::advance() {
  for (int i = 0; i < 3; i++) {
    int16_t v = int16_t(uint16_t(value[i]) + uint16_t(step[i]));
    value[i] = v <= 0 ? int16_t(0) : v;
  }
}

uint32_t SLanes::modulated(uint32_t texel) const {
  int b = modulate(int(texel & 0xFF), value[0]);
  int g = modulate(int((texel >> 8) & 0xFF), value[1]);
  int r = modulate(int((texel >> 16) & 0xFF), value[2]);
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void SSpan::advance() {
  u = wrapAdd(u, du);
  v = wrapAdd(v, dv);
  z = wrapAdd(z, dz);
  fog = wrapAdd(fog, dFog);
  alpha = wrapAdd(alpha, dAlpha);
  lanes.advance();
}

bool setupSpan(int y, SEdge* left, SEdge* right, SSpan* s, bool fog) {
  if (uint32_t(left->x) > uint32_t(right->x)) std::swap(left, right);
  int x0 = int(uint32_t(left->x) >> 16), x1 = int(uint32_t(right->x) >> 16);
  int w = x1 - x0;
  if (w <= 0 || w + 1 >= kReciprocalEntries) return false;
  if (y < 0 || y >= softwareTargetRows() || y < CMini3D::clipRect[1] || y > CMini3D::clipRect[3]) return false;
  s->row = reinterpret_cast<uint32_t*>(gFrameBufferRows[y]);
  if (!s->row) return false;
  s->depth = gDepthBufferRows[y];

  const int64_t r = gReciprocalTable[w + 1];
  auto per = [r](int32_t a, int32_t b) { return int32_t((int64_t(wrapSub(b, a)) * r) >> 32); };
  auto half = [](int32_t c) { return int16_t(uint16_t(uint32_t(c >> 1))); };
  s->z = left->depth;
  s->dz = per(left->depth, right->depth);
  s->u = left->u;
  s->du = per(left->u, right->u);
  s->v = left->v;
  s->dv = per(left->v, right->v);
  s->fog = fog ? left->fog : 0;
  s->dFog = fog ? per(left->fog, right->fog) : 0;
  s->alpha = left->alpha;
  s->dAlpha = per(left->alpha, right->alpha);
  const int32_t SEdge::*colour[3] = {&SEdge::blue, &SEdge::green, &SEdge::red};
  for (int i = 0; i < 3; i++) {
    int16_t a = half(left->*colour[i]), b = half(right->*colour[i]);
    s->lanes.value[i] = a;
    s->lanes.step[i] = int16_t(uint16_t(uint32_t(per(a, b))));
  }

  // Inside the clip rectangle and the target: a viewport may reach past the frame's edges.
  int lo = CMini3D::clipRect[0], hi = std::min(CMini3D::clipRect[2] + 1, softwareTargetWidth());
  if (x1 > hi) x1 = hi;
  if (lo < 0) lo = 0;
  for (; x0 < lo && x0 < x1; x0++) s->advance();
  s->x0 = x0;
  s->x1 = x1;
  return x0 < x1;
}

void fillDepthOnly(const SSpan& s) {
  if (!s.depth) return;
  int32_t z = s.z;
  for (int x = s.x0; x < s.x1; x++) {
    s.depth[x] = z;
    z = wrapAdd(z, s.dz);
  }
}

void CMini3D::maskSpan(int y, SEdge* left, SEdge* right) {
  if (left->x > right->x) std::swap(left, right);
  int x0 = left->x >> 16;
  int n = (right->x >> 16) - x0;
  if (n <= 0) return;
  if (y < 0 || y >= softwareTargetRows() || y < clipRect[1] || y > clipRect[3]) return;
  auto* row = reinterpret_cast<uint32_t*>(gFrameBufferRows[y]);
  int32_t* depth = gDepthBufferRows[y];
  const SSoftwareTexture& t = gSoftwareTexture;
  STexels tex = currentTexels();
  if (!row || !depth || !t.opacity || !tex.indices) return;
  int32_t du = int32_t((int64_t(right->u) - left->u) / n);
  int32_t dv = int32_t((int64_t(right->v) - left->v) / n);
  int32_t dz = int32_t((int64_t(right->depth) - left->depth) / n);
  int32_t u = left->u, v = left->v, z = left->depth;
  int lo = clipRect[0] < 0 ? 0 : clipRect[0], hi = std::min(clipRect[2] + 1, softwareTargetWidth());
  for (int i = 0, x = x0; i < n; i++, x++) {
    if (x >= lo && x < hi) {
      uint32_t index = (uint32_t(u >> tex.uShift) & tex.uMask) + (uint32_t(v >> tex.vShift) & tex.vMask);
      if (uint32_t(z) >= uint32_t(depth[x]) && t.opacity[index] >= 248) {
        row[x] = softwareColour;
        depth[x] = z;
      }
    }
    u = wrapAdd(u, du);
    v = wrapAdd(v, dv);
    z = wrapAdd(z, dz);
  }
}

// The older span filler: palettised textures only, a second texture-coordinate mode, colour from
// the red edge or a constant, and the fog field as the blend weight.
void fillSpanPalettised(int y, SEdge* left, SEdge* right) {
  const int flags = CMini3D::renderFlags;
  SSpan s;
  if (uint32_t(left->x) > uint32_t(right->x)) std::swap(left, right);
  SEdge l = *left, r = *right;
  if (CMini3D::renderFlags2 == 5) {
    // u and v divided by the depth at both ends, then interpolated between.
    auto divide = [](int32_t q, int32_t depth) {
      if (depth <= 0) return q;
      int64_t v = (int64_t(q) << 31) / depth;
      return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    };
    l.u = divide(l.u, l.depth);
    l.v = divide(l.v, l.depth);
    r.u = divide(r.u, r.depth);
    r.v = divide(r.v, r.depth);
  }
  if (!(flags & kRenderVertexColour)) {
    // One grey level for all three lanes: the red edge less 256, at most 4095, times 8.
    auto grey = [flags](int32_t red) {
      if (!(flags & kRenderGreyLight)) return int32_t(32640 * 2);
      uint32_t g = uint32_t(red) - 256u;
      if (g > 4095) g = 4095;
      return int32_t(g << 3) * 2;
    };
    l.blue = l.green = l.red = grey(l.red);
    r.blue = r.green = r.red = (flags & kRenderGreyLight) ? grey(r.red) : l.red;
  }
  if (!(flags & kRenderFogWeight)) {
    l.fog = r.fog = 65280;
  }
  if (!setupSpan(y, &l, &r, &s, true)) return;
  int32_t* depth = s.depth;
  uint32_t* row = s.row;

  if (flags == kRenderDepthWrite) return fillDepthOnly(s);

  const STexels tex = currentTexels();
  if (!tex.indices) return;
  const bool depthTest = depth && (flags & kRenderDepthTest);
  const bool depthWrite = depth && (flags & kRenderDepthWrite);
  const bool opaque = !tex.opacity && !(flags & kRenderTranslucent);
  const bool additive = CMini3D::renderBlend != 0;
  for (int x = s.x0; x < s.x1; x++, s.advance()) {
    if (depthTest && s.z < depth[x]) continue;
    uint32_t i = tex.index(uint32_t(s.u), uint32_t(s.v));
    uint32_t colour;
    if (flags & kRenderTextured)
      colour = s.lanes.modulated(tex.palette[tex.indices[i]]);
    else if (flags & kRenderVertexColour)
      colour = s.lanes.modulated(0xFFFFFFu);
    else
      colour = CMini3D::softwareColour & 0xFFFFFFu;
    if (!opaque) {
      uint32_t a;
      if (tex.opacity) {
        a = (uint32_t(tex.opacity[i]) * uint32_t(clampWeight(s.fog))) >> 16;
        if (tex.opacity[i] == 0) continue;
      } else {
        if (tex.indices[i] == 0) continue;  // palette colour 0 is transparent
        a = uint32_t(clampWeight(s.fog)) >> 8;
      }
      if (flags & kRenderBlended)
        colour = blended(colour, row[x], a, additive ? 1 : 0);
      else
        colour = blended(colour, 0, a, 0);
    }
    row[x] = colour;
    if (depthWrite) depth[x] = s.z;
  }
}
