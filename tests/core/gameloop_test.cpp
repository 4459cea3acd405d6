// The game loop over an empty level with a scripted menu, a recorder of drawn and presented
// frames, the level's own step and a clock that steps 1/30 s a frame: the script's end, the death
// and destruct timers, the named events, the player's keys, menu results, the credits level and
// the leave sequence.
#include "core/game/gameloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/levelcalls.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/game/script.h"
#include "core/game/scriptstep.h"
#include "core/hud/countdown.h"
#include "core/hud/hudmessages.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/characters/character.h"
#include "core/state/chudtimer.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/render/texture.h"
#include "scriptfixture.h"
#include "levelstartfiles.h"
#include "scenefixture.h"
#include "setfixture.h"
#include "testutil.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winstick.h"

namespace gamelooptest {

// What the loop did, in order: "level" for the level's own step, "draw" for a drawn frame,
// "present" for a presented frame of play and "blank" for a frame the leave sequence presents.
std::vector<std::string> gCalls;
std::map<int, int32_t> gResultAtFrame;  // what the menu answers in a frame
std::vector<std::pair<int, EMenuId>> gMenusSeen;  // (frame, menu) at each updateMenu
std::function<void(int)> gAfterPresent;
int gFrame = 0;
uint32_t gTicks = 0;

constexpr int kFrameLimit = 2000;
// A script that runs for the whole test and one that ends itself in its second frame.
constexpr const char* kLongScript = "wait(1000)\nend\n";
constexpr const char* kEndsInFrameTwo = "idle\nend\n";

void levelStep() { gCalls.push_back("level"); }

int32_t updateMenu() {
  const int frame = gFrame + 1;  // presents so far + 1 is the frame running
  gMenusSeen.push_back({frame, getMenu()});
  auto it = gResultAtFrame.find(frame);
  if (it != gResultAtFrame.end()) return it->second;
  if (getMenu() == EMenuId::kLevelScore) {
    openMenu(EMenuId::kNone);  // read and closed, as the score screen does
    return kMenuResultNothing;
  }
  return kMenuResultNothing;
}

void drawFrame() { gCalls.push_back("draw"); }

void present() {
  if (!isGameLoopRunning()) {
    gCalls.push_back("blank");
    return;
  }
  gCalls.push_back("present");
  gFrame++;
  if (gAfterPresent) gAfterPresent(gFrame);
  if (gFrame >= kFrameLimit) gQuitRequested = 1;  // a test that never ends its level still stops
}

uint32_t clock() { return gTicks += 39322; }  // 1/30 s of timer ticks

int firstFrameSeeing(EMenuId menu) {
  for (auto& [frame, id] : gMenusSeen)
    if (id == menu) return frame;
  return -1;
}

// The debug log written while the loop ran.
std::string runLogged(bool* ended = nullptr) {
  testutil::TempFolder logFolder;
  const std::string logPath = logFolder / "debug.log";
  setLogFile(logPath.c_str());
  const bool levelEnded = gGame.gameLoop();
  setLogFile(nullptr);
  if (ended) *ended = levelEnded;
  return testutil::readText(logPath);
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

int count(const char* name) { return int(std::count(gCalls.begin(), gCalls.end(), name)); }

}  // namespace gamelooptest

using namespace gamelooptest;

class GameLoop : public testing::Test {
 protected:
  void SetUp() override {
    gLevelCalls.updateMenu = gamelooptest::updateMenu;
    gLevelCalls.drawFrame = drawFrame;
    gLevelCalls.present = present;
    gLevelCalls.levelFrame = levelStep;
    drawfixture::startWithWhiteTexture();  // the level's start caches its textures
    levelstartfiles::write();
    // The level has no map of its own: the first level's stands in.
    for (const char* half : {"01_airlock_port_map_left", "01_airlock_port_map_right"})
      drawfixture::writeSolidTexture(half, 0xFFFFFFFFu);
    gCalls.clear();
    gResultAtFrame.clear();
    gMenusSeen.clear();
    gAfterPresent = nullptr;
    gFrame = 0;
    gTicks = 0;
    setFrameClock(clock);
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    snprintf(gMission.rootName, sizeof gMission.rootName, "03_tunnels");
    scripttest::loadSource(gScript, kLongScript);
    gScript->menuActive = false;
    gEventList.resetGameFlags();
    gEventList.reset();
    gFire.callLog.clear();
    gFire.logCalls = true;
    memset(gKeyTable, 0, sizeof gKeyTable);
    unsetenv(kDebugKeysVariable);
    unsetenv("QUELMAR_HEADLESS_FRAMES");
  }
  void TearDown() override {
    gLevelCalls = SLevelCalls();
    resetTextureCache();  // the level's pictures would push out a later test's own
    setFrameClock(nullptr);
    gHeroes.count = 0;
    gHeroes.heroes[0] = nullptr;
    gMission.rootName[0] = 0;
    gScript->freeMemory();
    gScript->ended = 0;
    gQuitRequested = 0;
    openMenu(EMenuId::kNone);
    gEventList.resetGameFlags();
    gEventList.reset();
    gFire.callLog.clear();
    gFire.logCalls = false;
    memset(gKeyTable, 0, sizeof gKeyTable);
    memset(&gSaves.current, 0, sizeof gSaves.current);
    memset(&gSaves.levelStart, 0, sizeof gSaves.levelStart);
    gGame.letterboxMode = 0;
    gGame.debugKeys = 0;
    gGame.playTime = 0.0f;
    resetLevelState();
    gSelfDestructTimer = CHUDTimer{};
    gOverlay.timerShown = 0;  // a countdown handed to the HUD while a menu covered it waits for its next draw
    gHUDMessages->whiteOut = 0;
    gHUDMessages->whiteOutTime = 0.0f;
  }

