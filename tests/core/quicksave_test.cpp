// The quick save with a test hero, eight test guns, powerups and breakable set pieces: what a
// return to the checkpoint keeps, gives back and leaves alone, and the table limits.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/game/herogear.h"
#include "core/game/quicksave.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/score.h"
#include "core/world/portalset.h"

namespace {

struct STestGun {
  float ammo = 0;
  bool owned = false;
  float level = 0;
};

// The guns and powerups the table reaches while a test runs.
struct STestGear {
  STestGun guns[kHeroGuns];
  int32_t current = 0;
  std::map<COrvexActor*, bool> available;  // the powerups and their available flags
  int mapSaves = 0, mapRestores = 0;
};
STestGear* gGear = nullptr;

void linkTestGear() {
  SHeroGearLinks& l = gHeroGearLinks;
  l.getCurrentWeaponIndex = [](CMainCharacter*) { return gGear->current; };
  l.setCurrentWeapon = [](CMainCharacter*, int32_t i) { gGear->current = i; };
  l.hasGun = [](CMainCharacter*, int i) { return i >= 0 && i < kHeroGuns; };
  l.getAmmoCount = [](CMainCharacter*, int i) { return gGear->guns[i].ammo; };
  l.setAmmoCount = [](CMainCharacter*, int i, float v) { gGear->guns[i].ammo = v; };
  l.isOwned = [](CMainCharacter*, int i) { return gGear->guns[i].owned; };
  l.setOwned = [](CMainCharacter*, int i, bool v) { gGear->guns[i].owned = v; };
  l.getWeaponLevel = [](CMainCharacter*, int i) { return gGear->guns[i].level; };
  l.setWeaponLevel = [](CMainCharacter*, int i, float v) { gGear->guns[i].level = v; };
  l.isPowerup = [](COrvexActor* a) { return gGear->available.count(a) != 0; };
  l.isPowerupAvailable = [](COrvexActor* a) { return gGear->available[a]; };
  l.setPowerupAvailable = [](COrvexActor* a, bool v) { gGear->available[a] = v; };
  l.saveMapCheckpoint = [] { gGear->mapSaves++; };
  l.restoreMapCheckpoint = [] { gGear->mapRestores++; };
}

class QuickSave : public ::testing::Test {
 protected:
  void SetUp() override {
    gGear = &gear;
    linkTestGear();
    gEventList = CEventList();
    gMission.freeMemory();
    gScore.resetAll();
    gFire.reset();
    gFire.clearCounts();
    setHero(&hero, 0);
    quickSaveClear(&save);
  }
  void TearDown() override {
    gHeroes = SHeroTable();
    gMission.freeMemory();
    setBreakers(0);
    gEventList = CEventList();
    resetHeroGearLinks();
    gGear = nullptr;
    gFire.reset();
    gFire.clearCounts();
  }
  COrvexActor* addPowerup(const char* name, bool available) {
    auto* a = new actortest::CTestActor();
    snprintf(a->name, sizeof a->name, "%s", name);
    gMission.addActor(a);
    gear.available[a] = available;
    return a;
  }
  void setBreakers(int count) {
    delete[] gPortalSet.breakers;
    gPortalSet.breakers = count ? new CBreaker[count] : nullptr;
    gPortalSet.breakerCount = count;
    for (int i = 0; i < count; i++) snprintf(gPortalSet.breakers[i].name, 32, "crate%d", i);
  }
  int explosions() const { return gFire.count(CFire::kExplosion); }

  STestGear gear;
  CMainCharacter hero;
  SQuickSave save;
};

TEST_F(QuickSave, WithoutAHeroNothingIsTakenAndARestoreInvalidates) {
  gHeroes = SHeroTable();
  EXPECT_EQ(quickSaveCapture(&save), 0);
  EXPECT_EQ(save.valid, 0);
  EXPECT_EQ(quickSaveRestore(&save), 0);
  setHero(&hero, 0);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  gHeroes = SHeroTable();
  EXPECT_EQ(quickSaveRestore(&save), 0);
  EXPECT_EQ(save.valid, 0);
}

TEST_F(QuickSave, AReturnKeepsTheCheckpointsGearAndTheFreshLevelsExtras) {
  gear.guns[0] = {20.5f, true, 2.7f};
  gear.guns[1] = {50, true, 2};
  gear.guns[2] = {float(kUnlimitedAmmo), true, 2};
  gear.current = 1;
  hero.position = CVector(1, 2, 3);
  hero.orientation = CEulerAngles{0.1f, 0.2f, 0.3f};
  hero.maxHitPoints = 150;
  gScore.levelTime = 42;
  COrvexActor* takenBefore = addPowerup("medkitA", false);
  COrvexActor* takenAfter = addPowerup("medkitB", true);
  addPowerup("MEDKITA", true);  // a different name: case counts
  setBreakers(2);
  gPortalSet.breakers[1].setDamage(30);
  gEventList.setPersistentEvent("HasRedKey", 1);
  gEventList.setPersistentEvent("bossRoom2Complete", 1);
  gEventList.setCounter("SwitchCount", 3);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.weapons[0].ammoCount, 20);
  EXPECT_EQ(save.weaponLevel, 2);
  EXPECT_EQ(save.powerupCount, 1);
  EXPECT_EQ(gear.mapSaves, 1);

