// The level map's view over stepped game time: the pad's dead zone and half speed, the clamp at
// the map's edge with the scroll sounds it starts and stops, the mouse's one-frame scroll, the
// zoom axis, the HUD's step onto the hero and the mini-map's markers held inside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/actors/waypoint.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/interfacesound.h"
#include "core/hud/levelmap.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "hudfixture.h"
#include "renderentry.h"
#include "workfolder.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace levelmapviewtest {

std::string gSounds;
std::set<uint32_t> gPlaying;
uint32_t gNextHandle = 0;

uint32_t startSound(const char* name, float volume, float) {
  char line[96];
  snprintf(line, sizeof line, "start %s %.1f; ", name, double(volume));
  gSounds += line;
  gPlaying.insert(++gNextHandle);
  return gNextHandle;
}
bool isPlaying(uint32_t handle) { return gPlaying.count(handle) != 0; }
void stopSound(uint32_t handle) {
  gSounds += "stop " + std::to_string(handle) + "; ";
  gPlaying.erase(handle);
}

struct SQuad {
  float x, y, size;
  uint32_t colour;
};
std::vector<SQuad> gQuads;
std::string gTargets;

constexpr int32_t kEighth = 65536 / 8;  // game time per frame
constexpr float kFullSpeed = 0.125f * 256.0f / 1024.0f;  // viewX per frame at full deflection

class LevelMapView : public testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = gLevelMap;
    savedGame_ = gGame;
    savedHeroes_ = gHeroes;
    savedPad_ = gControllerSlots[0];
    savedMouse_ = gMouse;
    savedTicks_ = gFrameTicks;
    savedTimers_[0] = gLevelMap.clock, savedTimers_[1] = gLevelMap.pulse, savedTimers_[2] = gLevelMap.blink;
    gInterfaceSoundCalls = {startSound, isPlaying, stopSound, [](uint32_t, float) {}};
    gSounds.clear();
    gPlaying.clear();
    gNextHandle = 0;
    gHeroes = SHeroTable{};
    gFrameTicks = kEighth;
    gMouse.motionX = gMouse.motionY = 0;
    map_ = CLevelMap();
    map_.viewX = map_.viewY = 0.5f;
    map_.zoomReset = 0;
  }
  void TearDown() override {
    resetInterfaceSoundCalls();
    gLevelMap = savedMap_;
    gGame = savedGame_;
    gHeroes = savedHeroes_;
    gControllerSlots[0] = savedPad_;
    gMouse = savedMouse_;
    gFrameTicks = savedTicks_;
    gLevelMap.clock = savedTimers_[0], gLevelMap.pulse = savedTimers_[1], gLevelMap.blink = savedTimers_[2];
  }
  // The pad in controller slot 0, assigned to player 0, with its axes at rest.
  static void attachPad() {
    SControllerSlot& pad = gControllerSlots[0];
    pad = SControllerSlot{};
    pad.kind = kControllerPad;
    pad.connected = 1;
    gGame.activeController[0] = 0;
    gGame.gamepadAxis[3] = -1;  // the zoom axis unbound
  }
  static void detachPad() { gControllerSlots[0] = SControllerSlot{}; }

  CLevelMap map_;
  CLevelMap savedMap_;
  CGame savedGame_;
  SHeroTable savedHeroes_;
  SControllerSlot savedPad_;
  SMouseRecord savedMouse_;
  int32_t savedTicks_ = 0;
  CHUDTimer savedTimers_[3];
};

