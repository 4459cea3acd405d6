// The front end's loop with recorders for the movies, play, the texture reload and freeing: the
// intro once and in order, the attract movie after more than 30 s idle on the title, closing,
// the reload keys and a start with and without a mission named.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/menus/frontend.h"
#include "core/menus/frontendloop.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "tools/lib/files.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "workfolder.h"

namespace frontendlooptest {

std::vector<std::string> gLog;
int gFrame = 0;
// What the test does after each frame, given the frame's number from 1.
std::function<void(int)> gScript;

uint32_t gClock = 0;
uint32_t stepClock() { return gClock += 39322; }

void recordVideo(const char* name) {
  gLog.push_back(std::string("movie ") + name + " menu " + std::to_string(int(gMenuState.menuId)));
}
void recordLevel(const char* mission) { gLog.push_back(std::string("play ") + mission); }
void recordResume() { gLog.push_back("resume"); }
void recordFree() { gLog.push_back("free"); }
void recordReload() { gLog.push_back("reload"); }
void recordPick() { gLog.push_back("pick"); }
void recordCredits() { gLog.push_back("credits"); }
void afterFrame() {
  if (gScript) gScript(++gFrame);
  if (gFrame > 2000) gQuitRequested = 1;  // a test that went wrong ends all the same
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
    gLog.clear();
    gFrame = 0;
    gScript = nullptr;
    gFrontEndLinks = {recordVideo, recordLevel, recordResume, recordFree, recordReload, recordPick, recordCredits,
                      [] {},       afterFrame};
    gFrontEnd.firstPass = 1;
    gFrontEnd.playMovies = true;
    gQuitRequested = 0;
    setFrameClock(stepClock);
    resetInput();
  }
  void TearDown() override {
    resetFrontEndLinks();
    gScript = nullptr;
    gQuitRequested = 0;
    gFrontEnd.firstPass = 1;
    gFrontEnd.playMovies = true;
    setFrameClock(nullptr);
    gGame.resetFrameTimer();
    resetInput();
    setIdle(0.0f);
  }
};

TEST_F(FrontEndLoop, IntroOnceThenClosingQuits) {
  gScript = [](int frame) {
    if (frame == 3) gQuitRequested = 1;
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"movie video\\LOGO menu 1", "movie video\\HALCYRON menu 1",
                                             "movie video\\INTRO menu 1", "reload"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(gFrame, 4);  // the window closed in frame 3: the next update ends the front end
  EXPECT_EQ(gMenuState.menuInGame, 0);
}

TEST_F(FrontEndLoop, AttractMovieAfterMoreThanThirtySecondsIdle) {
  gScript = [](int frame) {
    if (frame == 2) setIdle(30.0f);  // exactly 30 s: nothing
    if (frame == 3) setIdle(30.01f);
    if (frame == 6) setIdle(31.0f);  // again, a second time
    if (frame == 9) gQuitRequested = 1;
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"movie video\\LOGO menu 1", "movie video\\HALCYRON menu 1",
                                             "movie video\\INTRO menu 1", "reload",
                                             "movie video\\QUELMATT menu 1", "movie video\\QUELMATT menu 1"};
  EXPECT_EQ(gLog, expected);
  EXPECT_LT(getIdleTime(), 1.0f);  // the loop top reset the idle timers
}

TEST_F(FrontEndLoop, ReloadKeysRestartTheLoopTop) {
  gFrontEnd.playMovies = false;
  gScript = [](int frame) {
    if (frame == 2) {
      gKeyboard->pressKey(kKeyLeftCtrl);
      gKeyboard->pressKey(32);  // D
    }
    if (frame == 3) {
      gKeyboard->releaseKey(kKeyLeftCtrl);
      gKeyboard->releaseKey(32);
    }
    if (frame == 4) gQuitRequested = 1;
  };
  runFrontEnd();
  const std::vector<std::string> expected = {"reload", "free", "reload"};
  EXPECT_EQ(gLog, expected);
}

TEST_F(FrontEndLoop, StartPlaysTheMissionOrOpensThePicker) {
  // The menus start only a mission whose file is in the data.
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "world"));
  ASSERT_TRUE(tools::writeFile(work / "world/02_docks.msn", std::string("mission")));
  gFrontEnd.playMovies = false;
  static int started;
  started = 0;
  gScript = [](int frame) {
    gKeyboard->releaseKey(kKeyEnter);
    if (frame == 2) {
      startOnEnter();  // no mission named: the picker
      started = 1;
    } else if (started == 1 && frame > 3 && !gMenuState.menuSliding) {
      // Back with the main menu over the title, once its frame has slid in.
      EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
      EXPECT_EQ(gMenuState.menuStackDepth, 1);
      EXPECT_EQ(gMenuState.menuStackIds[0], EMenuId::kTitle);
      snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", "02_docks.msn");
      startOnEnter();
      started = 2;
    } else if (started == 2 && gLog.size() >= 6) {
      gQuitRequested = 1;
    }
  };
  runFrontEnd();
  EXPECT_LT(gFrame, 100);
  // The main menu was current at the last loop top: the textures stay.
  const std::vector<std::string> expected = {"reload", "pick", "free", "reload", "play 02_docks.msn", "free"};
  EXPECT_EQ(gLog, expected);
}

int32_t loadedGame(const char*) { return kMenuResultLeave; }

TEST_F(FrontEndLoop, LoadedGamesResumeAndCreditsReturnToTheMainMenu) {
  gFrontEnd.playMovies = false;
  const SCoreServices services = gCoreServices;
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
    } else if (step == 2 && gLog.size() >= 5) {
      gQuitRequested = 1;
    }
  };
  runFrontEnd();
  gCoreServices = services;
  const std::vector<std::string> expected = {"reload", "resume", "free", "reload", "credits"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(gMenuState.menuId, EMenuId::kMain);
  EXPECT_LT(gFrame, 100);
}

}  // namespace frontendlooptest
