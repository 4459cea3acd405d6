// Character shadows on the back end bound on a headless device: the silhouette drawn from the
// hall's lamp into render texture 0 and projected onto the rooms, where it darkens the floor under
// the character and nothing around it (SHADOW_DUMP=1 prints that frame); cameras below the feet,
// dead characters and characters that draw nothing cast none; thumbnails stop at 13.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/characters/character.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/shadows.h"
#include "engine/base/settings.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "tests/directx/d3dfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/demoset.h"

using namespace d3dtest;
using namespace vecops;

namespace {

// A character that draws a white square, or nothing.
class CBlockCharacter : public CCharacter {
 public:
  int render() override {
    if (!visible) return 0;
    CMini3D::setPosition(&position);
    // A flat square at waist height, wound both ways so the light sees it whichever way it looks.
    const float w = 0.6f;
    const SDX8LVertex v[4] = {{-w, 1, -w, 0, 0xFFFFFFFFu, 0, 0.5f, 0.5f},
                              {w, 1, -w, 0, 0xFFFFFFFFu, 0, 0.5f, 0.5f},
                              {w, 1, w, 0, 0xFFFFFFFFu, 0, 0.5f, 0.5f},
                              {-w, 1, w, 0, 0xFFFFFFFFu, 0, 0.5f, 0.5f}};
    static const uint16_t kFaces[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    CMini3D::polyList(v, 4, kFaces, 4);
    CMini3D::setPosition(&gZeroVector);
    return 1;
  }
  bool visible = true;
};

class Shadows : public Backend {
 protected:
  void SetUp() override {
    Backend::SetUp();
    if (IsSkipped()) return;
    drawfixture::startWithWhiteTexture();
    setfix::loadSet(tools::makeDemoSet());
    gPortalSet.rooms[0]->renderParts[1].flags |= kPartHidden;  // the hall's far wall, behind the spot sampled below
    gPortalSet.visibleRoomCount = gPortalSet.roomCount;
    for (int r = 0; r < gPortalSet.roomCount; r++) gPortalSet.visibleRooms[r] = r;
    gOrvexSet.setViewport(0, 0, float(kWidth), float(kHeight));
    gOrvexSet.setCamera(CVector(10, 6, 2), CEulerAngles{0.6f, 0, 0}, 18, nullptr);
    hero.position = CVector(12, 0, 13);
    hero.COrvexActor::radius = 1.5f;  // the bounding sphere the shadow pass reads
    hero.boundsCentre = CVector(12, 1, 13);
    hero.room = 0;
  }
  void TearDown() override {
    gPortalSet.freeMemory();
    gShowShadowTextures = 0;
    Backend::TearDown();
  }
  // The frame cleared to grey, then one shadow of the hero from the hall's lamp.
  std::vector<uint32_t> shadowFrame() {
    gOrvexSet.applyCamera();
    CMini3D::beginScene();
    CMini3D::setColour(0x808080);
    CMini3D::clear(0x13);
    CMini3D::endScene();
    gOrvexSet.renderCharacterShadow(&hero, &gPortalSet.lights[0]);
    return scene();
  }
  // Where the floor below the hero and a spot of floor well away from it show.
  size_t pixel(const CVector& at) {
    gOrvexSet.applyCamera();
    CMini3D::setPosition(&gZeroVector);
    SVertexClip p;
    CMini3D::projectPoint(&at, &p);
    EXPECT_EQ(p.clipFlags, 0);
    return size_t(int(p.sy)) * kWidth + size_t(int(p.sx));
  }
  CBlockCharacter hero;
  setfix::SceneFiles files_;
};

TEST_F(Shadows, TheSilhouetteIsDrawnFromTheLightAndProjected) {
  const std::vector<uint32_t> s = shadowFrame();
  // Render texture 0 holds the character seen from the lamp: white in the middle, the rest black
  // with a black frame.
  std::vector<uint32_t> rt(256 * 256);
  ASSERT_TRUE(plat::gpu::readTarget(plat::gpu::textureLevel(gD3DRes.renderTextures[0], 0), rt.data()));
  EXPECT_EQ(rgb(rt[128 * 256 + 128]), 0xFFFFFFu);
  int white = 0;
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++) {
      const bool lit = (rt[y * 256 + x] & 0xFF) > 0x80;
      white += lit;
      if (x < 1 || y < 1 || x > 253 || y > 253) {
        EXPECT_FALSE(lit) << x << "," << y;
      }
    }
  EXPECT_GT(white, 4000);
  EXPECT_LT(white, 256 * 256 / 2);
  // The projection darkened part of the grey frame, and the far end of the hall stays as it was.
  int dark = 0;
  for (uint32_t p : s) dark += (p & 0xFF) < 0x80;
  EXPECT_GT(dark, 0);
  EXPECT_EQ(rgb(s[pixel(CVector(4, 0, 19))]), 0x808080u);
  // The lamp was aimed at the character and left at full intensity.
  EXPECT_NEAR(gPortalSet.lights[0].nearDistance, std::sqrt(2.0f * 2 + 7 * 7 + 3 * 3), 1e-4f);
  EXPECT_FLOAT_EQ(gPortalSet.lights[0].intensity, 1.0f);
  EXPECT_EQ(gOrvexSet.renderToTexture, 0);
}

TEST_F(Shadows, TheShadowFallsOnTheFloorUnderTheCaster) {
  // Close above the spot, so that the footprint covers several pixels.
  gOrvexSet.setCamera(CVector(12.3f, 4, 9.5f), CEulerAngles{0.8f, 0, 0}, 18, nullptr);
  // The lamp sees the square (1 above the floor) and throws it 8/7 as large onto the floor.
  const CVector lamp = gPortalSet.lights[0].position;
  const CVector square(12, 1, 13);
  const float scale = lamp.y / (lamp.y - square.y);
  const CVector centre = lamp + (square - lamp) * scale;
  const float half = 0.6f * scale;
  // Shadows on, as the world pass draws them: the hero in view, the lamp among the frame's lights.
  gOrvexSet.visibleActors[0] = &hero;
  gOrvexSet.visibleActorCount = 1;
  gPortalSet.frameLights[0] = &gPortalSet.lights[0];
  gPortalSet.frameLightCount = 1;
  gOrvexSet.applyCamera();
  CMini3D::beginScene();
  CMini3D::setColour(0x808080);
  CMini3D::clear(0x13);
  CMini3D::endScene();
  gOrvexSet.renderCharacterShadows();
  gOrvexSet.visibleActorCount = 0;
  gPortalSet.frameLightCount = 0;
  const std::vector<uint32_t> s = scene();
  if (getenv("SHADOW_DUMP"))
    for (int y = 0; y < kHeight; y++) {
      for (int x = 0; x < kWidth; x++) putchar((s[y * kWidth + x] & 0xFF) < 0x40 ? '#' : '.');
      putchar('\n');
    }
  // Darkened inside the footprint ...
  for (const CVector& d : {CVector(0, 0, 0), CVector(-0.3f, 0, 0), CVector(0.3f, 0, 0), CVector(0, 0, -0.3f),
                           CVector(0, 0, 0.3f)}) {
    const uint32_t p = s[pixel(centre + d * half)];
    EXPECT_LT(p & 0xFF, 0x40u) << d.x << "," << d.z << ": " << std::hex << p;
  }
  // ... and untouched around it, though the lamp's view reaches there.
  for (const CVector& d : {CVector(-2, 0, 0), CVector(2, 0, 0), CVector(0, 0, -2), CVector(0, 0, 2)}) {
    const uint32_t p = s[pixel(centre + d * half)];
    EXPECT_EQ(rgb(p), 0x808080u) << d.x << "," << d.z;
  }
  // The pass left the drawing state as it found it.
  EXPECT_EQ(CMini3D::getZMode(), kDepthTestAndWrite);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
}

TEST_F(Shadows, SomeCharactersCastNone) {
  struct SCase {
    const char* what;
    float cameraY;
    int lifeState;
    bool visible;
    bool lightAimed;
  } cases[] = {{"camera below the feet", -0.5f, 0, true, false},
               {"dead", 6, 2, true, false},
               {"drawing nothing", 6, 0, false, true}};
  for (const SCase& c : cases) {
    gOrvexSet.setCamera(CVector(10, c.cameraY, 2), CEulerAngles{0.6f, 0, 0}, 18, nullptr);
    hero.lifeState = c.lifeState;
    hero.visible = c.visible;
    gPortalSet.lights[0].nearDistance = 1;
    gPortalSet.lights[0].intensity = 0.25f;
    shadowFrame();
    gOrvexSet.setCamera(CVector(10, 6, 2), CEulerAngles{0.6f, 0, 0}, 18, nullptr);
    int dark = 0;
    for (uint32_t p : scene()) dark += (p & 0xFF) < 0x80;
    EXPECT_EQ(dark, 0) << c.what;
    // The texture pass still runs for a character that draws nothing.
    EXPECT_EQ(gPortalSet.lights[0].intensity == 1.0f, c.lightAimed) << c.what;
  }
}

TEST_F(Shadows, WhatACharacterCarriesCastsItsShadowWithIt) {
  const auto whiteInTheSilhouette = [&] {
    shadowFrame();
    std::vector<uint32_t> rt(256 * 256);
    EXPECT_TRUE(plat::gpu::readTarget(plat::gpu::textureLevel(gD3DRes.renderTextures[0], 0), rt.data()));
    int white = 0;
    for (uint32_t p : rt) white += (p & 0xFF) > 0x80;
    return white;
  };
  const int alone = whiteInTheSilhouette();
  // A second square held out beside the character, as a carried crate is.
  CBlockCharacter crate;
  crate.position = hero.position + CVector(1.5f, 0, 0);
  hero.numCarryHands = 1;
  hero.carryHands = new SCarryHand[1];
  hero.carryHands[0].carried = &crate;
  const int carrying = whiteInTheSilhouette();
  hero.carryHands[0].carried = nullptr;
  EXPECT_GT(carrying, alone + alone / 2);
}

TEST_F(Shadows, ThirteenThumbnailsAtMost) {
  gShowShadowTextures = 1;
  gOrvexSet.shadowThumbnailCount = 0;
  for (int i = 0; i < 14; i++) gOrvexSet.renderCharacterShadow(&hero, &gPortalSet.lights[0]);
  EXPECT_EQ(gOrvexSet.shadowThumbnailCount, 13);
}

// A settings file with shadows on, on the software path: it has no render texture for the
// silhouette, so the world pass draws the frame without shadows rather than ending the game.
class SoftwareShadows : public golden::SoftFrame {
 protected:
  setfix::SceneFiles files_;
};

// The world pass over the hall with the character in view and shadows on; exits 0 when it ends.
void drawTheHallWithShadows() {
  drawfixture::startWithWhiteTexture();
  setfix::loadSet(tools::makeDemoSet());
  gOrvexSet.startScene();
  gOrvexSet.setViewport(0, 0, 96, 72);
  const CVector eye(10, 6, 2);
  gOrvexSet.setCamera(eye, CEulerAngles{0.6f, 0, 0}, 18, nullptr);
  gPortalSet.computeRoomDistances(eye);
  gPortalSet.updateActiveRooms();
  CBlockCharacter hero;
  hero.position = CVector(12, 0, 13);
  const CBoundingBox3D box{{-0.6f, 0, -0.6f}, {0.6f, 2, 0.6f}};
  hero.setBounds(&box);
  hero.updateMatrix();
  gPortalSet.linkActor(&hero);
  gGameRenderShadows = 1;
  gOrvexSet.render();
  exit(gOrvexSet.visibleActorCount > 0 ? 0 : 3);
}

TEST_F(SoftwareShadows, TheWorldPassGoesOnWithoutThem) {
  open(96, 72);
  EXPECT_EXIT(drawTheHallWithShadows(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
