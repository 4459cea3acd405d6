// Spawn markers and spawn triggers: blocks by version, the marker's class, the one-marker-a-frame
// sequence with its rest and linked triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actorfixture.h"
#include "capturesound.h"
#include "core/actors/spawn.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/sound/soundworld.h"
#include "engine/base/scratch.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"

namespace {

using actortest::kBaseLines;

// Exercises CSpawnTrigger and CSpawn through text blocks and hand-stepped frames. The block test
// loads an old form and saves the latest; the Spawns fixture replaces the service functions, so
// that each pick is logged in picked and one shared creature is moved to the marker; the ambience
// test watches a looping sound on a capture device. Triggers advance by process(seconds) and react
// to the position of hero 0, which both fixtures register in gHeroes and take out again before
// their hero is destroyed.
const char* const kV1Lines =
    "\t0    // triggerState\n\t5,9,5    // triggerSize\n\t2    // triggerType\n\t99999.9    // testRadius\n"
    "\t90    // mustFaceAngle\n\t1    // mustFace\n\t0    // delayTimer\n\t30    // maxDelayTimer\n"
    "\t\"(none)\"\t\t// spawnEmitter1\n\t\"(none)\"\t\t// spawnEmitter2\n\t\"(none)\"\t\t// spawnEmitter3\n"
    "\t\"(none)\"\t\t// spawnEmitter4\n";
const char* const kV3Lines =
    "\t\"(none)\"\t\t// spawnTrigger1\n\t\"(none)\"\t\t// spawnTrigger2\n\t\"(none)\"\t\t// spawnTrigger3\n"
    "\t\"(none)\"\t\t// spawnTrigger4\n\t\"\"    // wavName\n";

std::string block(const std::string& body) {
  return std::string("{ CSpawnTrigger \"zone\"\n") + kBaseLines + body + "} CSpawnTrigger \"zone\"\n";
}

TEST(SpawnBlocks, Version1And3ReadAndSaveInTheLatestForm) {
  CSpawnTrigger old;
  // The version belongs to the shared type, not to the block text, so it is set to 1 for this load
  // alone and put back before anything else is loaded or saved.
  gSpawnTriggerType.loadVersionValue = 1;
  actortest::loadBlock(&old, block(kV1Lines));
  gSpawnTriggerType.loadVersionValue = kSpawnTriggerLatestVersion;
  EXPECT_EQ(old.triggerType, 2);
  snprintf(old.name, sizeof old.name, "zone");
  // The version 1 block comes out with the version 3 fields appended at their defaults, "(none)"
  // for the links and an empty wavName; loading that and saving again must give the same text.
  const std::string latest = block(std::string(kV1Lines) + kV3Lines);
  EXPECT_EQ(actortest::saveBlock(&old), latest);
  CSpawnTrigger again;
  actortest::loadBlock(&again, latest);
  snprintf(again.name, sizeof again.name, "zone");
  EXPECT_EQ(actortest::saveBlock(&again), latest);
}

class Spawns : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    hero.createStatus = CREATE_ACTIVE;
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    picked.clear();
    gCoreServices.pickRespawnActor = [](const char* expression) -> COrvexActor* {
      picked.push_back(expression);
      return &creature;
    };
    gCoreServices.countActiveCharacters = [] { return int(picked.size()) > 1000 ? 80 : 0; };
    gCoreServices.addActiveCharacter = [](COrvexActor*) {};
    for (int i = 0; i < 2; i++) {
      // The markers stand at x = 10 and x = 11, so the creature's x shows which of them spawned
      // it.
      markers[i].position = CVector(float(10 + i), 0, 0);
      markers[i].enemySpawnType = 7;
      char error[256];
      ASSERT_TRUE(markers[i].setup(error, nullptr));
    }
  }
  void TearDown() override {
    gHeroes = SHeroTable();
    killScratchMemory();
  }
  void make(CSpawnTrigger* t) {
    t->triggerType = 2;
    // Slots 2 and 3 stay empty, which ends the sequence after two spawns.
    t->spawnEmitters[0] = &markers[0];
    t->spawnEmitters[1] = &markers[1];
    char error[256];
    ASSERT_TRUE(t->setup(error, nullptr));
  }
  CCharacter hero;
  // Static because the service lambdas capture nothing and so cannot reach instance members;
  // SetUp() therefore has to clear picked by hand.
  static inline CCharacter creature;
  static inline std::vector<std::string> picked;
  CSpawn markers[2];
};

