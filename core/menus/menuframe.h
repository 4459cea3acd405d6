// The menus' two box primitives: `drawMenuFrame`, a nine-slice box in three layers (or one
// darkening layer for a sub-frame) whose bright layer can pulse with the selection highlight,
// and `drawMenuBar`, a bar of two end caps and a stretched middle, with the two steps other box
// drawers build on. Sizes are screen pixels.
#pragma once

#include <cstdint>

#include "engine/draw/renderstates.h"
#include "engine/render/texture.h"

class CHUDTimer;

enum EMenuFrameStyle : int32_t {
  kMenuFrameLayered = 0,  // darkened back, frame, bright layer
  kMenuFrameSub = 1,      // one darkening layer
};

// Eight 32-bit fields, in this order.
struct SMenuFrame {
  float width;
  float height;
  float x;  // centre
  float y;
  int32_t glow;     // nonzero: the bright layer follows the highlight ramp; 0: it stays dark
  uint32_t colour;  // working storage: each pass's colour is written here; callers set 0xFFFFFFFF
  float alpha;      // strength 0..1 of the whole box
  int32_t style;    // EMenuFrameStyle; any other draws nothing
};
static_assert(sizeof(SMenuFrame) == 32);

// Six 32-bit fields, in this order.
struct SMenuBar {
  float x;  // centre
  float y;
  float width;  // caps included
  float scale;  // each cap is 32 x scale wide and 64 x scale high
  int32_t flip;  // nonzero: the picture upside down
  uint32_t colour;
};
static_assert(sizeof(SMenuBar) == 24);

// The frames' pictures, the highlight they follow and the boxes a slide starts from; written by
// the menu state, the texture cache and the menu drawing on the main thread.
struct SMenuFrames {
  // The selection highlight ramp the glowing layer follows; the menu state points it at its own.
  // Unset, a glowing frame's bright layer stays dark.
  const CHUDTimer* highlight = nullptr;
  STextureRef back{13, 0, "menuFrameBack.tif"};
  STextureRef lo{13, 0, "menuFrameLo.tif"};
  STextureRef hi{13, 0, "menuFrameHi.tif"};
  STextureRef sub{13, 0, "backFrameSub.tif"};
  STextureRef flexBar{13, 0, "flexBar.tif"};
  STextureRef backKeys{13, 0, "backKeys.tif"};  // the backdrop keys' picture
  // The boxes last shown round a dialog-style menu's title and list; a slide starts from them.
  SMenuFrame box;
  SMenuFrame list;
};
extern SMenuFrames gMenuFrames;

// Draws the box; writes only `frame->colour`.
void drawMenuFrame(SMenuFrame* frame);
// Draws the bar; the record is not changed.
void drawMenuBar(const SMenuBar* bar);

// What the other box drawers share with these two.
// The three pictures of a layered box, darkened back first; a sub-frame keeps its own picture.
struct SMenuBoxPictures {
  STextureRef* back;
  STextureRef* lo;
  STextureRef* hi;
};
// drawMenuFrame in other pictures.
void drawMenuBox(SMenuFrame* frame, const SMenuBoxPictures& pictures);
// One pass of a row of pieces laid out as a bar: its colour and blend mode.
struct SMenuStripPass {
  uint32_t colour;
  EBlendMode blendMode;
};
// The bar's caps and middle in `texture`, drawn once per pass in the bar's render state; the
// bar's own colour is not read.
void drawMenuStrip(const SMenuBar* bar, STextureRef* texture, const SMenuStripPass* passes, int count);
