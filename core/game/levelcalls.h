// What level play and its game loop reach outside themselves: the mission, the movies, the menus,
// the drawing and the frame's end. The game's own calls, always. A test seam only: the level-play
// tests put recording stand-ins for the mission, the loop, the movies and the game-over menu here,
// and the game-loop tests a scripted menu, a recorder of drawn frames and a frame counter; nothing
// in the program sets it. Game thread only.
#pragma once

#include <cstdint>

struct SLevelCalls {
  // Level play.
  void (*loadMission)(const char* path, bool sameMission);
  void (*resetMission)();
  void (*freeMission)();
  void (*resetCaches)();
  bool (*gameLoop)();
  void (*playMovie)(const char* path);
  // One frame of the game-over menu: drawn, presented and its input run; the menu's result.
  int32_t (*gameOverMenuFrame)();
  // The game's textures, after a load from the game-over menu.
  void (*cacheTextures)();
  // The game loop's frame: the menus' update, the frame's drawing, and presenting the frame with
  // the window messages pumped.
  int32_t (*updateMenu)();
  void (*drawFrame)();
  void (*present)();
  // Every entry the game's own.
  SLevelCalls();
};
extern SLevelCalls gLevelCalls;
