// The quick save with a hero set up with his guns, powerups and breakable set pieces: what a
// return to the checkpoint keeps, gives back and leaves alone, and the table limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/hud/levelmap.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/score.h"
#include "core/weapons/gun.h"
#include "core/weapons/powerup.h"
#include "core/world/portalset.h"
#include "herogunfiles.h"
#include "propmodels.h"

namespace {

// Fixture that starts each test from emptied globals and a hero set up with his guns. The
// mission's root name, the current save record and the level map are copied in SetUp and put back
// in TearDown; the other globals are simply emptied at both ends.
class QuickSave : public ::testing::Test {
 protected:
  // The constructor body runs after models is built and before SetUp, so the gun files are written
  // before hero.setup runs.
  QuickSave() { herogunfiles::write(models); }
  void SetUp() override {
    savedRoot_ = gMission.rootName;
    savedRecord_ = gSaves.current;
    savedMap_ = gLevelMap;
    gEventList = CEventList();
    gMission.freeMemory();
    gScore.resetAll();
    gFire.reset();
    gFire.clearCounts();
    gLevelMap = CLevelMap();
    // A level late enough that every gun is unlocked.
    snprintf(gMission.rootName, sizeof gMission.rootName, "8_guns");
    char error[256] = {};
    // ASSERT stops SetUp here on failure, so a hero that failed to set up is never entered in the
    // hero table.
    ASSERT_TRUE(hero.setup(error, nullptr)) << error;
    setHero(&hero, 0);
    quickSaveClear(&save);
  }
  void TearDown() override {
    // The hero table was given the address of a fixture member, so it is emptied before that
    // member is destroyed.
    gHeroes = SHeroTable();
    gMission.freeMemory();
    setBreakers(0);
    gEventList = CEventList();
    gFire.reset();
    gFire.clearCounts();
    gLevelMap = savedMap_;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_.c_str());
    gSaves.current = savedRecord_;
  }
  COrvexActor* addPowerup(const char* name, bool available) {
    auto* p = new CPowerup();
    snprintf(p->name, sizeof p->name, "%s", name);
    p->active = available ? 1 : 0;
    gMission.addActor(p);
    return p;
  }
  static bool available(COrvexActor* powerup) { return static_cast<CPowerup*>(powerup)->active != 0; }
  // Replaces the whole array with new pieces named crate0, crate1 and so on, so calling it again
  // with the same count stands for a freshly loaded level. Pointers into the old array become
  // invalid, and a count of 0 leaves a null array.
  void setBreakers(int count) {
    delete[] gPortalSet.breakers;
    gPortalSet.breakers = count ? new CBreaker[count] : nullptr;
    gPortalSet.breakerCount = count;
    for (int i = 0; i < count; i++) snprintf(gPortalSet.breakers[i].name, 32, "crate%d", i);
  }
  CGun& gun(int i) { return *hero.getGun(i); }
  // A gun as the level left it.
  void setGun(int i, int32_t ammo, bool owned, float level) {
    gun(i).weaponLevel = level;
    gun(i).ammoCount = ammo;
    gun(i).inArsenal = owned ? 1 : 0;
  }
  int explosions() const { return gFire.count(CFire::kExplosion); }

  actortest::CPropModels models{"crate"};
  CMainCharacter hero;
  SQuickSave save;
  std::string savedRoot_;
  SSaveGame savedRecord_;
  CLevelMap savedMap_;
};

