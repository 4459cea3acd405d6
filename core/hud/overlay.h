// The in-game HUD: what the mission asks of it between levels (its message state starts empty).
#pragma once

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
};
extern COverlay gOverlay;
