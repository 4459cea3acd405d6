// The game loop's own state and the parts of CGame::gameLoop split by job: the level start, the
// world update, the named game events, the menus and the player's keys, the debug keys and the
// leave sequence.
#pragma once

#include <cstdint>

// The loop reaches the menus, the drawing and the frame's end through gLevelCalls (levelcalls.h).
// Frames a headless run plays when QUELMAR_HEADLESS_FRAMES names none, paced on the real clock;
// 0 for no bound. Start-up sets it.
extern int32_t gHeadlessDefaultFrames;

struct SGameLoopState {
  float deathTimer = 0.0f;  // -1: open the game-over menu now; 0 or more: seconds since death
  float skipTimer = 0.0f;   // seconds the skip key has been held during a cinematic
  bool skipKeyPressed = false;  // Escape pressed the skip key for the player; the skip lets it go
  uint32_t creditsSong = 0;
  bool firstFrame = true;
  bool levelEnded = false;
  bool leave = false;  // set by any step that ends the level
  bool diskAccessWarning = false;
  int32_t framesLeft = -1;  // a bounded headless run's remaining frames; -1 unbounded
  bool running = false;     // from the level's first frame until the leave sequence
};
extern SGameLoopState gLoop;

// True from a level's first frame until its leave sequence.
inline bool isGameLoopRunning() { return gLoop.running; }

// The environment variable whose presence turns the debug keys on.
constexpr const char* kDebugKeysVariable = "QUELMAR_DEBUG_KEYS";
// The environment variable whose presence sets the game's HUD-off flag at every level's start.
constexpr const char* kHudOffVariable = "QUELMAR_HUD_OFF";

// Clears the per-level switches of the game object.
void resetLevelState();
bool isCreditsLevel();

void startGameLoopLevel();
// Starts the credits level's song unless it still plays.
void startCreditsSong();
void updateGameWorld();
void pollGameEvents();
void handleDebugKeys();
void updateVisionSound();
void handleLevelEndAndDeath();
void handleMenuOrPlayerKeys();
void writeMemorySummary();
void leaveGameLoop();
// The ten explosions when the self-destruct countdown runs out with the hero alive.
void createDestructExplosions();
