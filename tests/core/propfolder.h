// Props that draw a model: a work folder's models/ with the crate model, and a view of the test's
// own to draw them in.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "workfolder.h"

namespace propfolder {

// Scratch memory, the texture cache and an empty model cache; models/crate.smb written.
inline void start(const testutil::WorkFolder& dir) {
  initScratchMemory();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  modelManager_reset();
  ASSERT_TRUE(tools::makeFolders(dir / "models"));
  ASSERT_TRUE(tools::writeSmb(dir / "models/crate.smb", tools::makeCrateModel(1)));
}

inline void stop() {
  modelManager_reset();
  killScratchMemory();
}

// A full-screen view from eye along +z, whatever earlier tests drew.
inline void lookFrom(const CVector& eye) {
  CMini3D::resetAllState();
  CMini3D::setViewport(0, 0, 640, 480);
  CEulerAngles ahead{0, 0, 0};
  CMini3D::setCameraAngles(&ahead);
  CVector at = eye;
  CMini3D::setCameraPosition(&at);
}

}  // namespace propfolder
