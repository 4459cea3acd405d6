// A limb cut off a character with a real skinned model, through the dismember hook start-up sets:
// the piece carries the character's model and pose, flies, bleeds, lands and is drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/characters/character.h"
#include "core/fx/bodypart.h"
#include "core/fx/dfmbodypart.h"
#include "core/fx/gore.h"
#include "core/world/groundtypes.h"
#include "engine/draw/mini3d.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "fxfixture.h"
#include "fxplane.h"
#include "skeletalfixture.h"

namespace {

class CVictim : public CCharacter {
 public:
  CVictim() {
    strcpy(name, "victim");
    updateMatrix();
  }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  uint32_t playSound2(const char*) override { return 0; }
  uint32_t playSound(const char*) override { return 0; }
};

int liveDrops() {
  int live = 0;
  for (int i = 0; i < CGore::kDrops; i++) live += CGore::drops()[i].life > 0.0f;
  return live;
}

class SeveredLimb : public fxtest::FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    CGore::reset();
    fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), kGroundConcrete);
    savedHook_ = gDismemberHook;
    linkDismemberHook();  // as start-up links it
  }
  void TearDown() override {
    CGore::reset();
    gDismemberHook = savedHook_;
    FxTest::TearDown();
  }
  DismemberHook savedHook_ = nullptr;
};

TEST_F(SeveredLimb, ACutLimbFliesBleedsLandsAndIsDrawn) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CVictim victim;
  victim.position = CVector(0, 1, 0);
  victim.model.setModelName("hero");
  char error[256] = "";
  ASSERT_TRUE(victim.setup(error, nullptr));
  ASSERT_GE(victim.getPartCount(), 2);

  const CVector toss(4, 8, 0);
  ASSERT_TRUE(victim.detachPart(1, &toss, false));
  ASSERT_EQ(bodyPartsInUse(), 1);
  CBodyPart* piece = bodyPart(0);
  ASSERT_NE(piece->model, nullptr) << "the piece took no model";
  EXPECT_STREQ(piece->model->name(), victim.model.getModelPtr()->name);
  EXPECT_EQ(piece->partFlags[1], 1);
  EXPECT_FALSE(victim.model.getPartStatus(1));
  EXPECT_EQ(piece->boneCount, victim.model.boneCount);

  // It flies off, drops blood on the way and comes to rest on the floor.
  const CVector start = piece->position;
  int mostDrops = 0;
  for (int i = 0; i < 600 && piece->moving; i++) {
    CGore::update();
    mostDrops = std::max(mostDrops, liveDrops());
  }
  EXPECT_FALSE(piece->moving);
  EXPECT_GT(piece->position.x - start.x, 1.0f);
  EXPECT_GT(mostDrops, 0);
  EXPECT_LT(piece->position.y, start.y);

  // Lying in view, it is drawn with the character's packets.
  testutil::ModelCallRecorder recorder;
  CMini3D::resetAllState();
  CMini3D::setViewport(0, 0, 640, 480);
  const CVector eye(piece->position.x, piece->position.y + 1.0f, piece->position.z - 6.0f);
  CMini3D::setCameraPosition(&eye);
  const CEulerAngles ahead{0, 0, 0};
  CMini3D::setCameraAngles(&ahead);
  const CVector worldOrigin(0, 0, 0);
  CMini3D::setPosition(&worldOrigin);
  drawBodyParts();
  EXPECT_FALSE(recorder.packetDraws.empty());
  EXPECT_GE(piece->lights.count, 0) << "the set's lights were looked up";
  victim.model.freeMemory();
}

}  // namespace
