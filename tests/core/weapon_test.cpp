// The weapon base: capacity and damage by level, the ammunition rules, who runs dry, the pickup
// codes of a thrown weapon, and the weapon-kind table.
#include <gtest/gtest.h>

#include <cstring>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"

namespace {

// Each test gets a fresh hero registered in the global hero table and a creature that is not in
// it, so the same gun can be asked how it treats either one.
class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gGame.unlimitedAmmo = 0;
  }
  void TearDown() override {
    // The table holds a pointer to this fixture's hero, so it must be cleared before the hero is
    // destroyed.
    gHeroes = SHeroTable();
    gGame.unlimitedAmmo = 0;
  }
  CMainCharacter hero;
  actortest::CTestActor creature{&gCharacterType};
};

TEST_F(Weapons, CapacityAndDamageGrowWithTheLevel) {
  CGun gun;
  gun.maxAmmo = 64;  // the shotgun's row
  gun.damage = 5.0f;
  const struct {
    float level;
    // Both values gain half their base per level: at level 2, 64 becomes 128 and 5 becomes 10.
    float capacity, damage;
  } cases[] = {{0, 64, 5}, {2, 128, 10}, {4, 192, 15}};
  for (const auto& c : cases) {
    ASSERT_TRUE(gun.setWeaponLevel(c.level));
    EXPECT_EQ(gun.getCapacity(), c.capacity) << c.level;
    EXPECT_EQ(gun.getDamage(), c.damage) << c.level;
  }
  // A level that is too high is refused and leaves the 4 set by the loop, while a negative one is
  // accepted and clamped to 0.
  EXPECT_FALSE(gun.setWeaponLevel(4.5f));
  EXPECT_EQ(gun.weaponLevel, 4.0f);
  EXPECT_TRUE(gun.setWeaponLevel(-1.0f));
  EXPECT_EQ(gun.weaponLevel, 0.0f);
}

TEST_F(Weapons, AmmunitionRules) {
  CGun gun;
  gun.maxAmmo = 64;
  gun.ammoCount = kUnlimitedAmmo;
  EXPECT_TRUE(gun.addAmmo(10));
  EXPECT_EQ(gun.getAmmoCount(), -999999.0f);
  gun.ammoCount = -5;  // negative but not unlimited: counts from 0
  EXPECT_TRUE(gun.addAmmo(10));
  EXPECT_EQ(gun.ammoCount, 10);
  gun.ammoCount = 64;
  EXPECT_FALSE(gun.addAmmo(1));
  EXPECT_EQ(gun.ammoCount, 64);
  gun.ammoCount = 61;
  // Only 3 of the 10 rounds fit, yet the call succeeds; it fails only when the gun is already
  // full, as above.
  EXPECT_TRUE(gun.addAmmo(10));
  EXPECT_EQ(gun.ammoCount, 64);
  gun.setAmmoCount(500);
  EXPECT_EQ(gun.ammoCount, 64);
  gun.ammoCount = kUnlimitedAmmo;
  // The setter clamps to the range from 0 to capacity, so passing the unlimited marker empties the
  // gun instead of making it unlimited.
  gun.setAmmoCount(kUnlimitedAmmo);
  EXPECT_EQ(gun.ammoCount, 0);
  gun.emptyAmmo();
  EXPECT_EQ(gun.ammoCount, 0);
}

TEST_F(Weapons, OnlyTheHerosGunsRunDry) {
  CGun gun;
  gun.ammoCount = 0;
  gun.setCarrier(&creature);
  EXPECT_TRUE(gun.hasAmmo());
  gun.setCarrier(&hero);
  EXPECT_FALSE(gun.hasAmmo());
  gGame.unlimitedAmmo = 1;
  EXPECT_TRUE(gun.hasAmmo());
  // The global flag goes off again so that the marker in the count is tested alone.
  gGame.unlimitedAmmo = 0;
  gun.ammoCount = kUnlimitedAmmo;
  EXPECT_TRUE(gun.hasAmmo());
}

TEST_F(Weapons, AThrownWeaponIsTakenOnlyOnceItRests) {
  CGun gun;
  gun.setCarrier(&hero);
  EXPECT_EQ(gun.getPickupType(&creature), kPickupNone);  // carried
  gun.box.mode = CBox::kFullCorners;
  const CVector throwVelocity(3, 0, 0);
  gun.drop(&throwVelocity);
  EXPECT_EQ(gun.getCarrier(), nullptr);
  EXPECT_EQ(gun.simTimer, 5.0f);
  EXPECT_EQ(gun.getPickupType(&hero), kPickupNone);
  EXPECT_EQ(gun.getPickupType(&creature), kPickupNone);
  // The simulation time runs out: the box stops and the weapon can be had. (A gun's own step
  // skips the base step while nobody carries it; this is the base step itself.)
  gun.CWeapon::process(5.1f);
  EXPECT_EQ(gun.box.mode, CBox::kAsleep);
  // The step of 5.1 overshoots the 5 seconds, and the timer stops at 0 rather than at -0.1.
  EXPECT_EQ(gun.simTimer, 0.0f);
  EXPECT_EQ(gun.getPickupType(&hero), kPickupHero);
  EXPECT_EQ(gun.getPickupType(&creature), kPickupLoose);
  gun.setWeaponState(kWeaponForCharacters);
  EXPECT_EQ(gun.getPickupType(&creature), kPickupLoose);
  // State 5 shuts out the creature but not the hero.
  gun.setWeaponState(5);
  EXPECT_EQ(gun.getPickupType(&creature), kPickupNone);
  EXPECT_EQ(gun.getPickupType(&hero), kPickupHero);
}

TEST_F(Weapons, KindTableIsFilledOnceAndRowEightStaysEmpty) {
  fillWeapInitTable();
  EXPECT_STREQ(gWeapInitTable.kinds[1].name, "Shotgun");
  EXPECT_EQ(gWeapInitTable.kinds[0].ammo, kUnlimitedAmmo);
  EXPECT_EQ(gWeapInitTable.kinds[9].spinRate, 12.0f);
  const CWeapInit& empty = gWeapInitTable.kinds[8];
  EXPECT_STREQ(empty.name, "");
  EXPECT_EQ(empty.damage, 1.0f);
  EXPECT_EQ(empty.maxAmmo, 1);
  EXPECT_EQ(empty.ammo, 0);
  EXPECT_EQ(empty.fireRate, 1.0f);
  EXPECT_EQ(empty.range, 1.0f);
  EXPECT_EQ(empty.hitFactor, 0.0f);
  // A second fill changes nothing that a caller altered meanwhile.
  gWeapInitTable.kinds[1].ammo = 77;
  fillWeapInitTable();
  EXPECT_EQ(gWeapInitTable.kinds[1].ammo, 77);
  // The table is global and a refill would not restore this row, so the test puts the value back
  // itself.
  gWeapInitTable.kinds[1].ammo = 10;
}

TEST_F(Weapons, StatsOfAWeaponWithoutCapacityShowItEmpty) {
  CGun saw;
  saw.maxAmmo = 0;
  saw.ammoCount = 0;
  saw.damage = 7.5f;
  saw.fireRate = 3.0f;
  // Starting at -1 shows that getStats writes all three, including a fullness of 0 where dividing
  // by the zero capacity would give no usable number.
  float damage = -1, rate = -1, fullness = -1;
  saw.getStats(&damage, &rate, &fullness);
  EXPECT_EQ(damage, 3.75f);
  EXPECT_EQ(rate, 0.2f);
  EXPECT_EQ(fullness, 0.0f);
}

}  // namespace
