// Small sets for the facade, probe, light, path and body tests, loaded into the one portal set
// with the texture cache scene start needs, and a capture of the debug log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "engine/render/texture.h"
#include "setfixture.h"
#include "testutil.h"
#include "workfolder.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"
#include "tools/lib/demoset.h"

namespace setfix {

inline void loadSet(const tools::SBstSet& set) {
  // Scene start binds textures: the cache must exist, though the files need not.
  if (textureCacheCapacity() == 0) initTextureCache(64);
  setfixture::loadSet(set);
}

// One room of 100 by 100 with a floor at height h facing up (ground type given), one leaf.
inline tools::SBstSet floorSet(float h, int32_t ground = 7) {
  tools::SBstSet set;
  tools::SBstRoom room;
  room.name = "Floor";
  room.open = true;
  room.collisionParts.push_back(
      tools::makeQuadPart("floor", {-50, h, -50}, {-50, h, 50}, {50, h, 50}, {50, h, -50}, ground));
  set.rooms = {room};
  tools::SBstNode leaf;
  leaf.room = 0;
  set.nodes = {leaf};
  return set;
}

// A work folder with the files scene start and the room passes bind: the moon, the fog particle,
// the sky backdrop's textures, every texture of the demo set (white) and its sky model.
class SceneFiles {
 public:
  SceneFiles() {
    EXPECT_TRUE(tools::makeFolders(work_ / "art"));
    EXPECT_TRUE(tools::makeFolders(work_ / "models"));
    tools::STexImage image;
    image.format = 3;
    image.width = image.height = 4;
    image.colours.assign(16, 0xFFFFFFFFu);
    std::vector<std::string> names = {"moonface.tex", "VOLFOG.tex", "stone.tex"};
    // The game's sky backdrop behind the rooms.
    for (const char* sky : {"stars_2", "stars_haze_vertical", "stars_haze_diagonal", "specnoise", "planet02", "moon1",
                            "moon2"})
      names.push_back(std::string(sky) + ".tex");
    for (const std::string& name : tools::demoSetTextureNames()) names.push_back(name.substr(0, name.rfind('.')) + ".tex");
    for (const std::string& name : names) {
      std::string error;
      EXPECT_TRUE(tools::writeTexFile(work_ / ("art/" + name), image, &error)) << error;
    }
    std::string error;
    EXPECT_TRUE(tools::writeSmb(work_ / "models/DEMOSKY.smb", tools::makeDemoSkyModel(), &error)) << error;
  }

 private:
  testutil::WorkFolder work_;
};

// A scratch stack of its own while it lives (the lights' shadow tests take their queries from it).
class ScratchScope {
 public:
  ScratchScope() {
    killScratchMemory();
    initScratchMemory();
  }
  ~ScratchScope() { killScratchMemory(); }
};

// The debug log while it lives.
class LogCapture {
 public:
  LogCapture() { setLogFile((folder_ / "debug.log").c_str()); }
  ~LogCapture() { setLogFile(nullptr); }
  std::string text() const {
    return testutil::fileExists(folder_ / "debug.log") ? testutil::readText(folder_ / "debug.log") : "";
  }

 private:
  testutil::TempFolder folder_;
};

}  // namespace setfix
