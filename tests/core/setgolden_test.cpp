// Golden frames of the started demo set's world pass from two cameras: down the row of rooms from
// the hall, and back from the yard (the game's sky backdrop behind the open rooms, stars, water,
// the translucent pane, fog particles). The backdrop's textures are the scene files' plain white,
// so it shows as the haze colours.
// The software path has a checksum per frame. The back end draws what software does not: the
// rooms' light textures on stage 3 and the bump and specular passes of the bumped materials. So
// the back end is held against the software frame on the set without those (room textures and
// bump and specular names cleared, the parts of the back end's own shading types drawn as plain
// lit parts: what is left is drawn alike by both), and the full set on the back end has a checksum
// of its own. Measured on llvmpipe: the row 3.7 % of pixels beyond 24 levels, mean difference 6.9;
// the yard 4.5 %, 7.5 (bilinear filtering of the magnified textures, edges of the fog particles and
// of the backdrop's planet and moons).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "engine/math/random.h"
#include "engine/render/hdr.h"
#include "scenefixture.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

struct SCamera {
  CVector eye;
  float heading;
};
const SCamera kRow{{3, 5, 10}, 1.5707964f};
const SCamera kYard{{55, 4, 12}, -1.5707964f};

// The demo set's textures in colours of their own (the files scene start finds are plain white).
void installSetTextures() {
  using golden::installTexture;
  using golden::trueColourImage;
  auto solid = [](uint32_t c) { return trueColourImage(4, [c](int, int) { return c; }); };
  golden::installWhite();
  installTexture("stone", trueColourImage(16, [](int x, int y) { return x == 0 || y == 0 ? 0xFF404040u : 0xFF8A8680u; }));
  installTexture("PLASTER.TIF", solid(0xFFD8C8B0u));
  installTexture("METAL.TIF", trueColourImage(16, [](int x, int y) { return x < 2 || y < 2 ? 0xFF262A30u : 0xFF5A6470u; }));
  installTexture("GRATE.TIF", trueColourImage(8, [](int x, int y) { return x < 3 || y < 3 ? 0xFF383430u : 0u; }));
  installTexture("GLASS.TIF", solid(0x60B0D8C8u));
  installTexture("DEMOSKY.TIF", trueColourImage(16, [](int, int y) { return 0xFF000000u | uint32_t(40 + 4 * y) << 8 | uint32_t(120 + 6 * y); }));
  installTexture("moonface.tif", trueColourImage(16, [](int x, int y) {
                   return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? 0xFFE8E8D8u : 0u;
                 }));
  installTexture("VOLFOG.TIF", trueColourImage(8, [](int x, int y) {
                   const int d2 = (x - 4) * (x - 4) + (y - 4) * (y - 4);
                   return d2 >= 16 ? 0u : uint32_t(255 - d2 * 15) << 24 | 0xFFFFFFu;
                 }));
  installTexture("PLASTERBUMP.TIF", solid(0xFF8080FFu));
  installTexture("METALBUMP.TIF", trueColourImage(8, [](int x, int) { return x < 2 ? 0xFF4040FFu : 0xFF8080FFu; }));
  installTexture("METALSPEC.TIF", solid(0xFFA0A0A0u));
  installTexture("HALLLIGHT.TIF", solid(0xFFFFE0C0u));
  installTexture("STORELIGHT.TIF", solid(0xFFC0C0FFu));
  installTexture("YARDLIGHT.TIF", solid(0xFFFFFFC8u));
}