TEST_F(LevelMapView, StickDeadZoneAndHalfSpeed) {
  attachPad();
  struct Case {
    float deflection, moved;  // viewX per frame in full-speed units
  } cases[] = {{0.4f, 0.0f}, {-0.4f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.5f}, {-0.75f, -0.5f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    map_.viewX = 0.5f;
    gControllerSlots[0].axes[0] = c.deflection;
    map_.update();
    EXPECT_NEAR(map_.viewX - 0.5f, c.moved * kFullSpeed, 1e-6f) << c.deflection;
  }
  // Up the stick: the picture's half height per second over its height.
  gControllerSlots[0].axes[0] = 0.0f;
  gControllerSlots[0].axes[1] = 1.0f;
  map_.viewY = 0.5f;
  map_.update();
  EXPECT_NEAR(map_.viewY - 0.5f, 0.125f * 256.0f / 512.0f, 1e-6f);
}

TEST_F(LevelMapView, ClampAtTheEdgeStopsTheSpeedAndItsSounds) {
  attachPad();
  gControllerSlots[0].axes[0] = 1.0f;
  for (int frame = 0; frame < 40; frame++) map_.update();  // 5 s: the whole width takes 4
  EXPECT_EQ(map_.viewX, 1.0f);
  EXPECT_EQ(map_.scrollX, 0.0f);
  EXPECT_EQ(gSounds, "start map_scroll_x_fwd.wav 0.3; stop 1; ");
  // Back the other way: the reverse sound; letting go stops it.
  gSounds.clear();
  gControllerSlots[0].axes[0] = -1.0f;
  map_.update();
  map_.update();
  gControllerSlots[0].axes[0] = 0.0f;
  map_.update();
  EXPECT_EQ(gSounds, "start map_scroll_x_rev.wav 0.3; stop 2; ");
  // Turning straight from up to down swaps the y sounds.
  gSounds.clear();
  gControllerSlots[0].axes[1] = 1.0f;
  map_.update();
  gControllerSlots[0].axes[1] = -1.0f;
  map_.update();
  EXPECT_EQ(gSounds, "start map_scroll_y_fwd.wav 0.6; start map_scroll_y_rev.wav 0.6; stop 3; ");
  map_.stopSounds();
  EXPECT_TRUE(gPlaying.empty());
}

TEST_F(LevelMapView, ZoomAxisOnlyOutsideTheTraditionalMode) {
  attachPad();
  gGame.gamepadAxis[3] = 4;
  gControllerSlots[0].axes[4] = -1.0f;  // pushed up: zoom in
  gGame.controlScheme = 0;
  map_.zoom = 0.0f;
  map_.update();
  EXPECT_EQ(map_.zoom, 0.0f);
  gGame.controlScheme = 1;
  for (int frame = 0; frame < 8; frame++) map_.update();  // 0.7 s reaches the limit
  EXPECT_FLOAT_EQ(map_.zoom, 0.7f);
  EXPECT_EQ(map_.zoomSpeed, 0.0f);
  EXPECT_EQ(gSounds, "start map_scroll_y_fwd.wav 0.6; stop 1; ");
  gGame.gamepadAxis[3] = -1;  // unbound: no zoom at all
  gControllerSlots[0].axes[4] = 1.0f;
  map_.update();
  EXPECT_FLOAT_EQ(map_.zoom, 0.7f);
}

TEST_F(LevelMapView, MouseScrollsAtFullSpeedForOneFrame) {
  detachPad();
  gMouse.motionX = -7;
  gMouse.motionY = 3;
  map_.update();
  EXPECT_NEAR(map_.viewX, 0.5f - kFullSpeed, 1e-6f);
  EXPECT_GT(map_.viewY, 0.5f);
  EXPECT_EQ(gMouse.motionX, 0);
  EXPECT_EQ(gMouse.motionY, 0);
  const float x = map_.viewX;
  map_.update();
  EXPECT_EQ(map_.viewX, x);
  // A pad in slot 0 that player 0 has no controller for reads nothing, the mouse included.
  attachPad();
  gGame.activeController[0] = -1;
  gMouse.motionX = 5;
  map_.update();
  EXPECT_EQ(map_.viewX, x);
}

TEST_F(LevelMapView, HudStepFollowsTheHeroAndTheScreenOpensOnTheWholeMap) {
  CMainCharacter hero;
  hero.position = CVector(427.0f, 132.5f, 0.0f);
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  map_.newObjectives = 1;
  map_.scrollX = 1.0f;
  map_.animate();
  EXPECT_FLOAT_EQ(map_.viewX, 0.5f);
  EXPECT_FLOAT_EQ(map_.viewY, 0.5f);
  EXPECT_FLOAT_EQ(map_.zoom, 0.7f);
  EXPECT_EQ(map_.scrollX, 0.0f);
  EXPECT_EQ(map_.zoomReset, 1);
  EXPECT_EQ(map_.drawnByHud, 1);
  EXPECT_EQ(map_.cellState(14, 5), kMapCellVisited);  // explored where the hero stands
  detachPad();
  map_.update();
  EXPECT_EQ(map_.zoom, 0.0f);
  EXPECT_EQ(map_.zoomReset, 0);
  EXPECT_EQ(map_.newObjectives, 0);  // the blink ends once the screen is seen
  EXPECT_EQ(map_.drawnByHud, 0);
}

class MiniMap : public LevelMapView {
 protected:
  void SetUp() override {
    LevelMapView::SetUp();
    gQuads.clear();
    gTargets.clear();
    gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int, const uint16_t*, int, int) {
      gQuads.push_back({(v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2, v[2].x - v[0].x, v[0].colour});
      return 1;
    };
    gRenderApi.APIDLLbeginRenderTexture = [](int target) { return gTargets += "rt" + std::to_string(target) + " ", 1; };
    gRenderApi.APIDLLendRenderTexture = [] { return gTargets += "end ", 1; };
    gLevelMap.pulse.value = 0.0f;  // markers 16 pixels, rings 8
    gFrameTicks = 0;
    savedFont_ = gFonts.title;
    gFonts.title = nullptr;
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::startWithWhiteTexture();
    hudfixture::writeHudFiles();
  }
  void TearDown() override {
    gFonts.title = savedFont_;
    resetTextureCache();
    LevelMapView::TearDown();
  }
  // The centres of the markers' icons drawn in a marker colour, in drawing order.
  static std::vector<SQuad> markers() {
    std::vector<SQuad> out;
    for (const SQuad& q : gQuads)
      if (q.size == 16.0f && q.colour != 0xFFFFFFFFu) out.push_back(q);
    return out;
  }
  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CFont* savedFont_ = nullptr;
};

TEST_F(MiniMap, NothingWithoutAHero) {
  map_.renderMiniMap();
  EXPECT_EQ(gTargets, "");
  EXPECT_TRUE(gQuads.empty());
}

TEST_F(MiniMap, ObjectivesThenTheHeroHeldInsideThePicture) {
  CMainCharacter hero;
  hero.position = CVector(427.0f, 132.5f, 0.0f);
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  std::vector<CWayPoint> points(4);
  const float xs[4] = {427.0f, 5000.0f, -5000.0f, 450.0f};
  for (int i = 0; i < 4; i++) {
    points[i].position = CVector(xs[i], 137.0f, 0.0f);
    map_.objectives[i] = &points[i];
  }
  map_.objectiveCount = 4;
  map_.animate();
  map_.renderMiniMap();
  EXPECT_EQ(gTargets, "rt1 end ");
  const std::vector<SQuad> m = markers();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_FLOAT_EQ(m[0].x, 128.0f);  // on the view's centre
  EXPECT_FLOAT_EQ(m[1].x, 236.0f);  // far right: on the edge, 20 in
  EXPECT_FLOAT_EQ(m[2].x, 20.0f);
  EXPECT_GT(m[3].x, 128.0f);
  for (int i = 0; i < 4; i++) EXPECT_EQ(m[i].colour, 0xFFDCB478u) << i;
  EXPECT_EQ(m[4].colour, 0xFFB4503Cu);  // the hero's, last and on top
  EXPECT_FLOAT_EQ(m[4].x, 128.0f);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
}

// The cells are taken out of the picture as one subtractive list; neighbours along a row that
// take the same colour come as one quad as wide as all of them.
TEST_F(MiniMap, CellsAlongARowOfOneColourAreOneQuad) {
  struct SCell {
    float left, right, bottom;
    uint32_t colour;
  };
  static std::vector<SCell> cells;
  cells.clear();
  gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int count, const uint16_t*, int, int) {
    if (count > 4)  // the list of cells; every other quad of the picture comes alone
      for (int i = 0; i + 3 < count; i += 4) cells.push_back({v[i].x, v[i + 2].x, v[i].y, v[i].colour});
    return 1;
  };
  CMainCharacter hero;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  map_.zoom = 0.0f;  // the whole map in the picture
  for (int c = 0; c < kMapColumns; c++)
    for (int r = 0; r < kMapRows; r++) map_.cells[c][r] = kMapCellVisited;
  const int row = 3;
  const uint8_t states[8] = {kMapCellSeen, kMapCellSeen, kMapCellUnexplored, kMapCellBlank,
                             kMapCellVisited, kMapCellSeen, kMapCellVisited, kMapCellUnexplored};
  for (int c = 0; c < 8; c++) map_.cells[c][row] = states[c];
  map_.renderMiniMap();
  // Seen 0-1 dimmed; unexplored 2 and blank 3 black; 5 dimmed; 7 black.
  ASSERT_EQ(cells.size(), 4u);
  const float cellW = (cells[0].right - cells[0].left) / 2.0f;
  const struct {
    int first, count;
    uint32_t colour;
  } runs[4] = {{0, 2, 0x78787878u}, {2, 2, 0xFFFFFFFFu}, {5, 1, 0x78787878u}, {7, 1, 0xFFFFFFFFu}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(cells[i].colour, runs[i].colour) << i;
    EXPECT_NEAR(cells[i].left - cells[0].left, float(runs[i].first) * cellW, 1e-3f) << i;
    EXPECT_NEAR(cells[i].right - cells[i].left, float(runs[i].count) * cellW, 1e-3f) << i;
    EXPECT_FLOAT_EQ(cells[i].bottom, cells[0].bottom) << i;
  }
}

TEST_F(MiniMap, MapScreenShowsTheLastPictureWithoutAHero) {
  map_.draw();
  EXPECT_EQ(gTargets, "");  // the picture is not made again
  EXPECT_FALSE(gQuads.empty());  // the panels still are
  CMainCharacter hero;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  map_.draw();
  EXPECT_EQ(gTargets, "rt1 end ");
  EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
}

}  // namespace levelmapviewtest
