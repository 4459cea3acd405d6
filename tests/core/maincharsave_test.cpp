// The hero's saved block: the golden block of the latest layout loads and saves back unchanged,
// and a gun in the weapon hand is left out of the block and back in the hand afterwards.
#include <gtest/gtest.h>

#include <string>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/weapons/gun.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"

namespace maincharsavetest {

using namespace actortest;

std::string golden() {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(QUELMAR_TEST_DATA "/mainchar/hero-v2.txt", bytes));
  return std::string(bytes.begin(), bytes.end());
}

TEST(MainCharacterSave, TheGoldenBlockRoundTrips) {
  const std::string block = golden();
  ASSERT_FALSE(block.empty());
  CMainCharacter hero;
  loadBlock(&hero, block);
  EXPECT_STREQ(hero.name, "hero");
  EXPECT_STREQ(hero.model.modelName, "HERO");
  EXPECT_STREQ(hero.model.motionName, "idle");
  EXPECT_EQ(saveBlock(&hero), block);
  EXPECT_EQ(block, tools::buildHeroBlock("hero", -5, 0, 2, "HERO"));
}

TEST(MainCharacterSave, TheGunInTheHandIsNotSavedAndIsHeldAgainAfterwards) {
  const int32_t savedHand = gHeroShared.rightHand;
  gHeroShared.rightHand = 1;
  CMainCharacter bare, armed;
  loadBlock(&bare, golden());
  loadBlock(&armed, golden());
  for (CMainCharacter* h : {&bare, &armed}) {
    delete[] h->carryHands;
    h->carryHands = new SCarryHand[2];
    h->numCarryHands = 2;
  }
  CGun gun;
  snprintf(gun.name, sizeof gun.name, "pistol");
  gun.setWeaponState(2);
  gun.setCarrier(&armed);
  SCarryHand& hand = armed.carryHands[1];
  hand.carried = &gun;
  hand.bone = 3;
  hand.offset.m[0][3] = 0.25f;

  EXPECT_EQ(saveBlock(&armed), saveBlock(&bare));
  EXPECT_EQ(hand.carried, &gun);
  EXPECT_EQ(hand.bone, 3);
  EXPECT_EQ(hand.offset.m[0][3], 0.25f);
  EXPECT_EQ(gun.carrier, &armed);
  EXPECT_EQ(gun.weaponState, 2);
  gHeroShared.rightHand = savedHand;
}

}  // namespace maincharsavetest
