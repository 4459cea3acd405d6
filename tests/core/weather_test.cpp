// Weather over a floor: switching types, particles landing and leaving the box, lightning and
// thunder, the wind loop of a level, drawing in batches, and the sounds through the game's layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "capturesound.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "core/sound/sound.h"
#include "core/world/weather.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "soundfixture.h"
#include "tools/lib/files.h"

namespace {

constexpr float kFloor = 2.0f;

void writeWeatherTextures() {
  for (const char* name : {"RAINDRP1", "SNOWFLKE", "LBOLT", "WHITE"}) drawfixture::writeSolidTexture(name, 0xFFFFFFFFu);
}

// A floor at height 2 from -50 to 50, the camera 10 above it at the origin.
class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(11);
    writeWeatherTextures();
    setfix::loadSet(setfix::floorSet(kFloor));
    gEventList.reset();
    gWeather.freeMemory();
    gWeather = CWeather();
    gWeatherState = SWeatherState();  // no bolt or drops another test's weather left
    gWeatherState.centre = CVector(0, kFloor + 10, 0);
  }
  void TearDown() override {
    gWeather.freeMemory();
    gWeatherState = SWeatherState();
    gEventList.reset();
  }
  setfix::SceneFiles files_;
};

TEST_F(Weather, TheSameTypeTwiceDoesNothing) {
  gWeather.setType(CWeather::kRain);
  ASSERT_NE(gWeatherState.particles, nullptr);
  EXPECT_FLOAT_EQ(gWeather.fallSpeed, 40);
  EXPECT_FLOAT_EQ(gWeatherState.halfSize, 50);
  EXPECT_GE(gWeather.thunderTimer, 10);
  EXPECT_LE(gWeather.thunderTimer, 20);
  for (int i = 0; i < kWeatherParticles; i++) {
    EXPECT_NEAR(gWeatherState.floors[i], kFloor, 1e-3f);
    EXPECT_GE(gWeatherState.particles[i].y, kFloor - 1e-3f);
    EXPECT_LE(gWeatherState.particles[i].y, kFloor + 50);
  }
  gWeatherState.particles[0] = CVector(1, 2, 3);
  gWeather.thunderTimer = 4;
  gWeather.setType(CWeather::kRain);
  EXPECT_FLOAT_EQ(gWeatherState.particles[0].z, 3);
  EXPECT_FLOAT_EQ(gWeather.thunderTimer, 4);
  gWeather.setType(CWeather::kSnow);
  EXPECT_FLOAT_EQ(gWeather.fallSpeed, 10);
  EXPECT_FLOAT_EQ(gWeatherState.halfSize, 40);
  EXPECT_NE(gWeatherState.particles[0].z, 3);
  // Freeing keeps nothing and turns the weather off.
  gWeather.freeMemory();
  EXPECT_EQ(gWeather.type, CWeather::kNone);
  EXPECT_EQ(gWeatherState.particles, nullptr);
}

TEST_F(Weather, ParticlesLandAndWrapAroundTheCamera) {
  gWeather.setType(CWeather::kSnow);  // half size 40
  struct SCase {
    const char* what;
    CVector at;
    CVector expectLow, expectHigh;  // bounds of where it ends up
  } cases[] = {
      {"landed", {5, kFloor - 0.5f, 5}, {5, kFloor + 50, 5}, {5, kFloor + 62.5f, 5}},
      {"falling", {5, kFloor + 20, 5}, {5, kFloor + 19, 5}, {5, kFloor + 20, 5}},
      {"right of the box", {41, kFloor + 20, 0}, {-39, kFloor, 0}, {-39, kFloor + 50, 0}},
      {"behind the box", {0, kFloor + 20, -45}, {0, kFloor, 35}, {0, kFloor + 50, 35}},
  };
  for (int i = 0; i < 4; i++) {
    gWeatherState.particles[i] = cases[i].at;
    gWeatherState.floors[i] = kFloor;
  }
  gWeather.update(0.05f);
  for (int i = 0; i < 4; i++) {
    const CVector& p = gWeatherState.particles[i];
    const SCase& c = cases[i];
    EXPECT_FLOAT_EQ(p.x, c.expectLow.x) << c.what;
    EXPECT_FLOAT_EQ(p.z, c.expectLow.z) << c.what;
    EXPECT_GE(p.y, c.expectLow.y - 1e-3f) << c.what;
    EXPECT_LE(p.y, c.expectHigh.y + 1e-3f) << c.what;
    EXPECT_NEAR(gWeatherState.floors[i], kFloor, 1e-3f) << c.what;
  }
  // Off the floor nothing is hit: 25 below the centre.
  EXPECT_FLOAT_EQ(weatherGroundHeight(80, 0), kFloor + 10 - 25);
}

