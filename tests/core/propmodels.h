// The model side of a prop test: a work folder holding one crate model under the prop's model
// name, with scratch memory and the texture and model caches made ready and reset again; and
// loading a block at one layout version of the prop's class.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "actorfixture.h"
#include "engine/base/scratch.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "workfolder.h"

namespace actortest {

class CPropModels {
 public:
  // frames above 1 animate the crate's lid.
  explicit CPropModels(const std::string& modelName, int frames = 1) {
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    EXPECT_TRUE(tools::makeFolders(dir / "models"));
    EXPECT_TRUE(tools::writeSmb(dir / ("models/" + modelName + ".smb"), tools::makeCrateModel(frames)));
  }
  ~CPropModels() {
    modelManager_reset();
    killScratchMemory();
  }
  CPropModels(const CPropModels&) = delete;
  CPropModels& operator=(const CPropModels&) = delete;

  testutil::WorkFolder dir;
};

// A new actor loaded from text with its class read at the given version; the version goes back to
// the latest after.
template <class T>
T* loadAtVersion(const std::string& text, int32_t* loadVersion, int32_t version, int32_t latest) {
  auto* actor = new T;
  *loadVersion = version;
  loadBlock(actor, text);
  *loadVersion = latest;
  return actor;
}

}  // namespace actortest
