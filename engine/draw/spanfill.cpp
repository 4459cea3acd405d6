// The general span filler, made from one template for every combination of the states that change
// the work per pixel (colour source, depth test and write, fog, blend mode and with it the alpha
// test) and chosen once per polygon, so that no pixel tests a flag. Four pixels go through a
// step in SSE2 registers, or eight in AVX2 ones where the processor has them, with the same
// integer arithmetic as one at a time: 16-bit colour lanes that wrap and clamp at zero after each
// step, 8-bit channels, saturating blends.
#include <immintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/draw/mini3d.h"
#include "engine/draw/span.h"

namespace {

// Where a pixel's colour comes from before the lanes scale it.
enum ESource { kFlat, kWhite, kWords, kIndexed, kIndexedOpacity };
// The blend modes, and none: the colour replaces the pixel.
constexpr int kOpaque = -1;
constexpr int kSources = 4, kModes = 5, kFillerCount = kSources * kModes * 8;

// What the spans of one polygon share, set when its filler is chosen.
struct SPolygon {
  STexels tex;
  uint32_t flat = 0;
  uint32_t fogColour = 0;
};
SPolygon gPolygon;

// The colour lanes of the next four pixels, two to a register; the lanes step after each pixel.
void nextFour(__m128i* lanes, __m128i step, __m128i* first, __m128i* second) {
  __m128i p[4];
  for (__m128i& q : p) {
    q = *lanes;
    *lanes = _mm_max_epi16(_mm_add_epi16(*lanes, step), _mm_setzero_si128());
  }
  *first = _mm_unpacklo_epi64(p[0], p[1]);
  *second = _mm_unpacklo_epi64(p[2], p[3]);
}

// value + k * step; the wrapping adds make it exact.
int32_t nth(int32_t value, int32_t step, int k) { return wrapAdd(value, int32_t(uint32_t(k) * uint32_t(step))); }

// The operations the template uses, on the vector type V of a width: P is the intrinsics'
// prefix, S the suffix of the whole-register ones.
#define QUELMAR_SPAN_OPS(P, S)                                                \
  V zero() { return P##_setzero_##S(); }                                      \
  V splat32(int32_t a) { return P##_set1_epi32(a); }                          \
  V splat16(int16_t a) { return P##_set1_epi16(a); }                          \
  V load(const void* p) { return P##_loadu_##S(static_cast<const V*>(p)); }   \
  void store(void* p, V a) { P##_storeu_##S(static_cast<V*>(p), a); }         \
  V add32(V a, V b) { return P##_add_epi32(a, b); }                           \
  V sub32(V a, V b) { return P##_sub_epi32(a, b); }                           \
  V and32(V a, V b) { return P##_and_##S(a, b); }                             \
  V or32(V a, V b) { return P##_or_##S(a, b); }                               \
  V xor32(V a, V b) { return P##_xor_##S(a, b); }                             \
  V andnot32(V a, V b) { return P##_andnot_##S(a, b); }                       \
  V srl32(V a, uint32_t n) { return P##_srl_epi32(a, _mm_cvtsi32_si128(int(n))); } \
  V srli32(V a, int n) { return P##_srli_epi32(a, n); }                       \
  V srai32(V a, int n) { return P##_srai_epi32(a, n); }                       \
  V cmpgt32(V a, V b) { return P##_cmpgt_epi32(a, b); }                       \
  V cmpeq32(V a, V b) { return P##_cmpeq_epi32(a, b); }                       \
  V packs32(V a, V b) { return P##_packs_epi32(a, b); }                       \
  V packus16(V a, V b) { return P##_packus_epi16(a, b); }                     \
  V unpacklo8(V a, V b) { return P##_unpacklo_epi8(a, b); }                   \
  V unpackhi8(V a, V b) { return P##_unpackhi_epi8(a, b); }                   \
  V unpacklo16(V a, V b) { return P##_unpacklo_epi16(a, b); }                 \
  V unpacklo32(V a, V b) { return P##_unpacklo_epi32(a, b); }                 \
  V unpackhi32(V a, V b) { return P##_unpackhi_epi32(a, b); }                 \
  V add16(V a, V b) { return P##_add_epi16(a, b); }                           \
  V sub16(V a, V b) { return P##_sub_epi16(a, b); }                           \
  V max16(V a, V b) { return P##_max_epi16(a, b); }                           \
  V min16(V a, V b) { return P##_min_epi16(a, b); }                           \
  V mullo16(V a, V b) { return P##_mullo_epi16(a, b); }                       \
  V mulhi16(V a, V b) { return P##_mulhi_epi16(a, b); }                       \
  V mulhu16(V a, V b) { return P##_mulhi_epu16(a, b); }                       \
  V addsu16(V a, V b) { return P##_adds_epu16(a, b); }                        \
  V slli16(V a, int n) { return P##_slli_epi16(a, n); }                       \
  V srli16(V a, int n) { return P##_srli_epi16(a, n); }                       \
  V srai16(V a, int n) { return P##_srai_epi16(a, n); }

}  // namespace

namespace narrow {
namespace {

using V = __m128i;
constexpr int kStep = 4;

QUELMAR_SPAN_OPS(_mm, si128)

void nextLanes(__m128i* lanes, __m128i step, V* first, V* second) { nextFour(lanes, step, first, second); }

#include "engine/draw/spanstep.h"

}  // namespace
}  // namespace narrow

// The same template eight pixels a step; only called where the processor has AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace wide {
namespace {

using V = __m256i;
constexpr int kStep = 8;

QUELMAR_SPAN_OPS(_mm256, si256)

// The 128-bit halves work apart: pixels 0, 1, 4, 5 in the first register, 2, 3, 6, 7 in the second.
void nextLanes(__m128i* lanes, __m128i step, V* first, V* second) {
  __m128i a, b, c, d;
  nextFour(lanes, step, &a, &b);
  nextFour(lanes, step, &c, &d);
  *first = _mm256_set_m128i(c, a);
  *second = _mm256_set_m128i(d, b);
}

#include "engine/draw/spanstep.h"

}  // namespace
}  // namespace wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#undef QUELMAR_SPAN_OPS

namespace {

void depthSpan(int y, SEdge* left, SEdge* right) {
  SSpan s;
  if (setupSpan(y, left, right, &s, false)) fillDepthOnly(s);
}

const std::array<SpanFiller, kFillerCount>& fillers(bool allowWide) {
  static const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return allowWide && hasAvx2 ? wide::kFillers : narrow::kFillers;
}

}  // namespace

SpanFiller chooseSpanFiller(bool allowWide) {
  const int flags = CMini3D::renderFlags;
  if (flags == kRenderDepthWrite) return depthSpan;
  const bool blend = (flags & kRenderBlended) != 0;
  const STexels tex = currentTexels();
  ESource source;
  if (blend)
    source = tex.words ? kWords : tex.indices ? (tex.opacity ? kIndexedOpacity : kIndexed) : kWhite;
  else if ((flags & kRenderTextured) && tex.present())
    source = tex.words ? kWords : kIndexed;
  else
    source = (flags & (kRenderTextured | kRenderVertexColour)) ? kWhite : kFlat;
  const int mode = CMini3D::renderBlend;
  const int blendIndex = blend ? (mode >= 1 && mode <= 3 ? mode : 0) + 1 : 0;

  gPolygon.tex = tex;
  gPolygon.flat = CMini3D::softwareColour;
  gPolygon.fogColour = CMini3D::fogColour;
  const int sourceIndex = int(source) - (blend ? 1 : 0);
  const int index = ((sourceIndex * kModes + blendIndex) * 2 + ((flags & kRenderDepthTest) ? 1 : 0)) * 2 + ((flags & kRenderDepthWrite) ? 1 : 0);
  return fillers(allowWide)[size_t(index * 2 + ((flags & kRenderFog) ? 1 : 0))];
}

void fillSpan(int y, SEdge* left, SEdge* right) { chooseSpanFiller()(y, left, right); }
