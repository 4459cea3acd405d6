// The game's state record: the display and game settings that the settings file and the options
// menus edit, the control bindings, the per-level cheat and debug switches, the frame time and time
// factor, the on-screen message, the view list and the movies queued for after a level, with the
// calls that only read and write them. The game object (`CGame`, core/game/game.h) is this record
// with the behaviour; the folders below the game reach the one object through `gGameState`.
// Game thread only.
#pragma once

#include <cstdint>

class CFont;
class COrvexActor;
struct SGameCamera;
class CHUDTimer;

constexpr int kNumControls = 28;
constexpr int kNumPadAxes = 7;
constexpr int kMaxGameViews = 3;
constexpr int kMaxQueuedVideos = 8;
constexpr int kPreviousKeyCount = 600;  // the input layer's key codes

// Frame time: timer ticks per unit of 1/65536 s, and the step limits in units.
constexpr int32_t kTicksPerFrameUnit = 18;
constexpr int32_t kDefaultFrameUnits = 2184;  // 1/30 s
constexpr int32_t kMinFrameUnits = 65;
constexpr int32_t kMaxFrameUnits = 16384;  // 0.25 s

struct SGameState {
  // The view cameras are the game's (player 0, player 1 and the inset); the record keeps them and
  // lists the ones in use.
  SGameState(SGameCamera* player0, SGameCamera* player1, SGameCamera* inset);

  void init();
  void shutdown();
  bool setOptionFlag(int32_t value);
  bool setControlMode(uint32_t mode);
  const char* getControlModeName(uint32_t mode);
  const char* getActionName(uint32_t action);
  const char* getButtonName(int32_t button);
  const char* getAxisName(int32_t axis);
  // Kept though no game path calls them: a scale by difficulty (0.67 for 1, 1.4 for 3, else 1.0)
  // and the names of the two camera options.
  float getDifficultyScale() const;
  const char* getCameraOptionName(int32_t option);
  void setDefaultControls();
  void applyControlDevice();
  void resetInput(bool keepPadLatches);
  void displayMessage(const char* text, float seconds);
  int32_t getSafeTop() const;
  int32_t getSafeWidth() const;
  int32_t getSafeLeft() const;
  int32_t getLevelIndex() const;
  void setInsetView(float left, float top, float right, float bottom);
  void clearInsetView();
  bool isMultiView() const { return numPlayers > 1; }
  // Rebuilds the list of views drawn each frame: player 0, player 1 with two players, the inset;
  // and the game's camera list (gGameCameras) of the player views, which explosions, respawns,
  // sound distances and the world read.
  void rebuildViews();

  // Frame time (frametime.cpp).
  void resetFrameTimer();
  void updateFrameTime();
  void setTimeFactor(float target, float rampSeconds);
  float getTimeStep() const { return dt; }
  float getFrameTime() const { return rawDt; }

