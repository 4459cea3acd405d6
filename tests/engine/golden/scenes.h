// The golden scenes, drawn the same way by the software path's tests and by the back end's, which
// holds its frames against the software ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/math/xform.h"
#include "engine/render/texture.h"
#include "softframe_fixture.h"

namespace golden {

inline const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

inline SDX8LVertex lit(float x, float y, float z, uint32_t colour) {
  return SDX8LVertex{x, y, z, 0, colour, 0, 0, 0};
}

inline void litQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
  const SDX8LVertex v[4] = {lit(x0, y0, z, colour), lit(x0, y1, z, colour), lit(x1, y1, z, colour),
                            lit(x1, y0, z, colour)};
  CMini3D::polyList(v, 4, kQuad, 2);
}

// A cube of half-size 1: per face four corners going clockwise seen from outside, so that the
// default cull mode keeps the faces that look at the camera.
inline void cubeMesh(std::vector<SVertex>* vertices, std::vector<uint16_t>* indices) {
  const float faces[6][3][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto& f : faces) {
    auto base = uint16_t(vertices->size());
    for (const auto& c : corners) {
      SVertex v{};
      v.x = f[0][0] + c[0] * f[1][0] + c[1] * f[2][0];
      v.y = f[0][1] + c[0] * f[1][1] + c[1] * f[2][1];
      v.z = f[0][2] + c[0] * f[1][2] + c[1] * f[2][2];
      v.nx = f[0][0], v.ny = f[0][1], v.nz = f[0][2];
      v.u = (c[0] + 1) * 0.5f;
      v.v = (c[1] + 1) * 0.5f;
      vertices->push_back(v);
    }
    for (uint16_t i : kQuad) indices->push_back(uint16_t(base + i));
  }
}

// Untextured scenes bind the white texture: the renderer samples it, the software path does not.
inline void bindWhite() {
  installWhite();
  STextureRef white{13, 0, "WHITE.TIF"};
  setTexture(&white, 0);
}

inline void litTexturedCubeScene() {
  installTexture("CHECKER.TIF", trueColourImage(8, [](int x, int y) {
                   return ((x / 4 + y / 4) & 1) ? 0xFFE0A040u : 0xFF3060C0u;
                 }));
  STextureRef checker{13, 0, "CHECKER.TIF"};
  setTexture(&checker, 0);
  CMini3D::setAmbientColour(0.3f, 0.3f, 0.3f);
  std::vector<SVertex> v;
  std::vector<uint16_t> idx;
  cubeMesh(&v, &idx);
  CEulerAngles turn{0.5f, 0.7f, 0.0f};
  CVector centre(0.2f, 0.1f, 2.5f);  // the nearest corner lies in front of the near plane
  CMini3D::pushMatrix(&turn, &centre);
  CMini3D::polyList(v.data(), int(v.size()), idx.data(), int(idx.size() / 3));
  CMini3D::popMatrix();
}

inline void blendedQuadsScene() {
  bindWhite();
  CMini3D::baseFlags = 0x204;  // untextured, vertex colour
  litQuad(-3, -2, 3, 2, 6, 0xFF203080);
  CMini3D::enableAlphaBlend();
  litQuad(-2.5f, -1.5f, 0.5f, 1.5f, 5, 0x80FF2020);
  CMini3D::setBlendMode(kBlendModeAdd);
  litQuad(-0.5f, -1, 2.5f, 1.8f, 4, 0xC040FF40);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}

inline void fogRampScene() {
  bindWhite();
  CMini3D::baseFlags = 0x204;
  CMini3D::setFog(40, 80, 160, 3.0f, 30.0f);
  CMini3D::enableFog();
  // A floor in strips, so that fog is computed at several depths.
  const float depths[] = {1.5f, 3, 5, 8, 12, 18, 26, 40, 60};
  std::vector<SDX8LVertex> floor;
  std::vector<uint16_t> idx;
  for (float z : depths) {
    floor.push_back(lit(-6, -1, z, 0xFFFFE0C0));
    floor.push_back(lit(6, -1, z, 0xFFFFE0C0));
  }
  for (int k = 0; k + 1 < int(std::size(depths)); k++) {
    auto a = uint16_t(2 * k);
    for (uint16_t i : {a, uint16_t(a + 2), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 1)}) idx.push_back(i);
  }
  CMini3D::setCullMode(kCullOff);
  CMini3D::polyList(floor.data(), int(floor.size()), idx.data(), int(idx.size() / 3));
  CMini3D::disableFog();
}