  setfix::SceneFiles sceneFiles_;  // what the level's start loads
  CCharacter hero;
};

// Each frame of play runs the level's own step, then draws and presents; the script's end in
// frame 2 opens the level score in that frame, which closes, and the level ends there. The first
// frame's end writes the memory summary once, with the models' section.
TEST_F(GameLoop, FrameStepsAndScriptEndFinishesTheLevel) {
  scripttest::loadSource(gScript, kEndsInFrameTwo);
  bool ended = false;
  const std::string log = runLogged(&ended);
  EXPECT_TRUE(ended);
  const std::vector<std::string> frames = {"level", "draw", "present", "level", "draw", "present",
                                           "blank", "blank", "blank", "blank", "blank", "blank"};
  EXPECT_EQ(gCalls, frames);
  EXPECT_EQ(firstFrameSeeing(EMenuId::kLevelScore), 2);
  EXPECT_EQ(gFrame, 2);
  EXPECT_EQ(occurrences(log, "*** Memory usage summary ***"), 1);
  const size_t models = log.find("-- Models ----------------------\n");
  ASSERT_NE(models, std::string::npos) << log;
  const std::string section = log.substr(models, log.find("-- Set geometry", models) - models);
  EXPECT_NE(section.find("Total"), std::string::npos) << section;
  EXPECT_NE(section.find(" models\n"), std::string::npos) << section;
}

TEST_F(GameLoop, DeathOpensGameOverAfterFourSecondsOfGameTime) {
  struct Case {
    float factor;
    int firstFrame, lastFrame;
  } cases[] = {{1.0f, 120, 122}, {0.5f, 238, 242}};
  for (const Case& c : cases) {
    SetUp();
    hero.lifeState = 2;
    static float factor;
    factor = c.factor;
    gAfterPresent = [](int frame) {
      if (frame == 1) gGame.setTimeFactor(factor, 0.0f);
    };
    gResultAtFrame.clear();
    gLevelCalls.updateMenu = [] {
      gMenusSeen.push_back({gFrame + 1, getMenu()});
      return getMenu() == EMenuId::kGameOver ? int32_t(kMenuResultQuit) : int32_t(kMenuResultNothing);
    };
    EXPECT_FALSE(gGame.gameLoop());
    const int frame = firstFrameSeeing(EMenuId::kGameOver);
    EXPECT_GE(frame, c.firstFrame) << c.factor;
    EXPECT_LE(frame, c.lastFrame) << c.factor;
    hero.lifeState = 0;
    TearDown();
  }
}

TEST_F(GameLoop, GameOverEventOpensTheMenuAtOnce) {
  gEventList.setGameFlag("gameOver", 1);
  gResultAtFrame[1] = kMenuResultQuit;
  EXPECT_FALSE(gGame.gameLoop());
  EXPECT_EQ(firstFrameSeeing(EMenuId::kGameOver), 1);
  EXPECT_EQ(hero.getLifeState(), 0);
}

TEST_F(GameLoop, TeleporterRefillWaitsForTheMenuToClose) {
  static CCharacter* h;
  h = &hero;
  static std::vector<float> health;
  health.clear();
  gAfterPresent = [](int frame) {
    health.push_back(h->hitPoints);
    if (frame == 1) {
      openMenu(EMenuId::kPause);
      gEventList.setGameFlag("EnteredTeleporter", 1);
      h->hitPoints = 10.0f;
      h->maxHitPoints = 80.0f;
    }
    if (frame == 5) gQuitRequested = 1;
  };
  gResultAtFrame[3] = kMenuResultSkipCinematic;  // any answer but 0 closes the menu
  EXPECT_FALSE(gGame.gameLoop());
  // Frames 2 and 3 have the menu open; frame 4 is the first without one.
  EXPECT_EQ(health, (std::vector<float>{100.0f, 10.0f, 10.0f, 80.0f, 80.0f}));
  EXPECT_EQ(gEventList.evaluateCondition("EnteredTeleporter"), 0);
}

TEST_F(GameLoop, DestructCountdownEndsWithOrWithoutExplosions) {
  for (float health : {50.0f, 0.0f}) {
    SetUp();
    hero.hitPoints = health;
    hero.position = CVector(100.0f, 10.0f, 5.0f);
    gEventList.setGameFlag("startDestructTimer", 1);
    gSelfDestructTimer.set(0.0f, 0.0f, 1.0f, CHUDTimer::kOnce);
    gAfterPresent = [](int) { gQuitRequested = 1; };
    gGame.gameLoop();
    EXPECT_EQ(hero.hitPoints, 0.0f);
    if (health > 0.0f) {
      ASSERT_EQ(gFire.callLog.size(), 10u);
      EXPECT_EQ(gFire.callLog[0].position.x, 80.0f);
      EXPECT_EQ(gFire.callLog[0].position.y, 12.0f);
      EXPECT_EQ(gFire.callLog[9].position.x, 112.0f);
      EXPECT_EQ(gFire.callLog[9].position.y, 16.0f);
      EXPECT_EQ(gFire.callLog[9].position.z, 5.0f);
    } else {
      EXPECT_TRUE(gFire.callLog.empty());
    }
    TearDown();
  }
}

TEST_F(GameLoop, DestructCountdownRunningOutFadesTheScreenToWhite) {
  hero.hitPoints = 50.0f;
  gEventList.setGameFlag("startDestructTimer", 1);
  gSelfDestructTimer.set(0.5f, 0.0f, -1.0f, CHUDTimer::kOnce);
  static CCharacter* h;
  h = &hero;
  static int endFrame;
  static float alphaOneSecondLater;
  endFrame = 0;
  alphaOneSecondLater = -1.0f;
  gAfterPresent = [](int frame) {
    if (!endFrame && h->hitPoints == 0.0f) endFrame = frame;
    if (endFrame && frame == endFrame + 30) {
      alphaOneSecondLater = whiteOutAlpha(gHUDMessages->whiteOutTime);
      gQuitRequested = 1;
    }
  };
  gGame.gameLoop();
  EXPECT_GE(endFrame, 15);
  EXPECT_EQ(gHUDMessages->whiteOut, 1);
  EXPECT_EQ(int(alphaOneSecondLater * 255.0f), 0x7F);  // the white-out's alpha byte at half strength
}

TEST_F(GameLoop, DestructWhiteOutGoesOffWhileAMenuIsOpen) {
  gHUDMessages->whiteOutTime = 0.0f;
  hero.hitPoints = 50.0f;
  gEventList.setGameFlag("startDestructTimer", 1);
  gSelfDestructTimer.set(0.0f, 0.0f, 1.0f, CHUDTimer::kOnce);
  gAfterPresent = [](int frame) {
    if (frame == 1) {
      EXPECT_EQ(gHUDMessages->whiteOut, 1);
    }
    if (frame == 2) openMenu(EMenuId::kPause);
    if (frame == 3) gQuitRequested = 1;
  };
  gGame.gameLoop();
  EXPECT_EQ(gHUDMessages->whiteOut, 0);
}

TEST_F(GameLoop, EscapeSkipsALetterboxCinematicOrPauses) {
  for (int letterbox : {1, 0}) {
    SetUp();
    // A cinematic that skips to its end, where the bars go off and a flag says it was skipped.
    if (letterbox)
      scripttest::loadSource(gScript, "letterbox(true)\nsetSkipLabel(skipTo)\nwait(1000)\n:skipTo\n"
                                      "letterbox(false)\nflagOn(skipped)\nwait(1000)\nend\n");
    gAfterPresent = [](int frame) {
      if (frame == 1) gKeyTable[1] = 1;  // Escape
      if (frame == 3) gQuitRequested = 1;
    };
    gGame.gameLoop();
    EXPECT_EQ(gGame.letterboxMode, 0) << letterbox;
    EXPECT_EQ(gEventList.evaluateCondition("skipped") != 0, letterbox != 0) << letterbox;
    EXPECT_EQ(firstFrameSeeing(EMenuId::kPause), letterbox ? -1 : 3) << letterbox;
    TearDown();
  }
}

// A player who moved "Map" to another key in the controls menu and plays with the pad: the pad's
// map button still opens the map, and leaves no key held down behind it.
TEST_F(GameLoop, ThePadsMapButtonOpensTheMapWhicheverKeyMapIsOn) {
  const int32_t mapKey = gGame.keyButton[8];
  gGame.keyButton[8] = 15;  // Tab
  static int32_t* latch;
  latch = &gControllerSlots[gGame.activeController[0]].buttonLatch[gGame.gamepadButton[8]];
  gAfterPresent = [](int frame) {
    if (frame == 1) *latch = 1;  // the pad's map button went down
    if (frame == 4) gQuitRequested = 1;
  };
  gGame.gameLoop();
  gGame.keyButton[8] = mapKey;
  EXPECT_EQ(firstFrameSeeing(EMenuId::kLevelMap), 3);
  EXPECT_EQ(*latch, 0);
  EXPECT_EQ(gKeyTable[50], 0) << "the M key is left down";
  EXPECT_EQ(gKeyTable[15], 0);
}

// Escape skips a cinematic by pressing Enter for the player; the skip lets that key go and starts
// its timer over, so the next cinematic plays until the player skips it and the script's next
// menu waits for a choice.
TEST_F(GameLoop, EscapeSkipLetsGoOfTheKeyItPressed) {
  scripttest::loadSource(gScript,
                         "letterbox(true)\nsetSkipLabel(skip1)\nwait(1000)\n:skip1\nletterbox(false)\nwait(0.2)\n"
                         "letterbox(true)\nsetSkipLabel(skip2)\nwait(0.5)\nflagOn(watched)\n:skip2\nletterbox(false)\n"
                         "menuAddItem(first, pickedOne)\nmenuAddItem(second, pickedTwo)\nmenuRun(title)\n"
                         "wait(1000)\nend\n");
  float skipTimerAfterSkip = -1.0f;
  int enterAfterSkip = -1;
  gAfterPresent = [&](int frame) {
    if (frame == 1) gKeyTable[1] = 1;  // Escape
    if (frame == 2) {
      skipTimerAfterSkip = gLoop.skipTimer;
      enterAfterSkip = gKeyTable[28];
    }
    if (frame == 40) gQuitRequested = 1;
  };
  gGame.gameLoop();
  EXPECT_EQ(skipTimerAfterSkip, 0.0f);
  EXPECT_EQ(enterAfterSkip, 0);
  EXPECT_TRUE(gEventList.evaluateCondition("watched"));  // the second cinematic played through
  EXPECT_EQ(gScript->menuItemCount, 2);                    // and the menu still waits
  EXPECT_EQ(gScript->nextCmd, 14);
}

// The texture cache is told when the game runs: from the level's start to its leave.
TEST_F(GameLoop, TextureCacheKnowsWhileTheGameRuns) {
  ASSERT_EQ(getTextureGameFlag(), 0);
  std::vector<int> flags;
  gAfterPresent = [&](int frame) {
    flags.push_back(getTextureGameFlag());
    if (frame == 2) gQuitRequested = 1;
  };
  gGame.gameLoop();
  EXPECT_EQ(flags, (std::vector<int>{1, 1}));
  EXPECT_EQ(getTextureGameFlag(), 0);
}

// The level's start logs the heap as the tool kit's one-line report.
TEST_F(GameLoop, LevelStartLogsTheHeapInOneLine) {
  scripttest::loadSource(gScript, kEndsInFrameTwo);
  const std::string log = runLogged();
  const std::string start = "CGame::gameLoop() {\n";
  const size_t at = log.find(start);
  ASSERT_NE(at, std::string::npos) << log;
  const size_t esp = log.find("ESP: ", at);
  ASSERT_NE(esp, std::string::npos) << log;
  const std::string heap = log.substr(at + start.size(), esp - at - start.size());
  EXPECT_EQ(occurrences(heap, "\n"), 1) << heap;
  EXPECT_TRUE(heap.rfind("Blocks: ", 0) == 0 || heap == "Heap is empty.\n") << heap;
}

TEST_F(GameLoop, LoadResultStartsTheCurrentRecordNext) {
  snprintf(gSaves.current.mapName, sizeof gSaves.current.mapName, "07_docks");
  gAfterPresent = [](int frame) {
    if (frame == 2) openMenu(EMenuId::kPause);
  };
  gResultAtFrame[3] = kMenuResultLoadGame;
  EXPECT_FALSE(gGame.gameLoop());
  EXPECT_STREQ(gSaves.levelStart.mapName, "07_docks");
  EXPECT_GT(gGame.playTime, 0.0f);
  EXPECT_EQ(gSaves.levelStart.gameplayTime, gGame.playTime);  // the settings captured with it
  EXPECT_EQ(gSaves.levelStart.aimSpeed, gAimSpeed);
  EXPECT_EQ(gFrame, 2);  // the loop leaves before presenting frame 3
}

TEST_F(GameLoop, CreditsLevel) {
  snprintf(gMission.rootName, sizeof gMission.rootName, "11_Credits");
  static int bigHead;
  gAfterPresent = [](int frame) {
    bigHead = gGame.bigHead && gGame.bigFeet;
    if (frame == 1) gKeyTable[1] = 1;
  };
  EXPECT_FALSE(gGame.gameLoop());  // Escape leaves at once, without a menu
  EXPECT_EQ(bigHead, 1);
  EXPECT_TRUE(gMenusSeen.empty());
  EXPECT_EQ(gFrame, 1);

  // Its script's end clears the next mission and goes to the main menu.
  TearDown();
  SetUp();
  snprintf(gMission.rootName, sizeof gMission.rootName, "11_credits");
  gAfterPresent = [](int) { snprintf(gSaves.levelStart.mapName, sizeof gSaves.levelStart.mapName, "01_again"); };
  scripttest::loadSource(gScript, kEndsInFrameTwo);
  gSaves.quick.valid = 1;
  EXPECT_TRUE(gGame.gameLoop());
  EXPECT_STREQ(gSaves.levelStart.mapName, "");
  EXPECT_EQ(gSaves.quick.valid, 0);  // the checkpoint goes with the game
}

TEST_F(GameLoop, LeaveSequenceRestoresTheFrontEndState) {
  gAfterPresent = [](int) {
    gGame.debugActor = gHeroes.heroes[0];
    gGame.setTimeFactor(0.25f, 0.0f);
    gQuitRequested = 1;
  };
  const std::string log = runLogged();
  // The one frame of play, then two runs of three blank frames.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"level", "draw", "present", "blank", "blank", "blank", "blank",
                                               "blank", "blank"}));
  EXPECT_EQ(gGame.debugActor, nullptr);
  EXPECT_EQ(gGame.timeFactorEffective, 1.0f);
  EXPECT_EQ(gWarnSyncDiskAccess, 0);
  EXPECT_EQ(getMenu(), EMenuId::kNone);
  EXPECT_EQ(occurrences(log, "*** Memory usage summary ***"), 0);  // the quit came before the first frame's end
}

