// Golden HUD pictures and frames through the back end. Each card's picture (weapon, health, enemy
// bars, countdown, mini-map) is composed in render texture 1 by the back end and read back; the
// same quads drawn by the software path into a frame of the picture's size are held against it
// within the filtered tolerance (the mini-map, which subtracts, by its shape only), and each
// picture has a checksum of its own where the driver is the checksums' own. The whole HUD (a fixed hero, two enemy bars, a countdown, messages, a
// banner and the mini-map) is then drawn at 640 x 480 and at 1280 x 720 through the back end: the
// software path refuses render textures, so those frames are held to their checksums and to the
// cards being where the layout puts them. Pictures are smooth ramps; the font's page is clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/countdown.h"
#include "core/hud/guninfo.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpanels.h"
#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "hudstate.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "goldenfont.h"

namespace hudgolden {

constexpr int kPicture = 256;

// A ramp per picture, each a little different, opaque.
void installHudPictures() {
  using golden::installTexture;
  using golden::trueColourImage;
  golden::installWhite();
  int n = 0;
  auto ramp = [&n](const char* name) {
    const uint32_t tint = uint32_t(40 + 9 * (n++ % 16));
    installTexture(name, trueColourImage(16, [tint](int x, int y) {
                     return 0xFF000000u | (tint + uint32_t(6 * x)) << 16 | uint32_t(60 + 8 * y) << 8 | (200u - tint);
                   }));
  };
  for (const STextureRef& t : gHudArt.textures) ramp(t.name);
  for (const STextureRef* t :
       {&gLevelMap.heroIconTexture, &gLevelMap.heroIconPulseTexture, &gLevelMap.kioskTexture, &gLevelMap.legendTexture})
    ramp(t->name);
  // The border fades: black inside, white toward the edges (and the inverse).
  auto edge = [](int x, int y) {
    const int d = std::max(std::abs(2 * x - 15), std::abs(2 * y - 15));  // 1 .. 15
    return uint32_t(d < 11 ? 0 : (d - 10) * 51);
  };
  installTexture(gLevelMap.borderFadeTexture.name,
                 trueColourImage(16, [edge](int x, int y) { return 0xFF000000u | edge(x, y) * 0x010101u; }));
  installTexture(gLevelMap.borderFadeInvTexture.name,
                 trueColourImage(16, [edge](int x, int y) { return 0xFF000000u | (255u - edge(x, y)) * 0x010101u; }));
  ramp("golden_map_left.tif");
  ramp("golden_map_right.tif");
  installTexture("GOLDENFONT.TIF", trueColourImage(16, [](int, int) { return 0x00FFFFFFu; }));
}

class HudGolden : public golden::BackendGolden {
 protected:
  void SetUp() override {
    golden::BackendGolden::SetUp();
    if (IsSkipped()) return;
    kept_.emplace();
    goldenfont::makeClearFont(&font_);
    gFonts.title = &font_;
    gHud.panelScale = 1.0f;

    hero_.position = CVector(427.0f, 132.5f, 0.0f);
    hero_.hitPoints = 130.0f;
    hero_.currentWeapon = 3;
    hero_.gunList[0].weaponLevel = 2.0f;
    hero_.gunList[3].heat = 2.0f;
    gHeroes = SHeroTable{};
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero_;
    enemies_[0].hitPoints = 60.0f;
    enemies_[1].hitPoints = 25.0f;

    gLevelMap = CLevelMap();
    snprintf(gLevelMap.leftHalf.name, sizeof gLevelMap.leftHalf.name, "%s", "golden_map_left.tif");
    snprintf(gLevelMap.rightHalf.name, sizeof gLevelMap.rightHalf.name, "%s", "golden_map_right.tif");
    gLevelMap.explore(CVector(300.0f, 100.0f, 0.0f));
    gLevelMap.objectives[0] = &enemies_[0];
    enemies_[0].position = CVector(500.0f, 120.0f, 0.0f);
    gLevelMap.objectiveCount = 1;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    kept_.reset();
  }

  // The screen and its layout, every ramp of the pictures at rest (a second a frame, three
  // frames), then no time passing while the picture is drawn.
  void settle(int width, int height, const std::function<void()>& picture) {
    gGame.gamePIXX = width;
    gGame.gamePIXY = height;
    CMini3D::setViewport(0, 0, float(width), float(height));
    gFrameTicks = 65536;
    for (int i = 0; i < 3; i++) picture();
    gFrameTicks = 0;
    gLevelMap.pulse.set(0.0f, 1.0f, 1.0f, CHUDTimer::kLoop);  // on its forward leg, whatever came before
    gLevelMap.pulse.value = 0.4f;
    gLevelMap.pulse.firstFrame = 0;
    gLevelMap.newObjectives = 0;
  }

