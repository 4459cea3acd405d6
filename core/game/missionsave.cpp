// Writing the mission file in the current version: every registered class with its latest
// version, the actors' names and property blocks, and the hero.
#include <cstdio>

#include "core/game/mission.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

void COrvexMission::save(const char* fileName) {
  COutStreamFile stream;
  // The last file stays aside until this one is whole.
  stream.backup = 1;
  if (!stream.open("world", fileName, "wt")) FATAL("COrvexMission::save - Unable to open file");
  saveToStream(&stream);
  stream.close();
}

void COrvexMission::saveToStream(COutStream* stream) {
  missionVersion = kMissionVersion;
  writeFormatted(stream, "// mission version, actor version\n");
  writeFormatted(stream, "%d,%d\n", kMissionVersion, 4);
  writeFormatted(stream, "// Root name of mission\n");
  writeFormatted(stream, "%s\n", rootName);
  writeFormatted(stream, "// setName\n");
  writeFormatted(stream, "%s\n", setName);
  writeFormatted(stream, "// actorTypeList\n");
  const int classCount = getActorTypeCount();
  writeFormatted(stream, "%d\n", classCount);
  // Every block below is written in its class's latest layout.
  for (int i = 0; i < classCount; i++) {
    SActorType* type = getActorTypeByIndex(i);
    if (type->loadVersion) *type->loadVersion = type->latestVersion;
  }
  for (int i = 0; i < classCount; i++) {
    SActorType* type = getActorTypeByIndex(i);
    writeFormatted(stream, "%s %d\n", type->name, type->latestVersion);
  }
  writeFormatted(stream, "// actor count\n");
  writeFormatted(stream, "%d\n", countActors());
  writeFormatted(stream, "// actor name list\n");
  for (COrvexActor* a = actorList; a; a = a->missionNext)
    writeFormatted(stream, "%s \"%s\"\n", a->getActorTypeName(), a->name);
  writeFormatted(stream, "// actor data list\n");
  for (COrvexActor* a = actorList; a; a = a->missionNext) a->save(stream);
  writeFormatted(stream, "// hero name\n");
  writeActorPointer(gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr, stream, "gLocalHero");
}
