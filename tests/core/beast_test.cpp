// The beast, on which the creature scheme is told: its goal machine, its strikes and its damage
// table, in the creature kit's room against the game's hero.
#include <gtest/gtest.h>

#include "core/creatures/beast.h"
#include "creaturefixture.h"

namespace beasttest {

using namespace creaturetest;

class Beast : public CreatureFixture {};

TEST_F(Beast, SetsUpWithItsOwnBonesAndValues) {
  CBeast* b = spawn<CBeast>(CVector(-20, 0, 4));
  EXPECT_EQ(b->hitPoints, 150);
  EXPECT_EQ(b->radius, 1.5f);
  EXPECT_EQ(b->guardDistance, 64);
  EXPECT_EQ(b->pathSearch.getWalkFlags(), 64);
  EXPECT_EQ(b->burnBoneCount, 4);
  // Root first in the demo skeleton, then the table in its order.
  for (int i = 0; i < CBeast::kBoneCount; i++) EXPECT_EQ(b->bones[i], i + 1);
  run(b, 3);
  EXPECT_EQ(b->getLifeState(), 0);
}

}  // namespace beasttest
