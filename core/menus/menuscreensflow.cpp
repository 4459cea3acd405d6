// The screens of a new game and of the way from mission to mission: the file options, the
// new-game confirmation and the difficulty choice, the options and control options, the main
// menu, level select, next mission, the placeholders, the control scheme screens, the level
// score and the demo menu.
#include <cstdio>

#include "core/hud/levelmap.h"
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
#include "core/state/services.h"
#include "engine/base/newmsg.h"
#include "engine/base/settings.h"
#include "engine/sound/sndmain.h"

namespace menuscreensflow {

// The rows of the level select, indexed 0..9 for levelScore and shown as 1..10.
constexpr int32_t kAreaCount10 = 10;

// For fixed English labels only: names that come ready, such as area titles and control mode
// names, go straight to addActionItem.
void item(EMenuAction action, const char* label) { addActionItem(action, translateMessage(label), nullptr); }

// v is the slider's position, which is not always the setting itself: volumes and sensitivities
// are converted by the caller first. The null text leaves the item's own text empty.
void value(EMenuAction action, const char* label, float v) {
  addValueItem(action, translateMessage(label), v, nullptr);
}

// index picks the text that holds when the item is built, 0 for text0 and 1 for text1.
void toggle(EMenuAction action, const char* label, const char* text0, const char* text1, int32_t index) {
  addToggleItem(action, translateMessage(label), translateMessage(text0), translateMessage(text1), index);
}

// Channel 1 carries the music and channel 0 the effects. Each is scaled against its own greatest
// volume, and both are read from the sound system at every build, so no second copy of the volume
// has to be kept in step.
float musicPosition() { return volumeToSliderPosition(getSfxChannelVol(1), kMusicVolumeMost); }
float effectsPosition() { return volumeToSliderPosition(getSfxChannelVol(0), kEffectsVolumeMost); }

void buildFileOptions() {
  gMenuState.menuPopup = 1;
  setMenuTitle("FILE OPTIONS");
  item(EMenuAction::kNewGame, "New Game");
  item(EMenuAction::kLoadGame, "Load Game");
}

void buildNewGameConfirm() {
  gMenuState.menuPopup = 1;
  gMenuState.panelDepth = 2;
  setMenuTitle("NEW GAME");
  char body[kMenuBodySize];
  // The buffer has the size of the menu body, so a longer translation is cut here. The text is
  // already translated, hence the false passed to setMenuBody.
  snprintf(body, sizeof body, "%s", translateMessage("Do you wish to start a new game?"));
  setMenuBody(body, false);
  item(EMenuAction::kConfirmNewGame, "Yes");
  item(EMenuAction::kBack, "No");
}

// Opening this screen already settles the mission: the file of area 0 becomes both the menu's
// mission name and the snapshot's mission, before a difficulty is chosen.
void buildDifficulty() {
  gMenuState.menuPopup = 1;
  setMenuTitle("DIFFICULTY");
  snprintf(gMenuState.menuMissionName, sizeof gMenuState.menuMissionName, "%s", getAreaMissionFile(0));
  gCoreServices.setSnapshotMission(getAreaMissionFile(0));
  const char* const names[] = {"Very Easy", "Easy", "Normal", "Hard", "Extreme"};
  // The offset i picks both the name and the action, so the names must keep the order of the
  // actions that follow kVeryEasy: i = 2 pairs "Normal" with the third of them.
  for (int32_t i = 0; i < 5; i++) item(menuActionAt(EMenuAction::kVeryEasy, i), names[i]);
}

// Modes 1 to 8 pick their own name, so 3 gives "SND"; 0, a negative mode and one above 8 all read
// "NONE", which keeps the index inside the table.
const char* debugModeName(int32_t mode) {
  static const char* const kNames[] = {"NONE", "FRM RT", "RNDR", "SND", "VIS", "EVNT", "DIFF", "MEMRY", "CRCTR"};
  return mode >= 1 && mode <= 8 ? kNames[mode] : kNames[0];
}

void buildSideList() {
  const struct {
    EMenuAction action;
    const char* label;
  } keys[] = {{EMenuAction::kSideMoveLeft, "Move Left"},     {EMenuAction::kSideMoveRight, "Move Right"},
              {EMenuAction::kSideJump, "Jump/Climb"},        {EMenuAction::kSideAction, "Action"},
              {EMenuAction::kSideFire, "Fire"},              {EMenuAction::kSideCycleWeapon, "Cycle Weapon"},
              {EMenuAction::kSideGameMenu, "Game Menu"}};
  // These seven rows are action items and the next three are choice items; all ten show the fixed
  // text "N/A" instead of a key.
  for (const auto& k : keys) addActionItem(k.action, translateMessage(k.label), "N/A");
  addChoiceItem(EMenuAction::kSideQuickSave, translateMessage("Quick Save"), "N/A");
  addChoiceItem(EMenuAction::kSideQuickLoad, translateMessage("Quick Load"), "N/A");
  addChoiceItem(EMenuAction::kSideScreenShot, translateMessage("Screen Shot"), "N/A");
  addChoiceItem(EMenuAction::kDebugMode, translateMessage("Debug mode"), debugModeName(gGameState.overlayPage));
  value(EMenuAction::kMusicVolume, "Music Volume", musicPosition());
  value(EMenuAction::kEffectsVolume, "FX Volume", effectsPosition());
  value(EMenuAction::kBrightness, "Gamma", 1.0f);
}

void buildOptions() {
  setMenuTitle("OPTIONS");
  value(EMenuAction::kAimSpeed, "Aim Speed", gAimSpeed);
  value(EMenuAction::kEffectsVolume, "Effects Volume", effectsPosition());
  value(EMenuAction::kMusicVolume, "Music Volume", musicPosition());
  value(EMenuAction::kBrightness, "Brightness", gGameBrightness);
  item(EMenuAction::kControlOptions, "Control Options");
}

// The rows below the first two depend on the device: gameControl 0 gives those of the keyboard and
// mouse, any other value those of the gamepad. A change of device therefore needs the screen built
// again, or the old rows stay.
void buildControlOptions() {
  setMenuTitle("Control Options");
  const bool pad = gGameState.gameControl != 0;
  toggle(EMenuAction::kControlDevice, "Controls", "Keyboard/mouse", "Gamepad", gGameState.gameControl == 1 ? 1 : 0);
  value(EMenuAction::kAimSpeed, "Aim Speed", gAimSpeed);
  if (pad) {
    item(EMenuAction::kCustomizePad, "Customize gamepad controls");
    item(EMenuAction::kCalibrate, "Calibrate gamepad");
    // The gamepad's speeds use the same two settings as the mouse, Y for up and down and X for
    // left and right, so a change made for one device shows up for the other.
    value(EMenuAction::kLookSpeed, "Look up/down speed", sensitivityToSliderPosition(gGameState.mouseSensitivityY));
    value(EMenuAction::kTurnSpeed, "Turn left/right speed", sensitivityToSliderPosition(gGameState.mouseSensitivityX));
  } else {
    item(EMenuAction::kCustomizeKeys, "Customize keys");
    toggle(EMenuAction::kLookStyle, "Look up/down style", "Aviation", "Normal", gGameState.invertAxis[3] ? 1 : 0);
    value(EMenuAction::kTurnSpeed, "Mouse X sensitivity", sensitivityToSliderPosition(gGameState.mouseSensitivityX));
    value(EMenuAction::kLookSpeed, "Mouse Y sensitivity", sensitivityToSliderPosition(gGameState.mouseSensitivityY));
  }
  item(EMenuAction::kRestoreDefaultControls, "Restore default controls");
}

void buildLevelMapScreen() {
  gMenuState.menuInGame = 1;
  playMapSound(0);
  addActionItem(EMenuAction::kNone, translateMessage(""), nullptr);
  // The map's first step as the screen opens: the whole map, and the end of the "UPDATE" blink.
  gLevelMap.update();
}

// Shared by three screen ids; its only item carries the action kNone.
void buildPlaceholder() { item(EMenuAction::kNone, "Under Construction"); }

void buildMainMenu() {
  // The stack is rewritten, not pushed: whatever screens led here are dropped and the title is the
  // one entry left beneath the main menu.
  gMenuState.menuStackDepth = 1;
  gMenuState.menuStackIds[0] = EMenuId::kTitle;
  gMenuState.frontEndReturnMenu = EMenuId::kMain;
  setMenuTitle("MAIN MENU");
  item(EMenuAction::kNextMission, "Next Mission");
  item(EMenuAction::kLevelSelect, "Level Select");
  item(EMenuAction::kOptions, "Options");
  item(EMenuAction::kCredits, "Credits");
  item(EMenuAction::kSaveList, "Save");
  item(EMenuAction::kExit, "Exit");
}

// An area with a score above 0 gets a playable row; 0 or less gives a "LOCKED" one. Both branches
// add an item, so the row number stays equal to the area index: i = 3 is the fourth row, "AREA :
// 4". Leaving locked areas out would shift the rows after them.
void buildLevelSelect() {
  setMenuTitle("LEVEL SELECT");
  for (int32_t i = 0; i < kAreaCount10; i++) {
    const int32_t score = gCoreServices.levelScore(i);
    if (score > 0) {
      // A local buffer is enough, since addMenuItem copies the label into the record.
      char label[32];
      snprintf(label, sizeof label, "AREA : %d", int(i + 1));
      addActionItem(EMenuAction::kPlayArea, label, nullptr);
    } else {
      addActionItem(EMenuAction::kLockedArea, "LOCKED", nullptr);
    }
  }
}

void buildNextMission() {
  // Looked up at every build, so a rebuild picks up a next mission that has changed since.
  gMenuState.nextMissionArea = getAreaNumber(getNextMissionFile());
  setMenuTitle("NEXT MISSION");
  item(EMenuAction::kStartMission, "Start Mission");
  item(EMenuAction::kOptions, "Options");
}

void buildControlScheme() {
  gMenuState.menuPopup = 1;
  setMenuTitle("Choose control scheme");
  // mode serves both as the index of the name and as the offset from kFirstControlScheme, so the
  // three actions must stand in the order of the modes.
  for (uint32_t mode = 0; mode < 3; mode++)
    addActionItem(menuActionAt(EMenuAction::kFirstControlScheme, int32_t(mode)), gGameState.getControlModeName(mode),
                  nullptr);
}

void buildInitialOptions() {
  setMenuTitle("INITIAL GAME OPTIONS");
  // controlScheme goes in as the toggle's index without conversion, so it has to be 0 for "Scheme
  // 1" or 1 for "Scheme 2".
  toggle(EMenuAction::kSchemeToggle, "Controller Scheme", "Scheme 1", "Scheme 2", gGameState.controlScheme);
  item(EMenuAction::kStartGame, "Start Game");
}

// The order of the steps matters: whether a quick save is held is asked before clearQuickSave is
// called. The score's timers and stage restart only when one was held, so a later build that finds
// none leaves a count already under way alone. The stack is emptied first, so no earlier screen
// remains beneath this one.
void buildLevelScore() {
  SMenuState& m = gMenuState;
  m.menuStackDepth = 0;
  if (gCoreServices.quickSaveHeld()) {
    m.scoreCountTimer.restart(0);
    m.scoreBounceTimer.restart(0);
    m.scoreStage = 0;
  }
  gCoreServices.clearQuickSave();
  gCoreServices.keepLevelEnd();
  setMenuTitle("LEVEL SCORE");
  item(EMenuAction::kScoreContinue, "CONTINUE");
}

// The area titles are added as getAreaTitle gives them; only the options row is translated here.
// Areas count from 0, so index 7 is the eighth.
void buildDemoMenu() {
  gMenuState.menuPopup = 1;
  setMenuTitle("QUELMAR DEMO");
  addActionItem(EMenuAction::kDemoFirstArea, getAreaTitle(0), nullptr);
  addActionItem(EMenuAction::kDemoLastArea, getAreaTitle(7), nullptr);
  item(EMenuAction::kOptions, "OPTIONS");
}

}  // namespace menuscreensflow