// Rain set at a level's start, where the ground lies far above the last place the weather was
// drawn (the last level's camera): after a second of frames the drops fall around the camera,
// above the level's ground, and a good part of them is drawn before it.
TEST_F(Weather, RainSetWhereTheLastDrawWasFarAwayFallsAroundTheCamera) {
  const CEulerAngles ahead{0, 0, 0};
  const CVector before(0, kFloor + 10, 0);
  CMini3D::setCameraAngles(&ahead);
  CMini3D::setCameraPosition(&before);
  gWeather.render();  // the last frame of the last level
  constexpr float kHighGround = 300.0f;
  setfix::loadSet(setfix::floorSet(kHighGround));
  const CVector eye(0, kHighGround + 10, 0);
  CMini3D::setCameraPosition(&eye);
  gWeather.setType(CWeather::kRain);
  static int quads;
  for (int frame = 0; frame < 30; frame++) {
    gWeather.update(1.0f / 30.0f);
    quads = 0;
    CRenderEntryScope scope;
    gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int count, const uint16_t*, int, int) {
      quads += count / 4;
      return 1;
    };
    gWeather.render();
  }
  int above = 0;
  for (int i = 0; i < kWeatherParticles; i++)
    above += gWeatherState.particles[i].y >= kHighGround - 1e-3f && gWeatherState.floors[i] > kHighGround - 1e-3f;
  EXPECT_EQ(above, kWeatherParticles);
  EXPECT_GT(quads, 300);
}

TEST_F(Weather, OnlyRainAndPrestormThunder) {
  struct SCase {
    int type;
    bool thunders;
    int litDraws;  // at the draw after the thunder
  } cases[] = {{CWeather::kSnow, false, -1}, {CWeather::kPrestorm, true, 1}, {CWeather::kRain, true, -1}};
  for (const SCase& c : cases) {
    gWeather.setType(c.type);
    gWeather.thunderTimer = 0.01f;
    gWeather.update(0.02f);
    EXPECT_EQ(gWeatherState.boltBrightness > 0, c.thunders) << c.type;
    if (c.thunders) {
      EXPECT_GE(gWeather.thunderTimer, 10.0f);
    }
    if (c.litDraws >= 0) {
      // Prestorm draws the bolt (and maybe the flash) but no precipitation.
      static int litDraws;
      litDraws = 0;
      CRenderEntryScope scope;
      gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int, const uint16_t*, int, int) {
        litDraws++;
        return 1;
      };
      gWeather.render();
      EXPECT_EQ(litDraws, c.litDraws);
    }
    gWeatherState.boltBrightness = 0;
  }
}

TEST_F(Weather, PrecipitationGoesOutInBatchesOfAHundred) {
  gWeather.setType(CWeather::kRain);
  static int batches, quads, largest;
  batches = quads = largest = 0;
  {
    CRenderEntryScope scope;
    gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int count, const uint16_t*, int triangles, int) {
      batches++;
      quads += count / 4;
      largest = std::max(largest, count / 4);
      EXPECT_EQ(triangles * 2, count);
      return 1;
    };
    const CVector eye = gWeatherState.centre;
    const CEulerAngles ahead{0, 0, 0};
    CMini3D::setCameraPosition(&eye);
    CMini3D::setCameraAngles(&ahead);
    gWeather.render();
  }
  // Roughly the half in front of the camera.
  EXPECT_GT(quads, 300);
  EXPECT_LT(quads, 700);
  EXPECT_EQ(largest, 100);
  EXPECT_EQ(batches, (quads + 99) / 100);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
  EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
}

TEST_F(Weather, NoLightningFlashCutsTheFlashNotTheBolt) {
  gWeather.lightning(0.5f, true);
  EXPECT_EQ(gWeather.flashOn, 1);
  gWeather.update(0.01f);
  EXPECT_NEAR(gWeather.flashTime, 0.49f, 1e-5f);
  gEventList.raiseEvent("noLightningFlash");
  gEventList.update();  // seen from the next frame on
  gWeather.update(0.01f);
  EXPECT_EQ(gWeather.flashOn, 0);
  EXPECT_FLOAT_EQ(gWeather.flashTime, 0);
  EXPECT_NEAR(gWeatherState.boltBrightness, 0.8f, 1e-5f);
  for (int i = 0; i < 10; i++) gWeather.update(0.01f);
  EXPECT_FLOAT_EQ(gWeatherState.boltBrightness, 0);
}

