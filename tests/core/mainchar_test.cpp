// The hero's property block: the character's properties, then its model's name and motion, as the
// demo mission's writer lays them out; the first layout's extra value is read and dropped.
#include <gtest/gtest.h>

#include <string>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "tools/lib/demohero.h"

namespace mainchartest {

using namespace actortest;

TEST(MainCharacterBlock, LoadsAndSavesItsModelAndMotion) {
  const std::string block = tools::buildHeroBlock("hero", -5, 0, 2, "HERO");
  CMainCharacter hero;
  loadBlock(&hero, block);
  EXPECT_STREQ(hero.name, "hero");
  EXPECT_EQ(hero.position.x, -5.0f);
  EXPECT_EQ(hero.position.z, 2.0f);
  EXPECT_STREQ(hero.model.modelName, "HERO");
  EXPECT_STREQ(hero.model.motionName, "idle");
  EXPECT_EQ(saveBlock(&hero), block);
}

TEST(MainCharacterBlock, TheFirstLayoutCarriesOneMoreValue) {
  std::string block = tools::buildHeroBlock("hero", 0, 0, 0, "HERO");
  block.insert(block.rfind("} CMainCharacter"), "\t7\n");
  CMainCharacter hero;
  loadBlockAt(&hero, gMainCharacterType.loadVersion, kMainCharacterLatestVersion, block, 1);
  EXPECT_STREQ(hero.model.modelName, "HERO");
  EXPECT_EQ(gMainCharacterType.loadVersionValue, kMainCharacterLatestVersion);
}

}  // namespace mainchartest