inline void rectsAndPointsScene() {
  installWhite();
  CMini3D::setColour(0x3050A0);
  CMini3D::fillRect(4, 4, 40, 30);
  CMini3D::setColour(0xFFFF00);
  CMini3D::drawRect(10, 10, 60, 50);
  CMini3D::setColour(0xFF00FF);
  CMini3D::drawHLine(0, 60, 95);
  CMini3D::drawVLine(80, 0, 71);
  CMini3D::setColour(0x00FFFF);
  CMini3D::drawPoint(90, 5);
  CMini3D::setAlpha(0.5f);
  CMini3D::enableAlphaBlend();
  CMini3D::setColour(0xFF8000);
  CMini3D::fillRect(30, 20, 70, 40);
  CMini3D::disableAlphaBlend();
  const SD3DTLVertex points[3] = {{20.7f, 65.2f, 1, 1, 0xFFFFFFFF, 0, 0, 0},
                                  {22.1f, 66.9f, 1, 1, 0xFFFF0000, 0, 0, 0},
                                  {95.5f, 71.5f, 1, 1, 0xFF00FF00, 0, 0, 0}};
  CMini3D::drawPoints2D(points, 3);
}

// Two bones: bone 0 moves by (1, 0, 0); bone 1 turns a quarter about z and moves by (0, 2, 0).
inline void stripBones(CXform (&bones)[2]) {
  bones[0] = bones[1] = CXform{};
  bones[0].m[0][0] = bones[0].m[1][1] = bones[0].m[2][2] = 1;
  bones[0].m[0][3] = 1;
  bones[1].m[0][1] = -1;
  bones[1].m[1][0] = 1;
  bones[1].m[2][2] = 1;
  bones[1].m[1][3] = 2;
}

// A bent strip: the lower half on bone 0, the middle shared, the top on bone 1. The bone-space
// copies are made with exact transforms, so the skinned positions equal the twin's to the bit.
inline void skinnedStrip(std::vector<SVertex>* twin, std::vector<SVertexBone>* skinned, std::vector<uint16_t>* idx) {
  for (int row = 0; row <= 4; row++) {
    for (int col = 0; col <= 3; col++) {
      SVertex v{};
      v.x = -1.5f + col;
      v.y = -2.0f + row;
      v.z = 6.0f + 0.5f * float(col * col) - float(row);
      v.nz = -1;
      v.u = float(col);
      v.v = float(row);
      twin->push_back(v);
      SVertexBone b{};
      b.position[0][0] = v.x - 1, b.position[0][1] = v.y, b.position[0][2] = v.z;
      b.position[1][0] = v.y - 2, b.position[1][1] = -v.x, b.position[1][2] = v.z;
      // Normals rotate with the bones: the twin's normal in each bone's frame is the same (0, 0, -1).
      b.nz = -1;
      b.u = v.u;
      b.v = v.v;
      if (row < 2) {
        b.boneCount = 1;
        b.weight[0] = 0.3f;  // not read for one bone
      } else if (row == 2) {
        b.boneCount = 2;
        b.weight[0] = b.weight[1] = 0.5f;
        b.boneIndex[1] = 1;
      } else {
        b.boneCount = 1;
        b.boneIndex[0] = 1;
        memcpy(b.position[0], b.position[1], sizeof b.position[0]);
      }
      skinned->push_back(b);
    }
  }
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 3; col++) {
      auto a = uint16_t(row * 4 + col);
      for (uint16_t i : {a, uint16_t(a + 4), uint16_t(a + 5), a, uint16_t(a + 5), uint16_t(a + 1)}) idx->push_back(i);
    }
}

// Draws the bent strip skinned with the two bones, both faces, untextured with vertex colour;
// gives its unskinned twin and indices to draw again.
inline void skinnedStripScene(std::vector<SVertex>* twin, std::vector<uint16_t>* idx) {
  CXform bones[2];
  stripBones(bones);
  std::vector<SVertexBone> skinned;
  skinnedStrip(twin, &skinned, idx);
  CMini3D::setCullMode(kCullOff);
  CMini3D::baseFlags = 0x204;
  CMini3D::polyList(skinned.data(), int(skinned.size()), idx->data(), int(idx->size() / 3), bones, 2);
}

}  // namespace golden
