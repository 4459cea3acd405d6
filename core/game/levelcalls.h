// What level play and its game loop reach outside themselves: the mission, the movies, the menus,
// the drawing and the frame's end, and three steps a level watcher adds. The game's own calls, and
// do-nothing watcher steps, always. A test seam only: the level-play tests put recording stand-ins
// for the mission, the loop, the movies and the game-over menu here, the game-loop tests a scripted
// menu, a recorder of drawn frames and a frame counter, and the level watch (tests/watch) its
// steps; nothing in the shipped program sets it. Game thread only.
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
  // A watcher's steps: before each level's loop (after its mission's reset), in each frame of the
  // world's update after the player's controls are read, and after each level's loop while the
  // mission is still loaded.
  void (*levelStarted)();
  void (*levelFrame)();
  void (*levelEnded)();
  // Every entry the game's own; the watcher's steps do nothing.
  SLevelCalls();
};
extern SLevelCalls gLevelCalls;
