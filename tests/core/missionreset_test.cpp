// The mission around a level: the reset at the start of play (the set load only when the set
// changed, both packages, no hero), the group switch, the respawn choice and the memory report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/characters/mainchar.h"
#include "core/game/mission.h"
#include "core/game/vcr.h"
#include "core/game/gamecamera.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "engine/base/globvar.h"
#include "engine/math/random.h"
#include "drawfixture.h"
#include "workfolder.h"
#include "tools/lib/files.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/scriptwriter.h"
#include "tools/lib/vcrwriter.h"

using namespace actortest;

namespace missionresettest {

struct SLoaderCalls {
  std::vector<std::string> geometry, packages;
  bool geometryLoads = true;
};
SLoaderCalls gCalls;

bool recordGeometry(const char* setPath, char* errorText) {
  gCalls.geometry.push_back(setPath);
  if (!gCalls.geometryLoads) snprintf(errorText, 256, "%s", "the file is missing");
  return gCalls.geometryLoads;
}
bool recordPackage(const char* fileName) {
  gCalls.packages.push_back(fileName);
  return true;
}

// A prop with a hero: the set "sets\docks.pst".
tools::SMissionFile heroMission(bool withHero) {
  tools::SMissionFile m;
  m.rootName = "3_docks";
  m.setName = "sets\\docks.pst";
  for (const char* name : {"COrvexActor", "CTestProp", "CCharacter", "CMainCharacter"})
    m.classes.push_back({name, findActorType(name)->latestVersion});
  CTestActor crane;
  CMainCharacter hero;
  strcpy(crane.name, "Crane");
  strcpy(hero.name, "Hero");
  m.actors = {{"CTestProp", "Crane", saveBlock(&crane)}, {"CMainCharacter", "Hero", saveBlock(&hero)}};
  m.hero = withHero ? "Hero" : "";
  return m;
}

void loadMission(const tools::SMissionFile& m) {
  CTextStream in(tools::buildMissionText(m));
  gMission.loadFromStream(&in, true);
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));  // the load resets them; the hero's set-up loads it
}

class MissionReset : public testing::Test {
 protected:
  void SetUp() override {
    gCalls = SLoaderCalls();
    gMissionLoaders.loadGeometry = recordGeometry;
    gMissionLoaders.loadPackage = recordPackage;
    ASSERT_TRUE(tools::makeFolders(work_ / "art"));
    drawfixture::startWithWhiteTexture();  // the set-up binds it
  }
  void TearDown() override {
    gMission.freeMemory();
    gMissionLoaders = SMissionLoaders();
    gOrvexSet.setName[0] = '\0';
  }
  testutil::WorkFolder work_;
};

TEST_F(MissionReset, TheLoadedSetIsNotLoadedAgain) {
  snprintf(gOrvexSet.setName, sizeof gOrvexSet.setName, "%s", "DOCKS");
  for (int run = 0; run < 2; run++) {  // a restart of the same level
    loadMission(heroMission(true));
    testing::internal::CaptureStdout();
    gMission.reset();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("COrvexMission::setupActors {\n"), std::string::npos) << log;
    EXPECT_NE(log.find("} COrvexMission::setupActors\n"), std::string::npos) << log;
    EXPECT_EQ(gMission.findActor("Crane")->setupState, 2);
    gMission.freeMemory();
    EXPECT_STREQ(gMission.setName, "sets\\docks.pst");  // kept over the free
  }
  EXPECT_TRUE(gCalls.geometry.empty());
  EXPECT_EQ(gCalls.packages, (std::vector<std::string>{"W32_common.pkg", "W32_3_docks.pkg", "W32_common.pkg",
                                                        "W32_3_docks.pkg"}));
}

