// The hero's guns after its set-up, for every level index: what the save record owns and holds,
// the guns each level unlocks, and gun 0, which is always owned and keeps its own ammunition.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/characters/mainchar.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "herogunfiles.h"
#include "propmodels.h"

namespace maincharguns {

class MainCharacterGuns : public ::testing::Test {
 protected:
  MainCharacterGuns() {
    herogunfiles::write(models);
    savedRoot = gMission.rootName;
    savedRecord = gSaves.current;
  }
  ~MainCharacterGuns() override {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot.c_str());
    gSaves.current = savedRecord;
  }
  actortest::CPropModels models{"crate"};
  std::string savedRoot;
  SSaveGame savedRecord;
};

TEST_F(MainCharacterGuns, OwnedByTheSaveRecordOrUnlockedByTheLevelIndex) {
  // The level index that unlocks each gun (0 for gun 0: always owned).
  const int unlockedAt[CMainCharacter::kNumGuns] = {0, 1, 2, 2, 3, 4, 5, 7};
  gSaves.current.weapons[2] = {1, 0};    // less than the gun starts with: not lowered
  gSaves.current.weapons[3] = {500, 1};  // more than it holds: filled to its capacity
  gSaves.current.weapons[6] = {0, 1};    // owned early by the record
  gSaves.current.weapons[0] = {3, 0};    // gun 0 keeps its own
  for (int level = 0; level < 8; level++) {
    snprintf(gMission.rootName, sizeof gMission.rootName, "%d_guns", level + 1);
    CMainCharacter hero;
    char error[256] = {};
    ASSERT_TRUE(hero.setup(error, nullptr)) << error;
    EXPECT_EQ(hero.currentWeapon, 0);
    for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
      const CGun* gun = hero.getGun(i);
      ASSERT_NE(gun->kindEntry, nullptr) << i;
      const bool owned = level >= unlockedAt[i] || gSaves.current.weapons[i].owned;
      EXPECT_EQ(gun->inArsenal != 0, owned) << "level " << level << " gun " << i;
      const int32_t start = gun->kindEntry->ammo;
      const int32_t saved = gSaves.current.weapons[i].ammoCount;
      const int32_t expected =
          i > 0 && start <= saved ? std::min(saved, int32_t(gun->getCapacity())) : start;
      EXPECT_EQ(gun->ammoCount, expected) << "level " << level << " gun " << i;
    }
  }
}

TEST_F(MainCharacterGuns, TheQuickSaveKeepsTheHerosCurrentWeapon) {
  snprintf(gMission.rootName, sizeof gMission.rootName, "8_guns");
  CMainCharacter hero;
  char error[256] = {};
  ASSERT_TRUE(hero.setup(error, nullptr)) << error;
  const SHeroTable savedHeroes = gHeroes;
  setHero(&hero, 0);
  hero.setCurrentWeapon(3);
  SQuickSave save;
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.currentWeapon, 3);
  hero.setCurrentWeapon(0);
  ASSERT_EQ(quickSaveRestore(&save), 1);
  EXPECT_EQ(hero.currentWeapon, 3);
  gHeroes = savedHeroes;
}

}  // namespace maincharguns
