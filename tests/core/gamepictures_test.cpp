// The game's sky backdrop, its full-screen pictures and its level texture cache through a
// recording render table: the sky's quads in order with the moons' drift, showBitmap's frames by
// time and by key, and the order in which a level's textures are bound.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/gamesky.h"
#include "core/state/eventlist.h"
#include "core/hud/levelmap.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "directx/rendd3d.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "drawfixture.h"
#include "hudfixture.h"
#include "levelstartfiles.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"

namespace gamepicturestest {

std::string gLog;
std::map<int, std::string> gNames;
int gNextHandle = 0;
int gPresents = 0;
int gPressEscAfter = -1;  // presents before Escape goes down; -1 never
int gCloseAfter = -1;     // presents before the player closes the window; -1 never

void fillRecorder(SRenderApi* api) {
  api->APIDLLopen = [](HWND, const SRenderOptions*) { return 1; };
  api->APIDLLselectAdapter = [](int) { return 1; };
  api->APIDLLcreateTexture = [](const STextureEntry* entry, int) {
    std::string name = entry->name;
    name = name.substr(0, name.find('.'));
    for (char& c : name) c = char(toupper(static_cast<unsigned char>(c)));
    gNames[++gNextHandle] = name;
    return gNextHandle;
  };
  api->APIDLLsetTexture = [](int handle, int stage) {
    gLog += "t" + std::to_string(stage) + ":" + gNames[handle] + " ";
    return 1;
  };
  api->APIDLLdrawTLVertices = [](const SD3DTLVertex*, int, const uint16_t*, int, int) { return gLog += "D ", 1; };
  api->APIDLLpresent = [] {
    gPresents++;
    if (gPresents == gPressEscAfter && gKeyboard) gKeyboard->pressKey(kKeyEsc);
    if (gPresents == gCloseAfter) gQuitRequested = 1;  // what the message pump does on a close
    return 1;
  };
}

uint32_t gClock = 0;
uint32_t fakeClock() { return gClock += 1179648 / 30; }  // 1/30 s a reading

class GamePictures : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gGame;
    gLog.clear();
    gNames.clear();
    gNextHandle = 0;
    gPresents = 0;
    gPressEscAfter = -1;
    gCloseAfter = -1;
    drawfixture::startWithWhiteTexture();
    fillRecorder(&gRenderApi);
    gSky.state = SSkyState{};
    for (STextureRef& sky : gSky.textures) sky.index = 0;
  }
  void TearDown() override {
    gGame = saved_;
    resetTextureCache();  // a cache filled by the game's pictures would push out a later test's own
    gSky.state = SSkyState{};
    resetInput();
    setFrameClock(nullptr);
    gQuitRequested = 0;
  }
  // The loading-screen picture and a bound recording renderer, as showBitmap needs them.
  void bindForPictures() {
    drawfixture::writeSolidTexture("loadscreen_demo", 0xFF204060u);
    hadBackEnd_ = hasRenderBackEnd();
    setRenderBackEnd(fillRecorder);
    ASSERT_TRUE(bindRenderApi(nullptr));
    gRenderReady = 1;
    setFrameClock(fakeClock);
    gGame.resetFrameTimer();
  }
  void unbindPictures() {
    unbindRenderApi();
    setRenderBackEnd(hadBackEnd_ ? fillRenderApi : nullptr);
    gRenderReady = 0;
  }
  CGame saved_;
  setfix::SceneFiles files_;
  CRenderEntryScope renderer_;
  bool hadBackEnd_ = false;
};

TEST_F(GamePictures, SkyQuadsInOrder) {
  seedRandom(3);
  gGame.dt = 0.1f;
  gGame.drawSky();
  // Both moons start moving right: behind the planet.
  EXPECT_EQ(gLog, "t0:STARS_2 D D t0:MOON1 D t0:MOON2 D t0:PLANET02 D t0:STARS_HAZE_VERTICAL D "
                  "t0:STARS_HAZE_DIAGONAL D ");
  const float px = 640 * 0.5f + 100, py = 480 * 0.5f - 100;
  for (int m = 0; m < 2; m++) {
    EXPECT_NEAR(gSky.state.moonPosition[m].x, px, 50.0f);
    EXPECT_NEAR(gSky.state.moonPosition[m].y, py, 50.0f);
  }
  EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
  EXPECT_EQ(CMini3D::alphaBlend, 0);
  // The haze offsets stay within 0..2.
  gGame.dt = 100.0f;
  gGame.drawSky();
  EXPECT_GE(gSky.state.hazeU, 0.0f);
  EXPECT_LT(gSky.state.hazeU, 2.0f);
  EXPECT_GE(gSky.state.hazeV, 0.0f);
  EXPECT_LT(gSky.state.hazeV, 2.0f);
}

