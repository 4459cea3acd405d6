// The game object: the state record (core/state/game.h) with the game's behaviour — a level's
// play and its loop, the frame's drawing, the sky, the full-screen pictures, the player's
// controls and the credits roll. One object, `gGame`, built with the defaults at start-up.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/state/game.h"

struct SCharacterControls;

class CGame : public SGameState {
 public:
  // The defaults, over the three view cameras (getGameViewCamera).
  CGame();

  // Player controls (playercontrols.cpp): hero 0's control block from the keyboard and mouse or
  // the pad, once per frame; and the pad mapping into any player character's block.
  void playerControls();
  void readGamepad(SCharacterControls* controls, int32_t playerIndex);

  // Binds the specular-noise texture the set's environment overlay falls back to.
  void bindSpecNoiseTexture(int stage);

  // Level play (levelplay*.cpp) and the game loop (gameloop*.cpp).
  void playLevel(const char* path);
  void resumeGame();
  bool gameLoop();
  void queueVideo(const char* name);
  void setNextLevel(const char* name);
  static bool isWeaponGivenByLevel(int32_t slot, int32_t levelIndex);
  // The full-screen credits roll after the last level (creditsroll.cpp).
  void rollCredits();

  // Drawing (framedraw, gamebitmap, gamesky, gametextures).
  // The drawing half of a frame of play: views, wobble, HUD or menu, script layer, message,
  // overlay, black start frames, idle dim, end of scene.
  void drawFrame();
  void drawIdleDim();
  void showBitmap(const char* name, float seconds);
  void drawFullScreenBitmap(const char* name);
  void drawSky();
  void cacheTextures();
};
extern CGame gGame;

// Fills the services entries through which the folders below the game call its behaviour and the
// mission's respawn choice.
void linkGameServices();
