// Wall alarms: the block, activation and its five seconds, spawns per activation, damage that
// fails it and the blast after, breaking with and without a damaged piece, the one blast and
// the bulb's drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/actors/alarm.h"
#include "core/state/damage.h"
#include "core/actors/spawn.h"
#include "core/characters/character.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/physics/collisioninfo.h"
#include "core/state/services.h"
#include "drawfixture.h"
#include "engine/base/scratch.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "tools/lib/alarmwriter.h"
#include "tools/lib/breakablewriter.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"
#include "workfolder.h"

using breakabletest::writeModel;

namespace {

// An alarm that keeps the sounds it starts.
class CRecordingAlarm : public CAlarm {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  int count(const std::string& reference) const {
    int n = 0;
    for (const std::string& s : sounds) n += s == reference;
    return n;
  }
  std::vector<std::string> sounds;
};

constexpr float kFrame = 1.0f / 30.0f;
const char* const kSiren = "w_mortarwhistle.wav @3";
const char* const kBlast = "cattle-prod.wav @ 6.0";

class Alarms : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    resetEffects();
    // The breakable's effects, cached at setup.
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx", "breakableTrail.fx"}));
    writeModel("alarmfixture", {{"alarm_intact", {{-0.5f, 0, -0.2f}, {0.5f, 1, 0}}},
                                {"alarm_damaged", {{-0.5f, 0, -0.2f}, {0.5f, 0.9f, 0}}},
                                {"alarm_broken", {{-0.5f, 0, -0.2f}, {0.5f, 0.3f, 0}}}});
    writeModel("plainalarm", {{"alarm_intact", {{-0.5f, 0, -0.2f}, {0.5f, 1, 0}}},
                              {"alarm_broken", {{-0.5f, 0, -0.2f}, {0.5f, 0.3f, 0}}}});
    ASSERT_TRUE(tools::makeFolders("art"));
    drawfixture::writeSolidTexture("ar_litehalo2", 0xFFFF2020u);
    writeModel("lightbulb4alarm", {{"bulb", {{-0.1f, 0, -0.1f}, {0.1f, 0.2f, 0.1f}}}});
    gEventList.reset();
    gFire.clearCounts();
    gFire.logCalls = true;
    gHeroes = SHeroTable();
    seedRandom(11);
    failures = 0;
    spawned = 0;
    gCoreServices.pickRespawnActor = [](const char*) -> COrvexActor* {
      if (failures > 0) {
        failures--;
        return nullptr;
      }
      spawned++;
      return &creature;
    };
    gCoreServices.countActiveCharacters = [] { return 0; };
    gCoreServices.addActiveCharacter = [](COrvexActor*) {};
    for (CSpawn& m : markers) {
      char error[256];
      ASSERT_TRUE(m.setup(error, nullptr)) << error;
    }
  }
  void TearDown() override {
    gCoreServices.pickRespawnActor = [](const char*) -> COrvexActor* { return nullptr; };
    gHeroes = SHeroTable();
    resetEffects();
    modelManager_reset();
    killScratchMemory();
  }
  std::unique_ptr<CRecordingAlarm> make(const char* modelName = "alarmfixture.smf", bool withMarkers = true) {
    auto a = std::make_unique<CRecordingAlarm>();
    snprintf(a->name, sizeof a->name, "siren");
    a->model.setModelName(modelName);
    a->canBreak = 1;
    a->hitPoints = 10;
    if (withMarkers) {
      a->spawnEmitter1 = &markers[0];
      a->spawnEmitter2 = &markers[1];
      a->spawnEmitter3 = &markers[2];
      a->spawnEmitter4 = &markers[3];
    }
    char error[256];
    EXPECT_TRUE(a->setup(error, nullptr)) << error;
    return a;
  }
  static void hurt(CAlarm* a, float amount) {
    SDamage d;
    d.init();
    d.damageType = EDamageType::kGeneric;
    d.amount = amount;
    a->onDamage(&d);
  }
  static int explosions() {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kExplosion;
    return n;
  }
  static void run(CAlarm* a, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) a->process(kFrame);
  }
  testutil::WorkFolder dir;
  CSpawn markers[4];
  static inline CCharacter creature;
  static inline int failures = 0;
  static inline int spawned = 0;
};

