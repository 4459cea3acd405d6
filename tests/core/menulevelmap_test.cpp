// The level map screen (menu 50) as the menus run it: opening it takes the map's first step,
// every update moves the view with the stick and starts and stops the scroll sounds, every way
// out of it stops them, and the menu's drawing draws the map.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/interfacesound.h"
#include "core/hud/levelmap.h"
#include "core/menus/menu.h"
#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "core/sound/sound.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/render/renderapi.h"
#include "goldenfont.h"
#include "hudfixture.h"
#include "renderentry.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"
#include "workfolder.h"

namespace menulevelmaptest {

// The menus' and the map's voices share one log and one set of handles.
std::vector<std::string> gLog;
std::set<uint32_t> gPlaying;
uint32_t gNextHandle = 0;

uint32_t start(const char* name, float, float) {
  gLog.push_back(std::string("start ") + name);
  gPlaying.insert(++gNextHandle);
  return gNextHandle;
}
bool isPlaying(uint32_t handle) { return gPlaying.count(handle) != 0; }
void stop(uint32_t handle) {
  gLog.push_back("stop " + std::to_string(handle));
  gPlaying.erase(handle);
}
void volume(uint32_t, float) {}

constexpr int32_t kEighth = 65536 / 8;                   // game time per frame
constexpr float kFullSpeed = 0.125f * 256.0f / 1024.0f;  // viewX per frame at full deflection
constexpr int32_t kMapButton = 3;
constexpr int kActionMap = 8;  // the "Map" control action

class MenuLevelMap : public testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = gLevelMap;
    savedPad_ = gControllerSlots[0];
    savedMouse_ = gMouse;
    savedHeroes_ = gHeroes;
    savedTicks_ = gFrameTicks;
    savedTimers_[0] = gLevelMap.clock, savedTimers_[1] = gLevelMap.pulse, savedTimers_[2] = gLevelMap.blink;
    savedMusic_ = gSound.music;  // leaving the map resumes the game's sounds
    savedGameSound_ = gSound.state;
    gInterfaceSoundCalls = {start, isPlaying, stop, volume};
    gMenuState.sounds = SMenuSounds{};
    gLog.clear();
    gPlaying.clear();
    gNextHandle = 0;
    resetMenuState();
    resetInput();
    gHeroes = SHeroTable{};
    gMouse.motionX = gMouse.motionY = 0;
    gFrameTicks = kEighth;
    gGame.dt = gGame.rawDt = 0.125f;
    gGame.gameControl = 0;  // the pad checks pass quietly
    // The view as the HUD's last frame left it: on the hero at the HUD's zoom.
    gLevelMap = CLevelMap();
    gLevelMap.viewX = gLevelMap.viewY = 0.5f;
    gLevelMap.zoom = 0.7f;
    gLevelMap.zoomReset = 1;
    gLevelMap.newObjectives = 0;
    // A pad in controller slot 0, player 0's, its stick at rest and its map button known.
    SControllerSlot& pad = gControllerSlots[0];
    pad = SControllerSlot{};
    pad.kind = kControllerPad;
    pad.connected = 1;
    gGame.activeController[0] = 0;
    gGame.gamepadAxis[3] = -1;
    gGame.gamepadButton[kActionMap] = kMapButton;
  }
  void TearDown() override {
    resetMenuState();
    resetInput();
    gSound.music = savedMusic_;
    gSound.state = savedGameSound_;
    gMenuState.sounds = SMenuSounds{};
    resetInterfaceSoundCalls();
    gLevelMap = savedMap_;
    gControllerSlots[0] = savedPad_;
    gMouse = savedMouse_;
    gHeroes = savedHeroes_;
    gFrameTicks = savedTicks_;
    gLevelMap.clock = savedTimers_[0], gLevelMap.pulse = savedTimers_[1], gLevelMap.blink = savedTimers_[2];
  }
  static void stick(float x) { gControllerSlots[0].axes[0] = x; }
  // One frame of the menus with the keys down.
  static int32_t frame(std::initializer_list<int> keys = {}) {
    for (int k : keys) gKeyboard->pressKey(k);
    const int32_t result = updateMenu();
    for (int k : keys) gKeyboard->releaseKey(k);
    return result;
  }
  static bool scrollSoundPlaying() {
    for (uint32_t handle : gLevelMap.scrollSounds)
      if (isPlaying(handle)) return true;
    return false;
  }

  CLevelMap savedMap_;
  SControllerSlot savedPad_;
  SMouseRecord savedMouse_;
  SHeroTable savedHeroes_;
  int32_t savedTicks_ = 0;
  CHUDTimer savedTimers_[3];
  SMusicState savedMusic_{};
  SGameSoundState savedGameSound_{};
};