// A stormy sky's flash lasts longer than its bolt: drawn alone it is still additive, and what the
// world pass draws after the weather is blended normally again.
TEST_F(Weather, AFlashThatOutlastsItsBoltLeavesNormalBlending) {
  static std::vector<std::pair<int, int>> flashes;  // render flags and blend mode of each quad
  static int destBlend;
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    flashes.clear();
    gWeather.setType(CWeather::kPrestorm);
    gWeather.lightning(0.5f, true);  // the script's flash with thunder
    while (gWeatherState.boltBrightness > 0) gWeather.update(dt);
    ASSERT_EQ(gWeather.flashOn, 1) << dt;
    {
      CRenderEntryScope scope;
      destBlend = -1;
      gRenderApi.APIDLLsetDestBlend = [](int mode) {
        destBlend = mode;
        return 1;
      };
      gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex*, int, const uint16_t*, int, int flags) {
        flashes.push_back({flags, destBlend});
        return 1;
      };
      CMini3D::disableAlphaBlend();
      CMini3D::setBlendMode(kBlendModeAlpha);
      gWeather.render();
      ASSERT_EQ(flashes.size(), 1u) << dt;
      EXPECT_NE(flashes[0].first & kRenderBlended, 0) << dt;
      EXPECT_EQ(flashes[0].second, kBlendModeAdd) << dt;
      EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0) << dt;
      EXPECT_EQ(destBlend, kBlendModeAlpha) << dt;
    }
    gWeather.setType(CWeather::kNone);
  }
}

TEST_F(Weather, WindLoopsBelongToTheirLevels) {
  struct SCase {
    const char* level;
    const char* wind;
  } cases[] = {{"la_swamp", "wind-lou.wav"}, {"DE_C2COURTYARD", "wind-eerie.wav"},
               {"DE_C3BRIDGE", "wind-germany.wav"}, {"DEMO", ""}};
  for (const SCase& c : cases) {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", c.level);
    gWeather.cacheWindSound();
    EXPECT_STREQ(gWeatherState.windSound, c.wind) << c.level;
  }
  gMission.rootName[0] = 0;
}

// The loops go through the game's sound layer to real voices.
class WeatherSounds : public testutil::SoundTest {
 protected:
  WeatherSounds() {
    EXPECT_TRUE(tools::makeFolders(work / "art"));
    if (textureCacheCapacity() == 0) initTextureCache(64);
    writeWeatherTextures();
    addSound("rain", 4410, 0.2f, 440.0f, 1);
      addSound("wind-eerie", 4410, 0.2f, 110.0f, 1);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    seedRandom(2);
    gWeather = CWeather();
    gWeatherState = SWeatherState();
    gEventList.reset();
  }
  ~WeatherSounds() override {
    gSound.stopSfxOfUser(&gWeather);
    gWeather.freeMemory();
    gWeatherState = SWeatherState();
    gMission.rootName[0] = 0;
  }
  SCaptureSound captureSound{work};
};

TEST_F(WeatherSounds, RainAndWindLoopOnce) {
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "DE_C2COURTYARD");
  gWeather.cacheWindSound();
  gWeather.setType(CWeather::kRain);
  gWeather.update(0.01f);
  ASSERT_NE(gWeatherState.rainHandle, 0u);
  ASSERT_NE(gWeatherState.windHandle, 0u);
  EXPECT_TRUE(gSound.isPlaying(gWeatherState.rainHandle));
  EXPECT_TRUE(gSound.isPlaying(gWeatherState.windHandle));
  // Playing loops are kept, not started again.
  const uint32_t rain = gWeatherState.rainHandle, wind = gWeatherState.windHandle;
  gWeather.update(0.01f);
  EXPECT_EQ(gWeatherState.rainHandle, rain);
  EXPECT_EQ(gWeatherState.windHandle, wind);
  // Stopped loops start again on the next update.
  gSound.stopSfx(rain);
  gWeather.update(0.01f);
  EXPECT_NE(gWeatherState.rainHandle, rain);
  EXPECT_TRUE(gSound.isPlaying(gWeatherState.rainHandle));
}

}  // namespace
