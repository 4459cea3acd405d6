// What the span fills share: the current texture as a span reads it, the per-pixel values of
// one span and their steps, and the choice of a filler for a polygon.
#pragma once

#include <cstdint>

#include "engine/draw/mini3d.h"

// The current texture as the span reads it. Rows beyond the texture's height are folded back
// in by the row mask, so no texel outside the texture is read.
struct STexels {
  const uint8_t* indices = nullptr;
  const uint32_t* words = nullptr;
  const uint32_t* palette = nullptr;
  const uint8_t* opacity = nullptr;
  uint32_t uShift = 0, vShift = 0, uMask = 0, vMask = 0;

  bool present() const { return indices || words; }
  uint32_t index(uint32_t u, uint32_t v) const { return ((u >> uShift) & uMask) + ((v >> vShift) & vMask); }
};
STexels currentTexels();

int clampWeight(int32_t w);

// Three 16-bit colour lanes: values and steps, wrapping, clamped at zero after each step.
struct SLanes {
  int16_t value[3];  // blue, green, red
  int16_t step[3];

  void advance();
  uint32_t modulated(uint32_t texel) const;
};

// The per-pixel values of one span and their steps.
struct SSpan {
  uint32_t* row;
  int32_t* depth;
  int x0, x1;  // pixels x0 .. x1 - 1
  int32_t z, dz, u, du, v, dv, fog, dFog, alpha, dAlpha;
  SLanes lanes;

  void advance();
};

// Orders the edges, finds the pixels and the per-pixel steps; false when nothing is drawn.
// Pixels left of the clip rectangle are stepped over, pixels right of it cut off.
bool setupSpan(int y, SEdge* left, SEdge* right, SSpan* s, bool fog);

// Only the depth: the span of a polygon drawn with depth writes and nothing else.
void fillDepthOnly(const SSpan& s);

// The filler for the polygon about to be drawn with the current render flags, blend mode and
// texture; it stays valid until one of them changes. Eight pixels a step where the processor
// has AVX2 and allowWide is set, else four.
using SpanFiller = void (*)(int y, SEdge* left, SEdge* right);
SpanFiller chooseSpanFiller(bool allowWide = true);
