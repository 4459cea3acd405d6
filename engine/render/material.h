// Materials: how one surface is textured. Up to three textures (base, bump, specular), the
// addressing, the alpha treatment and an animated texture transform driven by six waveform
// controls over the game time. A plain record; its binary file form is its layout.
#pragma once

#include <cstdint>

#include "engine/math/wavectrl.h"
#include "engine/render/texture.h"

class CInStream;

struct CMaterial {
  enum : int32_t {
    kFlagNoExtraNames = 1,  // the text form drops the bump and specular names
    kFlagRotate = 4,
    kFlagScroll = 8,
    kFlagFlipbook = 16,
    kFlagScale = 32,
    kFlagTransform = 64,
    kTransformMask = 124,  // any of these sets a texture transform
  };

  int32_t kind;  // 1 blended and alpha-tested at 248, 8 blended, other values no alpha test
  STextureRef base;
  STextureRef bump;      // stage 1, while the bump-map setting is on
  STextureRef specular;  // stage 4, while the specular layer is on
  int32_t addressMode;
  int32_t flags;
  CWaveformControl frame;     // flipbook position, 0..1 over all cells
  CWaveformControl rotation;  // degrees
  CWaveformControl uScale;
  CWaveformControl vScale;
  CWaveformControl uScroll;
  CWaveformControl vScroll;
  int32_t columns;  // flipbook cells across
  int32_t rows;     // and down

  CMaterial() { clear(); }
  void clear();
  // Kind, names (without regard to case), address mode, flags and the six controls.
  bool equals(const CMaterial& other) const;
  // Version 7 and the record; another version is fatal.
  void loadBinary(CInStream* stream);
  // The 356-byte record alone, as set files store it.
  void loadRecord(CInStream* stream);
  // The text form; every error is fatal.
  void loadText(CInStream* stream);
  // The same reader; an error leaves its text in reason (kLoadReasonSize bytes) and gives false.
  bool tryLoadText(CInStream* stream, char* reason);
  void cacheTextures();
  void apply();
  // The 2 x 4 texture transform {a, b, 0, tu, c, d, 0, tv} at a time.
  void getTextureTransform(float time, float* out) const;
};
static_assert(sizeof(CMaterial) == 356);

// The specular layer switch, read by materials and the world renderer.
extern int32_t gSpecularLayerOn;
// The third texture stage of bump-mapped drawing; on by default, some drawing turns it off.
extern int32_t gThirdTextureEnabled;

// A smoothing step: current moved toward target by rate x dt, or target when that overshoots.
float rampValue(float target, float rate, float current, float dt);
