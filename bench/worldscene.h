// The demo set's world pass as the benchmarks draw it: the set loaded from memory in a folder of
// its own, with a texture file for every name the pass binds, and one render from a camera in the
// hall looking down the row of rooms (640 x 480). The post effect is off on both paths: the
// software path has no render textures, and the two paths are timed on the same work.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/actors/actorlinks.h"
#include "core/fx/effects.h"
#include "core/fx/fxlinks.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/scene.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"
#include "engine/render/hdr.h"
#include "engine/render/texture.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"

namespace bench {

class SWorldScene {
 public:
  SWorldScene() {
    char temp[] = "/tmp/quelmar_bench_XXXXXX";
    char previous[PATH_MAX];
    if (!mkdtemp(temp) || !getcwd(previous, sizeof previous) || chdir(temp) != 0) abort();
    folder_ = temp;
    previous_ = previous;
    tools::SBstSet set = tools::makeDemoSet();
    writeTextures();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::buildBst(set, &bytes, &error)) {
      fprintf(stderr, "bench: demo set: %s\n", error.c_str());
      abort();
    }
    linkActorServices();   // the actors link into the set as the game links them
    linkEffectServices();  // the pass draws the effects as the game links them
    linkGameServices();    // and the sky
    if (textureCacheCapacity() == 0) initTextureCache(64);
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    gPortalSet.loadFromStream(&in, "bench.bst");
    gPortalSet.frustumOnly = 0;
    gOrvexSet.clearFrameLights();
    seedRandom(1);
    buildStarQuads(gPortalSet.fogFar - 1.0f);
    CGore::reset();
    resetEffects();
    gHDR.enableHDR = 0;
  }
  ~SWorldScene() {
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;
    gHDR.enableHDR = 1;
    if (chdir(previous_.c_str()) != 0) abort();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SWorldScene(const SWorldScene&) = delete;
  SWorldScene& operator=(const SWorldScene&) = delete;

  void draw() {
    gOrvexSet.setViewport(0, 0, 640, 480);
    const CEulerAngles angles{0.08f, 1.5707964f, 0};
    const CVector eye(3, 5, 10);
    CVector look = eye;
    gOrvexSet.setCamera(eye, angles, 18.0f, &look);
    gOrvexSet.render();
  }

 private:
  // A 64 x 64 two-tone check for the set's own textures, a small one for the rest.
  static void writeTexture(const std::string& name, int size) {
    std::string file = name;
    size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.resize(dot);
    tools::STexImage image;
    image.format = 3;
    image.width = image.height = size;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) image.colours.push_back(((x ^ y) & 8) ? 0xFFB09070u : 0xFF607080u);
    std::string error;
    if (!tools::writeTexFile("art/" + file + ".tex", image, &error)) {
      fprintf(stderr, "bench: texture %s: %s\n", name.c_str(), error.c_str());
      abort();
    }
  }

  static void writeTextures() {
    if (!tools::makeFolders("art")) abort();
    for (const char* name : {"WHITE", "moonface", "VOLFOG", "auraTexture00", "RAINDRP1", "SNOWFLKE", "LBOLT"})
      writeTexture(name, 4);
    // The gore the pass draws: debris and bodies leave splats, pools and strips.
    for (const char* name : {"BLOOD", "BLOOD_POOL", "GUTSTRIP1", "DUSTSTRIP1"}) writeTexture(name, 4);
    // The game's sky backdrop behind the open rooms.
    for (const char* name : {"stars_2", "stars_haze_vertical", "stars_haze_diagonal", "specnoise", "planet02",
                             "moon1", "moon2"})
      writeTexture(name, 64);
    for (const std::string& name : tools::demoSetTextureNames()) writeTexture(name, 64);
  }

  std::string folder_;
  std::string previous_;
};

}  // namespace bench
