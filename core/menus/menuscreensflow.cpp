// The screens of a new game and of the way from mission to mission: the file options, the
// new-game confirmation and the difficulty choice, the options and control options, the main
// menu, level select, next mission, the placeholders, the control scheme screens, the level
// score and the demo menu.
#include <cstdio>

#include "core/menus/menu.h"
#include "core/menus/menuactions.h"
#include "core/menus/menuareas.h"
#include "core/menus/menubuild.h"
#include "core/menus/menuitems.h"
#include "core/menus/menusave.h"
#include "core/menus/menusliders.h"
#include "core/menus/menusound.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "core/state/game.h"
#include "engine/base/newmsg.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"

namespace menuscreensflow {

enum : int32_t {
  kSideList = 2,
  kNewGameConfirm = 4,
  kLevelSelect = 55,
  kNextMission = 56,
  kControlScheme = 61,
  kInitialOptions = 62,
  kDemoMenu = 68,
  kAreaCount10 = 10,
};

void item(int32_t action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

void value(int32_t action, const char* label, float v) { addValueItem(action, translateMessage(label), v, nullptr); }

void toggle(int32_t action, const char* label, const char* text0, const char* text1, int32_t index) {
  addToggleItem(action, translateMessage(label), translateMessage(text0), translateMessage(text1), index);
}

float musicPosition() { return volumeToSliderPosition(getSfxChannelVol(1), kMusicVolumeMost); }
float effectsPosition() { return volumeToSliderPosition(getSfxChannelVol(0), kEffectsVolumeMost); }

void buildFileOptions() {
  gMenuState.menuPopup = 1;
  setMenuTitle("FILE OPTIONS");
  item(2, "New Game");
  item(24, "Load Game");
}

void buildNewGameConfirm() {
  gMenuState.menuPopup = 1;
  gMenuState.panelDepth = 2;
  setMenuTitle("NEW GAME");
  char body[kMenuBodySize];
  snprintf(body, sizeof body, "%s", translateMessage("Do you wish to start a new game?"));
  setMenuBody(body, false);
  item(219, "Yes");
  item(1, "No");
}

void buildDifficulty() {
  gMenuState.menuPopup = 1;
  setMenuTitle("DIFFICULTY");
  snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", getAreaMissionFile(0));
  if (gMenuGameLinks.setSnapshotMission) gMenuGameLinks.setSnapshotMission(getAreaMissionFile(0));
  const char* const names[] = {"Very Easy", "Easy", "Normal", "Hard", "Extreme"};
  for (int32_t i = 0; i < 5; i++) item(6 + i, names[i]);
}

const char* debugModeName(int32_t mode) {
  static const char* const kNames[] = {"NONE", "FRM RT", "RNDR", "SND", "VIS", "EVNT", "DIFF", "MEMRY", "CRCTR"};
  return mode >= 1 && mode <= 8 ? kNames[mode] : kNames[0];
}

void buildSideList() {
  const struct {
    int32_t action;
    const char* label;
  } keys[] = {{11, "Move Left"}, {12, "Move Right"}, {13, "Jump/Climb"}, {14, "Action"},
              {15, "Fire"},      {16, "Cycle Weapon"}, {18, "Game Menu"}};
  for (const auto& k : keys) addActionItem(k.action, translateMessage(k.label), "N/A");
  addChoiceItem(19, translateMessage("Quick Save"), "N/A");
  addChoiceItem(20, translateMessage("Quick Load"), "N/A");
  addChoiceItem(21, translateMessage("Screen Shot"), "N/A");
  addChoiceItem(183, translateMessage("Debug mode"), debugModeName(gGame.overlayPage));
  value(129, "Music Volume", musicPosition());
  value(128, "FX Volume", effectsPosition());
  value(132, "Gamma", 1.0f);
}

void buildOptions() {
  setMenuTitle("OPTIONS");
  value(232, "Aim Speed", gAimSpeed);
  value(128, "Effects Volume", effectsPosition());
  value(129, "Music Volume", musicPosition());
  value(132, "Brightness", gGameBrightness);
  item(48, "Control Options");
}

void buildControlOptions() {
  setMenuTitle("Control Options");
  const bool pad = gGame.gameControl != 0;
  toggle(49, "Controls", "Keyboard/mouse", "Gamepad", gGame.gameControl == 1 ? 1 : 0);
  value(232, "Aim Speed", gAimSpeed);
  if (pad) {
    item(47, "Customize gamepad controls");
    item(123, "Calibrate gamepad");
    value(122, "Look up/down speed", sensitivityToSliderPosition(gGame.mouseSensitivityY));
    value(121, "Turn left/right speed", sensitivityToSliderPosition(gGame.mouseSensitivityX));
  } else {
    item(46, "Customize keys");
    toggle(50, "Look up/down style", "Aviation", "Normal", gGame.invertAxis[3] ? 1 : 0);
    value(121, "Mouse X sensitivity", sensitivityToSliderPosition(gGame.mouseSensitivityX));
    value(122, "Mouse Y sensitivity", sensitivityToSliderPosition(gGame.mouseSensitivityY));
  }
  item(53, "Restore default controls");
}

void buildLevelMapScreen() {
  gMenuState.menuInGame = 1;
  playMapSound(0);
  addActionItem(0, translateMessage(""), nullptr);
  // The map's first step as the screen opens: the whole map, and the end of the "UPDATE" blink.
  if (gMenuLevelMapUpdate) gMenuLevelMapUpdate();
}

void buildPlaceholder() { item(0, "Under Construction"); }

void buildMainMenu() {
  gMenuState.menuStackDepth = 1;
  gMenuState.menuStackIds[0] = kMenuTitle;
  gMenuState.frontEndReturnMenu = kMenuMain;
  setMenuTitle("MAIN MENU");
  item(206, "Next Mission");
  item(223, "Level Select");
  item(36, "Options");
  item(43, "Credits");
  item(34, "Save");
  item(209, "Exit");
}

void buildLevelSelect() {
  setMenuTitle("LEVEL SELECT");
  for (int32_t i = 0; i < kAreaCount10; i++) {
    const int32_t score = gMenuGameLinks.levelScore ? gMenuGameLinks.levelScore(i) : 0;
    if (score > 0) {
      char label[32];
      snprintf(label, sizeof label, "AREA : %d", int(i + 1));
      addActionItem(224, label, nullptr);
    } else {
      addActionItem(225, "LOCKED", nullptr);
    }
  }
}

void buildNextMission() {
  setMenuTitle("NEXT MISSION");
  item(207, "Start Mission");
  item(36, "Options");
}

void buildControlScheme() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Choose control scheme");
  for (uint32_t mode = 0; mode < 3; mode++) addActionItem(226 + int32_t(mode), gGame.getControlModeName(mode), nullptr);
}

void buildInitialOptions() {
  setMenuTitle("INITIAL GAME OPTIONS");
  toggle(229, "Controller Scheme", "Scheme 1", "Scheme 2", gGame.controlScheme);
  item(231, "Start Game");
}

void buildLevelScore() {
  SMenuState& m = gMenuState;
  m.menuStackDepth = 0;
  if (gMenuGameLinks.quickSaveHeld && gMenuGameLinks.quickSaveHeld()) {
    m.scoreCountTimer.restart(0);
    m.scoreBounceTimer.restart(0);
    m.scoreStage = 0;
  }
  if (gMenuGameLinks.clearQuickSave) gMenuGameLinks.clearQuickSave();
  if (gMenuGameLinks.keepLevelEnd) gMenuGameLinks.keepLevelEnd();
  setMenuTitle("LEVEL SCORE");
  item(222, "CONTINUE");
}

void buildDemoMenu() {
  gMenuState.menuPopup = 1;
  setMenuTitle("QUELMAR DEMO");
  addActionItem(243, getAreaTitle(0), nullptr);
  addActionItem(244, getAreaTitle(7), nullptr);
  item(36, "OPTIONS");
}

}  // namespace menuscreensflow

bool buildFlowScreen(int32_t id) {
  using namespace menuscreensflow;
  switch (id) {
    case kSideList: buildSideList(); return true;
    case kMenuFileOptions: buildFileOptions(); return true;
    case kNewGameConfirm: buildNewGameConfirm(); return true;
    case kMenuDifficulty: buildDifficulty(); return true;
    case kMenuOptions: buildOptions(); return true;
    case kMenuControls: buildControlOptions(); return true;
    case kMenuLevelMap: buildLevelMapScreen(); return true;
    case 51:
    case 53:
    case 54: buildPlaceholder(); return true;
    case kMenuMain: buildMainMenu(); return true;
    case kLevelSelect: buildLevelSelect(); return true;
    case kNextMission: buildNextMission(); return true;
    case kControlScheme: buildControlScheme(); return true;
    case kInitialOptions: buildInitialOptions(); return true;
    case kMenuLevelScore: buildLevelScore(); return true;
    case kDemoMenu: buildDemoMenu(); return true;
    default: return false;
  }
}