// Both directions need a hero: a capture without one leaves the save invalid, and a restore
// without one invalidates even a save that was good.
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
  // The fractional level checks the rounding: 2.7 is saved as weapon level 2.
  setGun(0, 20, true, 2.7f);
  setGun(1, 50, true, 2);
  setGun(2, kUnlimitedAmmo, true, 2);
  setGun(3, 10, false, 2);
  hero.setCurrentWeapon(1);
  ASSERT_EQ(hero.currentWeapon, 1);
  gLevelMap.explore(CVector(100, 10, 0));
  hero.position = CVector(1, 2, 3);
  hero.orientation = CEulerAngles{0.1f, 0.2f, 0.3f};
  hero.maxHitPoints = 150;
  gScore.levelTime = 42;
  // Of these three powerups only this one is already taken at the capture, hence the powerupCount
  // of 1 below.
  COrvexActor* takenBefore = addPowerup("medkitA", false);
  COrvexActor* takenAfter = addPowerup("medkitB", true);
  COrvexActor* otherCase = addPowerup("MEDKITA", true);  // a different name: case counts
  setBreakers(2);
  gPortalSet.breakers[1].setDamage(30);
  gEventList.setPersistentEvent("HasRedKey", 1);
  gEventList.setPersistentEvent("bossRoom2Complete", 1);
  gEventList.setCounter("SwitchCount", 3);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.weapons[0].ammoCount, 20);
  EXPECT_EQ(save.weaponLevel, 2);
  EXPECT_EQ(save.powerupCount, 1);

  // The level is played on past the checkpoint, then loaded afresh.
  gLevelMap.explore(CVector(400, 100, 0));
  static_cast<CPowerup*>(takenAfter)->active = 0;
  gEventList = CEventList();
  gEventList.setPersistentEvent("HasBlueKey", 1);  // only after the checkpoint: not restored
  // A second empty list stands for the reload. It drops HasBlueKey, so the flag could only come
  // back if the restore wrongly set it.
  gEventList = CEventList();
  for (COrvexActor* p : {takenBefore, takenAfter, otherCase}) static_cast<CPowerup*>(p)->active = 1;
  setBreakers(2);
  // Gun 0 now has 5 rounds against 20 saved and gun 1 has 80 against 50, so the larger count wins
  // in each direction. Ownership follows the checkpoint instead: gun 0 is regained and gun 3 is
  // lost.
  setGun(0, 5, false, 2);
  setGun(1, 80, false, 2);
  setGun(3, 10, true, 2);
  hero.setCurrentWeapon(2);
  hero.position = CVector(0, 0, 0);
  hero.hitPoints = 10;
  gScore.itemScore = 500;

  // The second round restores over an already restored state, which shows that the save stays
  // usable and that nothing adds up: the damage stays 30, not 60.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    ASSERT_EQ(quickSaveRestore(&save), 1);
    EXPECT_EQ(save.valid, 1);
    EXPECT_EQ(gun(0).ammoCount, 20);  // raised to the checkpoint's
    EXPECT_EQ(gun(1).ammoCount, 80);  // more than the checkpoint's: kept
    EXPECT_EQ(gun(2).ammoCount, kUnlimitedAmmo);
    EXPECT_EQ(gun(0).inArsenal, 1);
    EXPECT_EQ(gun(3).inArsenal, 0);
    EXPECT_EQ(gun(5).weaponLevel, 2.0f);
    EXPECT_EQ(hero.currentWeapon, 1);
    EXPECT_EQ(gLevelMap.cellState(4, 1), kMapCellVisited);  // the map as it was at the checkpoint
    EXPECT_EQ(gLevelMap.cellState(12, 3), kMapCellUnexplored);
    EXPECT_EQ(hero.position.y, 2.0f);
    EXPECT_EQ(hero.orientation.heading, 0.2f);
    EXPECT_EQ(hero.hitPoints, 150.0f);
    EXPECT_EQ(hero.maxHitPoints, 150.0f);
    EXPECT_EQ(gScore.levelTime, 42.0f);
    EXPECT_EQ(gScore.itemScore, 0.0f);
    EXPECT_FALSE(available(takenBefore));
    EXPECT_TRUE(available(takenAfter));
    EXPECT_TRUE(available(otherCase));
    EXPECT_EQ(gPortalSet.breakers[1].damage, 30.0f);
    EXPECT_EQ(gPortalSet.breakers[0].damage, 0.0f);
    EXPECT_TRUE(gEventList.evaluateCondition("HasRedKey"));
    EXPECT_TRUE(gEventList.evaluateCondition("bossRoom2Complete"));
    EXPECT_FALSE(gEventList.evaluateCondition("HasBlueKey"));
    EXPECT_EQ(gEventList.getCounter("SwitchCount"), 3);
  }
  // Only the two persistent events set before the capture are flagged; the counter SwitchCount
  // takes no flag.
  int named = 0;
  for (int k = 0; k < kQuickSaveEvents; k++) named += save.eventFlags[k];
  EXPECT_EQ(named, 2);

  quickSaveClear(&save);
  EXPECT_EQ(quickSaveRestore(&save), 0);
}

TEST_F(QuickSave, BrokenPiecesBreakAgainWithoutExploding) {
  setBreakers(1);
  gPortalSet.breakers[0].strength = 100;
  // Damage equal to the strength is enough to break the piece.
  gPortalSet.breakers[0].setDamage(100);
  EXPECT_EQ(explosions(), 1);  // outside a restore the breakage explodes
  ASSERT_EQ(quickSaveCapture(&save), 1);
  setBreakers(1);
  // Clearing the counts drops the first breakage's explosion, so the zero expected below speaks
  // for the restore alone.
  gFire.reset();
  gFire.clearCounts();
  ASSERT_EQ(quickSaveRestore(&save), 1);
  EXPECT_EQ(gPortalSet.breakers[0].broken, 1);
  EXPECT_EQ(explosions(), 0);
  EXPECT_FALSE(gFire.restoringCheckpoint);
  // Other explosions still happen during a restore.
  gFire.restoringCheckpoint = true;
  // The flag is raised by hand here to show that it does not block a direct call: the count goes
  // from 0 to 1.
  gFire.createExplosion(CVector(0, 0, 0), 4, 10, 4.0f, CExplosion::kFull);
  gFire.restoringCheckpoint = false;
  EXPECT_EQ(explosions(), 1);
}

TEST_F(QuickSave, TableLimitsAreFatal) {
  setBreakers(128);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.breakerCount, 128);
  EXPECT_STREQ(save.breakers[127].name, "crate127");
  setBreakers(129);
  // The death test runs the capture in a child process, so this process and its save carry on.
  EXPECT_DEATH(quickSaveCapture(&save), "Too many breakers for quicksave.");
  // With 129 pieces still in place the next capture would die on the breaker limit before the
  // powerups could be tested.
  setBreakers(0);
  for (int i = 0; i < 128; i++) addPowerup(("p" + std::to_string(i)).c_str(), false);
  ASSERT_EQ(quickSaveCapture(&save), 1);
  EXPECT_EQ(save.powerupCount, 128);
  // This one is still available and would not be recorded as taken, yet it is fatal: the limit of
  // 128 covers the level's powerups, not just the taken ones.
  addPowerup("oneTooMany", true);
  EXPECT_DEATH(quickSaveCapture(&save), "Too many powerups for quicksave.");
}

}  // namespace
