// The front end's loop as a headless run plays it, an input script keeping it going: the intro
// once and in order over the title, the attract movie after more than 30 s idle on the title,
// closing, the reload keys, and a start with and without a mission named. The movies, the menu
// changes and the texture reload are read from the debug log; the game's services (play, resume,
// the credits, freeing a level) write their calls into the same log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/frontend.h"
#include "core/menus/frontendloop.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/menus/menuupdate.h"
#include "core/state/dfont.h"
#include "core/state/frametime.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "engine/render/texture.h"
#include "demofonts.h"
#include "hudfixture.h"
#include "levelstartfiles.h"
#include "tools/lib/files.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "workfolder.h"

namespace frontendlooptest {

// Steps of the headless clock since the run began: one a front-end frame, one at each loop top's
// timer reset and one a loading picture's frame.
int gFrame = 0;
// What the test does at each step, given the step's number from 1.
std::function<void(int)> gScript;

void step(uint64_t) {
  ++gFrame;
  if (gScript) gScript(gFrame);
  if (gFrame > 5000) gQuitRequested = 1;  // a test that went wrong ends all the same
}

void recordLevel(const char* mission) { debugPrintf("GAME: play %s\n", mission); }
void recordResume() { debugPrintf("GAME: resume\n"); }
void recordFree() { debugPrintf("GAME: free\n"); }
void recordCredits() { debugPrintf("GAME: credits\n"); }

// The debug log's lines of the movies, the menu changes, the texture reload and the game's calls.
std::vector<std::string> events() {
  std::ifstream in("debug.log");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("playVideo - '", 0) == 0) {
      out.push_back("movie " + line.substr(13, line.find('\'', 13) - 13));
    } else if (line.rfind("MENU: ", 0) == 0 || line.rfind("GAME: ", 0) == 0) {
      out.push_back(line.substr(6));
    } else if (line.rfind("TEXTURE: Resetting cache", 0) == 0) {
      out.push_back("reload");
    }
  }
  return out;
}

// How often the event is in the log.
int logged(const char* event) {
  const std::vector<std::string> all = events();
  return int(std::count(all.begin(), all.end(), event));
}

void setIdle(float seconds) { gKeyboardIdleTime = gMouseIdleTime = seconds; }

// The title's one item answers "start" on the next Enter.
void startOnEnter() {
  gMenuState.menuItems[0].action = EMenuAction::kStartGame;
  gMenuState.menuSelection = 0;
  gKeyboard->pressKey(kKeyEnter);
}

class FrontEndLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    // The pictures of the menus and the HUD that the texture reload brings in.
    hudfixture::writeHudFiles();
    for (int which = 0; which < kMenuTextureCount; which++) levelstartfiles::writeSolidTextureOf(*getMenuTexture(which));
    drawfixture::writeSolidTexture("controller_icons", 0xFFFFFFFFu);
    // Movie files that are no movies: each is tried and named in the log.
    ASSERT_TRUE(tools::makeFolders(work / "video"));
    for (const char* movie : {"LOGO", "HALCYRON", "INTRO", "QUELMATT"})
      ASSERT_TRUE(tools::writeFile(work / ("video/" + std::string(movie) + ".mpg"), std::string("not a movie")));
    // A script that outlasts every test: the run is driven, so it never closes by itself.
    ASSERT_TRUE(tools::writeFile(work / "keep.txt", std::string("wait 100000\n")));
    startInputScript((work / "keep.txt").c_str());
    setLogFile("debug.log");
    gFrame = 0;
    gScript = nullptr;
    services = gCoreServices;
    gCoreServices.playLevel = recordLevel;
    gCoreServices.resumeGame = recordResume;
    gCoreServices.freeLevelData = recordFree;
    gCoreServices.rollCredits = recordCredits;
    setHeadlessClockObserver(step);
    gFrontEnd.firstPass = 1;
    gFrontEnd.playMovies = true;
    gQuitRequested = 0;
    resetInput();
  }
  void TearDown() override {
    setHeadlessClockObserver(nullptr);
    gCoreServices = services;
    setLogFile(nullptr);
    stopInputScript();
    gScript = nullptr;
    gQuitRequested = 0;
    gFrontEnd.firstPass = 1;
    gFrontEnd.playMovies = true;
    setFrameClock(nullptr);
    gGame.resetFrameTimer();
    resetInput();
    setIdle(0.0f);
    resetTextureCache();  // the pictures go with the folder they came from
  }
  testutil::WorkFolder work;
  SCoreServices services;
};

