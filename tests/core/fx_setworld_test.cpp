// The effects asking the loaded set: a corpse's blood burst pools on a real floor, the room of a
// point, and marks that go when the part under them is hidden or a breakable piece's part breaks.
#include <gtest/gtest.h>

#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "setfixture.h"

namespace {

class FxOnTheSet : public testing::Test {
 protected:
  void SetUp() override {
    setfixture::loadSet(tools::makeDemoSet());
    CGore::reset();
    gGame.bloodFlag = 1;
  }
  void TearDown() override {
    CGore::reset();
    gPortalSet.freeMemory();
  }
};

TEST_F(FxOnTheSet, ABloodBurstPoolsOnTheFloorUntilTheFloorIsHidden) {
  EXPECT_EQ(fxFindRoomAtPoint({10, 1, 10}), 0);
  EXPECT_EQ(fxFindRoomAtPoint({50, 1, 10}), 2);

  CGore::spawnBloodBurst({10, 1.5f, 10}, 1);
  int kind = 1;
  EXPECT_TRUE(CGore::findPoolAt({10, 0, 10}, &kind));
  CGore::spawnBloodBurst({50, 1.5f, 10}, 0);  // kind 0 leaves no blood at all
  EXPECT_FALSE(CGore::findPoolAt({50, 0, 10}, nullptr));

  CGore::removeHiddenSplats();
  EXPECT_TRUE(CGore::findPoolAt({10, 0, 10}, nullptr));  // the floor is still there
  ASSERT_EQ(gPortalSet.rooms[0]->enableRenderParts("floor", 0), 2);
  CGore::removeHiddenSplats();
  EXPECT_FALSE(CGore::findPoolAt({10, 0, 10}, nullptr));
}

TEST_F(FxOnTheSet, AHitOnABreakablePieceNamesItsPartWhichGoesWhenThePieceBreaks) {
  CCollisionInfo hit;
  hit.setSegment({22, 3, 4}, {30, -1, 4});
  ASSERT_TRUE(fxCollideWorld(&hit));
  ASSERT_EQ(hit.breakerIndex, 0);
  const int part = fxHitPart(hit);
  EXPECT_EQ(part, 0);
  EXPECT_FALSE(fxIsSurfaceHidden(hit.roomIndex, 0, part));
  gPortalSet.breakers[0].setDamage(1000.0f);
  EXPECT_TRUE(fxIsSurfaceHidden(hit.roomIndex, 0, part));
}

}  // namespace
