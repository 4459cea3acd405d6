#include "core/state/game.h"

#include <cstdio>
#include <cstring>

#include "core/state/characterbase.h"
#include "core/state/dfont.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/chudtimer.h"
#include "core/state/mission.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace gameobject {

struct SDefaultBinding {
  int32_t key;
  int32_t padButton;
};

// Default key code and pad button of each player action; 599 and -1 leave it unbound.
const SDefaultBinding kDefaultBindings[kNumControls] = {
    {512, 6},   // weapon attack: left mouse button
    {513, 4},   // jet pack: right mouse button
    {527, 3},   // next weapon: wheel forward
    {528, 2},   // previous weapon: wheel back
    {17, 30},   // elevator up: W, pad up
    {31, 31},   // elevator down: S, pad down
    {29, 0},    // activate: left Ctrl
    {599, -1},  // crouch
    {50, 1},    // map: M
    {42, 5},    // lock direction: left Shift
    {-1, -1},  {-1, -1}, {-1, -1},
    {-1, -1},   // screen shot
    {9, -1},    // debug: 8
    {-1, -1},  {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
    {32, -1},   // move right: D
    {30, -1},   // move left: A
    {599, -1}, {599, -1},
    {328, -1},  // look up: Up
    {336, -1},  // look down: Down
    {75, -1},   // turn left: NumPad4
    {77, -1},   // turn right: NumPad6
};

// The fixed axis assignment of the traditional scheme, by analogue function.
const int32_t kTraditionalAxes[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};

const char* const kActionNames[kNumControls] = {
    "Weapon Attack", "Jet Pack", "Next Weapon", "Previous Weapon", "Elevator up", "Elevator down",
    "Activate",      "Crouch",   "Map",         "Lock Direction",  nullptr,       nullptr,
    nullptr,         "Screen Shot", "Debug",    nullptr,           nullptr,       nullptr,
    nullptr,         nullptr,    "Move Right",  "Move Left",       nullptr,       nullptr,
    "Look Up",       "Look Down", "Turn Left",  "Turn Right",
};

const char* const kControlModeNames[3] = {"Traditional", "Dual Stick Simple", "Dual Stick Advanced"};
const char* const kDPadNames[4] = {"D-Pad Left", "D-Pad Right", "D-Pad Up", "D-Pad Down"};

constexpr int32_t kFirstDPadButton = 28;
constexpr int kNameBufferSize = 64;

// The name of "no key": what the key names give for code 599.
const char* noKeyName() { return translateMessage("(none)"); }

// A translated "<word> %d" is used only when it holds exactly one conversion, "%d", and no other
// "%"; anything else could read arguments that are not there, so the English text serves.
const char* numberFormat(const char* english) {
  const char* translated = translateMessage(english);
  const char* percent = strchr(translated, '%');
  if (!percent || percent[1] != 'd' || strchr(percent + 2, '%')) return english;
  return translated;
}

// Formats the one "%d" of a checked format into a 64-byte buffer.
const char* formatNumbered(char* buffer, const char* english, int32_t number) {
  const char* format = numberFormat(english);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(buffer, kNameBufferSize, format, int(number));
#pragma GCC diagnostic pop
  return buffer;
}

}  // namespace gameobject

// Defined after what the game object's constructor sets up, so that it finds them built.
CHUDTimer gSelfDestructTimer;
float gAimSpeed = 0.325f;

SGameState::SGameState(SGameCamera* player0, SGameCamera* player1, SGameCamera* inset)
    : viewCameras{player0, player1, inset} {
  setDefaultControls();
  rebuildViews();
  // The countdown runs once from 90 s down to 0 when the game loop starts it.
  gSelfDestructTimer.set(90.0f, 0.0f, -1.0f, CHUDTimer::kOnce);
}

void SGameState::init() {}
void SGameState::shutdown() {}

bool SGameState::setOptionFlag(int32_t value) {
  if (value != 0 && value != 1) return false;
  cameraOptionFlag = value;
  return true;
}

bool SGameState::setControlMode(uint32_t mode) {
  if (mode > 2) return false;
  if (mode == 0)
    for (int i = 0; i < kNumPadAxes; i++) gamepadAxis[i] = gameobject::kTraditionalAxes[i];
  controlScheme = int32_t(mode);
  return true;
}

const char* SGameState::getControlModeName(uint32_t mode) {
  if (mode > 2) FATAL("Invalid control mode");
  return translateMessage(gameobject::kControlModeNames[mode]);
}

const char* SGameState::getActionName(uint32_t action) {
  if (action >= uint32_t(kNumControls) || !gameobject::kActionNames[action]) return "bogus";
  return translateMessage(gameobject::kActionNames[action]);
}