TEST_F(FrontEndLoop, IntroOnceThenClosingQuits) {
  static int closedAt;
  closedAt = 0;
  gScript = [](int frame) {
    if (frame == 3) {
      gQuitRequested = 1;
      closedAt = frame;
    }
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"0 -> 1", "movie video\\LOGO.mpg", "movie video\\HALCYRON.mpg",
                                             "movie video\\INTRO.mpg", "reload"};
  EXPECT_EQ(events(), expected);
  EXPECT_EQ(gFrame, closedAt);  // the window closed: that frame's update ends the front end
  EXPECT_EQ(gMenuState.menuInGame, 0);
}

TEST_F(FrontEndLoop, AttractMovieAfterMoreThanThirtySecondsIdle) {
  gScript = [](int frame) {
    if (frame >= 3 && frame < 8) setIdle(30.0f);  // exactly 30 s, frame after frame: nothing
    if (frame == 8) setIdle(30.01f);
    if (frame == 14) setIdle(31.0f);  // again, a second time
    if (frame == 20) gQuitRequested = 1;
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"0 -> 1", "movie video\\LOGO.mpg", "movie video\\HALCYRON.mpg",
                                             "movie video\\INTRO.mpg", "reload", "movie video\\QUELMATT.mpg",
                                             "movie video\\QUELMATT.mpg"};
  EXPECT_EQ(events(), expected);
  EXPECT_LT(getIdleTime(), 1.0f);  // the loop top reset the idle timers
}

TEST_F(FrontEndLoop, ReloadKeysRestartTheLoopTop) {
  gFrontEnd.playMovies = false;
  gScript = [](int frame) {
    if (frame == 4) {
      gKeyboard->pressKey(kKeyLeftCtrl);
      gKeyboard->pressKey(32);  // D
    }
    if (frame == 5) {
      gKeyboard->releaseKey(kKeyLeftCtrl);
      gKeyboard->releaseKey(32);
    }
    if (frame == 9) gQuitRequested = 1;
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"0 -> 1", "reload", "free", "reload"};
  EXPECT_EQ(events(), expected);
}

TEST_F(FrontEndLoop, StartPlaysTheMissionOrOpensThePicker) {
  // The picker draws its list in the game's fonts.
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  if (HasFatalFailure()) return;
  std::ofstream("debug.log", std::ios::trunc);  // what building the fonts logged
  // The menus start only a mission whose file is in the data.
  ASSERT_TRUE(tools::makeFolders(work / "world"));
  ASSERT_TRUE(tools::writeFile(work / "world/02_docks.msn", std::string("mission")));
  gFrontEnd.playMovies = false;
  static int started;
  started = 0;
  gScript = [](int frame) {
    gKeyboard->releaseKey(kKeyEnter);
    if (frame == 4) {
      startOnEnter();  // no mission named: the picker, which a headless run without input cancels
      started = 1;
    } else if (started == 1 && frame > 6 && !gMenuState.menuSliding) {
      // Back with the main menu over the title, once its frame has slid in.
      EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
      EXPECT_EQ(gMenuState.menuStackDepth, 1);
      EXPECT_EQ(gMenuState.menuStackIds[0], EMenuId::kTitle);
      snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", "02_docks.msn");
      startOnEnter();
      started = 2;
    } else if (started == 2 && logged("free") == 2) {
      gQuitRequested = 1;
    }
  };
  runFrontEnd();
  EXPECT_LT(gFrame, 100);
  // The picker closes the menus for its list; the title comes back at the loop top. The main
  // menu was current at the last loop top: the textures stay.
  const std::vector<std::string> expected = {"0 -> 1", "reload", "1 -> 0", "free", "reload", "0 -> 1",
                                             "1 -> 52", "play 02_docks.msn", "free", "52 -> 1", "1 -> 52"};
  EXPECT_EQ(events(), expected);
  freeFonts();
}

int32_t loadedGame(const char*) { return kMenuResultLeave; }

TEST_F(FrontEndLoop, LoadedGamesResumeAndCreditsReturnToTheMainMenu) {
  gFrontEnd.playMovies = false;
  gCoreServices.loadGame = loadedGame;
  static int step;
  step = 0;
  gScript = [](int) {
    gKeyboard->releaseKey(kKeyEnter);
    if (gMenuState.menuSliding) return;
    if (step == 0) {
      gMenuState.menuItems[0].action = EMenuAction::kLoadOver;  // a load that succeeds
      gKeyboard->pressKey(kKeyEnter);
      step = 1;
    } else if (step == 1 && gMenuState.menuId == EMenuId::kMain) {
      gMenuState.menuSelection = 3;  // "Credits"
      gKeyboard->pressKey(kKeyEnter);
      step = 2;
    } else if (step == 2 && logged("credits") == 1) {
      gQuitRequested = 1;
    }
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"0 -> 1", "reload", "resume", "free",   "reload",
                                             "1 -> 52", "credits", "52 -> 1", "1 -> 52"};
  EXPECT_EQ(events(), expected);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
  EXPECT_LT(gFrame, 100);
}

}  // namespace frontendlooptest
