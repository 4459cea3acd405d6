// The loading screen: while a level loads, the level's picture stays on the screen with
// "Loading..." and a bar that grows by one step for each stage the loaders report. The game runs
// no frames of its own meanwhile, so each update draws and presents its own frames. Start, each
// update and the finish also write timing lines to the debug log.
#pragma once

#include <cstdint>

struct SLoadBar {
  int32_t calls;   // stage updates drawn since the start, never above total
  int32_t total;   // stages expected
  int32_t active;  // 1 between start and finish
  uint32_t startTime = 0;  // timer reading at the start
};

// The game's bar: the level loads start, step and finish it on the game thread; not thread-safe.
extern SLoadBar gLoadBar;

// Starts the bar for total stages and shows the loading picture of the mission (the plain
// in-game background when missionName is null).
void startLoadBar(SLoadBar* bar, int total, const char* missionName);
// One stage done: the stage text goes to the log, the screen shows the bar.
void updateLoadBar(SLoadBar* bar, const char* stage);
void finishLoadBar(SLoadBar* bar);

// The picture startLoadBar shows for a mission file name (out holds size characters).
void chooseLoadPicture(char* out, int size, const char* missionName);
