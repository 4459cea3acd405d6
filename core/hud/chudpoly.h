// The screen quad that the HUD, the level map, the loading screen, the credits and the menus draw
// their pictures with: one textured rectangle in pixels, placed by its centre or a corner,
// optionally turned about that point, drawn with one of five blend types. Also brings in the
// value ramp (CHUDTimer) that the same owners animate their quads with.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"

struct STextureRef;
struct SD3DTLVertex;

// Which point (x, y) names.
enum EPolyAlign : int32_t {
  kPolyAlignCentre = 0,
  kPolyAlignTopLeft = 1,
  kPolyAlignBottomLeft = 2,  // the quad lies above the point; the picture stays upright
};

// How a quad is blended with the frame.
enum EHUDBlend : int32_t {
  kHUDBlendOpaque = 0,
  kHUDBlendAlpha = 1,
  kHUDBlendAdd = 2,
  kHUDBlendSubtract = 3,
  kHUDBlendMultiply = 4,
};

class CHUDPoly {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;  // 0 or less: not drawn
  float height = 0.0f;
  float uLeft = 0.0f;
  float vTop = 0.0f;
  float uRight = 1.0f;
  float vBottom = 1.0f;
  float depth = 1.0f;  // the vertices' z; their rhw is 1 / depth
  float angle = 0.0f;  // radians about (x, y); positive turns clockwise on the screen
  uint32_t colour = 0xFFFFFFFFu;
  int32_t align = kPolyAlignCentre;
  STextureRef* texture = nullptr;  // not owned
  int32_t renderTexture = -1;  // drawn instead of `texture` when not -1

  // Draws the quad with the drawing layer's current state unless it lies wholly outside the
  // clip rectangle. Fields are not changed.
  void draw(int blendType);
  // Draws the quad with its position turned about a pivot by `orbitAngle`; no clip or width test.
  void drawAt(float pivotX, float pivotY, float orbitAngle, int blendType);
  // The four screen corners `draw` draws; false when it would draw nothing.
  bool corners(SD3DTLVertex* v) const;
};

// Quads whose corners `CHUDPoly::corners` gave, four after four, drawn together with one blend
// type and the texture already bound: the same pixels as drawing them one by one.
void drawHudQuads(const SD3DTLVertex* v, int quadCount, int blendType);
