// The menus' per-frame input on scripted keys: what back and start do per screen, the slide that
// swallows keys, the selection's ends, the cheat screen's own commands, the captures run from the
// update, the storage checks, the score tally's stages, and the sounds every step leaves in a log.
#include "core/menus/menuupdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/menus/frontend.h"
#include "core/menus/menu.h"
#include "core/menus/menuinput.h"
#include "core/hud/interfacesound.h"
#include "core/menus/menusound.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"

namespace menuupdatetest {

// The sound log: every start, stop and volume the players ask for.
std::vector<std::string> gSoundLog;
std::vector<uint32_t> gPlaying;
uint32_t gNextHandle = 0;

uint32_t recordStart(const char* name, float volume, float frequency) {
  char line[96];
  snprintf(line, sizeof line, "start %s %.2f %.2f", name, volume, frequency);
  gSoundLog.push_back(line);
  gPlaying.push_back(++gNextHandle);
  return gNextHandle;
}
bool recordIsPlaying(uint32_t handle) {
  if (handle == 0) return false;
  for (uint32_t h : gPlaying)
    if (h == handle) return true;
  return false;
}
void recordStop(uint32_t handle) {
  gSoundLog.push_back("stop " + std::to_string(handle));
  for (uint32_t& h : gPlaying)
    if (h == handle) h = 0;
}
void recordVolume(uint32_t handle, float volume) {
  char line[64];
  snprintf(line, sizeof line, "volume %u %.3f", handle, volume);
  gSoundLog.push_back(line);
}

constexpr int kKeyUp = 72, kKeyDown = 80, kKeyLeft = 75, kKeyRight = 77, kKeyEnd = 79, kKeyA = 30;

class MenuUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMenuState();
    savedLinks_ = gInterfaceSoundCalls;
    gInterfaceSoundCalls = {recordStart, recordIsPlaying, recordStop, recordVolume};
    gSoundLog.clear();
    gPlaying.clear();
    gNextHandle = 0;
    savedDevices_ = gStorageDeviceCount;
    savedControl_ = gGame.gameControl;
    memcpy(savedKeys_, gGame.keyButton, sizeof savedKeys_);
    gGame.gameControl = 0;  // keyboard and mouse: the pad checks pass quietly
    gGame.dt = gGame.rawDt = 1.0f / 30.0f;
    gFrameTicks = 65536 / 30;
    resetInput();
  }
  void TearDown() override {
    resetMenuState();
    resetInput();
    gInterfaceSoundCalls = savedLinks_;
    gStorageDeviceCount = savedDevices_;
    gGame.gameControl = savedControl_;
    memcpy(gGame.keyButton, savedKeys_, sizeof savedKeys_);
    gGame.activeController[0] = 0;
    gQuitRequested = 0;
    if (gKeyboard) gKeyboard->setExtendedKeys(0);
  }
  // One frame with the keys down.
  int32_t frame(std::initializer_list<int> keys = {}) {
    for (int k : keys) gKeyboard->pressKey(k);
    const int32_t result = updateMenu();
    for (int k : keys) gKeyboard->releaseKey(k);
    return result;
  }
  // Frames without keys until the frame slide has ended.
  void settle() {
    for (int i = 0; i < 200 && gMenuState.menuSliding; i++) frame();
    ASSERT_EQ(gMenuState.menuSliding, 0);
  }
  std::vector<EMenuId> stack() const {
    return std::vector<EMenuId>(gMenuState.menuStackIds, gMenuState.menuStackIds + gMenuState.menuStackDepth);
  }

  SInterfaceSoundCalls savedLinks_{};
  int32_t savedDevices_ = 0;
  int32_t savedControl_ = 0;
  int32_t savedKeys_[kNumControls] = {};
};

