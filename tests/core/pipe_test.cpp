// Pipes: blocks by version, the spray's start by hits, breaks, the break condition and fire, what
// the spray reaches and how it pushes, the sounds of a fixture without an effect, and the spent
// state that nothing undoes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/game/game.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/actors/pipe.h"
#include "core/characters/character.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/physics/collisioninfo.h"
#include "core/world/portalset.h"
#include "engine/base/scratch.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "tools/lib/files.h"
#include "tools/lib/pipewriter.h"
#include "workfolder.h"

using breakabletest::writeModel;

namespace {

void load(CPipe* p, const std::string& text, int version) {
  gPipeType.loadVersionValue = version;
  actortest::loadBlock(p, text);
  gPipeType.loadVersionValue = kPipeLatestVersion;
}

// What a fresh pipe saves: a plain pipe of metal, solid until broken.
tools::SPipeBlock defaultBlock(const char* name) {
  tools::SPipeBlock w;
  w.breakable.name = name;
  w.breakable.modelName = "pipe_break.smf";
  w.breakable.groundType = 5;
  w.breakable.collisionFlag = 2;
  w.breakable.canBreak = 1;
  w.breakable.shatterFromCollision = 0;
  return w;
}

tools::SPipeBlock sampleBlock() {
  tools::SPipeBlock w = defaultBlock("steamer");
  w.breakable.modelName = "pipe_straight.smf";
  w.breakable.hitPoints = 20;
  w.breakable.breakEvent = "steamGo";
  w.pipeType = 2;
  return w;
}

TEST(PipeBlocks, Version3FromTheWriterIsWhatTheGameSaves) {
  tools::SPipeBlock w = sampleBlock();
  w.editEmitterPos[0] = 1.5f;
  w.editEmitterPos[2] = -2;
  const std::string text = tools::buildPipeBlock(w);
  CPipe p;
  load(&p, text, 3);
  EXPECT_EQ(p.pipeType, 2);
  EXPECT_EQ(p.pipeState, 0);
  EXPECT_STREQ(p.breakEvent, "steamGo");
  EXPECT_FLOAT_EQ(p.hitPoints, 20.0f);
  EXPECT_FLOAT_EQ(p.editParticleEmitterPos.x, 1.5f);
  EXPECT_FLOAT_EQ(p.editParticleEmitterPos.z, -2.0f);
  EXPECT_EQ(actortest::saveBlock(&p), text);
}

TEST(PipeBlocks, Version2ReadsTheOldDirectionAndSavesInTheLatestForm) {
  const std::string latest = tools::buildPipeBlock(sampleBlock());
  std::string old = latest;
  const std::string edit = "\t0,0,0    // editParticleEmitterPos\n";
  ASSERT_NE(old.find(edit), std::string::npos) << old;
  old.replace(old.find(edit), edit.size(), "\t0,-1,0    // particleEmitterDir\n");
  CPipe p;
  load(&p, old, 2);
  EXPECT_EQ(p.pipeType, 2);
  EXPECT_FLOAT_EQ(p.particleEmitterDir.y, -1.0f);
  const std::string saved = actortest::saveBlock(&p);
  EXPECT_EQ(saved, latest);
  EXPECT_EQ(saved.find("particleEmitterDir"), std::string::npos);
  CPipe fresh;
  snprintf(fresh.name, sizeof fresh.name, "p");
  EXPECT_EQ(actortest::saveBlock(&fresh), tools::buildPipeBlock(defaultBlock("p")));
}

// A pipe that keeps the sounds it starts.
class CListenedPipe : public CPipe {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.emplace_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// A character that keeps the hits it takes; its box answers every query.
class CTarget : public CCharacter {
 public:
  bool hitTest(CCollisionInfo* q) override { return collideBounds(this, q); }
  void onDamage(SDamage* d) override { hits.push_back(*d); }
  std::vector<SDamage> hits;
};

class Pipes : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    resetEffects();
    ASSERT_TRUE(breakabletest::cacheEffects({"water.fx", "steam.fx", "gas.fx", "toilet.fx", "toilet2.fx", "sprinkler2.fx", "volcano.fx",
                           "quelmarPipe.fx", "onfire.fx", "breakableTrail.fx"}));
    setfix::loadSet(setfix::floorSet(-10.0f));
    const tools::SBreakablePart intact{"pipe_intact", {{-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}}};
    const tools::SBreakablePart damaged{"pipe_damaged", {{-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}}};
    const tools::SBreakablePart broken{"pipe_broken", {{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}};
    writeModel("pipe_break", {intact, damaged, broken});
    writeModel("pipe_plain", {intact, broken});  // no damaged piece
    writeModel("sprinkler", {intact, damaged, broken});
    writeModel("basin", {intact, damaged, broken});
    gEventList.reset();
    gFire.clearCounts();
    gFire.logCalls = true;
    gHeroes = SHeroTable();
    gGame.dt = 1.0f / 30.0f;
    seedRandom(7);
  }
  void TearDown() override {
    for (auto& t : targets) t->unlinkFromSet();
    gPortalSet.freeMemory();
    resetEffects();
    modelManager_reset();
    killScratchMemory();
  }
  std::unique_ptr<CListenedPipe> make(int type, const char* modelName) {
    auto p = std::make_unique<CListenedPipe>();
    snprintf(p->name, sizeof p->name, "pipe");
    p->pipeType = type;
    p->model.setModelName(modelName);
    p->hitPoints = 20.0f;
    char error[256];
    EXPECT_TRUE(p->setup(error, nullptr)) << error;
    return p;
  }
  CTarget* target(const CVector& at) {
    targets.push_back(std::make_unique<CTarget>());
    CTarget* t = targets.back().get();
    t->position = at;
    t->updateMatrix();
    const CBoundingBox3D box{CVector(-1, 0, -1), CVector(1, 2, 1)};
    t->setBounds(&box);
    gPortalSet.linkActor(t);
    return t;
  }
  static void hit(CPipe* p, float amount) {
    SDamage d;
    d.init();
    d.damageType = EDamageType::kGeneric;
    d.amount = amount;
    p->onDamage(&d);
  }
  setfix::SceneFiles files;
  std::vector<std::unique_ptr<CTarget>> targets;
};

TEST_F(Pipes, HowTheSprayStarts) {
  struct SCase {
    const char* what;
    int type;
    const char* model;
    float hitAmount;         // 0: no hit
    bool raiseBreakEvent;
    int stateAfter;
    bool effect;
  };
  const SCase cases[] = {
      {"a hit below half sprays from the damaged piece", 1, "pipe_break.smf", 12, false, CPipe::kSpraying, true},
      {"a hit above half does nothing", 1, "pipe_break.smf", 5, false, CPipe::kIntact, false},
      {"without a damaged piece a hit below half does nothing", 1, "pipe_plain.smf", 12, false, CPipe::kIntact,
       false},
      {"without a damaged piece the break sprays", 1, "pipe_plain.smf", 30, false, CPipe::kSpraying, true},
      {"without a damaged piece the break condition sprays", 1, "pipe_plain.smf", 0, true, CPipe::kSpraying, true},
      {"the plain pipe's model is forced", 7, "pipe_plain.smf", 12, false, CPipe::kSpraying, true},
      {"a fixture of another model has no effect", 4, "basin.smf", 30, false, CPipe::kSpraying, false},
      {"a type beyond the table has neither", 9, "pipe_break.smf", 30, false, CPipe::kSpraying, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = make(c.type, c.model);
    snprintf(p->breakEvent, sizeof p->breakEvent, "burst");
    gEventList.reset();
    if (c.hitAmount > 0) hit(p.get(), c.hitAmount);
    if (c.raiseBreakEvent) {
      gEventList.raiseEvent("burst");
      gEventList.update();  // seen from the next frame on
      p->process(1.0f / 30.0f);
    }
    EXPECT_EQ(p->pipeState, c.stateAfter);
    EXPECT_EQ(isEffectActive(p->sprayEffect), c.effect);
    if (c.stateAfter == CPipe::kSpraying) {
      EXPECT_GT(p->sprayTimer, 0.0f);
    }
  }
  // The plain pipe sprays along a random turn of a fixed world direction, made unit.
  auto plain = make(7, "anything.smf");
  EXPECT_STREQ(plain->model.modelName, "pipe_break.smf");
  EXPECT_FLOAT_EQ(plain->localBoxMax.x, 2.0f);
  hit(plain.get(), 30);
  EXPECT_NEAR(plain->particleEmitterDir.length(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(plain->sprayTimer, 8.0f);
}

TEST_F(Pipes, AFixtureWithoutAnEffectOnlyPlaysItsSounds) {
  auto basin = make(4, "basin.smf");
  hit(basin.get(), 30);
  EXPECT_EQ(basin->sprayEffect, 0u);
  // Its own two sounds come first; the breakable's shatter and hit sounds follow.
  ASSERT_GE(basin->sounds.size(), 2u);
  EXPECT_EQ(basin->sounds[0], "clay-vase?.wav @3");
  EXPECT_EQ(basin->sounds[1], "sprinkler.wav @2");
  auto steam = make(2, "pipe_break.smf");
  hit(steam.get(), 30);
  steam->process(1.0f / 30.0f);
  ASSERT_GE(steam->sounds.size(), 2u);
  EXPECT_EQ(steam->sounds[0], "Steam_start.wav @3");
  EXPECT_EQ(steam->sounds.back(), "Steam?.wav @3");  // the loop follows once the start has ended
  EXPECT_FLOAT_EQ(steam->sprayTimer, 10.0f - 1.0f / 30.0f);
}

TEST_F(Pipes, WhatTheSprayReachesAndWhereItPushes) {
  // Pipes upright at the origin: water and steam spray down their -z, the gas along its +z.
  auto water = make(1, "pipe_break.smf");
  CTarget* atOrigin = target(CVector(0, -1, 4.5f));  // at the spray origin, 2 beyond the emitter
  CTarget* far = target(CVector(0, -1, 25));
  hit(water.get(), 30);
  EXPECT_EQ(atOrigin->hits.size(), 1u);
  EXPECT_TRUE(far->hits.empty());
  ASSERT_FALSE(atOrigin->hits.empty());
  const SDamage& d = atOrigin->hits[0];
  EXPECT_EQ(d.damageType, EDamageType::kContact);
  EXPECT_GE(d.amount, 1000.0f);
  EXPECT_LE(d.amount, 2000.0f);
  EXPECT_EQ(d.attacker, water.get());
  // Pushed along the spray, and a little up.
  const float along = d.push.x * water->particleEmitterDir.x + d.push.y * water->particleEmitterDir.y +
                      d.push.z * water->particleEmitterDir.z;
  EXPECT_NEAR(along, 7.5f, 1e-4f);
  EXPECT_NEAR(d.push.y, 1.5f, 1e-4f);

  // The gas cloud grows 30 units a second and reaches its full 30 once below 9 seconds left.
  auto gas = make(3, "pipe_break.smf");
  CTarget* gasFar = target(CVector(0, 0, 30));
  gas->burst();
  EXPECT_TRUE(gasFar->hits.empty());
  gas->sprayTimer = 9.5f;
  gas->sprayStep();
  EXPECT_TRUE(gasFar->hits.empty());
  gas->sprayTimer = 8.9f;
  gas->sprayStep();
  EXPECT_EQ(gasFar->hits.size(), 1u);
  gas->sprayTimer = 2.0f;
  gas->sprayStep();
  EXPECT_EQ(gasFar->hits.size(), 2u);

  // The sprinkler pushes down whichever way it sprays; the volcano burns and throws up.
  auto sprinkler = make(5, "anything.smf");
  CTarget* under = target(CVector(-1, -10, 0));
  sprinkler->burst();
  ASSERT_EQ(under->hits.size(), 1u);
  EXPECT_EQ(under->hits[0].damageType, EDamageType::kSprinkler);
  EXPECT_NEAR(under->hits[0].push.y, -50.0f, 1e-3f);
}

// A character as the game has it, hit test and all, that keeps the damage it takes.
class CSprayVictim : public CCharacter {
 public:
  void onDamage(SDamage* d) override {
    hits.push_back(*d);
    CCharacter::onDamage(d);
  }
  std::vector<SDamage> hits;
};

// The spray is a damage query, whoever sends it: a character in its death motion still takes it
// and an invulnerable one is passed over, as for any other damage.
TEST_F(Pipes, TheSprayReachesCharactersAsDamage) {
  const struct {
    const char* what;
    bool dying, invulnerable;
    size_t hits;
  } cases[] = {
      {"a living character", false, false, 1},
      {"a dying character", true, false, 1},
      {"an invulnerable character", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSprayVictim victim;
    victim.height = 6;
    victim.position = CVector(0, -3, 12);  // in the gas cloud's way
    victim.updateMatrix();
    victim.updateBounds();
    victim.lifeState = c.dying ? 1 : 0;
    victim.invulnerableFlag = c.invulnerable ? 1 : 0;
    gPortalSet.linkActor(&victim);
    auto gas = make(3, "pipe_break.smf");
    gas->sprayTimer = 2.0f;  // the cloud at its full length
    gas->sprayStep();
    EXPECT_EQ(victim.hits.size(), c.hits);
    victim.unlinkFromSet();
  }
}

TEST_F(Pipes, ASprinklerBurstsForABurningCharacterAndPutsItOut) {
  auto p = make(5, "anything.smf");
  EXPECT_STREQ(p->model.modelName, "sprinkler.smf");
  CTarget* cold = target(CVector(5, -5, 0));
  p->process(1.0f / 30.0f);
  EXPECT_EQ(p->pipeState, CPipe::kIntact);  // nobody burns
  CTarget* burning = target(CVector(10, -5, 0));
  burning->burning = 1;
  p->process(1.0f / 30.0f);
  ASSERT_EQ(p->pipeState, CPipe::kSpraying);
  EXPECT_FLOAT_EQ(p->sprayTimer, 10.0f);
  // The first three seconds of spray only wet; then the fire goes out.
  for (int i = 0; i < 60; i++) p->process(1.0f / 30.0f);
  EXPECT_EQ(burning->burning, 1);
  for (int i = 0; i < 40; i++) p->process(1.0f / 30.0f);
  EXPECT_EQ(burning->burning, 0);
  EXPECT_EQ(cold->burning, 0);
}

TEST_F(Pipes, ASpentPipeStaysSpentAndASprayingOneIsAlwaysSeen) {
  auto p = make(1, "pipe_break.smf");
  EXPECT_FALSE(p->isVisible());  // no view sees it
  hit(p.get(), 12);
  ASSERT_EQ(p->pipeState, CPipe::kSpraying);
  EXPECT_TRUE(p->isVisible());
  stopEffect(p->sprayEffect);
  for (int i = 0; i < 60 && p->pipeState == CPipe::kSpraying; i++) {
    updateEffects();
    p->process(1.0f / 30.0f);
  }
  ASSERT_EQ(p->pipeState, CPipe::kSpent);
  EXPECT_FALSE(p->isVisible());
  const float left = p->hitPoints;
  hit(p.get(), 5);
  EXPECT_FLOAT_EQ(p->hitPoints, left);  // damage is ignored
  p->pieceState();
  p->burst();
  p->render();
  snprintf(p->breakEvent, sizeof p->breakEvent, "again");
  gEventList.raiseEvent("again");
  gEventList.update();  // seen from the next frame on
  p->process(1.0f / 30.0f);
  EXPECT_EQ(p->pipeState, CPipe::kSpent);
  EXPECT_FALSE(isEffectActive(p->sprayEffect));
  CVector centre;
  EXPECT_EQ(p->getCollisionBoxes(&centre), 1);
  EXPECT_FLOAT_EQ(centre.y, 1.5f);
}

}  // namespace
