// What a screen hands the renderer, recorded instead of drawn: texts decoded from a font whose
// glyphs carry their character in u, nine-slice frames (16 vertices) by their outer rectangle,
// and quads with their vertices, triangles, texture and blending. Shadows (black texts) are left
// out. Install with CDrawRecorder inside a test; it puts the renderer and the font back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace drawrecorder {

struct SText {
  std::string text;
  float x, y, glyphWidth;
  uint32_t colour;
  float alpha;  // the drawing layer's alpha when the glyphs reached the renderer
};
struct SQuad {
  float x0, y0, x1, y1;
  uint32_t colour;
  std::string texture;
  SD3DTLVertex v[4];
  uint16_t indices[6];
  int blending;   // alpha blending on
  int destBlend;  // the destination blend mode
};
struct SFrame {
  float x0, y0, x1, y1;
  uint32_t colour;
  std::string texture;
};

struct SRecording {
  std::vector<SText> texts;
  std::vector<SQuad> quads;
  std::vector<SFrame> frames;
  void clear() {
    texts.clear();
    quads.clear();
    frames.clear();
  }
  const SText* text(const std::string& s) const {
    for (const SText& t : texts)
      if (t.text == s) return &t;
    return nullptr;
  }
  std::vector<const SQuad*> quadsOf(const std::string& texture) const {
    std::vector<const SQuad*> out;
    for (const SQuad& q : quads)
      if (q.texture == texture) out.push_back(&q);
    return out;
  }
};
inline SRecording gRecording;
constexpr float kGlyph = 10.0f;
constexpr const char* kFontPage = "RECFONT.TIF";

// Glyph quads of one print run are consecutive, on one line and in one colour; a gap of one
// glyph is a space.
inline void decodeGlyphs(const SD3DTLVertex* v, int n) {
  SText* run = nullptr;
  for (int i = 0; i + 3 < n; i += 4) {
    const uint32_t colour = v[i].colour;
    if ((colour & 0xFFFFFF) == 0) {
      run = nullptr;
      continue;
    }
    const char c = char(int(v[i].u * 256.0f));
    const float x0 = v[i].x, x1 = v[i + 2].x, w = x1 - x0;
    if (run && run->colour == colour && run->y == v[i].y) {
      const float end = run->x + float(run->text.size()) * run->glyphWidth;
      const float gap = x0 - end;
      if (std::fabs(gap) < 0.5f) {
        run->text += c;
        continue;
      }
      if (std::fabs(gap - w) < 0.5f) {
        run->text += ' ';
        run->text += c;
        continue;
      }
    }
    gRecording.texts.push_back({std::string(1, c), x0, v[i].y, w, colour, CMini3D::alpha});
    run = &gRecording.texts.back();
  }
}

inline int record(const SD3DTLVertex* v, int n, const uint16_t* indices, int triangles, int) {
  const std::string texture = getStageTexture(0) ? getStageTexture(0)->name : "";
  if (texture == kFontPage) {
    decodeGlyphs(v, n);
  } else if (n == 16) {
    gRecording.frames.push_back({v[0].x, v[0].y, v[15].x, v[15].y, v[0].colour, texture});
  } else if (n == 4) {
    SQuad q{std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x)),
            std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y)),
            std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x)),
            std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y)),
            v[0].colour, texture, {v[0], v[1], v[2], v[3]}, {}, CMini3D::alphaBlend,
            CMini3D::state.destBlendMode};
    for (int i = 0; i < 6 && i < triangles * 3; i++) q.indices[i] = indices ? indices[i] : uint16_t(i);
    gRecording.quads.push_back(q);
  }
  return 1;
}

// The recording renderer and a font of 10-pixel glyphs, 20 pixels high, at scale 1.
class CDrawRecorder {
 public:
  CDrawRecorder(int width, int height) {
    golden::installTexture(kFontPage, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    gRecording.clear();
    CMini3D::resetAllState();
    CMini3D::setViewport(0, 0, float(width), float(height));
    gRenderApi.APIDLLdrawTLVertices = record;
    font.charGap = 0;
    for (int c = 33; c < 127; c++) {
      SFontGlyph& g = font.glyphs[c];
      g.width = int(kGlyph);
      g.height = 20;
      g.uLeft = g.uRight = (float(c) + 0.5f) / 256.0f;
    }
    font.glyphs[' '].width = int(kGlyph);
    font.tallest = 20;
    font.widest = int(kGlyph);
    snprintf(font.page.name, sizeof font.page.name, "%s", kFontPage);
    font.allocBatch();
  }
  ~CDrawRecorder() { CMini3D::resetAllState(); }
  CDrawRecorder(const CDrawRecorder&) = delete;
  CDrawRecorder& operator=(const CDrawRecorder&) = delete;

  CRenderEntryScope renderer;
  CFont font;
};

}  // namespace drawrecorder
