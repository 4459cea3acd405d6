// The set's two actor passes and held weapons: a weapon in a hand is drawn by its holder's turn in
// the walk, never on its own; the first hero draws his own gun.
#include <gtest/gtest.h>

#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/weapons/weapon.h"
#include "core/world/orvexset.h"
#include "scenefixture.h"

namespace {

struct SPassDraws {
  int first = 0, second = 0, third = 0;
};

class CPassCountingWeapon : public CWeapon {
 public:
  CPassCountingWeapon() : CWeapon(&gWeaponType) { createStatus = CREATE_ACTIVE; }
  int render() override { return ++draws.first, 1; }
  int renderSecondPass() override { return ++draws.second, 1; }
  int renderThirdPass() override { return ++draws.third, 1; }
  SPassDraws draws;
};

class CPassCountingCharacter : public CCharacter {
 public:
  int render() override { return ++draws.first, 1; }
  int renderThirdPass() override { return ++draws.third, 1; }
  SPassDraws draws;
};

class HeldWeapons : public ::testing::Test {
 protected:
  void SetUp() override {
    setfix::loadSet(setfix::floorSet(0));
    carrier.numCarryHands = 2;
    carrier.carryHands = new SCarryHand[2];
    // As a character loaded with a weapon in its hand holds it.
    carrier.carryHands[1].carried = &gun;
    gun.setCarrier(&carrier);
    gun.alwaysDraw = 1;
  }
  void TearDown() override {
    gOrvexSet.visibleActorCount = 0;
    gHeroes = SHeroTable();
    gPortalSet.freeMemory();
  }
  void show(std::initializer_list<COrvexActor*> actors) {
    gOrvexSet.visibleActorCount = 0;
    for (COrvexActor* a : actors) gOrvexSet.visibleActors[gOrvexSet.visibleActorCount++] = a;
  }
  void bothPasses() {
    gOrvexSet.renderActors();
    gOrvexSet.renderActorsThirdPass();
  }
  setfix::ScratchScope scratch;
  CPassCountingCharacter carrier;
  CPassCountingWeapon gun;
};

TEST_F(HeldWeapons, AHeldWeaponIsDrawnOnceWithItsHolder) {
  show({&gun, &carrier});
  bothPasses();
  EXPECT_EQ(carrier.draws.first, 1);
  EXPECT_EQ(gun.draws.first, 1);
  EXPECT_EQ(gun.draws.second, 1);
  EXPECT_EQ(gun.draws.third, 1);

  // Its holder out of view: the weapon's own place in the list draws nothing.
  gun.draws = {};
  show({&gun});
  bothPasses();
  EXPECT_EQ(gun.draws.first + gun.draws.second + gun.draws.third, 0);

  // Dropped, it is an actor of its own again.
  carrier.carryHands[1].carried = nullptr;
  gun.setCarrier(nullptr);
  show({&gun, &carrier});
  bothPasses();
  EXPECT_EQ(gun.draws.first, 1);
  EXPECT_EQ(gun.draws.third, 1);
}

TEST_F(HeldWeapons, TheFirstHeroDrawsHisOwnGun) {
  gHeroes.count = 1;
  gHeroes.heroes[0] = &carrier;
  show({&gun, &carrier});
  bothPasses();
  EXPECT_EQ(carrier.draws.first, 1);
  EXPECT_EQ(gun.draws.first + gun.draws.second + gun.draws.third, 0);
}

TEST_F(HeldWeapons, OnlyALiveWeaponIsDrawnFromAHand) {
  gun.createStatus = 0;
  show({&carrier});
  bothPasses();
  EXPECT_EQ(gun.draws.first + gun.draws.third, 0);
}

}  // namespace