TEST_F(GameLoop, HeadlessFrameBoundLeavesAsAQuit) {
  setenv("QUELMAR_HEADLESS_FRAMES", "5", 1);
  bool ended = true;
  const std::string log = runLogged(&ended);
  unsetenv("QUELMAR_HEADLESS_FRAMES");
  EXPECT_FALSE(ended);
  EXPECT_EQ(gFrame, 5);
  EXPECT_EQ(occurrences(log, "*** Memory usage summary ***"), 1);
  EXPECT_EQ(occurrences(log, "GAME: the headless frame bound ended the level\n"), 1);
}

TEST_F(GameLoop, RoomStreamingKeepsEveryRoomActiveSoLightsFindTheirRooms) {
  setfixture::loadSet(tools::makeDemoSet());
  ASSERT_EQ(gPortalSet.activeRoomCount, 0);  // a loaded set starts with none
  setenv("QUELMAR_HEADLESS_FRAMES", "3", 1);
  gAfterPresent = [](int) { gGame.clearFrames = 0; };  // the blank frames after a load are over
  EXPECT_FALSE(gGame.gameLoop());
  unsetenv("QUELMAR_HEADLESS_FRAMES");
  EXPECT_EQ(gPortalSet.activeRoomCount, gPortalSet.roomCount);
  EXPECT_TRUE(gPortalSet.isPointInActiveRoom({50, 1, 10}));
  gPortalSet.freeMemory();
}

