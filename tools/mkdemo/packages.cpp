#include "tools/mkdemo/packages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/package.h"
#include "tools/lib/pkgwriter.h"
#include "tools/mkdemo/pods.h"

namespace demopackages {

// Adds a chunk holding a pod file's bytes; false after printing why when it is not there.
bool addChunk(tools::PackageBuilder* package, uint32_t tag, const char* pod, const std::string& path,
              const std::string& chunkName) {
  const std::vector<uint8_t>* data = findDemoPodFile(pod, path);
  if (!data) {
    fprintf(stderr, "mkdemo: no %s for the packages\n", path.c_str());
    return false;
  }
  package->chunk(tag, chunkName, *data);
  return true;
}

}  // namespace demopackages

bool addDemoPackages() {
  using demopackages::addChunk;
  // Shared by every mission: the effects' sprites.
  tools::PackageBuilder common;
  if (!addChunk(&common, fourCC("1tex"), "W32ART.POD", "art\\SPARK.tex", "SPARK.TIF") ||
      !addChunk(&common, fourCC("1tex"), "W32ART.POD", "art\\SMOKE.tex", "SMOKE.TIF"))
    return false;
  common.end();
  // The demo's own: the curtain's cloth and the levers' clank.
  tools::PackageBuilder mission;
  if (!addChunk(&mission, fourCC("1tex"), "W32ART.POD", "art\\CURTAIN.tex", "CURTAIN.TIF") ||
      !addChunk(&mission, fourCC("smpl"), "W32SOUND.POD", "sound\\lever-metal.wav", "lever-metal.wav"))
    return false;
  mission.end();
  addDemoPodFile("W32SET.POD", "package\\W32_common.pkg", common.bytes());
  addDemoPodFile("W32SET.POD", "package\\W32_1_demo.pkg", mission.bytes());
  return true;
}