TEST_F(Alarms, ActivationSoundsFiveSecondsWithoutRestarting) {
  auto a = make();
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  EXPECT_EQ(a->groundType, 5);
  EXPECT_EQ(a->bulb.lightHaloFlag, 0);
  a->activate();
  EXPECT_EQ(a->alarmState, CAlarm::kSounding);
  EXPECT_EQ(a->bulb.lightHaloFlag, 1);
  run(a.get(), 3.0f);
  a->activate();  // no fresh five seconds
  EXPECT_NEAR(a->alarmTimer, 2.0f, 0.05f);
  EXPECT_GE(a->count(kSiren), 1);
  EXPECT_EQ(a->bulb.lightState, 1);
  run(a.get(), 2.1f);
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  EXPECT_EQ(a->spawnCount, 0);
  a->process(kFrame);
  EXPECT_EQ(a->bulb.lightState, 0);
  // Silent again, it can be raised again.
  a->activate();
  EXPECT_FLOAT_EQ(a->alarmTimer, 5.0f);
}

TEST_F(Alarms, FourSpawnsAnActivationAndAFailedOneIsAskedAgain) {
  struct SCase {
    const char* what;
    int failures;
    int framesToFour;
  };
  const SCase cases[] = {
      {"every marker succeeds", 0, 1},
      {"two fail on the first frame", 2, 2},
      {"all fail on the first frame", 4, 2},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = make();
    spawned = 0;
    failures = c.failures;
    a->activate();
    for (int f = 0; f < c.framesToFour; f++) a->process(kFrame);
    EXPECT_EQ(a->spawnCount, 4);
    EXPECT_EQ(spawned, 4);
    run(a.get(), 1.0f);  // still sounding: no more come
    EXPECT_EQ(spawned, 4);
    // A new activation after the five seconds brings four more.
    run(a.get(), 4.5f);
    a->activate();
    a->process(kFrame);
    EXPECT_EQ(spawned, 8);
  }
}

TEST_F(Alarms, DamagedFailsCannotBeRaisedAndBlowsUpFiveSecondsLater) {
  auto a = make();
  hurt(a.get(), 6);
  EXPECT_EQ(a->alarmState, CAlarm::kDamaged);
  EXPECT_FALSE(a->isWorking());
  EXPECT_FLOAT_EQ(a->damagedTimer, 5.0f);
  a->activate();
  EXPECT_EQ(a->alarmState, CAlarm::kDamaged);
  // A further hit that leaves it damaged keeps its timer running.
  run(a.get(), 2.0f);
  hurt(a.get(), 1);
  EXPECT_NEAR(a->damagedTimer, 3.0f, 0.05f);
  EXPECT_GE(a->count("spark1.wav @1"), 1);
  EXPECT_EQ(a->bulb.lightEmitLight, 0);
  run(a.get(), 3.1f);
  EXPECT_EQ(a->alarmState, CAlarm::kDestroyed);
  EXPECT_EQ(explosions(), 1);
  EXPECT_EQ(a->count(kBlast), 1);
  EXPECT_FLOAT_EQ(a->hitPoints, 0.0f);
}

TEST_F(Alarms, DeactivateMakesAnyAlarmSilentAndLeavesItsHitPoints) {
  auto a = make();
  hurt(a.get(), 6);
  ASSERT_EQ(a->alarmState, CAlarm::kDamaged);
  a->deactivate();
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  EXPECT_FLOAT_EQ(a->hitPoints, 4.0f);
  // Frames drawn and stepped before the next command leave it silent and unarmed.
  a->render();
  run(a.get(), 6.0f);
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  EXPECT_EQ(explosions(), 0);
  a->activate();
  EXPECT_EQ(a->alarmState, CAlarm::kSounding);
  // A new hit below half fails it again.
  hurt(a.get(), 1);
  EXPECT_EQ(a->alarmState, CAlarm::kDamaged);

  // A destroyed alarm silenced and drawn does not blow up a second time.
  auto b = make();
  hurt(b.get(), 20);
  ASSERT_EQ(b->alarmState, CAlarm::kDestroyed);
  ASSERT_EQ(explosions(), 1);
  b->deactivate();
  b->render();
  run(b.get(), 1.0f);
  b->render();
  EXPECT_EQ(explosions(), 1);
  EXPECT_EQ(b->count(kBlast), 1);
}

