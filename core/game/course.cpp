/*
 * Loads a path of keys from text and evaluates it at a fractional key time. load opens the file
 * and passes the stream to read, which checks the header, sizes the array through allocMemory and
 * fills it; sample converts what sampleQuaternion returns to Euler angles. The object owns its key
 * array, so loading again first frees the old one.
 */
#include "core/game/course.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

CCourse gCourse;

namespace course {

// The shortest key line: seven one-digit numbers and their six separators.
constexpr int kMinKeyLineBytes = 13;
constexpr float kBlendThreshold = 0.001f;

[[noreturn]] void badData(const char* fileName) {
  FATAL("CCourse::load - bad course data\\%s", fileName);
  abort();  // fatalError returns only under a debugger
}

}  // namespace course

void CCourse::free() {
  std::free(keys);
  keys = nullptr;
  keyCount = 0;
}

void CCourse::allocMemory(int32_t count) {
  free();
  keyCount = count;
  // Asks for at least one key, since malloc(0) may return null and would pass for running out of
  // memory.
  keys = static_cast<SCourseKey*>(malloc(sizeof(SCourseKey) * size_t(count > 0 ? count : 1)));
  if (!keys) FATAL("CCourse::allocMemory - out of hunk!");
}

void CCourse::load(const char* fileName) {
  free();
  CInStreamFile stream;
  if (!stream.open("data", fileName, 0)) FATAL("CCourse::load - can't open data\\%s", fileName);
  read(&stream, fileName);
  stream.close();
}

void CCourse::read(CInStream* stream, const char* fileName) {
  using namespace course;
  free();
  skipLines(stream, 1);
  int32_t unused = 0;
  readFormatted(stream, "%d\n", &unused);
  skipLines(stream, 1);
  int32_t count = 0, loops = 0;
  if (readFormatted(stream, "%d,%d\n", &count, &loops) != 2 || count < 1) badData(fileName);
  // The key lines must fit in what is left before the keys are allocated.
  const int64_t left = streamBytesLeft(stream);
  // Multiplied in 64 bits so a huge count cannot overflow; 100 keys need at least 1300 bytes. A
  // negative length left skips the check.
  if (left >= 0 && int64_t(count) * kMinKeyLineBytes > left) badData(fileName);
  looping = loops;
  allocMemory(count);
  skipLines(stream, 1);
  for (int i = 0; i < count; i++) {
    SCourseKey& k = keys[i];
    CQuaternion& q = k.rotation;
    if (readFormatted(stream, "%f,%f,%f, %f,%f,%f,%f\n", &k.x, &k.y, &k.z, &q.w, &q.x, &q.y, &q.z) != 7) {
      free();
      badData(fileName);
    }
  }
}

void CCourse::sampleQuaternion(float time, CVector& position, CQuaternion& rotation) const {
  const int32_t n = keyCount;
  if (n < 1 || !keys) {
    position = CVector(0, 0, 0);
    CQuaternion::identity(rotation);
    return;
  }
  int32_t i = 0, j = 0;
  float f = 0;
  if (looping) {
    // NaN or infinity would survive the wrap as NaN, and converting that to an integer is
    // undefined, so such a time counts as 0.
    float t = std::isfinite(time) ? time : 0.0f;
    const float count = float(n);
    if (t >= 0) {
      // With 4 keys, 9.5 loses two whole rounds and becomes 1.5.
      t -= std::floor(t / count) * count;
    } else {
      // With 4 keys, -9.5 becomes -1.5 here and 2.5 after the next line.
      t += std::floor(-t / count) * count;
      if (t < 0) t += count;
    }
    i = int32_t(t);
    // Rounding can leave the wrapped time a hair outside [0, n).
    if (i < 0) i = 0;
    if (i > n - 1) i = n - 1;
    f = t - float(i);
    // The last key blends into key 0, so a looping course lasts n, while a held one ends at n - 1.
    j = i + 1 >= n ? 0 : i + 1;
  } else if (time <= 0) {
    i = j = 0;
  } else if (time < float(n - 1)) {
    i = int32_t(time);
    f = time - float(i);
    j = i + 1;
  } else {
    // A NaN time fails both comparisons above and lands here too.
    i = j = n - 1;
  }
  const SCourseKey& a = keys[i];
  const SCourseKey& b = keys[j];
  if (f > course::kBlendThreshold) {
    position = CVector(a.x * (1 - f) + b.x * f, a.y * (1 - f) + b.y * f, a.z * (1 - f) + b.z * f);
    rotation = CQuaternion::slerp(a.rotation, b.rotation, f);
  } else {
    position = CVector(a.x, a.y, a.z);
    rotation = a.rotation;
  }
}

void CCourse::sample(float time, CVector& position, CEulerAngles& angles) const {
  CQuaternion rotation;
  sampleQuaternion(time, position, rotation);
  CQuaternion::toEuler(angles, rotation);
}
