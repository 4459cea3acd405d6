// The in-game HUD: what the mission asks of it between levels (its message state starts empty),
// and its place in the frame's drawing and the level's texture cache.
#pragma once

#include <cstdint>

class COverlay {
 public:
  // Forgets the messages, timers and enemy bars of the last level.
  void reset();
  // A level starts: the HUD forgets the last one's state.
  void startLevel();
  // Once a frame of play: the HUD's messages, flashes and ramps.
  void update(float dt);
  // The self-destruct countdown the HUD shows, in seconds.
  void setDestructTimer(float seconds);
  // Draws the whole HUD over the views.
  void draw();
  void cacheTextures();

  int32_t framesDrawn = 0;  // calls of draw, for following the frame's order
};
extern COverlay gOverlay;