TEST_F(GameLoop, DebugKeysOnlyWithTheSwitch) {
  for (bool on : {false, true}) {
    SetUp();
    if (on) setenv(kDebugKeysVariable, "", 1);
    gAfterPresent = [](int frame) {
      if (frame == 1) gKeyTable[29] = gKeyTable[21] = 1;  // Control+Y freezes the world
      if (frame == 2) gQuitRequested = 1;
    };
    gGame.gameLoop();
    EXPECT_EQ(gGame.debugPause, on ? 1 : 0) << on;
    EXPECT_EQ(count("level"), on ? 1 : 2) << on;  // a frozen world skips the level's step
    unsetenv(kDebugKeysVariable);
    gGame.debugPause = 0;
    TearDown();
  }
}

// While the world is frozen the fly camera starts from hero 0 each frame and the hero goes where
// it flies: pad 8 for a frame moves both 8 units a second along the heading.
TEST_F(GameLoop, FrozenWorldCarriesTheHeroWithTheFlyCamera) {
  setenv(kDebugKeysVariable, "", 1);
  gAfterPresent = [](int frame) {
    if (frame == 1) gKeyTable[29] = gKeyTable[21] = 1;  // Control+Y freezes the world
    if (frame == 2) {
      gKeyTable[29] = gKeyTable[21] = 0;
      gKeyTable[0x48] = 1;  // pad 8: forward
    }
    if (frame == 3) gQuitRequested = 1;
  };
  gGame.gameLoop();
  unsetenv(kDebugKeysVariable);
  gKeyTable[0x48] = 0;
  EXPECT_EQ(gGame.debugPause, 1);
  gGame.debugPause = 0;
  EXPECT_NEAR(hero.position.z, 8.0f / 30.0f, 1e-3f);
  EXPECT_NEAR(hero.position.x, 0.0f, 1e-5f);
  EXPECT_EQ(count("level"), 1);  // only the first frame ran the world
}

namespace gamelooptest {

TEST_F(GameLoop, QuickSaveEventCapturesOnceAndSaysWhatItTook) {
  static CMainCharacter mainHero;
  gHeroes.heroes[0] = &mainHero;
  gAfterPresent = [](int frame) {
    if (frame == 1) gEventList.setGameFlag("performQuickSave", 1);
    if (frame == 3) gQuitRequested = 1;
  };
  testing::internal::CaptureStdout();
  gGame.gameLoop();
  const std::string log = testing::internal::GetCapturedStdout();
  char line[96];
  snprintf(line, sizeof line, "GAME: quick save captured: %d breakers, %d powerups, level time ",
           gSaves.quick.breakerCount, gSaves.quick.powerupCount);
  EXPECT_EQ(occurrences(log, line), 1) << log;
  EXPECT_EQ(gSaves.quick.valid, 1);
  EXPECT_EQ(gEventList.evaluateCondition("performQuickSave"), 0);
  quickSaveClear(&gSaves.quick);
  gHeroes.heroes[0] = &hero;
}

}  // namespace gamelooptest