const char* SGameState::getButtonName(int32_t button) {
  static char buffer[gameobject::kNameBufferSize];
  if (button < 0) return gameobject::noKeyName();
  if (button >= gameobject::kFirstDPadButton && button < gameobject::kFirstDPadButton + 4)
    return translateMessage(gameobject::kDPadNames[button - gameobject::kFirstDPadButton]);
  return gameobject::formatNumbered(buffer, "Button %d", button + 1);
}

const char* SGameState::getAxisName(int32_t axis) {
  static char buffer[gameobject::kNameBufferSize];
  if (axis < 0) return gameobject::noKeyName();
  return gameobject::formatNumbered(buffer, "Axis %d", axis + 1);
}

float SGameState::getDifficultyScale() const { return difficulty == 1 ? 0.67f : difficulty == 3 ? 1.4f : 1.0f; }

const char* SGameState::getCameraOptionName(int32_t option) {
  if (option == 0) return translateMessage("Side");
  if (option == 1) return translateMessage("Angle");
  return "bogus";
}

void SGameState::setDefaultControls() {
  if (gameControl > 1) gameControl = 1;
  for (int i = 0; i < kNumControls; i++) {
    alternateKeyButton[i] = -1;
    keyButton[i] = gameobject::kDefaultBindings[i].key;
    gamepadButton[i] = gameobject::kDefaultBindings[i].padButton;
  }
  if (controlScheme == 0) setControlMode(0);
  for (int i = 0; i < 4; i++) invertAxis[i] = 0;
  mouseSensitivityX = mouseSensitivityY = 1.0f;
  autoCenterPitch = gameControl != 0;
}

void SGameState::applyControlDevice() {
  if (gameControl == 1) {
    const SControllerSlot& slot = gControllerSlots[0];
    if (slot.kind != kControllerPad || !slot.connected) attachController(0, kControllerPad, 0);
  } else {
    detachController(0);
  }
}

void SGameState::resetInput(bool keepPadLatches) {
  CCharacterBase* first = gHeroes.heroes[0];
  const int32_t controlMode = first ? first->controls.controlMode : 0;
  if (!keepPadLatches)
    for (SControllerSlot& slot : gControllerSlots) memset(slot.buttonLatch, 0, sizeof slot.buttonLatch);
  for (CCharacterBase* hero : gHeroes.heroes)
    if (hero) clearCharacterControls(&hero->controls);
  if (first) first->controls.controlMode = controlMode;
  memset(previousKeyTable, 0, sizeof previousKeyTable);
  clearMouseDeltas();
  if (gameControl == 0 && gDisplay.windowMode != 0) setMousePosition(gamePIXX / 2, gamePIXY / 2);
}

void SGameState::displayMessage(const char* text, float seconds) {
  if (!text || !*text) {
    messageTime = 0.0f;
    return;
  }
  messageFont = gFonts.title;
  const size_t length = strlen(text);
  messageTime = seconds < 0.0f ? 0.05f * float(length) + 1.0f : seconds;
  if (messageTime < 0.0f) messageTime = 0.0f;
  snprintf(messageText, sizeof messageText, "%s", text);
}

int32_t SGameState::getSafeTop() const { return gamePIXY * 8 / 100; }
int32_t SGameState::getSafeWidth() const { return gamePIXX * 84 / 100; }
int32_t SGameState::getSafeLeft() const { return (gamePIXX - gamePIXX * 84 / 100) / 2; }

int32_t SGameState::getLevelIndex() const {
  const char* root = gMissionState.rootName;
  if (!root[0]) return -1;
  int number = 0;
  char word[256];
  if (sscanf(root, "%d_%255s", &number, word) < 1) return -1;
  return number >= 1 && number <= 10 ? number - 1 : -1;
}

void SGameState::setInsetView(float left, float top, float right, float bottom) {
  viewCameras[2]->init(nullptr);
  insetActive = 1;
  insetLeft = left;
  insetTop = top;
  insetRight = right;
  insetBottom = bottom;
}

void SGameState::clearInsetView() {
  viewCameras[2]->init(nullptr);
  insetActive = 0;
  rebuildViews();
}

void SGameState::rebuildViews() {
  viewCount = 0;
  views[viewCount++] = viewCameras[0];
  if (numPlayers > 1) views[viewCount++] = viewCameras[1];
  if (insetActive) views[viewCount++] = viewCameras[2];
  // The cameras in use are the players' views; the inset only shows.
  gGameCameras.count = 0;
  for (int i = 0; i < (numPlayers > 1 ? 2 : 1); i++)
    if (viewCameras[i]) gGameCameras.cameras[gGameCameras.count++] = viewCameras[i];
  // The rectangle is kept in a 640 by 480 screen; the third and fourth values are edges.
  const float w = float(gamePIXX), h = float(gamePIXY);
  viewCameras[2]->setViewRect(insetLeft * w / 640.0f, insetTop * h / 480.0f, insetRight * w / 640.0f,
                                    insetBottom * h / 480.0f);
}
