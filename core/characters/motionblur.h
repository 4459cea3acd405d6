// A fading ribbon behind a fast limb or weapon: the owner adds a tip and base point each frame,
// every point fades over time, and the ribbon is drawn as a triangle list through the ring of
// stored points. A plain record; the bosses keep one or more and drive them themselves.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

struct CMotionBlurStrip {
  static constexpr int kMaxVertices = 128;

  struct SVert {
    float x, y, z;
    float alpha;  // 0..255
  };

  uint32_t colour = 0;  // 0xRRGGBB; the opacity comes from each vertex
  float fadeRate = 0;   // alpha lost per second, in the 0..255 scale
  int32_t writeIndex = 0;  // next slot to write, always even
  int32_t count = 0;       // vertices in use
  SVert vertices[kMaxVertices] = {};  // even slots tips, odd slots bases

  void init(uint32_t newColour, float newFadeRate);
  void fade(float timeStep);
  // Alphas are 0..1; both points are in the frame the strip is drawn in.
  void addSegment(const CVector& tip, float tipAlpha, const CVector& base, float baseAlpha);
  // Draws at the current matrix; nothing below two segments.
  void render();
  // Ends the current ribbon: the next segment starts a separate one.
  void breakStrip();
};

// The index table every strip draws with: 64 quads of the ring, the last one closing it.
const uint16_t* motionBlurIndices();
