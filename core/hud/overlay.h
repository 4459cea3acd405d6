// The in-game HUD: what the mission asks of it between levels (its message state starts empty),
// and its place in the frame's drawing and the level's texture cache.
#pragma once

#include <cstdint>

class COverlay {
 public:
  // Forgets the messages, timers and enemy bars of the last level.
  void reset();
  // Draws the whole HUD over the views.
  void draw();
  void cacheTextures();

  int32_t framesDrawn = 0;  // calls of draw, for following the frame's order
};
extern COverlay gOverlay;
