// The mission: every actor of the level in one list in file order, found by name through a sorted
// index, read from the mission file; it decides which actors the set processes and draws.
#pragma once

#include <cstdint>

#include "core/state/propexchange.h"

class CInStream;
class COutStream;
class COrvexActor;
class CStrList;

constexpr int kMaxMissionActors = 6000;
constexpr int kMissionVersion = 10;

class COrvexMission {
 public:
  COrvexMission();

  // Resets every cache and frees the mission; safe on an empty mission and from the fatal path.
  void resetAll();
  // Deletes every actor and empties the mission; the set name stays, so that a restart of the same
  // level can skip the set load.
  void freeMemory();
  // Clears every cache of loaded assets, in an order where no cache outlives one it refers to.
  void resetCaches();
  // The set the mission plays in (a path under the data tree), empty for none.
  const char* getSetPath() const { return setName; }

  // Reads world\<fileName>; every failure is fatal.
  void load(const char* fileName, bool keepCaches);
  // Reads the mission text from a stream (the body of load).
  void loadFromStream(CInStream* stream, bool keepCaches);
  // Writes world\<fileName> in the current version, the last file moved aside until the write is whole.
  void save(const char* fileName);
  // Writes the mission text to a stream (the body of save).
  void saveToStream(COutStream* stream);

  // Prepares the loaded mission for play: the set, the packages, every actor's set-up and the
  // script; fatal without a hero.
  void reset();
  // Set geometry when the set changed, frame lists, actor set-up, active set list, sounds.
  bool setup(CStrList* errors, CStrList* warnings);
  // Both packages and every actor's set-up.
  bool setupActors(CStrList* errors, CStrList* warnings);

  // An actor of the class expression to bring back into play, or null.
  COrvexActor* pickRespawnActor(const char* classExpression);
  // One line per actor class in use, then the total.
  void printMemoryReport(COutStream* stream);

  void addActor(COrvexActor* actor);
  COrvexActor* findActor(const char* name);
  void makeUniqueName(char* out, const char* base);
  void nameActorFromClass(COrvexActor* actor);
  void setActorActive(COrvexActor* actor, bool active);
  // Every actor of the group (without regard to case); taking a group out never takes hero 0.
  void setGroupActive(const char* group, bool active);
  void buildActiveSetActorList();
  // Every actor into the set's list, linked; then the set's water actors.
  void buildSetActorList();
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
extern COrvexMission gMission;

// The loaders the set-up reaches outside the mission through; tests record the calls.
struct SMissionLoaders {
  // Loads the set's geometry; false with errorText (256 bytes) filled when it cannot.
  bool (*loadGeometry)(const char* setPath, char* errorText);
  // Loads package\<fileName>; false when there is no such file.
  bool (*loadPackage)(const char* fileName);
  SMissionLoaders();
};
extern SMissionLoaders gMissionLoaders;

// The services record's respawn choice: the mission's.
COrvexActor* pickMissionRespawnActor(const char* classExpression);