TEST_F(GamePictures, MoonTwoTurnsAtTheCentrePlus59AndComesInFront) {
  const float px = 640 * 0.5f + 100;
  gSky.state.moonPosition[0] = CVector(px, 100, 0);
  gSky.state.moonPosition[1] = CVector(px + 58.5f, 100, 0);
  gGame.dt = 0.25f;
  gGame.drawSky();  // 59.0: not past yet
  EXPECT_EQ(gSky.state.moonDirection[1], 2.0f);
  gGame.drawSky();  // 59.5: turns
  EXPECT_EQ(gSky.state.moonDirection[1], -2.0f);
  gLog.clear();
  gGame.drawSky();
  EXPECT_NE(gLog.find("t0:PLANET02 D t0:MOON2 D"), std::string::npos) << gLog;
  EXPECT_FLOAT_EQ(gSky.state.moonPosition[1].x, px + 59.0f);
}

TEST_F(GamePictures, ShowBitmapFramesByTimeAndKey) {
  bindForPictures();

  gGame.showBitmap("loadscreen_demo.tif", 2.0f);
  EXPECT_GE(gPresents, 5 + 59);
  EXPECT_LE(gPresents, 5 + 62);

  // Escape held: only the first five.
  gPresents = 0;
  gKeyboard->pressKey(kKeyEsc);
  gGame.showBitmap("loadscreen_demo.tif", 2.0f);
  EXPECT_EQ(gPresents, 5);
  EXPECT_EQ(gKeyboard->isKeyDown(kKeyEsc), 0);  // input reset after

  // 0 s: until a key, here after 40 frames.
  gPresents = 0;
  gPressEscAfter = 40;
  gGame.showBitmap("loadscreen_demo.tif", 0.0f);
  EXPECT_EQ(gPresents, 40);

  // A name outside the data tree is refused.
  gPresents = 0;
  gGame.showBitmap("../loadscreen_demo.tif", 2.0f);
  EXPECT_EQ(gPresents, 0);

  // Without a renderer nothing happens.
  unbindPictures();
  gGame.showBitmap("loadscreen_demo.tif", 2.0f);
  EXPECT_EQ(gPresents, 0);
}

// A mission's displayBitmap without a time waits for a key. A player who closes the window
// instead gets the program back: the picture ends as every other loop of the game does.
TEST_F(GamePictures, APictureWaitingForAKeyEndsWhenTheWindowCloses) {
  bindForPictures();
  gCloseAfter = 7;
  gPressEscAfter = 300;  // keeps the test itself from waiting for ever
  gEventList.execute("displayBitmap(loadscreen_demo.tif)");
  EXPECT_LE(gPresents, 8) << "the picture went on after the window closed";
  unbindPictures();
}

// During play the loop warns of every disk access; the picture's own load is expected and is
// not reported, and the warning is back on afterwards.
TEST_F(GamePictures, ShowBitmapLoadsItsPictureWithoutTheDiskWarning) {
  bindForPictures();
  testutil::TempFolder logFolder;
  const std::string logPath = logFolder / "debug.log";
  setLogFile(logPath.c_str());
  gWarnSyncDiskAccess = 1;  // as the game loop leaves it after each frame
  gKeyboard->pressKey(kKeyEsc);
  gGame.showBitmap("loadscreen_demo.tif", 2.0f);
  EXPECT_EQ(gWarnSyncDiskAccess, 1);
  gWarnSyncDiskAccess = 0;
  setLogFile(nullptr);
  const std::string log = testutil::fileExists(logPath) ? testutil::readText(logPath) : "";
  EXPECT_EQ(log.find("hitting the disk"), std::string::npos) << log;
  EXPECT_EQ(gPresents, 5);
  unbindPictures();
}

}  // namespace

namespace gamepicturestest {

TEST_F(GamePictures, CacheTexturesInItsOrder) {
  levelstartfiles::write();
  setfix::LogCapture log;
  gGame.cacheTextures();
  const std::string text = log.text();
  const size_t open = text.find("CGame::cacheTextures {\n"), set = text.find("COrvexSet::cacheTextures {"),
               gore = text.find("CGore::cacheTextures() {"), fire = text.find("} CFire::cacheTextures()"),
               close = text.find("} CGame::cacheTextures\n");
  ASSERT_NE(open, std::string::npos) << text;
  ASSERT_NE(close, std::string::npos) << text;
  EXPECT_LT(open, set);
  EXPECT_LT(set, fire);
  EXPECT_LT(fire, gore);
  EXPECT_LT(gore, close);
  // The sky's seven, in their order, after the set's and gore's own.
  const std::string sky = "t0:STARS_2 t0:STARS_HAZE_VERTICAL t0:STARS_HAZE_DIAGONAL t0:SPECNOISE t0:PLANET02 t0:MOON1 t0:MOON2 ";
  EXPECT_NE(gLog.find(sky), std::string::npos) << gLog;
}

}  // namespace
