// Fuzz target: course files as the course loads them, then sampled looped and held.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/course.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

// Loads the bytes as one course and samples it at ordinary, huge, infinite and NaN times, first
// with the loop flag it loaded and then with the flag forced to 0 and to 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CCourse course;
    CInStreamMemory in(copy.data(), int(copy.size()));
    course.read(&in, "fuzz.crs");
    // The list copies the loaded flag before the loop overwrites course.looping, so the first pass
    // still runs as the file asked.
    for (int32_t looping : {course.looping, 0, 1}) {
      course.looping = looping;
      for (float t : {-1e30f, -7.25f, -0.5f, 0.0f, 0.0005f, 1.5f, 4.5f, 1e30f, INFINITY, NAN}) {
        CVector position;
        CEulerAngles angles;
        course.sample(t, position, angles);
      }
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const std::string square =
      "; square\n1\n; keys\n4,1\n; x,y,z, w,x,y,z\n0,0,0, 1,0,0,0\n10,0,0, 0.7071068,0,0.7071068,0\n"
      "10,10,0, 0,0,1,0\n0,10,0, -0.7071068,0,0.7071068,0\n";
  fuzz::putSeed(folder, "square.crs", square);
  // Four times 0.5 is a unit quaternion, as 4 x 0.25 = 1.
  const std::string held = "; held\n0\n; keys\n2,0\n; k\n-1.5,2,3e2, 0.5,0.5,0.5,0.5\n4,5,6, 1,0,0,0\n";
  fuzz::putSeed(folder, "held.crs", held);
}
