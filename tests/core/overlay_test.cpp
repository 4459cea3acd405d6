// The HUD's frame on a recording renderer: what boss mode leaves out, the weapon record with and
// without a hero, the 4:3 layout, a countdown shown once per set and dropped by a level start,
// the white-out quad, the start-up weapon table and the textures cached in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/guninfo.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "core/weapons/powerup.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/base/kvstream.h"
#include "engine/render/renderapi.h"
#include "engine/render/texfile.h"
#include "hudfixture.h"
#include "podfixture.h"
#include "renderentry.h"
#include "testutil.h"
#include "workfolder.h"

namespace overlaytest {

std::string gLog;
std::vector<SD3DTLVertex> gLastQuad;

class Overlay : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gGame;
    savedHeroes_ = gHeroes;
    savedGuns_ = gGunInfo;
    savedMap_ = gLevelMap;
    gLevelMap = CLevelMap();  // no halves to bind, whatever level an earlier test loaded
    gHeroes = SHeroTable{};
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::startWithWhiteTexture();
    hudfixture::writeHudFiles();
    gLog.clear();
    gRenderApi.APIDLLclear = [](int flags, uint32_t) { return gLog += "clear" + std::to_string(flags) + " ", 1; };
    gRenderApi.APIDLLbeginRenderTexture = [](int target) { return gLog += "rt" + std::to_string(target) + " ", 1; };
    gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
      gLastQuad.assign(v, v + n);
      return 1;
    };
    hud_.reset();
    gHUDMessages->clear();
  }
  void TearDown() override {
    gGame = saved_;
    gHeroes = savedHeroes_;
    gGunInfo = savedGuns_;
    gLevelMap = savedMap_;
    gHUDMessages->whiteOut = 0;
    gHUDMessages->whiteOutTime = 0.0f;
    updateHudLayout();
    resetTextureCache();  // the HUD's pictures would push out a later test's own
  }
  void giveHero() {
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero_;
  }
  static int pictures() {
    int n = 0;
    for (size_t at = gLog.find("rt1"); at != std::string::npos; at = gLog.find("rt1", at + 1)) n++;
    return n;
  }

  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  COverlay hud_{COverlay::SUnbuilt{}};
  CMainCharacter hero_;
  CGame saved_;
  SHeroTable savedHeroes_;
  SGunInfo savedGuns_;
  CLevelMap savedMap_;
};

TEST_F(Overlay, BossModeShowsOnlyTheHealthPanel) {
  giveHero();
  hero_.heroMode = kHeroModeBoss;
  hud_.setDestructTimer(10.0f);
  hud_.healthBarCount = 1;
  hud_.healthBarActor[0] = &hero_;
  gHUDMessages->whiteOut = 1;
  hud_.draw(0);
  EXPECT_EQ(gLog, "rt1 ");  // no depth clear, one picture
  EXPECT_EQ(hud_.timerShown, 1);  // waits for the next full draw
  hud_.healthBarCount = 0;
}

TEST_F(Overlay, WeaponRecordFromTheHeroAndWithoutOne) {
  initGunInfo();
  CGun guns[3];
  guns[0].ammoCount = 12;
  guns[1].ammoCount = kUnlimitedAmmo;
  guns[2].ammoCount = 0;
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) hero_.guns[i] = i < 3 ? &guns[i] : nullptr;
  hero_.hitPoints = 250.0f;
  giveHero();
  hud_.draw(0);
  EXPECT_EQ(gLog, "clear2 rt1 rt1 rt1 clear1 ");  // weapons, health, mini-map (cleared first)
  EXPECT_EQ(gGunInfo.currentAmmo, 12);
  EXPECT_EQ((std::vector<int>(gGunInfo.hasAmmo, gGunInfo.hasAmmo + 4)), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(gGunInfo.ammo[1], kUnlimitedAmmo);
  // The hero gone: current weapon 0 with ammunition -1, the slots as the last hero left them.
  gHeroes = SHeroTable{};
  gLog.clear();
  hud_.draw(0);
  EXPECT_EQ(gLog, "clear2 rt1 rt1 ");  // no mini-map
  EXPECT_EQ(gGunInfo.currentWeapon, 0);
  EXPECT_EQ(gGunInfo.currentAmmo, -1);
  EXPECT_EQ(gGunInfo.ammo[0], 12);
  for (CGun*& gun : hero_.guns) gun = nullptr;
}