// One frame of the started set from a camera; comparable: without what only the back end draws.
// The glow stays off unless asked for: it is a render-texture pass of its own, tested apart.
void drawDemoSet(const SCamera& camera, bool comparable, bool glow = false) {
  installSetTextures();
  tools::SBstSet set = tools::makeDemoSet();
  if (comparable) {
    // Shading types 24 and 32 are the back end's own shading, and unlit parts are drawn at full
    // texture brightness there but by the software path's unlit rule: both become plain lit parts.
    for (tools::SBstRoom& room : set.rooms) {
      room.texture.clear();
      for (tools::SBstRenderPart& part : room.renderParts) part.flags &= ~(0x0004 | 0x8000);
    }
    for (CMaterial& m : set.materials) {
      memset(m.bump.name, 0, sizeof m.bump.name);
      memset(m.specular.name, 0, sizeof m.specular.name);
    }
  }
  setfix::loadSet(set);
  // The room passes leave the frustum-only switch on; a fresh set's first frame walks portals.
  gPortalSet.frustumOnly = 0;
  gOrvexSet.clearFrameLights();  // nothing queued by an earlier test's lighting
  seedRandom(1);                 // the fog particles and the stars
  // The water's detailed mesh follows the hero from frame to frame; with no frame stepped here it
  // stays where the last scene left it, so it starts where a fresh program has it.
  gSetWater.water.centreX = gSetWater.water.centreZ = 0;
  gOrvexSet.startScene();
  CGore::reset();
  resetEffects();
  gHDR.enableHDR = glow;
  gOrvexSet.setViewport(0, 0, float(golden::kGoldenWidth), float(golden::kGoldenHeight));
  const CEulerAngles angles{0.08f, camera.heading, 0};
  CVector look = camera.eye;
  gOrvexSet.setCamera(camera.eye, angles, 18.0f, &look);
  gOrvexSet.render();
  gOrvexSet.endScene();
  gPortalSet.freeMemory();
  gPortalSet.frustumOnly = 0;
  gHDR.enableHDR = 1;
}

class SetGolden : public golden::SoftFrame {
 protected:
  void draw(const SCamera& camera, bool glow = false) {
    open(golden::kGoldenWidth, golden::kGoldenHeight);
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetTextureCache();  // no texels cached by earlier tests
    drawDemoSet(camera, false, glow);
  }
  setfix::SceneFiles files_;
};

TEST_F(SetGolden, DownTheRowOfRooms) {
  draw(kRow);
  expectFrame("set_row", 0xa91fe52b02bd4985ull);
}

// With the glow on, as a player's settings have it, a frame drawn without a renderer is the same:
// the glow's render textures exist only on the back end, so the pass waits for one.
TEST_F(SetGolden, TheGlowWaitsForARenderer) {
  draw(kRow, true);
  expectFrame("set_row", 0xa91fe52b02bd4985ull);
}

TEST_F(SetGolden, BackFromTheYard) {
  draw(kYard);
  expectFrame("set_yard", 0xcb1cc4ddbaf54433ull);
}

// Within this of the software frame: at most 8 % of pixels beyond 24 levels, a mean of 8 levels.
constexpr golden::STolerance kSetTolerance{0.08, 8.0};

class SetBackendGolden : public golden::BackendGolden {
 protected:
  // The full set on the back end alone: its checksum where the driver is the checksums' own.
  void backEndOnly(const char* name, const SCamera& camera, uint64_t expected) {
    const std::vector<uint32_t> hard = hardware([&] { drawDemoSet(camera, false); });
    const uint64_t actual = golden::checksum(hard);
    if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP"))
      golden::writeTga(std::string(dump) + "/" + name + "_backend.tga", golden::kGoldenWidth, golden::kGoldenHeight,
                       hard);
    if (golden::updating()) {
      printf("golden back end %s 0x%016llxull\n", name, static_cast<unsigned long long>(actual));
    } else if (strcmp(plat::gpu::openGLRenderer(), golden::kChecksumRenderer) == 0) {
      EXPECT_EQ(actual, expected) << name << ": checksum 0x" << std::hex << actual;
    }
  }
  setfix::SceneFiles files_;
};

TEST_F(SetBackendGolden, BothPathsAgreeOnWhatBothDraw) {
  compare("set_row_common", [] { drawDemoSet(kRow, true); }, 0x95f32735d8438bb4ull, kSetTolerance);
  compare("set_yard_common", [] { drawDemoSet(kYard, true); }, 0x96e7b82c0fccd599ull, kSetTolerance);
}

TEST_F(SetBackendGolden, LightTexturesAndBumpOnTheBackEnd) {
  backEndOnly("set_row_full", kRow, 0x22c510b3863950ffull);
  backEndOnly("set_yard_full", kYard, 0xc4516c2ca61b0ac2ull);
}

}  // namespace