// The mission's characters put their tuning on the developer page when the level is set up (the
// hero none) and take it off when the mission frees them, so the page never reaches a freed one.
TEST_F(MissionReset, CharactersTuningLastsAsLongAsTheCharacter) {
  tools::SMissionFile m = heroMission(true);
  // A second of the hero's class: only the one in the hero table is the hero.
  CMainCharacter grunt;
  strcpy(grunt.name, "Grunt");
  m.actors.push_back({"CMainCharacter", "Grunt", saveBlock(&grunt)});
  loadMission(m);
  testing::internal::CaptureStdout();
  gMission.reset();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gVarTable->getVariableCount("Grunt"), 14);
  EXPECT_EQ(gVarTable->getVariableCount("Hero"), 0);
  auto* live = static_cast<CCharacter*>(gMission.findActor("Grunt"));
  ASSERT_NE(live, nullptr);
  gVarTable->setValue("Grunt", "courage", 0.25f);
  EXPECT_EQ(live->courage, 0.25f);
  gMission.freeMemory();
  EXPECT_EQ(gVarTable->getVariableCount("Grunt"), 0);
}

// A level started again (a Continue after dying) keeps its caches and runs its script's init
// section again, which caches its recording again: the cache of 32 must not fill up.
TEST_F(MissionReset, FortyStartsOfALevelCacheItsRecordingOnce) {
  ASSERT_TRUE(tools::makeFolders(work_ / "world/EN"));
  ASSERT_TRUE(tools::makeFolders(work_ / "data"));
  ASSERT_TRUE(tools::writeScript(work_ / "world/3_docks.scb",
                                 ":initSection\ncacheVcrFile(run.vcr)\n:initSectionEnd\n:start\nend\n"));
  ASSERT_TRUE(tools::writeScriptDatabase(work_ / "world/EN/3_docks.txt", {}));
  const std::vector<uint8_t> run = tools::buildVcr({{1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
  ASSERT_TRUE(tools::writeFile(work_ / "data/run.vcr", run.data(), run.size()));
  gVcr.resetCache();
  snprintf(gOrvexSet.setName, sizeof gOrvexSet.setName, "%s", "DOCKS");
  testing::internal::CaptureStdout();
  for (int start = 0; start < 40; start++) {
    loadMission(heroMission(true));
    gMission.reset();
    gMission.freeMemory();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gVcr.cacheCount, 1);
  EXPECT_EQ(gVcr.findCached("RUN.VCR"), 0);
  gVcr.resetCache();
}

TEST_F(MissionReset, ASetThatFailsIsReportedAndPlayGoesOn) {
  snprintf(gOrvexSet.setName, sizeof gOrvexSet.setName, "%s", "harbour");
  gCalls.geometryLoads = false;
  loadMission(heroMission(true));
  testing::internal::CaptureStdout();
  gMission.reset();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(gCalls.geometry, std::vector<std::string>{"sets\\docks.pst"});
  EXPECT_NE(log.find("ERROR: Can't load sets\\docks.pst.  the file is missing\n"), std::string::npos) << log;
  EXPECT_EQ(gOrvexSet.setActorCount, 2);  // the actors were set up all the same
}

TEST_F(MissionReset, NoHeroIsFatal) {
  loadMission(heroMission(false));
  EXPECT_DEATH(gMission.reset(), "Can't reset mission.[[:space:]]*No local hero");
}

// Three props of one group with the hero among them.
TEST(MissionGroups, TakingAGroupOutSparesHeroZero) {
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  auto* hero = new CMainCharacter;
  strcpy(hero->group, "Squad");
  gMission.addActor(hero);
  ASSERT_TRUE(setHero(hero, 0));
  std::vector<COrvexActor*> props;
  for (const char* group : {"squad", "SQUAD", "guards"}) {
    auto* prop = new CTestActor;
    strcpy(prop->group, group);
    gMission.addActor(prop);
    props.push_back(prop);
  }
  gMission.setGroupActive("Squad", false);
  EXPECT_EQ(hero->createStatus, CREATE_ACTIVE);
  EXPECT_EQ(props[0]->createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(props[1]->createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(props[2]->createStatus, CREATE_ACTIVE);
  gMission.setGroupActive("squad", true);
  EXPECT_EQ(props[0]->createStatus, CREATE_ACTIVE);
  EXPECT_EQ(props[1]->createStatus, CREATE_ACTIVE);
  gMission.freeMemory();
  EXPECT_EQ(gHeroes.count, 0);
  EXPECT_EQ(gHeroes.heroes[0], nullptr);
}

// A prop the mission may bring back.
class CRespawnProp : public CTestActor {
 public:
  bool isRespawnable() override { return true; }
};

class MissionRespawn : public testing::Test {
 protected:
  void SetUp() override {
    hero_ = new CMainCharacter;
    gMission.addActor(hero_);
    setHero(hero_, 0);
    gGameCameras.count = 0;
  }
  void TearDown() override { gMission.freeMemory(); }
  // A candidate at that distance from the hero along x.
  CRespawnProp* add(float distance, int status = CREATE_ACTIVE) {
    auto* prop = new CRespawnProp;
    prop->position = CVector(distance, 0, 0);
    prop->createStatus = status;
    gMission.addActor(prop);
    return prop;
  }
  CMainCharacter* hero_ = nullptr;
};

TEST_F(MissionRespawn, TakenOutFirstAndNothingInSight) {
  add(1000);
  CRespawnProp* out = add(2000, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(gMission.pickRespawnActor("CTestProp"), out);
  EXPECT_EQ(gMission.pickRespawnActor("!CTestProp"), nullptr);
  gMission.setActorActive(out, true);

  // Only the ones no closer than 40 units to the hero and every camera remain.
  gMission.freeMemory();
  SetUp();
  add(39.9f);
  CRespawnProp* edge = add(40.0f);
  for (int i = 0; i < 20; i++) EXPECT_EQ(gMission.pickRespawnActor("CTestProp"), edge);
  CGameCamera camera;
  camera.position = CVector(41, 0, 0);
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &camera;
  EXPECT_EQ(gMission.pickRespawnActor("CTestProp"), nullptr);
  gGameCameras = SGameCameraList();

  gHeroes = SHeroTable();
  EXPECT_EQ(gMission.pickRespawnActor("CTestProp"), nullptr);
}

TEST_F(MissionRespawn, ThirtyCandidatesFillTwelveSlots) {
  // Nearer and nearer: no later candidate displaces a farther slot holder, so only the first 12
  // can come back.
  std::vector<CRespawnProp*> nearer;
  for (int i = 0; i < 30; i++) nearer.push_back(add(1000.0f - 10.0f * i));
  for (uint32_t seed = 1; seed <= 200; seed++) {
    seedRandom(seed);
    COrvexActor* picked = gMission.pickRespawnActor("CTestProp");
    auto at = std::find(nearer.begin(), nearer.end(), picked);
    ASSERT_NE(at, nearer.end());
    EXPECT_LT(at - nearer.begin(), 12) << "seed " << seed;
  }
  // Farther and farther: every later candidate takes its slot, so later ones do come back.
  gMission.freeMemory();
  SetUp();
  std::vector<CRespawnProp*> farther;
  for (int i = 0; i < 30; i++) farther.push_back(add(100.0f + 10.0f * i));
  bool lateOne = false;
  for (uint32_t seed = 1; seed <= 200; seed++) {
    seedRandom(seed);
    COrvexActor* picked = gMission.pickRespawnActor("CTestProp");
    auto at = std::find(farther.begin(), farther.end(), picked);
    ASSERT_NE(at, farther.end());
    lateOne |= at - farther.begin() >= 12;
  }
  EXPECT_TRUE(lateOne);
}

TEST(MissionMemoryReport, CountsByClassThenTotal) {
  COutStreamMemory out;
  gMission.printMemoryReport(&out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.highWaterMark()),
            "---------------------------------------\n"
            "TOTAL                   0                    0 bytes\n");
  gMission.addActor(new CTestActor);
  gMission.addActor(new CTestActor);
  COutStreamMemory two;
  gMission.printMemoryReport(&two);
  char line[128];
  snprintf(line, sizeof line, "CTestProp               2 @ %6dea = %7d bytes\n", int(sizeof(CTestActor)),
           2 * int(sizeof(CTestActor)));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(two.data()), two.highWaterMark()).find(line), 0u);
  gMission.freeMemory();
}

}  // namespace missionresettest
