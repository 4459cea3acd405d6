// The demo hero written into a temporary data tree, for the benchmarks that load and animate it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/scratch.h"
#include "engine/model/bonekeys.h"
#include "engine/render/texture.h"
#include "tools/lib/bfmwriter.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"
#include "tools/lib/skbwriter.h"

namespace bench {

// Writes the hero's skeleton and model into a new folder under /tmp and returns the folder.
inline std::string writeHeroDataTree() {
  char pattern[] = "/tmp/quelmar-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  tools::makeFolders(dir + "/data");
  tools::makeFolders(dir + "/models");
  std::vector<uint8_t> bytes;
  tools::buildSkb(tools::makeHeroSkeleton(), &bytes);
  tools::writeFile(dir + "/data/hero.skb", bytes.data(), bytes.size());
  tools::buildBfm(tools::makeHeroModel("hero.skl", ""), &bytes);
  tools::writeFile(dir + "/models/hero.bfm", bytes.data(), bytes.size());
  return dir;
}

// Makes the folder current and readies the tables and caches that loading the hero uses.
inline void enterHeroDataTree(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) abort();
  initSkeletonTrigTables();
  initScratchMemory();
  initTextureCache(64);
}

}  // namespace bench