TEST_F(Overlay, StartUpWeaponTable) {
  initGunInfo();
  EXPECT_EQ(gGunInfo.weapon[5], 5);
  EXPECT_FLOAT_EQ(gGunInfo.gunUV[0].uLeft, 0.66f);
  EXPECT_FLOAT_EQ(gGunInfo.gunUV[3].vTop, 0.33f);
  SGunInfo::SGunTextureUV outside;
  getGunTextureUV(8, &outside);
  EXPECT_EQ(outside.uRight, 0.0f);
  EXPECT_EQ(outside.vBottom, 0.0f);
}

TEST_F(Overlay, LayoutKeepsACentredFourByThreeArea) {
  struct Case {
    int w, h;
    float scale, offset;
  } cases[] = {{1280, 720, 1.5f, 160.0f}, {1280, 1024, 2.0f, 0.0f}, {640, 480, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    gGame.gamePIXX = c.w;
    gGame.gamePIXY = c.h;
    hud_.draw(0);
    EXPECT_FLOAT_EQ(gHud.scaleX, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(gHud.scaleY, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(gHud.offsetX, c.offset) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(gHud.rightX, float(c.w) - c.offset) << c.w << "x" << c.h;
  }
}

TEST_F(Overlay, CountdownShowsOncePerSetAndNotAfterALevelStart) {
  hud_.setDestructTimer(20.0f);
  hud_.setDestructTimer(10.0f);
  EXPECT_FLOAT_EQ(hud_.timerValue, 10.0f);
  hud_.draw(0);
  EXPECT_EQ(pictures(), 3);  // weapons, health, countdown
  gLog.clear();
  hud_.draw(0);
  EXPECT_EQ(pictures(), 2);
  hud_.setDestructTimer(5.0f);
  const CLevelMap savedMap = gLevelMap;  // the level start loads the map; later tests expect none
  hud_.startLevel();
  gLevelMap = savedMap;
  gLog.clear();
  hud_.draw(0);
  EXPECT_EQ(pictures(), 2);
}

TEST_F(Overlay, WhiteOutIsHalfStrengthAfterOneSecond) {
  gHUDMessages->whiteOut = 1;
  for (int i = 0; i < 10; i++) hud_.update(0.1f);
  EXPECT_NEAR(gHUDMessages->whiteOutTime, 1.0f, 1e-5f);
  hud_.draw(0);
  ASSERT_EQ(gLastQuad.size(), 4u);
  EXPECT_EQ(gLastQuad[0].colour, 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(gLastQuad[2].x, 640.0f);
  EXPECT_FLOAT_EQ(gLastQuad[2].y, 480.0f);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
  // Switched off, the time stays where it was.
  gHUDMessages->whiteOut = 0;
  hud_.update(0.5f);
  EXPECT_NEAR(gHUDMessages->whiteOutTime, 1.0f, 1e-5f);
}

TEST_F(Overlay, CachesItsTexturesInOrderAndSwitchesTheWhiteOutOff) {
  gHUDMessages->whiteOut = 1;
  gHUDMessages->whiteOutTime = 3.0f;
  hud_.cacheTextures();
  EXPECT_EQ(gHUDMessages->whiteOut, 0);
  EXPECT_EQ(gHUDMessages->whiteOutTime, 0.0f);
  EXPECT_NE(gHudArt.ballModel, nullptr);
  EXPECT_NE(gHudArt.boxModel, nullptr);
  EXPECT_STREQ(gHudArt.material.base.name, "bluespecgrad.tif");
  EXPECT_STREQ(gHudArt.textures[kHUDTexGrain].name, "grain.tif");
  EXPECT_EQ(gHudArt.textures[kHUDTexGrain].flags, 0);
  EXPECT_STREQ(gHudArt.textures[kHUDTexGun0 + 7].name, "sonic_gun.tif");
  for (const STextureRef& t : gHudArt.textures) EXPECT_TRUE(isTextureLoaded(const_cast<STextureRef*>(&t))) << t.name;
}

}  // namespace overlaytest

namespace overlaytest {

// Every printable character 10 wide and 20 high at scale 1.
void makeFont(CFont* font) {
  font->charGap = 0;
  for (int c = 32; c < 127; c++) {
    font->glyphs[c].width = 10;
    font->glyphs[c].height = 20;
    font->glyphs[c].yOffset = 0;
  }
}

class OverlayMessages : public Overlay {
 protected:
  void SetUp() override {
    Overlay::SetUp();
    makeFont(&font_);
    savedTitle_ = gFonts.title;
    gFonts.title = &font_;
  }
  void TearDown() override {
    gFonts.title = savedTitle_;
    gHUDMessages->clear();
    Overlay::TearDown();
  }
  CFont font_;
  CFont* savedTitle_ = nullptr;
};

TEST_F(OverlayMessages, BannerWrapsBetweenTwoIcons) {
  COverlay::addPowerupMessage(gHUDMessages, 4, "a banner long enough to wrap onto a second line of the screen", nullptr);
  gHUDMessages->draw();
  EXPECT_EQ(pictures(), 2);  // one icon each side
  EXPECT_FLOAT_EQ(font_.scale, 0.65f);  // the banner leaves the title font at its scale
  // Wrapped at the scale the title font had when the banner came: two lines in 480 pixels.
  font_.scale = 1.0f;
  char wrapped[128];
  EXPECT_EQ(font_.wrapText(gHUDMessages->message[4].text, wrapped, sizeof wrapped, 480), 2);
}

TEST_F(OverlayMessages, StackEndsAtANoticeWhoseSourceIsNoPowerup) {
  CMainCharacter notAPowerup;
  COverlay::addPowerupMessage(gHUDMessages, 1, "older", &notAPowerup);
  COverlay::addPowerupMessage(gHUDMessages, 1, "newer", &notAPowerup);
  gHUDMessages->draw();
  EXPECT_EQ(pictures(), 0);  // no icon for a source that is no powerup
  EXPECT_FLOAT_EQ(font_.scale, 0.5f);  // stopped after the newest text, before the scale goes back
  gHUDMessages->clear();
}

// Each notice shows its own powerup's icon, composed in the render texture (a black fill, the
// picture, the mask taken away) and laid on its dark backing, the newest notice first; a weapon kind shows the ammunition icon its row names.
TEST_F(OverlayMessages, NoticesShowTheirPowerupsOwnIcons) {
  static std::map<int, std::string> names;
  static std::string bound;
  names.clear();
  bound.clear();
  gRenderApi.APIDLLcreateTexture = [](const STextureEntry* entry, int) {
    const int handle = int(names.size()) + 1;
    names[handle] = entry->name;
    return handle;
  };
  gRenderApi.APIDLLbeginRenderTexture = [](int target) { return bound += "rt" + std::to_string(target) + " ", 1; };
  gRenderApi.APIDLLsetTexture = [](int handle, int stage) {
    if (stage == 0 && names.count(handle)) bound += names[handle] + " ";
    return 1;
  };
  CPowerup health, key, ammo;
  const std::pair<CPowerup*, int32_t> made[] = {{&health, kPowerupHealth}, {&key, kPowerupKeyRed},
                                                {&ammo, kPowerupWeaponShotgun}};
  for (const auto& [powerup, kind] : made) {
    powerup->kind = kind;
    const std::string icon = powerupKindInfo(kind).icon;
    snprintf(powerup->icon.name, sizeof powerup->icon.name, "%s", icon.c_str());
    drawfixture::writeSolidTexture(icon.substr(0, icon.rfind('.')).c_str(), 0xFFFFFFFFu);
    COverlay::addPowerupMessage(gHUDMessages, 1, powerupKindInfo(kind).message, powerup);
  }
  gHUDMessages->draw();
  EXPECT_EQ(bound,
            "rt1 powerup_ammo_machinegun.tif powerup_ammo_machinegun.tif powerupMask.tif powerupAlpha.tif "
            "rt1 powerup_key_red.tif powerup_key_red.tif powerupMask.tif powerupAlpha.tif "
            "rt1 powerup_health.tif powerup_health.tif powerupMask.tif powerupAlpha.tif ");
  gHUDMessages->clear();
}

// The demo's icon pictures as the game reads them from its pod, composed as an icon is: the
// picture less the mask, over the backing's shape. Each icon shows its picture in a disc (a black
// square otherwise), nothing round it, and the weapons' pictures are told apart.
struct SDemoTexture {
  int size = 0;
  std::vector<uint32_t> texels;  // top level, a row at a time
  // The texel under texture coordinates u, v in [0, 1).
  uint32_t at(float u, float v) const { return texels[size_t(int(v * float(size)) * size + int(u * float(size)))]; }
};

SDemoTexture readDemoTexture(const char* name) {
  SDemoTexture out;
  std::string file = name;
  file.replace(file.size() - 4, 4, ".tex");
  CInStreamFile stream;
  if (!stream.open("art", file.c_str(), 1)) return out;
  STextureEntry entry{};
  testing::internal::CaptureStdout();
  const bool loaded = entry.loadOptimized(name, &stream, false);
  testing::internal::GetCapturedStdout();
  if (loaded && entry.format == 3 && entry.width == entry.height) {
    out.size = entry.width;
    const uint32_t* words = reinterpret_cast<const uint32_t*>(entry.texels);
    out.texels.assign(words, words + size_t(out.size) * size_t(out.size));
  }
  entry.clear();
  return out;
}

TEST(DemoHudPictures, IconsShowTheirPictureInADiscAndEachWeaponItsOwn) {
  testutil::WorkFolder dir;
  ASSERT_EQ(testutil::run(dir.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  testutil::PodHooks hooks;
  std::string error;
  ASSERT_TRUE(hooks.mount(dir / "W32ART.POD", &error)) << error;
  const SDemoTexture mask = readDemoTexture("powerupMask.tif"), backing = readDemoTexture("powerupAlpha.tif");
  ASSERT_GT(mask.size, 0);
  ASSERT_GT(backing.size, 0);
  const auto less = [](uint32_t picture, uint32_t taken) {
    uint32_t rgb = 0;
    for (int shift : {0, 8, 16}) {
      const int c = int(picture >> shift & 0xFF) - int(taken >> shift & 0xFF);
      rgb |= uint32_t(c > 0 ? c : 0) << shift;
    }
    return rgb;
  };
  for (const char* name : {"powerup_health.tif", "powerup_key_red.tif", "powerup_ammo_machinegun.tif",
                           "Msg_Icon_Train.tif", "Msg_Icon_Exclaim.tif", "Msg_Icon_Map.tif"}) {
    SCOPED_TRACE(name);
    const SDemoTexture picture = readDemoTexture(name);
    ASSERT_GT(picture.size, 0);
    int litInside = 0, samples = 0;
    for (float v = 0.3f; v < 0.7f; v += 0.05f)
      for (float u = 0.3f; u < 0.7f; u += 0.05f, samples++) {
        if (less(picture.at(u, v), mask.at(u, v)) != 0) litInside++;
        EXPECT_EQ(backing.at(u, v) >> 24, 0xFFu) << u << " " << v;
      }
    EXPECT_GT(litInside, samples / 8) << "the icon's middle is black";
    for (float u : {0.02f, 0.98f})
      for (float v : {0.02f, 0.98f}) {
        EXPECT_EQ(less(picture.at(u, v), mask.at(u, v)), 0u) << u << " " << v;
        EXPECT_EQ(backing.at(u, v) >> 24, 0u) << u << " " << v;
      }
  }
  std::vector<SDemoTexture> weapons;
  for (const char* name : {"machine_gun.tif", "shotgun.tif", "flame_thrower.tif", "nail_gun.tif", "grenade_gun.tif",
                           "mini_gun.tif", "zeus.tif", "sonic_gun.tif"}) {
    weapons.push_back(readDemoTexture(name));
    ASSERT_GT(weapons.back().size, 0) << name;
  }
  for (size_t a = 0; a < weapons.size(); a++)
    for (size_t b = a + 1; b < weapons.size(); b++) EXPECT_NE(weapons[a].texels, weapons[b].texels) << a << " " << b;
}

}  // namespace overlaytest