TEST_F(MenuUpdate, BackPerScreen) {
  // Esc on the title leaves at once.
  openMenu(EMenuId::kTitle);
  EXPECT_EQ(frame({kKeyEsc}), kMenuResultQuit);
  EXPECT_EQ(gSoundLog, std::vector<std::string>{"start ui-cancel.wav 1.00 1.00"});

  // Back on the pause menu closes every menu and resumes the game.
  openMenu(EMenuId::kPause);
  settle();
  EXPECT_EQ(frame({kKeyEsc}), kMenuResultResume);
  EXPECT_EQ(getMenu(), EMenuId::kNone);

  // Game over and the level score keep their screen; the main menu asks whether to quit.
  for (EMenuId id : {EMenuId::kGameOver, EMenuId::kLevelScore}) {
    openMenu(id);
    settle();
    EXPECT_EQ(frame({kKeyEsc}), kMenuResultNothing) << int(id);
    EXPECT_EQ(getMenu(), id);
  }
  openMenu(EMenuId::kMain);
  settle();
  frame({kKeyEsc});
  EXPECT_EQ(getMenu(), EMenuId::kQuitPrompt);
  // The main menu stands over the title alone.
  EXPECT_EQ(stack(), (std::vector<EMenuId>{EMenuId::kTitle, EMenuId::kMain}));

  // Any other screen goes back one level, to the selection it was left at.
  openMenu(EMenuId::kPause);
  gMenuState.menuSelection = 2;
  callMenu(EMenuId::kQuitConfirm);
  settle();
  EXPECT_EQ(frame({kKeyEsc}), kMenuResultNothing);
  EXPECT_EQ(getMenu(), EMenuId::kPause);
  EXPECT_EQ(gMenuState.menuSelection, 2);
}

TEST_F(MenuUpdate, KeyboardListWithAnUnboundActionShowsTheMessageInItsPlace) {
  openMenu(EMenuId::kPause);
  callMenu(EMenuId::kKeyboardControls);
  settle();
  gGame.keyButton[0] = kKeyUnbound;
  frame({kKeyEsc});
  EXPECT_EQ(getMenu(), EMenuId::kMessage);
  EXPECT_STREQ(gMenuState.menuMessage, "Some Actions have been left unmapped!!!");
  EXPECT_EQ(stack(), std::vector<EMenuId>{EMenuId::kPause});
}

TEST_F(MenuUpdate, EscDuringTheSlideIsSwallowed) {
  openMenu(EMenuId::kPause);
  settle();
  callMenu(EMenuId::kQuitConfirm);  // a boxed menu: its frame slides in
  ASSERT_EQ(gMenuState.menuSliding, 1);
  EXPECT_EQ(frame({kKeyEsc}), kMenuResultNothing);
  EXPECT_EQ(getMenu(), EMenuId::kQuitConfirm);
  settle();
  // Nothing of the Esc is left for after the slide.
  EXPECT_EQ(frame(), kMenuResultNothing);
  EXPECT_EQ(getMenu(), EMenuId::kQuitConfirm);
  EXPECT_TRUE(gSoundLog.empty());
}

TEST_F(MenuUpdate, SelectionHoldsAtItsEndsAndSoundsEachMove) {
  openMenu(EMenuId::kPause);  // three items without a hero
  settle();
  const int32_t last = gMenuState.menuItemCount - 1;
  ASSERT_GT(last, 0);
  frame({kKeyUp});
  EXPECT_EQ(gMenuState.menuSelection, 0);
  EXPECT_EQ(gSoundLog, std::vector<std::string>{"start ui-slider.wav 1.00 1.00"});
  EXPECT_EQ(gMenuState.menuPulse, 1.0f);
  frame({kKeyEnd});
  EXPECT_EQ(gMenuState.menuSelection, last);
  frame({kKeyDown});
  EXPECT_EQ(gMenuState.menuSelection, last);
  // The second slider sound cuts the first off.
  EXPECT_EQ(gSoundLog,
            (std::vector<std::string>{"start ui-slider.wav 1.00 1.00", "stop 1", "start ui-slider.wav 1.00 1.00"}));
  // Left and right do nothing on the pause menu.
  gSoundLog.clear();
  EXPECT_EQ(frame({kKeyLeft}), kMenuResultNothing);
  EXPECT_TRUE(gSoundLog.empty());
}

TEST_F(MenuUpdate, TitleIgnoresUpAndDownAndEnterOpensTheFileOptions) {
  openMenu(EMenuId::kTitle);
  frame({kKeyDown});
  EXPECT_TRUE(gSoundLog.empty());
  EXPECT_EQ(frame({kKeyEnter}), kMenuResultNothing);
  EXPECT_EQ(getMenu(), EMenuId::kFileOptions);
  EXPECT_EQ(stack(), std::vector<EMenuId>{EMenuId::kTitle});
  EXPECT_EQ(gMenuState.update.saveDevice, firstStorageDevice());
  EXPECT_EQ(gSoundLog, std::vector<std::string>{"start ui-confirm.wav 1.00 1.00"});
  // The file options' first item asks about a new game.
  settle();
  frame({kKeyEnter});
  EXPECT_EQ(getMenu(), EMenuId::kNewGameConfirm);
  EXPECT_EQ(stack(), (std::vector<EMenuId>{EMenuId::kTitle, EMenuId::kFileOptions}));
}

