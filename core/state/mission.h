// The mission's state record: every actor of the level in one list in file order, found by name
// through a sorted index, with the calls that only read and write the list. The mission object
// (`COrvexMission`, core/game/mission.h) is this record with the file, the set-up and the set's
// actor lists; the folders below the game reach the one object through `gMissionState`.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/state/propexchange.h"

class CInStream;
class COutStream;
class COrvexActor;

constexpr int kMaxMissionActors = 6000;

struct SMissionState {
  SMissionState();

  // The set the mission plays in (a path under the data tree), empty for none.
  const char* getSetPath() const { return setName; }

  void addActor(COrvexActor* actor);
  // Takes the actor off the list; it is not deleted (it is the caller's from then on) and names
  // no longer find it.
  void removeActor(COrvexActor* actor);
  COrvexActor* findActor(const char* name);
  void makeUniqueName(char* out, const char* base);
  void nameActorFromClass(COrvexActor* actor);
  void setActorActive(COrvexActor* actor, bool active);
  // Every actor of the group (without regard to case); taking a group out never takes hero 0.
  void setGroupActive(const char* group, bool active);
  int countActors() const;

  SActorPointer readActorPointer(CInStream* stream, const char* owner, const char* description);
  void writeActorPointer(SActorPointer actor, COutStream* stream, const char* description);
  void writeActorPointer(COrvexActor* actor, COutStream* stream, const char* description);

  char setName[256];
  int32_t missionVersion;
  char rootName[256];
  char description[256];
  float deathAltitude;
  // The script's setSwitchmap: kept, with nothing that reads it.
  char switchmapName[200];
  COrvexActor* actorList;
  bool activeListDirty;
  // On while the mission sets up every actor of the set: guns then set up with full ammunition.
  bool allActorsMode;
  int32_t nameIndexCount;
  COrvexActor* nameIndex[kMaxMissionActors];

 private:
  void buildNameIndex();
};
// The mission object's state, for the folders below the game (bound to `gMission`).
extern SMissionState& gMissionState;