// A failed alarm sparks as often a second at any frame rate: the sparks of its five seconds
// before the blast at 60, 30, 8 and 5 frames a second and through one frame of a quarter second.
TEST_F(Alarms, AFailedAlarmSparksAsOftenAtAnyFrameRate) {
  struct SRate {
    float step;
    bool hitch;
  };
  auto sparksBeforeTheBlast = [&](SRate rate) {
    gFire.clearCounts();
    seedRandom(11);
    auto a = make();
    const CVector away(1200, 40, -900);
    a->setLocation(&away, nullptr);
    hurt(a.get(), 6);
    EXPECT_EQ(a->alarmState, CAlarm::kDamaged);
    bool hitchDone = false;
    for (float t = 0; a->alarmState == CAlarm::kDamaged && t < 8;) {
      float step = rate.step;
      if (rate.hitch && !hitchDone && t >= 2) step = 0.25f, hitchDone = true;
      a->process(step);
      t += step;
    }
    EXPECT_EQ(a->alarmState, CAlarm::kDestroyed);
    // Less the blast's own 200.
    int sparks = -200;
    for (const CFire::SCall& c : gFire.callLog) sparks += c.kind == CFire::kDebris && c.type == 13;
    return sparks;
  };
  const int reference = sparksBeforeTheBlast({kFrame, false});
  // A fifth of the game's frames over five seconds.
  EXPECT_NEAR(reference, 30, 12);
  for (SRate rate : {SRate{1.0f / 60, false}, SRate{1.0f / 8, false}, SRate{1.0f / 5, false}, SRate{kFrame, true}})
    EXPECT_NEAR(sparksBeforeTheBlast(rate), reference, 4) << "frames of " << rate.step << (rate.hitch ? " s and a hitch" : " s");
}

// Blown up on its own fuse, then silenced by deActivateAlarm and shot: the wreck stays a wreck. No
// second blast, sparks or blast sound, and the breakable's break script does not run either.
TEST_F(Alarms, AnAlarmBlownUpOnItsFuseBlowsUpOnceAfterDeactivateToo) {
  auto a = make();
  snprintf(a->brokeEvent, sizeof a->brokeEvent, "sirenWrecked");
  hurt(a.get(), 6);
  ASSERT_EQ(a->alarmState, CAlarm::kDamaged);
  run(a.get(), 5.1f);
  ASSERT_EQ(a->alarmState, CAlarm::kDestroyed);
  ASSERT_EQ(explosions(), 1);
  auto sparks = [] {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kDebris && c.type == 13;
    return n;
  };
  const int sparksOfTheBlast = sparks();
  a->deactivate();
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  for (int shot = 0; shot < 2; shot++) {
    hurt(a.get(), 5);
    run(a.get(), 0.5f);
  }
  EXPECT_EQ(explosions(), 1);
  EXPECT_EQ(a->count(kBlast), 1);
  EXPECT_EQ(sparks(), sparksOfTheBlast);
  EXPECT_FALSE(gEventList.isEventRaised("sirenWrecked"));
  CCollisionInfo q;
  q.setSphere(a->position, 2.0f);
  EXPECT_FALSE(a->hitTest(&q));
}

