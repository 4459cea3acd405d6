// Soft-body values: per character model a set file in the models folder names one values list per
// soft-body state; each list gives one entry per simulated bone. Lists are read once and kept in a
// process-wide cache until it is reset.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class CInStream;

// The most entries a list may give: one per body of a soft-body list.
constexpr int kMaxSoftBsimValuesEntries = 22;
constexpr int kMaxSoftBsimValuesLists = 15;
constexpr int kMaxSoftBsimValuesSets = 10;

// One simulated bone.
// The largest magnitude of a body's forces, drag, friction, masses and radius: far beyond any body,
// well short of where the step's sums of their products overflow at a low frame rate.
constexpr float kMaxSoftBsimMagnitude = 10000.0f;

struct SSoftBsimValues {
  char name[30];
  int32_t boneIndex;
  float targetStrength;
  float drag;
  float gravity;
  float damping;
  float radius;
  CVector boneVector;
  CVector targetVector;
  float baseMass;
  float tipMass;
  float friction;
  float airDrag;
  float accelerationFollow;
  uint8_t tipSphere;
  uint8_t baseSphere;

  // Reads the entry's values line in the version of the values file being read; a line that falls
  // short is told in the log with its file (source) and the first field it does not give.
  void load(CInStream* stream, const char* source = nullptr);
  // Of the first `read` fields, names the masses that are not above 0 and holds the forces' and
  // sizes' magnitudes to kMaxSoftBsimMagnitude, with the file (source) in the log.
  void checkRanges(int read, const char* source);
};

// One values list (one soft-body state).
struct SSoftBsimValuesList {
  int32_t count = 0;
  char name[8] = "";
  SSoftBsimValues* entries = nullptr;  // owned
  uint8_t tipSpheres = 1;
  uint8_t baseSpheres = 1;
  float followRotation = 0;
  uint8_t accelerationResponse = 0;
  uint8_t listFlag = 0;
  float listFactor = 0.6f;

  // Reads one values file; source names it in errors.
  void load(CInStream* stream, const char* source);
  // Opens the named file in the models folder and reads it.
  void load(const char* fileName);
  void free();
};

// One set file.
struct SSoftBsimValuesFileList {
  int32_t count = 0;
  char name[32] = "";
  SSoftBsimValuesList lists[kMaxSoftBsimValuesLists];

  void load(const char* setFileName);
  void free();
};

// The list named listName (case ignored; null: the set's first list) of the set file, read on
// first use; null when the set file does not exist or has no such list.
SSoftBsimValuesList* getSoftBsimValuesList(const char* setFileName, const char* listName);
// Frees every cached list and empties the cache.
void resetSoftBsimValuesCache();
// Number of sets held (for tests and the debug log).
int countCachedSoftBsimSets();
