// The mission: every actor of the level in one list in file order, found by name through a sorted
// index, read from the mission file; it decides which actors the set processes and draws.
#pragma once

#include <cstdint>

#include "core/state/propexchange.h"

class CInStream;
class COutStream;
class COrvexActor;

constexpr int kMaxMissionActors = 6000;
constexpr int kMissionVersion = 10;

class COrvexMission {
 public:
  COrvexMission();

  // Resets every cache and frees the mission; safe on an empty mission and from the fatal path.
  void resetAll();
  // Deletes every actor and empties the mission.
  void freeMemory();
  void resetCaches();
  // The set the mission plays in (a path under the data tree), empty for none.
  const char* getSetPath() const { return setName; }

  // Reads world\<fileName>; every failure is fatal.
  void load(const char* fileName, bool keepCaches);
  // Reads the mission text from a stream (the body of load).
  void loadFromStream(CInStream* stream, bool keepCaches);
  // Sets every actor up, takes the inactive ones out of the set and links the active ones.
  void setup();

  void addActor(COrvexActor* actor);
  COrvexActor* findActor(const char* name);
  void makeUniqueName(char* out, const char* base);
  void nameActorFromClass(COrvexActor* actor);
  void setActorActive(COrvexActor* actor, bool active);
  void buildActiveSetActorList();
  int countActors() const;

  SActorPointer readActorPointer(CInStream* stream, const char* owner, const char* description);
  void writeActorPointer(SActorPointer actor, COutStream* stream, const char* description);
  void writeActorPointer(COrvexActor* actor, COutStream* stream, const char* description);

  char setName[256];
  int32_t missionVersion;
  char rootName[256];
  char description[256];
  float deathAltitude;
  COrvexActor* actorList;
  bool activeListDirty;
  int32_t nameIndexCount;
  COrvexActor* nameIndex[kMaxMissionActors];
  // Hero 0 as the mission read it, until the hero table holds it.
  COrvexActor* hero;

 private:
  void buildNameIndex();
  void readHero(CInStream* stream);

};
extern COrvexMission gMission;
