// The mission: its actors, packages and script.
#pragma once

class COrvexMission {
 public:
  COrvexMission();
  // Resets every cache and frees the mission; safe on an empty mission and from the fatal path.
  void resetAll();
  // The set the mission plays in (a path under the data tree), empty for none.
  const char* getSetPath() const { return setPath; }
  char setPath[260] = {};
};
extern COrvexMission gMission;
