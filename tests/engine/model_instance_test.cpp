// Rigid model instances: binding, part statuses, frames, matrices, boxes and the draw queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/model.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"
#include "skeletalfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "workfolder.h"

namespace {

class ModelInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    ASSERT_TRUE(tools::makeFolders(dir / "models"));
    ASSERT_TRUE(tools::writeSmb(dir / "models/crate.smb", tools::makeCrateModel(1)));
    ASSERT_TRUE(tools::writeSmb(dir / "models/lid.smb", tools::makeCrateModel(11)));
  }
  void TearDown() override { modelManager_reset(); }
  testutil::WorkFolder dir;
};

TEST_F(ModelInstances, BindingAndStatuses) {
  CModelInstance i;
  i.setModelName("crate");
  EXPECT_DEATH(i.getPartStatus(0),
               "Tried to do something with model crate, but modelPtr not set.  \\(CModelInstance::cache not called.\\)");
  EXPECT_DEATH(i.allocMemory(),
               "Tried to do something with model crate, but modelPtr not set.  \\(CModelInstance::cache not called.\\)");
  char error[256];
  CModelInstance unnamed;
  EXPECT_FALSE(unnamed.tryCache(error));
  EXPECT_STREQ(error, "No model name specified");
  CModelInstance missing;
  missing.setModelName("barrel");
  EXPECT_DEATH(missing.cache(), "Can't cache model barrel.  Can't open file models");
  EXPECT_STREQ(i.getModelName(), "crate");  // known before binding, without the fatal check
  i.cache();
  EXPECT_STREQ(i.getModelName(), "crate");
  EXPECT_TRUE(i.getPartStatus(2));  // the collision hull shares the index space
  i.setPartStatus(1, 7);
  EXPECT_TRUE(i.getPartStatus(1));
  EXPECT_DEATH(i.getPartStatus(3), "Invalid part index 3.\n Model only has 2 parts.");
  EXPECT_EQ(i.findPart("LID", false), 1);
  EXPECT_EQ(i.findPart("hull", false), -1);
  EXPECT_EQ(i.findCollisionMesh("HULL", false), 2);
  EXPECT_DEATH(i.findPart("wheel", true), "Can't find part wheel in model crate");
  // A static model ignores frames entirely.
  i.boundsDirty = i.matricesDirty = 0;
  i.setFrame(3);
  EXPECT_EQ(i.frame, 0);
  EXPECT_EQ(i.boundsDirty, 0);
  // Everything hidden: the unit cube.
  i.setPartStatus(0, 0);
  i.setPartStatus(1, 0);
  i.setPartStatus(2, 0);
  CBoundingBox3D* box = i.getBoundingBox();
  EXPECT_EQ(box->min.x, -1);
  EXPECT_EQ(box->max.z, 1);
  // A swapped model answers with its new name at once; a name longer than 63 characters is cut.
  i.setModelName("lid");
  EXPECT_STREQ(i.getModelName(), "lid");
  i.setModelName(std::string(70, 'm').c_str());
  EXPECT_EQ(std::string(i.getModelName()), std::string(63, 'm'));
}

TEST_F(ModelInstances, FramesClampAndDrawQueuesCarryMatrices) {
  CModelInstance i;
  i.setModelName("lid");
  i.cache();
  i.setFrame(-3);
  EXPECT_EQ(i.frame, 0);
  i.setFrame(16);
  EXPECT_EQ(i.frame, 11);
  i.setFrameFraction(0.5f);
  EXPECT_FLOAT_EQ(i.frame, 5.5f);
  i.advanceFrame(0.5f, 0.1f, 2.0f);  // 0.1 of the whole plus the 0.5 already there
  EXPECT_FLOAT_EQ(i.frame, 6.6f);
  CXform* m = i.getPartMatrices();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(i.matricesDirty, 0);
  CXform expected = i.model->getPartMatrixAtTime(1, 6.6f);
  EXPECT_FLOAT_EQ(m[1].m[1][2], expected.m[1][2]);
  i.setPartStatus(0, 0);
  EXPECT_EQ(i.matricesDirty, 0);  // a status changes the box only

  testutil::ModelCallRecorder recorder;
  i.render(nullptr);
  ASSERT_EQ(recorder.meshPartCounts.size(), 1u);
  EXPECT_EQ(recorder.meshPartCounts[0], 1);
  i.setPartStatus(1, 0);
  i.render(nullptr);  // nothing shown, nothing queued
  EXPECT_EQ(recorder.meshPartCounts.size(), 1u);
  CBoundingBox3D part;
  i.getPartBoundingBox(&part, 1);
  EXPECT_LT(part.min.x, part.max.x);
}

}  // namespace
