// The level map: the rooms the player has explored and the objectives' marks, shown on the map
// screen. What the game loop asks of it between frames.
#pragma once

class CLevelMap {
 public:
  // Re-reads the objectives' marks after the script changed them.
  void updateObjectives();
  // Shows every room as explored.
  void revealAll();
  // Stops the map screen's own sounds before another screen opens.
  void stopSounds();
  // Loads the map screen's pictures at level start.
  void cacheTextures();
};
extern CLevelMap gLevelMap;