TEST_F(MenuLevelMap, OpeningTakesTheMapsFirstStep) {
  gLevelMap.newObjectives = 1;  // the HUD is blinking "UPDATE"
  stick(1.0f);
  openMenu(EMenuId::kLevelMap);
  EXPECT_EQ(gMenuState.menuInGame, 1);
  ASSERT_EQ(gMenuState.menuItemCount, 1);
  EXPECT_EQ(gMenuState.menuItems[0].action, EMenuAction::kNone);
  // The whole map, the blink over, and the view already on its way.
  EXPECT_EQ(gLevelMap.zoom, 0.0f);
  EXPECT_EQ(gLevelMap.zoomReset, 0);
  EXPECT_EQ(gLevelMap.newObjectives, 0);
  EXPECT_NEAR(gLevelMap.viewX, 0.5f + kFullSpeed, 1e-6f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"start map_enter-a-01.wav", "start map_scroll_x_fwd.wav"}));
}

TEST_F(MenuLevelMap, EveryFrameMovesTheViewWithTheStick) {
  openMenu(EMenuId::kLevelMap);
  struct {
    float deflection, moved;  // in full-speed frames
  } cases[] = {{0.4f, 0.0f}, {0.75f, 0.5f}, {-1.0f, -1.0f}};
  for (const auto& c : cases) {
    gLevelMap.viewX = 0.5f;
    stick(c.deflection);
    EXPECT_EQ(frame(), kMenuResultNothing);
    EXPECT_NEAR(gLevelMap.viewX - 0.5f, c.moved * kFullSpeed, 1e-6f) << c.deflection;
  }
  // Held right past the map's end: the view stays on it, the speed is spent, the x sound ends.
  gLog.clear();
  stick(1.0f);
  for (int i = 0; i < 40; i++) frame();  // 5 s; the whole width takes 4
  EXPECT_EQ(gLevelMap.viewX, 1.0f);
  EXPECT_EQ(gLevelMap.scrollX, 0.0f);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.front(), "start map_scroll_x_fwd.wav");
  EXPECT_FALSE(scrollSoundPlaying());
  EXPECT_EQ(getMenu(), EMenuId::kLevelMap);
}

TEST_F(MenuLevelMap, EveryWayOutStopsTheScrollSounds) {
  struct {
    int key;  // 0: the pad's map button
    int32_t result;
    bool exitSound;
  } cases[] = {{kKeyEsc, kMenuResultNothing, true}, {0, kMenuResultNothing, true}, {kKeyMouseMiddle, 2, false}};
  for (const auto& c : cases) {
    resetMenuState();
    gControllerSlots[0].kind = kControllerPad;
    gControllerSlots[0].connected = 1;
    stick(1.0f);
    openMenu(EMenuId::kLevelMap);
    frame();
    ASSERT_TRUE(scrollSoundPlaying()) << c.key;
    gLog.clear();
    if (c.key == 0) gControllerSlots[0].buttonLatch[kMapButton] = 1;
    const int32_t result = c.key ? frame({c.key}) : frame();
    EXPECT_EQ(result, c.result) << c.key;
    EXPECT_EQ(getMenu(), EMenuId::kNone) << c.key;
    EXPECT_FALSE(scrollSoundPlaying()) << c.key;
    bool exit = false;
    for (const std::string& line : gLog) exit = exit || line == "start map_exit-a-01.wav";
    EXPECT_EQ(exit, c.exitSound) << c.key;
  }
}

class MenuLevelMapDraw : public MenuLevelMap {
 protected:
  void SetUp() override {
    MenuLevelMap::SetUp();
    gTargets.clear();
    gRenderApi.APIDLLbeginRenderTexture = [](int target) { return gTargets += "rt" + std::to_string(target) + " ", 1; };
    gRenderApi.APIDLLendRenderTexture = [] { return gTargets += "end ", 1; };
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::startWithWhiteTexture();
    hudfixture::writeHudFiles();
    drawfixture::writeSolidTexture("GOLDENFONT", 0xFFFFFFFFu);
    goldenfont::makeClearFont(&font_);
    savedFont_ = gFonts.title;
    gFonts.title = &font_;
  }
  void TearDown() override {
    gFonts.title = savedFont_;
    resetTextureCache();
    MenuLevelMap::TearDown();
  }
  static std::string gTargets;
  testutil::WorkFolder work_;
  CRenderEntryScope renderer_;
  CFont font_;
  CFont* savedFont_ = nullptr;
};
std::string MenuLevelMapDraw::gTargets;

TEST_F(MenuLevelMapDraw, TheMenuDrawsTheMapOverTheLevel) {
  CMainCharacter hero;
  hero.position = CVector(427.0f, 132.5f, 0.0f);
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  openMenu(EMenuId::kLevelMap);
  drawMenu();
  EXPECT_EQ(gTargets, "rt1 end ");  // the map composed in render texture 1, once
}

}  // namespace menulevelmaptest