TEST_F(Alarms, BreakingBlowsUpOnceWithOrWithoutADamagedPiece) {
  for (const char* model : {"alarmfixture.smf", "plainalarm.smf"}) {
    SCOPED_TRACE(model);
    gFire.clearCounts();
    gFire.logCalls = true;
    auto a = make(model);
    hurt(a.get(), 20);
    EXPECT_EQ(a->alarmState, CAlarm::kDestroyed);
    EXPECT_EQ(explosions(), 1);
    EXPECT_EQ(a->count(kBlast), 1);
    int sparks = 0;
    for (const CFire::SCall& c : gFire.callLog) sparks += c.kind == CFire::kDebris && c.type == 13;
    EXPECT_EQ(sparks, 200);
    // Nothing more: the destroyed alarm ignores damage and misses every query, and a second
    // blast or the old timer does nothing.
    hurt(a.get(), 20);
    a->blowUp();
    run(a.get(), 6.0f);
    a->activate();
    EXPECT_EQ(a->alarmState, CAlarm::kDestroyed);
    EXPECT_EQ(explosions(), 1);
    EXPECT_EQ(a->count(kBlast), 1);
    CCollisionInfo q;
    q.setSphere(a->position, 2.0f);
    EXPECT_FALSE(a->hitTest(&q));
  }
  // Without a damaged piece a heavy hit never makes it damaged on the way.
  auto plain = make("plainalarm.smf");
  hurt(plain.get(), 9);
  EXPECT_EQ(plain->alarmState, CAlarm::kSilent);
  EXPECT_TRUE(plain->isWorking());
}

TEST_F(Alarms, ItsBreakEventBreaksIt) {
  auto a = make();
  snprintf(a->breakEvent, sizeof a->breakEvent, "sirenGo");
  a->process(kFrame);
  EXPECT_EQ(a->alarmState, CAlarm::kSilent);
  gEventList.raiseEvent("sirenGo");
  gEventList.update();  // seen from the next frame on
  a->process(kFrame);
  EXPECT_EQ(a->alarmState, CAlarm::kDestroyed);
  EXPECT_EQ(explosions(), 1);
}

TEST_F(Alarms, TheBulbIsItsOwnAndSitsOnTheAlarm) {
  auto a = std::make_unique<CRecordingAlarm>();
  snprintf(a->name, sizeof a->name, "siren");
  a->position = CVector(3, 4, 5);
  char error[256];
  ASSERT_TRUE(a->setup(error, nullptr)) << error;
  EXPECT_STREQ(a->bulb.model.modelName, "lightbulb4alarm.smf");
  EXPECT_STREQ(a->bulb.lightTexture.name, "ar_litehalo2.tif");
  EXPECT_FLOAT_EQ(a->bulb.position.y, 4.0f);
  EXPECT_FLOAT_EQ(a->bulb.lightRadius, 0.5f);
  EXPECT_EQ(a->bulb.haloColorRed, 128);
  EXPECT_EQ(a->bulb.haloColorAlpha, 50);
  EXPECT_EQ(a->bulb.lightState, 1);
  EXPECT_EQ(a->bulb.bspNode, -1);  // not in the set's lists: only the alarm drives it
}

TEST(AlarmBlocks, TheWritersBlockIsWhatTheGameSaves) {
  tools::SAlarmBlock w;
  w.breakable.name = "siren";
  w.breakable.hitPoints = 12;
  w.breakable.canBreak = 1;
  w.breakable.breakEvent = "sirenGo";
  w.alarmState = 0;
  w.spawnEmitters[1] = "";
  const std::string text = tools::buildAlarmBlock(w);
  CAlarm a;
  gAlarmType.loadVersionValue = 1;
  actortest::loadBlock(&a, text);
  EXPECT_EQ(a.alarmState, 0);
  EXPECT_FLOAT_EQ(a.hitPoints, 12.0f);
  EXPECT_STREQ(a.breakEvent, "sirenGo");
  EXPECT_EQ(a.spawnEmitter1, nullptr);
  EXPECT_EQ(actortest::saveBlock(&a), text);
  // A fresh alarm saves the writer's defaults.
  CAlarm fresh;
  snprintf(fresh.name, sizeof fresh.name, "siren");
  tools::SAlarmBlock defaults;
  defaults.breakable.name = "siren";
  EXPECT_EQ(actortest::saveBlock(&fresh), tools::buildAlarmBlock(defaults));
}

}  // namespace