  // The picture drawn by the software path into a frame of its size: the render target's
  // entries only mark where the picture begins and ends.
  std::vector<uint32_t> softwarePicture(const std::function<void()>& picture) {
    frameWidth_ = frameHeight_ = kPicture;
    return software([&] {
      gRenderApi.APIDLLbeginRenderTexture = [](int) { return 1; };
      gRenderApi.APIDLLendRenderTexture = [] { return 1; };
      installHudPictures();
      settle(kPicture, kPicture, picture);
      picture();
      flushFonts();
      font_.flush();
    });
  }

  // The picture composed by the back end in render texture 1, read back.
  std::vector<uint32_t> backEndPicture(const std::function<void()>& picture) {
    frameWidth_ = frameHeight_ = kPicture;
    openBackEnd();
    gRenderApi.APIDLLbeginScene();
    installHudPictures();
    settle(kPicture, kPicture, picture);
    picture();
    flushFonts();
    font_.flush();
    gRenderApi.APIDLLendScene();
    std::vector<uint32_t> rt(size_t(kPicture) * kPicture);
    EXPECT_TRUE(plat::gpu::readTarget(plat::gpu::textureLevel(gD3DRes.renderTextures[1], 0), rt.data()));
    for (uint32_t& p : rt) p &= 0xFFFFFFu;
    closeBackEnd();
    return rt;
  }

  void expectPicture(const char* name, const std::function<void()>& picture, uint64_t expected) {
    const std::vector<uint32_t> soft = softwarePicture(picture);
    const std::vector<uint32_t> hard = backEndPicture(picture);
    check(name, soft, hard, expected, golden::kFiltered);
  }

  // The whole HUD through the back end at a screen size; with `worldFog`, over a world that left
  // its red fog switched on.
  std::vector<uint32_t> hudFrame(int width, int height, bool worldFog = false) {
    frameWidth_ = width;
    frameHeight_ = height;
    return hardware([&] {
      installHudPictures();
      if (worldFog) {
        CMini3D::setFog(255, 0, 0, 1.0f, 2.0f);
        CMini3D::enableFog();
      }
      // Drawn twice, the first time only to bring every remembered value of the pictures to
      // where this scene leaves it, whatever ran before.
      for (int pass = 0; pass < 2; pass++) {
        gRenderApi.APIDLLclear(3, 0);
        gOverlay = COverlay();
        gOverlay.healthBarCount = 2;
        gOverlay.healthBarActor[0] = &enemies_[0];
        gOverlay.healthBarActor[1] = &enemies_[1];
        settle(width, height, [this] { gOverlay.draw(0); });
        gOverlay.setDestructTimer(125.5f);
        gHUDMessages->clear();
        COverlay::addPowerupMessage(gHUDMessages, 0, "Checkpoint", nullptr);
        COverlay::addPowerupMessage(gHUDMessages, 2, "Objective updated", nullptr);
        COverlay::addPowerupMessage(gHUDMessages, 4, "A banner long enough to wrap onto a second line", nullptr);
        gHUDMessages->step(0.5f);
        gOverlay.draw(0);
        font_.flush();
      }
    });
  }

  // Pixels that are not black inside a rectangle given in fractions of the frame.
  int litIn(const std::vector<uint32_t>& frame, float x0, float y0, float x1, float y1) const {
    int lit = 0;
    for (int y = int(y0 * float(frameHeight_)); y < int(y1 * float(frameHeight_)); y++)
      for (int x = int(x0 * float(frameWidth_)); x < int(x1 * float(frameWidth_)); x++)
        lit += (frame[size_t(y) * size_t(frameWidth_) + size_t(x)] & 0xFFFFFFu) != 0;
    return lit;
  }