// Returns true once the screen of id has been built. False means that the id is not one of this
// group; nothing has been changed then, so the caller is free to try another group's builder.
bool buildFlowScreen(EMenuId id) {
  using namespace menuscreensflow;
  switch (id) {
    case EMenuId::kSideList: buildSideList(); return true;
    case EMenuId::kFileOptions: buildFileOptions(); return true;
    case EMenuId::kNewGameConfirm: buildNewGameConfirm(); return true;
    case EMenuId::kDifficulty: buildDifficulty(); return true;
    case EMenuId::kOptions: buildOptions(); return true;
    case EMenuId::kControls: buildControlOptions(); return true;
    case EMenuId::kLevelMap: buildLevelMapScreen(); return true;
    case EMenuId::kFrontEndMap:
    case EMenuId::kPlaceholder:
    case EMenuId::kSparePlaceholder: buildPlaceholder(); return true;
    case EMenuId::kMain: buildMainMenu(); return true;
    case EMenuId::kLevelSelect: buildLevelSelect(); return true;
    case EMenuId::kNextMission: buildNextMission(); return true;
    case EMenuId::kControlScheme: buildControlScheme(); return true;
    case EMenuId::kInitialOptions: buildInitialOptions(); return true;
    case EMenuId::kLevelScore: buildLevelScore(); return true;
    case EMenuId::kDemoMenu: buildDemoMenu(); return true;
    default: return false;
  }
}
