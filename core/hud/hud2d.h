// The HUD's straight-on-screen drawings in its 640 x 480 layout: a textured sprite record and the
// drawings built on it (a 2D enemy bar, item icons, lightning bolts), the square view, a debug
// number and the score line. The live HUD shows its pictures on cards instead; these remain
// for screens that want them flat.
#pragma once

#include <cstdint>

#include "core/hud/hudtextures.h"

class COverlay;
struct STextureRef;

// A sprite: sixteen 32-bit fields.
struct SHudSprite {
  float x, y;           // top-left corner, pixels
  float width, height;  // pixels
  float left, top, right, bottom;  // texture rectangle in texels
  float textureSize;    // texels per side of the picture
  STextureRef* texture;
  float depth;          // written by drawSprite
  float angle;          // radians about the centre
  uint32_t colour;
  uint32_t leftColour, rightColour;  // a horizontal gradient
  int32_t gradient;     // nonzero: the gradient colours when leftColour is not 0
};

// Corners about the centre, turned by the angle, drawn as the triangles (2, 0, 1), (2, 1, 3) of
// top-left, top-right, bottom-left, bottom-right, depth test off, no clipping. Blending is on
// for a colour alpha below 255 or with `additive` (then the destination weighs one).
void drawSprite(COverlay* hud, SHudSprite* sprite, int additive);
// Enemy bar `index` of the HUD drawn flat at `row`: portrait, boxes, flash and a red to green bar.
void drawEnemyHealthBar2D(COverlay* hud, int index, int row);
// Icon 0..4 in the row of slots growing leftward from x 590: dark red in state 1, grey in state 0.
void drawItemIcon(COverlay* hud, int icon, int state);
// With a hero: blink values that reached 1 go back to 0 with their companions.
void resetHudBlinks();
// Every bolt segment of both tables ages by the loop ramp's step, held at its lifetime.
void ageBolts();
// Five segments and a spark of bolt group `group` (0 or 1: bolts or bolts2), four colour passes.
void drawBolt(float x, float y, float angle, float scaleX, float scaleY, int group);
// The bound texture as a screen-high square in the middle, black strips at the sides.
void drawSquareView();
// The value as "%d" centred at (75, 45), message font at 0.7, white on black.
void drawDebugNumber(float value);
// The total score centred at the top of the screen in the title font.
void drawScoreLine();
