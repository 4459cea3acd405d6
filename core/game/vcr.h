// The input recorder's playback: recordings of controller input (axes and request buttons over
// time) that drive one character's control block, so a script or an event can walk a character
// through a prepared sequence of moves. Recordings live in the folder "data" and are kept in a
// cache of 32, loaded by the script's init section or on the spot when played.
#pragma once

#include <cstdint>

class CCharacter;
class CInStream;
struct SCharacterControls;

constexpr int kVcrVersion = 1;
constexpr int kVcrCacheSize = 32;
constexpr int kVcrNameSize = 64;
constexpr int kVcrRecordBytes = 24;

// One step of a recording: held for duration seconds; bit i of buttons is control button i.
struct SVcrRecord {
  float duration;
  float forward;
  float turn;
  float look;
  float strafe;
  uint32_t buttons;
};

struct SVcrCacheEntry {
  char name[kVcrNameSize];
  int32_t recordCount;
  SVcrRecord* records;
};

class CVcr {
 public:
  enum EState : int32_t { kStopped = 0, kPlaying = 1, kEnded = 2 };

  ~CVcr();
  // Stops playback and forgets every cached recording.
  void resetCache();
  void freeCache();
  // Loads data\<name> into the cache unless it is cached already.
  void cache(const char* name);
  // Reads a recording from the stream into the next cache entry; the entry's index.
  int load(const char* name, CInStream* stream);
  // Starts the named recording, loading it first when it is not cached.
  void play(const char* name);
  void stop();
  // Fills the controls for dt; false once the recording has ended (the caller clears them).
  static bool playStep(CVcr* vcr, SCharacterControls* controls, float dt);
  // The control step of the driven character: playStep, and once it is false the whole control
  // block is cleared so nothing recorded stays held.
  bool driveControls(SCharacterControls* controls, float dt);
  bool isPlaying() const { return state == kPlaying; }
  // Whether the recorder has the character: from play until stop, also once its recording ended
  // (the character then stands with cleared controls until it is let go).
  bool drives(const CCharacter* character) const { return character && actor == character && state != kStopped; }
  // The cache entry of the name (any letter case); -1 when it is not cached.
  int findCached(const char* name) const;

  CCharacter* actor = nullptr;
  int32_t state = kStopped;
  int32_t recordCount = 0;
  const SVcrRecord* records = nullptr;
  int32_t index = 0;
  float time = 0.0f;

  int32_t cacheCount = 0;
  SVcrCacheEntry entries[kVcrCacheSize] = {};
};
extern CVcr gVcr;