  // A back-end frame against its checksum where the driver is the checksums' own.
  void expectChecksum(const char* name, const std::vector<uint32_t>& frame, uint64_t expected) {
    const uint64_t actual = golden::checksum(frame);
    if (!checksumDriver_) checksumDriver_ = strcmp(plat::gpu::openGLRenderer(), golden::kChecksumRenderer) == 0;
    if (golden::updating()) printf("golden back end %s 0x%016llxull\n", name, static_cast<unsigned long long>(actual));
    if (const char* dump = getenv("QUELMAR_GOLDEN_DUMP"))
      golden::writeTga(std::string(dump) + "/" + name + ".tga", frameWidth_, frameHeight_, frame);
    if (checksumDriver_ && !golden::updating()) {
      EXPECT_EQ(actual, expected) << name << ": checksum 0x" << std::hex << actual;
    }
  }

  void expectFrame(const char* name, const std::vector<uint32_t>& frame, uint64_t expected) {
    expectChecksum(name, frame, expected);
    // A card in each corner; the middle of the view left to the world.
    EXPECT_GT(litIn(frame, 0.0f, 0.0f, 0.3f, 0.3f), 0) << name << " enemy bars";
    EXPECT_GT(litIn(frame, 0.7f, 0.0f, 1.0f, 0.3f), 0) << name << " mini-map";
    EXPECT_GT(litIn(frame, 0.0f, 0.7f, 0.3f, 1.0f), 0) << name << " weapon";
    EXPECT_GT(litIn(frame, 0.7f, 0.7f, 1.0f, 1.0f), 0) << name << " health";
  }

  CFont font_;
  CMainCharacter hero_;
  CCharacter enemies_[2];
  std::optional<hudtest::CKeptHudState> kept_;
};

TEST_F(HudGolden, PanelPictures) {
  SGunInfo info;
  info.currentWeapon = 3;
  info.ammo[3] = kUnlimitedAmmo;
  expectPicture("hud_weapon", [info] { renderWeaponPanel(info); }, 0x7860ccfab4f4bc77ull);
  info.ammo[3] = 45;
  expectPicture("hud_weapon_counted", [info] { renderWeaponPanel(info); }, 0x78a696ff8bfd23a7ull);
  expectPicture("hud_health", [] { renderHealthPanel(1.3f); }, 0x138063083cb8c578ull);
  expectPicture(
      "hud_enemies",
      [this] {
        gOverlay.healthBarCount = 2;
        gOverlay.healthBarActor[0] = &enemies_[0];
        gOverlay.healthBarActor[1] = &enemies_[1];
        renderEnemyHealthBars(2);
      },
      0x806ff6ccf5b7da05ull);
  expectPicture("hud_countdown", [] { renderCountdownPanel(125.5f); }, 0x1602b0695f1fd0a7ull);
}

// The software path subtracts otherwise, so the mini-map is held to its checksum and its shape:
// lit around the hero in the middle, the unexplored map and the faded border black.
TEST_F(HudGolden, MiniMapPicture) {
  const std::vector<uint32_t> map = backEndPicture([] { gLevelMap.animate(), gLevelMap.renderMiniMap(); });
  expectChecksum("hud_minimap", map, 0xc660c45341c97053ull);
  EXPECT_NE(map[size_t(kPicture / 2) * kPicture + kPicture / 2], 0u);
  EXPECT_EQ(map[size_t(kPicture / 2) * kPicture + 4], 0u);
  EXPECT_EQ(map[size_t(8) * kPicture + kPicture / 2], 0u);
}

// The world's models turn fog back on after drawing; the HUD's quads carry no fog factor, so
// fogged they would all take the fog colour. The HUD draws the same whatever the world left, and
// leaves the world's fog switch as it found it.
TEST_F(HudGolden, WorldFogLeftOnDoesNotTintTheHud) {
  // The fog's range is also the view's far plane: put it back for the tests that follow.
  const uint32_t colour = CMini3D::getFogColour();
  const float start = CMini3D::fogStart, end = CMini3D::fogEnd;
  const std::vector<uint32_t> clear = hudFrame(640, 480);
  const std::vector<uint32_t> fogged = hudFrame(640, 480, true);
  EXPECT_EQ(CMini3D::isFogEnabled(), 1);
  CMini3D::disableFog();
  CMini3D::setFog(int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF), start, end);
  size_t differing = 0;
  for (size_t i = 0; i < clear.size(); i++) differing += clear[i] != fogged[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(HudGolden, WholeHudAtTwoScreenSizes) {
  expectFrame("hud_640x480", hudFrame(640, 480), 0xfd6e30a356b2aadcull);
  expectFrame("hud_1280x720", hudFrame(1280, 720), 0x440023e033c40a45ull);
}

}  // namespace hudgolden