  // The level is played on past the checkpoint, then loaded afresh.
  gear.available[takenAfter] = false;
  gEventList = CEventList();
  gEventList.setPersistentEvent("HasBlueKey", 1);  // only after the checkpoint: not restored
  gEventList = CEventList();
  for (auto& [actor, flag] : gear.available) flag = true;
  setBreakers(2);
  gear.guns[0] = {5, false, 0};
  gear.guns[1] = {80, false, 0};
  gear.current = 0;
  hero.position = CVector(0, 0, 0);
  hero.hitPoints = 10;
  gScore.itemScore = 500;

  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    ASSERT_EQ(quickSaveRestore(&save), 1);
    EXPECT_EQ(save.valid, 1);
    EXPECT_EQ(gear.guns[0].ammo, 20.0f);  // raised to the checkpoint's
    EXPECT_EQ(gear.guns[1].ammo, 80.0f);  // more than the checkpoint's: kept
    EXPECT_EQ(gear.guns[2].ammo, float(kUnlimitedAmmo));
    EXPECT_TRUE(gear.guns[0].owned);
    EXPECT_FALSE(gear.guns[3].owned);
    EXPECT_EQ(gear.guns[5].level, 2.0f);
    EXPECT_EQ(gear.current, 1);
    EXPECT_EQ(hero.position.y, 2.0f);
    EXPECT_EQ(hero.orientation.heading, 0.2f);
    EXPECT_EQ(hero.hitPoints, 150.0f);
    EXPECT_EQ(hero.maxHitPoints, 150.0f);
    EXPECT_EQ(gScore.levelTime, 42.0f);
    EXPECT_EQ(gScore.itemScore, 0.0f);
    EXPECT_FALSE(gear.available[takenBefore]);
    EXPECT_TRUE(gear.available[takenAfter]);
    EXPECT_EQ(gPortalSet.breakers[1].damage, 30.0f);
    EXPECT_EQ(gPortalSet.breakers[0].damage, 0.0f);
    EXPECT_TRUE(gEventList.evaluateCondition("HasRedKey"));
    EXPECT_TRUE(gEventList.evaluateCondition("bossRoom2Complete"));
    EXPECT_FALSE(gEventList.evaluateCondition("HasBlueKey"));
    EXPECT_EQ(gEventList.getCounter("SwitchCount"), 3);
  }
  EXPECT_EQ(gear.mapRestores, 2);
  int named = 0;
  for (int k = 0; k < kQuickSaveEvents; k++) named += save.eventFlags[k];
  EXPECT_EQ(named, 2);

  quickSaveClear(&save);
  EXPECT_EQ(quickSaveRestore(&save), 0);
}

TEST_F(QuickSave, BrokenPiecesBreakAgainWithoutExploding) {
  setBreakers(1);
  gPortalSet.breakers[0].strength = 100;
  gPortalSet.breakers[0].setDamage(100);
  EXPECT_EQ(explosions(), 1);  // outside a restore the breakage explodes
  ASSERT_EQ(quickSaveCapture(&save), 1);
  setBreakers(1);
  gFire.reset();
  gFire.clearCounts();
  ASSERT_EQ(quickSaveRestore(&save), 1);
  EXPECT_EQ(gPortalSet.breakers[0].broken, 1);
  EXPECT_EQ(explosions(), 0);
  EXPECT_FALSE(gRestoringCheckpoint);
  // Other explosions still happen during a restore.
  gRestoringCheckpoint = true;
  gFire.createExplosion(CVector(0, 0, 0), 4, 10, 4.0f, CExplosion::kFull);
  gRestoringCheckpoint = false;
  EXPECT_EQ(explosions(), 1);
}

TEST_F(QuickSave, TableLimitsAreFatal) {
  setBreakers(128);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.breakerCount, 128);
  EXPECT_STREQ(save.breakers[127].name, "crate127");
  setBreakers(129);
  EXPECT_DEATH(quickSaveCapture(&save), "Too many breakers for quicksave.");
  setBreakers(0);
  for (int i = 0; i < 128; i++) addPowerup(("p" + std::to_string(i)).c_str(), false);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.powerupCount, 128);
  addPowerup("oneTooMany", true);
  EXPECT_DEATH(quickSaveCapture(&save), "Too many powerups for quicksave.");
}

}  // namespace
