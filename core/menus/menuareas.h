// The game's ten areas (one mission file each, with a title and a picture), the difficulty
// names, the labels of save games by progress, and the area picture the level screens show.
#pragma once

#include <cstdint>

constexpr int kAreaCount = 10;

// Any index outside 0..9 gives the first mission, an empty title and the locked picture.
const char* getAreaMissionFile(int index);
const char* getAreaTitle(int index);
const char* getAreaPictureName(int index);
// "Too Normal" for an index outside 0..4.
const char* getDifficultyName(int index);
// "AREA 1".."AREA 10" for 1..10, "Too Normal" otherwise.
const char* getAreaLabel(int number);

// Whether the mission file can be opened from the data's "world" folder (pods first).
bool isMissionInData(const char* fileName);
// The mission of the area after the last one the current save has a score for; the first mission
// when that area's file is not in the data (a campaign shorter than ten areas is over).
const char* getNextMissionFile();
// The next mission's area label, or "COMPLETE" when every level scored above 100.
const char* getProgressLabel();
// The leading number of a mission or level name ("%d_...") less one; -1 without one.
int getAreaNumber(const char* name);
// Outside the game, puts the area's picture in the menus' area picture reference.
void setAreaPicture(int index);