TEST_F(MenuUpdate, CheatScreenReadsTheKeysAsItsOwnCommands) {
  // Right on an action item is nothing elsewhere; on the cheat screen it confirms a letter, and
  // Enter confirms one until three words are in.
  struct SCase {
    int key;
    int32_t words;
    const char* sound;
  };
  const SCase cases[] = {
      {kKeyRight, 0, "start ui-confirm.wav 1.00 1.00"},       {kKeyEnter, 0, "start ui-confirm.wav 1.00 1.00"},
      {kKeyEnter, 3, "start ui-confirm.wav 1.00 1.00"},       {kKeyLeft, 0, "start ui-cancel.wav 1.00 1.00"},
      {kKeyMouseMiddle, 0, "start ui-confirm.wav 1.00 1.00"},
  };
  for (const SCase& c : cases) {
    resetMenuState();
    openMenu(EMenuId::kPause);
    callMenu(EMenuId::kCheats);
    settle();
    gMenuState.update.cheatWordCount = c.words;
    gSoundLog.clear();
    frame({c.key});
    ASSERT_FALSE(gSoundLog.empty()) << c.key;
    EXPECT_EQ(gSoundLog.back(), c.sound) << c.key;
  }
  callMenu(EMenuId::kQuitConfirm);
  settle();
  gSoundLog.clear();
  frame({kKeyRight});
  EXPECT_TRUE(gSoundLog.empty());
}

TEST_F(MenuUpdate, KeyCaptureRunsBeforeTheMenuKeysAndGoesBack) {
  openMenu(EMenuId::kControls);
  settle();
  gMenuState.menuSelection = 0;
  ASSERT_TRUE(
      startInputAction(EMenuAction::kFirstKeyCapture));  // capture a key for action 0: the real stack takes the push
  EXPECT_EQ(getMenu(), EMenuId::kKeyCapture);
  EXPECT_EQ(stack(), std::vector<EMenuId>{EMenuId::kControls});
  EXPECT_NE(strstr(gMenuState.menuMessage, "Push a new key for "), nullptr);
  settle();
  gMenuState.menuItems[0].action = EMenuAction::kCaptureBack;  // the capture screen's one item goes back
  EXPECT_EQ(frame({kKeyA}), kMenuResultNothing);
  EXPECT_EQ(gGame.keyButton[0], kKeyA);
  EXPECT_EQ(getMenu(), EMenuId::kControls);
  EXPECT_EQ(gSoundLog, std::vector<std::string>{"start ui-confirm.wav 1.00 1.00"});
}

TEST_F(MenuUpdate, PadCheckPushesItsMessageOnTheRealStack) {
  openMenu(EMenuId::kTitle);
  gGame.gameControl = 1;  // the pad, and none attached
  EXPECT_EQ(frame({kKeyEnter}), kMenuResultNothing);
  EXPECT_EQ(getMenu(), EMenuId::kMessage);
  EXPECT_EQ(stack(), (std::vector<EMenuId>{EMenuId::kTitle, EMenuId::kControls}));
  EXPECT_NE(strstr(gMenuState.menuMessage, "Can't read the gamepad."), nullptr);
}

TEST_F(MenuUpdate, QuitFlagAndALostSaveDevice) {
  openMenu(EMenuId::kPause);
  gQuitRequested = 1;
  EXPECT_EQ(frame(), kMenuResultQuit);
  gQuitRequested = 0;

  // A save list whose device went away goes back.
  gMenuState.update.saveDevice = 12345;
  callMenu(EMenuId::kLoadList);
  frame();
  EXPECT_EQ(getMenu(), EMenuId::kPause);
}

TEST_F(MenuUpdate, ScoreTallyStagesStopAtFour) {
  openMenu(EMenuId::kLevelScore);
  for (int stage = 1; stage <= 5; stage++) {
    gMenuState.update.scoreSkip = 1;
    frame();
    EXPECT_EQ(gMenuState.scoreStage, stage < 4 ? stage : 4);
  }
  // The count runs on and is clamped for the drawing.
  for (int i = 0; i < 200; i++) frame();
  EXPECT_EQ(gMenuState.update.scoreProgress, 1.0f);
  EXPECT_GE(gMenuState.update.scoreBounce, 0.0f);
}

