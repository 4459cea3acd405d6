/*
 * Records what the model code asks of its world hooks, and prepares a temporary folder with the
 * skeleton and model files a test loads. The recorder replaces the global hook table and restores
 * it at its end; the folder sets up the trig tables, scratch memory and texture cache.
 */
#include "skeletalfixture.h"

#include <gtest/gtest.h>

#include "engine/base/scratch.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/model/bonekeys.h"
#include "engine/render/texture.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"

namespace testutil {

namespace {

// The hooks capture nothing, so they find the recorder through this pointer. There is one pointer
// and one saved table, so only one recorder may live at a time.
ModelCallRecorder* gRecorder = nullptr;
SModelWorldHooks gSavedHooks;

}  // namespace

ModelCallRecorder::ModelCallRecorder() {
  gSavedHooks = gModelWorldHooks;
  gRecorder = this;
  gModelWorldHooks.renderMeshParts = [](CMesh**, CMaterial**, int count, const CXform**) {
    gRecorder->meshPartCounts.push_back(count);
  };
  gModelWorldHooks.renderPackets = [](CRenderPacket** packets, int count, CMaterial* material, const CXform*,
                                      int boneCount) {
    // Copies the list of pointers, not the packets, which must still exist when a test looks into
    // them.
    gRecorder->packetDraws.push_back({std::vector<CRenderPacket*>(packets, packets + count), material, boneCount});
  };
  gModelWorldHooks.isRenderingToTexture = [] { return gRecorder->renderingToTexture; };
  gModelWorldHooks.executeEvent = [](const char* text) { gRecorder->events.push_back(text); };
  gModelWorldHooks.debugFont = [] { return gRecorder->debugFont; };
}

ModelCallRecorder::~ModelCallRecorder() {
  gModelWorldHooks = gSavedHooks;
  gRecorder = nullptr;
}

SkeletalFolder::SkeletalFolder() {
  initSkeletonTrigTables();
  initScratchMemory();
  // The cache is made only when there is none and is not taken down here, so later fixtures reuse
  // it.
  if (textureCacheCapacity() == 0) initTextureCache(64);
  resetSkeletonManager();
  EXPECT_TRUE(tools::makeFolders(dir / "data"));
  EXPECT_TRUE(tools::makeFolders(dir / "models"));
}

SkeletalFolder::~SkeletalFolder() {
  resetSkeletonManager();
  killScratchMemory();
}

void SkeletalFolder::writeSkeleton(const std::string& name, const tools::SSkbSkeleton& s) {
  std::string error;
  EXPECT_TRUE(tools::writeSkb(dir / ("data/" + name), s, &error)) << error;
}

void SkeletalFolder::writeModel(const std::string& name, const tools::SBfmModel& m) {
  std::string error;
  EXPECT_TRUE(tools::writeBfm(dir / ("models/" + name), m, &error)) << error;
}

void SkeletalFolder::writeHero() {
  writeSkeleton("hero.skb", tools::makeHeroSkeleton());
  writeModel("hero.bfm", tools::makeHeroModel("hero.skl", ""));
}

}  // namespace testutil
