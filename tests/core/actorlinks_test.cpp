// The services the actor layer links: a spawn's count of active characters is the set pass's
// table for the frame, which every frame's pass starts afresh with the hero's slot.
#include <gtest/gtest.h>

#include "core/actors/actorlinks.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"

namespace {

TEST(ActorServices, ActiveCharactersAreTheSetPassTableOfTheFrame) {
  const int savedHeroes = gHeroes.count;
  gHeroes.count = 0;
  const int savedActors = gOrvexSet.setActorCount;
  gOrvexSet.setActorCount = 0;
  linkActorServices();
  gOrvexSet.collectWaterActors();  // a frame's pass begins: the hero's slot only
  EXPECT_EQ(gCoreServices.countActiveCharacters(), 1);
  COrvexActor spawned[3];
  for (COrvexActor& a : spawned) gCoreServices.addActiveCharacter(&a);
  EXPECT_EQ(gCoreServices.countActiveCharacters(), 4);
  EXPECT_EQ(gOrvexSet.tracked[1].actor, &spawned[0]);
  EXPECT_EQ(gOrvexSet.tracked[3].actor, &spawned[2]);
  // The next frame's pass starts afresh: the spawns of earlier frames, and of earlier levels, do
  // not fill the table for good.
  gOrvexSet.collectWaterActors();
  EXPECT_EQ(gCoreServices.countActiveCharacters(), 1);
  gOrvexSet.setActorCount = savedActors;
  gHeroes.count = savedHeroes;
}

}  // namespace
