// The in-game HUD: what the mission asks of it between levels (its message state starts empty).
#pragma once

class COverlay {
 public:
  // Forgets the messages, timers and enemy bars of the last level.
  void reset();
};
extern COverlay gOverlay;
