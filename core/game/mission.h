// The mission: the state record (core/state/mission.h) read from the mission file and written back,
// set up for play (the set, the packages, every actor's set-up, the script) and turned into the
// set's lists of the actors it processes and draws. One object, `gMission`. Game thread only.
#pragma once

#include "core/state/mission.h"

class CInStream;
class COutStream;
class COrvexActor;
class CStrList;

constexpr int kMissionVersion = 10;

class COrvexMission : public SMissionState {
 public:
  // Resets every cache and frees the mission; safe on an empty mission and from the fatal path.
  void resetAll();
  // Deletes every actor and empties the mission; the set name stays, so that a restart of the same
  // level can skip the set load.
  void freeMemory();
  // Clears every cache of loaded assets, in an order where no cache outlives one it refers to.
  void resetCaches();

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

  // The active actors into the set's list when the list changed; those out of the world unlinked.
  void buildActiveSetActorList();
  // Every actor into the set's list, linked; then the set's water actors.
  void buildSetActorList();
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