  int32_t gamePIXX = 640;
  int32_t gamePIXY = 480;
  int32_t gameBPP = 32;
  int32_t subtitleMode = 1;
  int32_t bloodFlag = 1;
  int32_t conditionSwitch = 1;
  int32_t vextonFlag = 0;
  int32_t shadowFlag = 1;  // kept for the settings file only
  int32_t keyButton[kNumControls];
  int32_t alternateKeyButton[kNumControls];
  int32_t gamepadButton[kNumControls];
  int32_t gamepadAxis[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};
  int32_t invertAxis[kNumPadAxes] = {};
  int32_t autoCenterPitch = 0;
  float mouseSensitivityX = 1.0f;
  float mouseSensitivityY = 1.0f;
  int32_t difficulty = 2;
  int32_t gameControl = 0;  // 0 keyboard and mouse, 1 the game pad in controller slot 0
  int32_t activeController[2] = {0, 1};
  char debugLine[256] = {};
  int32_t godMode = 0;
  int32_t enemiesFrozen = 0;  // creatures and hostile machines do nothing
  int32_t scriptDebug = 0;
  int32_t setDebugView = 0;
  int32_t debugPause = 0;
  int32_t bigHead = 0;
  int32_t bigFeet = 0;
  int32_t debugKeys = 0;
  int32_t showDebugShapes = 0;
  int32_t showTriggers = 0;
  int32_t unlimitedAmmo = 0;
  int32_t overlayPage = 0;
  int32_t letterboxMode = 0;  // 0 off, 1 top and bottom, 2 bottom only
  uint8_t hudOff = 0;         // the game loop draws no HUD
  int32_t allowDamageFlag = 1;
  int32_t allowEnemyAttackFlag = 1;
  int32_t controlsLocked = 0;
  float playTime = 0.0f;
  uint32_t unlockedCheats = 0;  // one bit per cheat the player has unlocked
  int32_t clearFrames = 0;
  COrvexActor* debugActor = nullptr;
  float gravity = 32.0f;
  uint8_t wobbleActive = 0;
  float wobbleAmount = 1.0f;
  uint8_t showExitPrompt = 0;
  uint32_t lastTicks = 0;
  int32_t dtUnits = kDefaultFrameUnits;
  float dt = 1.0f / 30.0f;
  float rawDt = 1.0f / 30.0f;
  float timeFactorTarget = 1.0f;
  float timeFactor = 1.0f;
  float timeFactorEffective = 1.0f;
  float timeFactorRamp = 0.0f;
  int32_t scriptDebugView = 0;
  int32_t numPlayers = 1;
  int32_t cameraOptionFlag = 0;  // 0 the side view, 1 the angled view
  int32_t controlScheme = 1;     // 0 fixes the pad axis assignment; 1 and 2 keep the player's
  char messageText[256] = {};
  float messageTime = 0.0f;
  CFont* messageFont = nullptr;  // the menu font once fonts are loaded
  uint8_t insetActive = 0;
  float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
  int32_t videoCount = 0;
  char videoQueue[kMaxQueuedVideos][64] = {};

  int32_t viewCount = 0;
  SGameCamera* viewCameras[kMaxGameViews] = {};
  SGameCamera* views[kMaxGameViews] = {};
  uint8_t previousKeyTable[kPreviousKeyCount] = {};  // the key table as the last controls step saw it
};
// The game object's state, for the folders below the game (bound to `gGame`).
extern SGameState& gGameState;

// The player's aim speed setting, a fraction 0..1: the options menus change it, the save data
// keeps it and the hero turns its aim by it.
extern float gAimSpeed;

// The scaled frame time in units of 1/65536 s, published each frame for the HUD's value ramps.
extern int32_t gFrameTicks;

// Where the frame timer reads the time: the program timer unless a clock is installed (tests, and
// headless runs that step a fixed time per frame). Null puts the program timer back.
using FrameClock = uint32_t (*)();
void setFrameClock(FrameClock clock);

// A headless run's clock: 1/30 s a frame (or the frame times QUELMAR_FRAME_TIME or
// QUELMAR_FRAME_TIMES ask for, headlesssteps.h), one clock for every loop (front end, level,
// pictures), so that a run plays alike on any machine. stepHeadlessClock is a FrameClock: each
// call is one frame. stepHeadlessClockBy takes one frame of the given ticks in place of the run's
// own step. readHeadlessClock reads it unchanged; it is safe from any thread.
uint32_t stepHeadlessClock();
uint32_t stepHeadlessClockBy(uint32_t ticks);
uint32_t readHeadlessClock();
// The time that drawn pulses (a glowing pickup) follow, in timer ticks: the program timer, or in a
// headless run the headless clock, so that its frames come out alike every time.
uint32_t readPulseClock();

// The self-destruct countdown: 90 s down to 0, once; the game loop runs it.
extern CHUDTimer gSelfDestructTimer;
