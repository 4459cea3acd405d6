// A keyed path: keys of a position and a rotation, read from a text file in the folder "data" and
// sampled at a time measured in keys, looping around or held at the ends.
#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class CInStream;

struct SCourseKey {
  float x, y, z;
  CQuaternion rotation;  // stored w, x, y, z
};
static_assert(sizeof(SCourseKey) == 28);

class CCourse {
 public:
  CCourse() = default;
  ~CCourse() { free(); }
  CCourse(const CCourse&) = delete;
  CCourse& operator=(const CCourse&) = delete;

  void free();
  void allocMemory(int32_t count);
  // Opens data\fileName; a missing file or bad data is fatal.
  void load(const char* fileName);
  // The reading of load from an open text stream; name is for the messages.
  void read(CInStream* stream, const char* fileName);
  // The position and rotation at time (in keys). An empty course gives the origin, unturned.
  void sample(float time, CVector& position, CEulerAngles& angles) const;
  void sampleQuaternion(float time, CVector& position, CQuaternion& rotation) const;

  int32_t keyCount = 0;
  SCourseKey* keys = nullptr;
  int32_t looping = 1;
};

// The game's course object, built at start-up beside the game object.
extern CCourse gCourse;
