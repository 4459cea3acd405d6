// The mission: its actors, packages and script.
#pragma once

class COrvexMission {
 public:
  COrvexMission();
  // Resets every cache and frees the mission; safe on an empty mission and from the fatal path.
  void resetAll();
};
extern COrvexMission gMission;
