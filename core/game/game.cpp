/*
 * Owns the view cameras and the single game object built over them, and fills gCoreServices with
 * ways into that object. A call through one of the game's entries lands in a free function here,
 * which forwards it to gGame. The entries lead to the game only once linkGameServices has run, and
 * it ends by having the game rebuild its views.
 */
#include "core/game/game.h"

#include "core/game/gamecamera.h"
#include "core/game/mission.h"
#include "core/state/services.h"

namespace {

// Defined before the game object, whose constructor sets their view rectangles.
CGameCamera gViewCameras[kMaxGameViews];

}  // namespace

CGameCamera* getGameViewCamera(int index) { return index >= 0 && index < kMaxGameViews ? &gViewCameras[index] : nullptr; }

CGame::CGame() : SGameState(&gViewCameras[0], &gViewCameras[1], &gViewCameras[2]) {}

CGame gGame;
SGameState& gGameState = gGame;

namespace {

// A member function needs an object and cannot stand in for a plain function, so these wrappers
// supply gGame.
void drawSky() { gGame.drawSky(); }
void bindSpecNoiseTexture(int stage) { gGame.bindSpecNoiseTexture(stage); }
void readGamepad(SCharacterControls* controls, int32_t playerIndex) { gGame.readGamepad(controls, playerIndex); }
void showBitmap(const char* name, float seconds) { gGame.showBitmap(name, seconds); }
void playLevel(const char* path) { gGame.playLevel(path); }
void resumeGame() { gGame.resumeGame(); }
void rollCredits() { gGame.rollCredits(); }
void drawIdleDim() { gGame.drawIdleDim(); }

}  // namespace

void linkGameServices() {
  gCoreServices.drawSky = drawSky;
  gCoreServices.bindSpecNoiseTexture = bindSpecNoiseTexture;
  gCoreServices.readGamepad = readGamepad;
  gCoreServices.showBitmap = showBitmap;
  gCoreServices.playLevel = playLevel;
  gCoreServices.resumeGame = resumeGame;
  gCoreServices.rollCredits = rollCredits;
  gCoreServices.drawIdleDim = drawIdleDim;
  gCoreServices.pickRespawnActor = pickMissionRespawnActor;
  // The camera list that explosions, respawns and the world read: the players' views.
  gGame.rebuildViews();
}
