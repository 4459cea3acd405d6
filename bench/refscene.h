// The reference scene that the software path and the back end are timed on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

namespace bench {

// Builds fixed geometry once and replays it every frame. The SReferenceScene constructor fills the
// box and floor buffers, and draw() submits them through CMini3D's shared state: opaque parts,
// then blended panes, then 2D boxes. Each draw() leaves the blend and texture state that the next
// one starts from. The animation advances by a fixed step per call, so it depends on the frame
// count and not on speed.
inline SDX8LVertex lit(float x, float y, float z, float u, float v) { return SDX8LVertex{x, y, z, 0, 0xFFE0E0E0, 0, u, v}; }

// A cube of half-size 1.
inline void cube(std::vector<SVertex>* v, std::vector<uint16_t>* idx) {
  // Each row is a face normal and its two in-plane axes; a corner is normal + c[0] * first + c[1]
  // * second. On the first face, corner {-1, 1} gives (-1, 1, -1) with u, v of 0, 1. The axes are
  // ordered so that all six faces wind the same way seen from outside.
  const float faces[6][3][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto& f : faces) {
    auto base = uint16_t(v->size());
    for (const auto& c : corners)
      v->push_back(SVertex{f[0][0] + c[0] * f[1][0] + c[1] * f[2][0], f[0][1] + c[0] * f[1][1] + c[1] * f[2][1],
                           f[0][2] + c[0] * f[1][2] + c[1] * f[2][2], f[0][0], f[0][1], f[0][2],
                           (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) idx->push_back(uint16_t(base + i));
  }
}

// The reference scene: a fogged textured floor, 24 lit textured cubes, blended and additive
// panes and a few 2D boxes, cleared and drawn in full.
struct SReferenceScene {
  std::vector<SVertex> box;
  std::vector<uint16_t> boxIdx;
  std::vector<SDX8LVertex> floor;
  std::vector<uint16_t> floorIdx;
  STextureRef* texture;
  float t = 0.0f;

  explicit SReferenceScene(STextureRef* texture) : texture(texture) {
    cube(&box, &boxIdx);
    for (int row = 0; row <= 12; row++)
      for (int col = 0; col <= 8; col++)
        floor.push_back(lit(-16.0f + 4.0f * col, -2.0f, 2.0f + 4.0f * row, float(col), float(row)));
    for (int row = 0; row < 12; row++)
      for (int col = 0; col < 8; col++) {
        // A row has nine vertices for its eight quads. Row 1, column 2 gives a = 11 and triangles
        // 11, 20, 21 and 11, 21, 12.
        auto a = uint16_t(row * 9 + col);
        for (uint16_t i : {a, uint16_t(a + 9), uint16_t(a + 10), a, uint16_t(a + 10), uint16_t(a + 1)})
          floorIdx.push_back(i);
      }
  }

  void draw() {
    static const uint16_t quadIdx[6] = {0, 1, 2, 0, 2, 3};
    CMini3D::clear(3);
    CMini3D::setFog(40, 60, 90, 10.0f, 50.0f);
    CMini3D::enableFog();
    CMini3D::polyList(floor.data(), int(floor.size()), floorIdx.data(), int(floorIdx.size() / 3));
    for (int i = 0; i < 24; i++) {
      CEulerAngles turn{t + 0.3f * i, 0.7f * t + i, 0.0f};
      // Four across, two high, three deep: cube 13 stands at (-3, 0.5, 10).
      CVector at(-9.0f + 6.0f * float(i % 4), -1.0f + 1.5f * float((i / 4) % 2), 5.0f + 5.0f * float(i / 8));
      CMini3D::pushMatrix(&turn, &at);
      CMini3D::polyList(box.data(), int(box.size()), boxIdx.data(), int(boxIdx.size() / 3));
      CMini3D::popMatrix();
    }
    CMini3D::disableFog();
    // Blending mixes with what is already in the frame, so the panes follow the floor and cubes.
    CMini3D::enableAlphaBlend();
    const SDX8LVertex pane[4] = {{-3, -1, 6, 0, 0x80FF4020, 0, 0, 0}, {-3, 2, 6, 0, 0x80FF4020, 0, 0, 1},
                                 {3, 2, 6, 0, 0x80FF4020, 0, 1, 1}, {3, -1, 6, 0, 0x80FF4020, 0, 1, 0}};
    CMini3D::polyList(pane, 4, quadIdx, 2);
    CMini3D::setBlendMode(kBlendModeAdd);
    const SDX8LVertex glow[4] = {{0, 0, 4, 0, 0x8040FF40, 0, 0, 0}, {0, 1.5f, 4, 0, 0x8040FF40, 0, 0, 1},
                                 {2, 1.5f, 4, 0, 0x8040FF40, 0, 1, 1}, {2, 0, 4, 0, 0x8040FF40, 0, 1, 0}};
    CMini3D::polyList(glow, 4, quadIdx, 2);
    // The next frame's first pane sets no mode itself and would otherwise be drawn additive.
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    CMini3D::setColour(0x204080);
    CMini3D::depth2D = 3.0f;
    CMini3D::fillRect(10, 430, 250, 470);
    CMini3D::setColour(0xFFFFFF);
    CMini3D::drawRect(10, 430, 250, 470);
    // Selected for the next draw(), which submits its floor before any setTexture call; the first
    // frame uses whatever the caller selected.
    setTexture(texture, 0);
    t += 0.01f;
  }
};

}  // namespace bench
