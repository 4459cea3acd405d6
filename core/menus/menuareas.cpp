/*
 * Turns area numbers into mission files, titles, pictures and labels, and works out from the
 * save's scores where the campaign goes on. The lookups check their index and fall back to a fixed
 * entry, so a number past the end is a valid argument. getProgressLabel chains the rest: the
 * scores give a count, the count a mission file, and the file's leading number a label.
 * setAreaPicture is the one function here that changes shared state, the menus' picture reference.
 */
#include "core/menus/menuareas.h"

#include <strings.h>

#include <cstdio>

#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "core/state/services.h"
#include "engine/base/kvstream.h"
#include "engine/render/texture.h"

namespace menuareas {

struct SArea {
  const char* missionFile;
  const char* title;
  const char* picture;
};

const SArea kAreas[kAreaCount] = {
    {"01_airlock_port.msn", "AIRLOCK: PORT", "AREA-01.tif"},
    {"02_science_port.msn", "RESEARCH: PORT", "AREA-02.tif"},
    {"03_cargo_starboard.msn", "CARGO: STARBOARD", "AREA-03.tif"},
    {"04_command_port.msn", "COMMAND: PORT", "AREA-04.tif"},
    {"05_science_starboard.msn", "RESEARCH: STARBOARD", "AREA-05.tif"},
    {"06_crew_starboard.msn", "CREW: STARBOARD", "AREA-06.tif"},
    {"07_cargo_port.msn", "CARGO: PORT", "AREA-07.tif"},
    {"08_command_starboard.msn", "COMMAND: STARBOARD", "AREA-08.tif"},
    {"09_crew_port.msn", "CREW: PORT", "AREA-09.tif"},
    {"10_airlock_starboard.msn", "AIRLOCK: STARBOARD", "AREA-10.tif"},
};
// Names the first mission, so asking for the area after the tenth (index 10) starts the campaign
// over.
const SArea kNoArea = {"01_airlock_port.msn", "", "AREA-LOCKED.tif"};

const char* const kDifficulties[] = {"Very Easy", "Easy", "Normal", "Hard", "Extreme"};
const char* const kAreaLabels[kAreaCount] = {"AREA 1", "AREA 2", "AREA 3", "AREA 4", "AREA 5",
                                             "AREA 6", "AREA 7", "AREA 8", "AREA 9", "AREA 10"};
const char* const kTooNormal = "Too Normal";

const SArea& area(int index) { return index >= 0 && index < kAreaCount ? kAreas[index] : kNoArea; }

bool allLevelsComplete() {
  for (int32_t level = 0; level < kAreaCount; level++)
    if (gCoreServices.levelScore(level) <= 100) return false;
  return true;
}

}  // namespace menuareas

const char* getAreaMissionFile(int index) { return menuareas::area(index).missionFile; }
const char* getAreaTitle(int index) { return menuareas::area(index).title; }
const char* getAreaPictureName(int index) { return menuareas::area(index).picture; }

const char* getDifficultyName(int index) {
  return index >= 0 && index < 5 ? menuareas::kDifficulties[index] : menuareas::kTooNormal;
}

const char* getAreaLabel(int number) {
  return number >= 1 && number <= kAreaCount ? menuareas::kAreaLabels[number - 1] : menuareas::kTooNormal;
}

bool isMissionInData(const char* fileName) {
  CInStreamFile stream;
  if (!fileName || !stream.open("world", fileName, 0)) return false;
  stream.close();
  return true;
}

const char* getNextMissionFile() {
  int played = 0;
  // The number of scored levels becomes the index of the next area, which relies on areas being
  // played in order: scores for levels 0 to 2 give 3, "04_command_port.msn".
  for (int32_t level = 0; level < kAreaCount; level++)
    if (gCoreServices.levelScore(level) != 0) played++;
  // All ten played, or the data ends before the next area: the first mission again.
  const char* next = getAreaMissionFile(played);
  return isMissionInData(next) ? next : getAreaMissionFile(0);
}

const char* getProgressLabel() {
  if (menuareas::allLevelsComplete()) return "COMPLETE";
  return getAreaLabel(getAreaNumber(getNextMissionFile()) + 1);
}

int getAreaNumber(const char* name) {
  if (!name || !name[0]) return -1;
  int number = 0;
  // %d reads decimal despite a leading zero, so "08_command_starboard.msn" gives 8 and returns 7;
  // %i would take the zero as an octal prefix.
  if (sscanf(name, "%d", &number) != 1) return -1;
  return number - 1;
}

void setAreaPicture(int index) {
  if (gMenuState.menuInGame) return;
  STextureRef* ref = getMenuTexture(kMenuTexAreaPicture);
  const char* picture = getAreaPictureName(index);
  // The picture already in place is kept, which spares an unload and a new setup on repeated
  // calls.
  if (strcasecmp(ref->name, picture) == 0) return;
  unloadTexture(ref);
  snprintf(ref->name, sizeof ref->name, "%s", picture);
  ref->index = 0;
  setTexture(ref, 0);
}