// On the options screen a held Right moves the slider every frame it stays down (the key goes
// down once, as a keyboard sends it), at 8 and 60 frames a second; held for a minute it ends at
// the top and stays there. A tap moves it once.
TEST_F(MenuUpdate, OptionsSlidersRunWhileTheirKeyIsHeld) {
  const float savedAim = gAimSpeed;
  for (int fps : {8, 60}) {
    SCOPED_TRACE(fps);
    resetMenuState();
    gGame.dt = gGame.rawDt = 1.0f / float(fps);
    gFrameTicks = 65536 / fps;
    gAimSpeed = 0.5f;
    openMenu(EMenuId::kOptions);
    settle();
    ASSERT_EQ(gMenuState.menuItems[0].action, EMenuAction::kAimSpeed);
    frame({kKeyRight});  // a tap
    EXPECT_NEAR(gAimSpeed, 0.505f, 1e-4f);
    gKeyboard->pressKey(kKeyRight);
    for (int i = 0; i < fps; i++) updateMenu();
    EXPECT_NEAR(gAimSpeed, 0.505f + 0.005f * float(fps), 1e-3f);
    for (int i = 0; i < 60 * fps; i++) updateMenu();
    EXPECT_EQ(gAimSpeed, 1.0f);
    gKeyboard->releaseKey(kKeyRight);
    updateMenu();
    EXPECT_EQ(gAimSpeed, 1.0f);
  }
  gAimSpeed = savedAim;
}

TEST_F(MenuUpdate, FadeFallsToZeroInAFewFrames) {
  openMenu(EMenuId::kPause);
  EXPECT_EQ(gMenuFade, 1.0f);
  frame();
  EXPECT_NEAR(gMenuFade, 1.0f - 6.6666665f / 30.0f, 1e-5f);
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(gMenuFade, 0.0f);
}

TEST(MenuSounds, SlideVoicesCrossFadeAndStop) {
  SInterfaceSoundCalls saved = gInterfaceSoundCalls;
  gInterfaceSoundCalls = {recordStart, recordIsPlaying, recordStop, recordVolume};
  gMenuState.sounds = SMenuSounds{};
  gSoundLog.clear();
  gPlaying.clear();
  gNextHandle = 0;
  playFrameSlideSound(0.5f, 0);   // mid-slide: both voices at 0.5 of 0.2
  playFrameSlideSound(0.25f, 0);  // already playing: volumes only
  const float f = 1.0f - 0.8f * std::sin(0.25f * 3.14159265f);
  char hi[64], lo[64];
  snprintf(hi, sizeof hi, "volume 1 %.3f", 0.75f * f);
  snprintf(lo, sizeof lo, "volume 2 %.3f", 0.25f * f);
  playFrameSlideSound(1.1f, 0);  // outside 0..1 stops both
  EXPECT_EQ(gSoundLog,
            (std::vector<std::string>{"start frame-slide-hi.wav 1.00 1.00", "start frame-slide-lo.wav 1.00 1.00",
                                      "volume 1 0.100", "volume 2 0.100", hi, lo, "stop 1", "stop 2"}));
  gSoundLog.clear();
  // The tally: loop and end start together; stopping ends the loop with its start sound.
  playScoreSound(0.5f, 0);
  playScoreSound(0.6f, 0);
  playScoreSound(1.0f, 1);
  playScoreSound(1.0f, 1);
  EXPECT_EQ(gSoundLog, (std::vector<std::string>{"start score_loop.wav 1.00 1.00", "start score_end.wav 1.00 1.00",
                                                 "stop 4", "stop 3", "start score_start.wav 1.00 1.00"}));
  gSoundLog.clear();
  // The map's sounds cut each other off; a value sound waits for the last to end.
  playMapSound(0);
  playMapSound(1);
  playMenuSound(kMenuCmdNext);
  playMenuSound(kMenuCmdPrevious);
  playMenuSound(kMenuCmdStart);
  EXPECT_EQ(gSoundLog,
            (std::vector<std::string>{"start map_enter-a-01.wav 1.00 1.00", "stop 6",
                                      "start map_exit-a-01.wav 1.00 1.00", "start ui-confirm.wav 1.00 1.00"}));
  gInterfaceSoundCalls = saved;
  gMenuState.sounds = SMenuSounds{};
}

}  // namespace menuupdatetest
