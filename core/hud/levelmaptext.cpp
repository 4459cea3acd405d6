// The level map's objectives and texts: the objective markers collected from the set, the
// sentence for each marker's name, and the legend's names and icon rectangles.
#include <cstring>

#include "core/actors/waypoint.h"
#include "core/hud/levelmap.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"

namespace levelmaptext {

struct SObjectiveSentence {
  const char* marker;
  const char* text;
};

constexpr SObjectiveSentence kSentences[] = {
    {"Obj_RedKey", "Find the Red Key Card."},
    {"Obj_GreenKey", "Find the Green Key Card."},
    {"Obj_BlueKey", "Find the Blue Key Card."},
    {"Obj_Blast1", "Activate the controls for Blast Door 1."},
    {"Obj_Blast2", "Activate the controls for Blast Door 2."},
    {"Obj_Blast3", "Activate the controls for Blast Door 3."},
    {"Obj_Network", "Activate the Network Node"},
    {"Obj_Teleport", "Activate the exit teleporter."},
    {"Obj_Destruct1", "Activate self-destruct node."},
    {"Obj_Destruct2", "Activate self-destruct node."},
    {"Obj_Destruct3", "Activate self-destruct node."},
    {"Obj_Destruct4", "Activate self-destruct node."},
};

// Texel ranges in the 128-texel legend picture; right and bottom name the last texel.
struct SLegendEntry {
  const char* name;
  int left, right, top, bottom;
};

constexpr SLegendEntry kLegend[kMapLegendEntries] = {
    {"Position", 96, 127, 96, 127},  {"Objective", 96, 127, 96, 127}, {"Red Door", 0, 31, 0, 31},
    {"Green Door", 64, 95, 0, 31},   {"Blue Door", 32, 63, 0, 31},    {"Blast Door", 96, 127, 0, 31},
    {"One Way", 0, 47, 32, 79},      {"Safe Point", 48, 95, 80, 127}, {"Teleporter", 0, 47, 80, 127},
};

}  // namespace levelmaptext

void CLevelMap::updateObjectives() {
  const int32_t oldCount = objectiveCount;
  objectiveCount = 0;
  bool warned = false;
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* actor = castActor(gOrvexSet.setActors[i], gWayPointType.hash);
    if (!actor || strncmp(actor->name, "Obj", 3) != 0) continue;
    if (objectiveCount == kMaxMapObjectives) {
      // The map has room for so many; the rest are left off the map, once said.
      if (!warned) debugPrintf("CLevelMap::updateObjectives - **WARNING** more than %d objectives\n", kMaxMapObjectives);
      warned = true;
      continue;
    }
    objectives[objectiveCount++] = actor;
  }
  newObjectives = objectiveCount >= oldCount ? 1 : 0;
  blink.restart();
}

const char* CLevelMap::objectiveText(const char* markerName) {
  if (markerName)
    for (const auto& s : levelmaptext::kSentences)
      if (!strcmp(markerName, s.marker)) return translateMessage(s.text);
  return "Objective Name Invalid in LevelMap";
}

const char* CLevelMap::legendName(int entry) {
  if (entry < 0) return translateMessage("Bogus Element");
  if (entry >= kMapLegendEntries) return "";
  return translateMessage(levelmaptext::kLegend[entry].name);
}

SMapIconRect CLevelMap::legendIcon(int entry) {
  if (entry < 0 || entry >= kMapLegendEntries) return {0.0f, 0.0f, 0.0f, 0.0f};
  const auto& e = levelmaptext::kLegend[entry];
  return {float(e.left) / 128.0f, float(e.top) / 128.0f, float(e.right) / 128.0f, float(e.bottom) / 128.0f};
}