TEST_F(Spawns, AType2TriggerWorksThroughItsMarkersThenRests) {
  EXPECT_STREQ(markers[0].spawnClass, "CDog");
  CSpawnTrigger zone, linked;
  char error[256];
  ASSERT_TRUE(linked.setup(error, nullptr));
  make(&zone);
  zone.spawnTriggers[0] = &linked;
  // The hero starts outside because it is the entry that sets off the sequence; each later frame
  // then works through one marker.
  hero.position = CVector(50, 0, 0);  // outside
  zone.process(0.1f);
  EXPECT_TRUE(picked.empty());
  hero.position = CVector(0, 1, 0);  // enters
  zone.process(0.1f);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_NEAR(creature.position.x, 10.0f, 1e-5);
  // Starting the zone also puts the linked trigger to rest, with 30 seconds on its delay timer.
  EXPECT_FLOAT_EQ(linked.delayTimer, 30.0f);
  zone.process(0.1f);
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_NEAR(creature.position.x, 11.0f, 1e-5);
  zone.process(0.1f);  // marker 3 is empty: idle
  EXPECT_EQ(picked.size(), 2u);
  EXPECT_EQ(zone.sequenceIndex, -1);
  // Leaving and entering again within 30 s starts nothing.
  hero.position = CVector(50, 0, 0);
  zone.process(1.0f);
  hero.position = CVector(0, 1, 0);
  zone.process(1.0f);
  EXPECT_EQ(picked.size(), 2u);
  // Thirty steps of one second run out the rest. The hero is inside all the while, and leaving and
  // entering once more gives exactly one further spawn.
  for (int i = 0; i < 30; i++) zone.process(1.0f);
  hero.position = CVector(50, 0, 0);
  zone.process(0.1f);
  hero.position = CVector(0, 1, 0);
  zone.process(0.1f);
  EXPECT_EQ(picked.size(), 3u);
}

TEST_F(Spawns, NoCreatureSpawnsNothing) {
  gCoreServices.pickRespawnActor = [](const char*) -> COrvexActor* { return nullptr; };
  EXPECT_FALSE(markers[0].spawn());
}

// A spawn trigger's ambience on the capture device: a loop that plays while hero 0 is near.
class SpawnAmbience : public testutil::SoundTest {
 protected:
  SpawnAmbience() {
    addSound("hive-hum", 22050, 0.2f, 300, 1);
    loadTable();
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
    hero.createStatus = CREATE_ACTIVE;
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
  }
  ~SpawnAmbience() override {
    gHeroes = SHeroTable();
    stopAllSfx();
    resetSoundWorld();
  }
  SCaptureSound captureSound{work};
  CCharacter hero;
};

// Taken out of the world (a group command, a script's deleteActor) or put to sleep, the trigger is
// no longer processed: its loop must not hum on at the volume it last had.
TEST_F(SpawnAmbience, TheLoopEndsWhenTheTriggerLeavesTheWorldOrSleeps) {
  for (int reason : {0, 2}) {
    SCOPED_TRACE(reason);
    CSpawnTrigger hive;
    snprintf(hive.wavName, sizeof hive.wavName, "hive-hum");
    char error[256];
    ASSERT_TRUE(hive.setup(error, nullptr));
    hero.position = CVector(10, 0, 0);
    for (int frame = 0; frame < 8 * 60; frame++) hive.process(1.0f / 8);  // a minute at 8 frames a second
    ASSERT_TRUE(isSfxActive(hive.ambientHandle));
    // Kept apart from the field, which the trigger may change when it stops the loop; the check
    // below must ask about the voice that was playing.
    const uint32_t loop = hive.ambientHandle;
    if (reason == 0)
      gMissionState.setActorActive(&hive, false);
    else
      hive.onSleep(2);
    EXPECT_FALSE(isSfxActive(loop));
    // Back in play near the hero, it hums again.
    if (reason == 0) gMissionState.setActorActive(&hive, true);
    hive.onWake();
    hive.process(0.25f);
    EXPECT_TRUE(isSfxActive(hive.ambientHandle));
  }
}

}  // namespace
