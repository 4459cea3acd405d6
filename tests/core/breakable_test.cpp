// Breakables: blocks by version, pieces by part names, hits and breaks, fire and splinters, kicks,
// knocking chunks off, solidity, walking in, the fuse, the box body, the shared sounds and the
// draw list.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "capturesound.h"
#include "core/actors/breakable.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "core/world/groundtypes.h"
#include "drawfixture.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/render/texture.h"
#include "scenefixture.h"
#include "soundfixture.h"
#include "tools/lib/breakablewriter.h"
#include "tools/lib/files.h"
#include "workfolder.h"

using breakabletest::writeModel;

namespace {

using actortest::kBaseLines;

// Breakables are loaded from text, or set up on small models written to disk, and then driven
// through onDamage, hurt, hitTest and process. The outcome is read from their fields, from saved
// text and from the calls that gFire logs. The globals gFire, gEventList, gHeroes and
// gCurrentActor steer the behaviour, so the Breakables fixture prepares the first three before
// each test, and its TearDown resets gHeroes and gCurrentActor.
std::string block(const std::string& body) {
  return std::string("{ CBreakable \"crate\"\n") + kBaseLines + body + "} CBreakable \"crate\"\n";
}

// The version lives in the global type object, not in the text. It has to be set before the load
// and put back to the latest one, or the next load would read its keys in the wrong layout.
void load(CBreakable* b, const std::string& text, int version) {
  gBreakableType.loadVersionValue = version;
  actortest::loadBlock(b, text);
  gBreakableType.loadVersionValue = kBreakableLatestVersion;
}

// A box state with weight, as a save of a set-up body writes it.
const char* const kWeightedBox =
    "\t{ // simBox\n\t\tboxVersion\n\t\t1\n\t\tboxStateInfo\n\t\t1.000000,2.000000,3.000000\n"
    "\t\t0.000000,0.000000,0.000000\n\t\t2.000000,2.000000,2.000000\n\t\t40.000000\n"
    "\t\t0.000000,0.000000,0.000000\n\t\t0.000000,0.000000,0.000000\n\t\t1\n\t}\n";

TEST(BreakableBlocks, Version5ReadsAndSavesInTheLatestForm) {
  CBreakable b;
  load(&b,
       block(std::string("\t\"crate\"    // modelName\n\t40    // weightInPounds\n\t\"hum\"    // loopWavName\n"
                         "\t7    // groundType\n") +
             kWeightedBox +
             "\t0    // plotInShadowFlag\n\t2    // collisionFlag\n\t\"\"    // hitSound\n"
             "\t\"crash\"    // breakWavName\n\t\"smash\"    // breakEvent\n\t1    // canBreak\n"
             "\t\"smashed\"    // brokeEvent\n\t25    // hitPoints\n\t1    // anchored\n"
             "\t2    // ignoreDamageThreshold\n\t0    // explosiveForce\n\t0    // debrisColorAlpha\n"
             "\t10    // debrisColorRed\n\t20    // debrisColorGreen\n\t30    // debrisColorBlue\n"
             "\t1    // aimAtMe\n\t2    // anchored\n\t2    // blockLineOfSight\n"
             "\t0,5,0    // myVelocity\n\t0,1,0    // myAngVel\n"),
       5);
  EXPECT_STREQ(b.model.modelName, "crate");
  EXPECT_EQ(b.groundType, kGroundWood);
  // The body holds mass, not weight: 40 pounds are 40 / 32 = 1.25, so multiplying by 32 brings the
  // weight back.
  EXPECT_FLOAT_EQ(b.box.mass * 32.0f, 40.0f);
  EXPECT_EQ(b.box.mode, CBox::kFloorOnly);
  EXPECT_EQ(b.anchored, 2);  // the second value wins
  EXPECT_EQ(b.blockLineOfSight, 2);
  EXPECT_FLOAT_EQ(b.myVelocity.y, 5.0f);
  EXPECT_EQ(b.shatterFromCollision, 1);  // later keys keep their defaults
  const std::string latest = actortest::saveBlock(&b);
  // The second search lands after the tab and the digit, hence the 2. If both places agree, the
  // last anchored line in the save carries the value 2.
  EXPECT_EQ(latest.find("\t2    // anchored\n"), latest.rfind("    // anchored\n") - 2) << latest;
  EXPECT_NE(latest.find("\t1    // shatterFromCollision\n\t0    // break animation\n"), std::string::npos);
  // The burnt texture must be the last key, directly before the closing line.
  EXPECT_NE(latest.find("\t\"\"    // burnt texture\n} CBreakable"), std::string::npos) << latest;
  // Saving may change an old block once. After that, text in the latest form must come back the
  // same.
  CBreakable again;
  load(&again, latest, kBreakableLatestVersion);
  EXPECT_EQ(actortest::saveBlock(&again), latest);
}

TEST(BreakableBlocks, Version15FromTheWriterIsWhatTheGameSaves) {
  tools::SBreakableBlock w;
  w.name = "crate";
  w.modelName = "crate";
  w.groundType = kGroundWood;
  w.breakEvent = "crateGo";
  w.canBreak = 1;
  // 12.5 here and 1.5 below are exact as floats, so their text form passes through load and save
  // without rounding.
  w.hitPoints = 12.5f;
  w.velocity[1] = 4;
  w.breakByPiece = 1;
  w.moveUpWard = 1;
  w.waitToExplodeTime = 1.5f;
  w.burntTexture = "burnt.tif";
  const std::string text = tools::buildBreakableBlock(w);
  CBreakable b;
  load(&b, text, 15);
  EXPECT_EQ(b.box.mode, -1);  // never set up: setup does it from the weight
  EXPECT_STREQ(b.breakEvent, "crateGo");
  EXPECT_FLOAT_EQ(b.hitPoints, 12.5f);
  EXPECT_EQ(b.breakByPiece, 1);
  EXPECT_FLOAT_EQ(b.waitToExplodeTime, 1.5f);
  EXPECT_STREQ(b.burntMaterial.base.name, "burnt.tif");
  EXPECT_EQ(actortest::saveBlock(&b), text);
  // A fresh breakable saves the same unset body.
  CBreakable fresh;
  // Nothing is loaded into this one, so the name has to be set by hand to match the writer's
  // block.
  snprintf(fresh.name, sizeof fresh.name, "crate");
  tools::SBreakableBlock defaults;
  defaults.name = "crate";
  EXPECT_EQ(actortest::saveBlock(&fresh), tools::buildBreakableBlock(defaults));
}

// Breakables in a work folder of models, with the two effects cached and the fire recorder clear.
class Breakables : public ::testing::Test {
 protected:
  // Runs before each test. Scratch memory comes first, then the caches, and only then the effects
  // and models. The globals at the end must not carry anything over from the test before.
  void SetUp() override {
    initScratchMemory();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    resetEffects();
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx", "breakableTrail.fx"}));
    // The order of the parts fixes their indices, which the tests use as plain numbers:
    // door_intact is 0, door_broken 1, a 2 and b 3.
    writeModel("doorset", {{"door_intact", {{-1, 0, -0.1f}, {1, 2, 0.1f}}},
                           {"door_broken", {{-1, 0, -0.1f}, {1, 0.3f, 0.1f}}},
                           {"a", {{-1, 0, -0.1f}, {0, 1, 0.1f}}},
                           {"b", {{0, 0, -0.1f}, {1, 1, 0.1f}}}});
    // A block 2 units on each side that stands on its origin, so its centre is one unit up.
    writeModel("single", {{"block", {{-1, 0, -1}, {1, 2, 1}}}});
    gEventList.reset();
    gFire.clearCounts();
    // count and the tests that walk callLog depend on this logging.
    gFire.logCalls = true;
    gHeroes = SHeroTable();
    gGame.dt = 1.0f / 30.0f;
    seedRandom(7);
  }
  // The hero table may still point at characters that lived on the test's stack and are gone by
  // now, so it is emptied. Scratch memory was set up first and goes last.
  void TearDown() override {
    gHeroes = SHeroTable();
    gCurrentActor = nullptr;
    resetEffects();
    modelManager_reset();
    killScratchMemory();
  }
  // Set up with the model after configure ran.
  template <class Configure>
  std::unique_ptr<CBreakable> make(const char* modelName, Configure configure) {
    auto b = std::make_unique<CBreakable>();
    snprintf(b->name, sizeof b->name, "crate");
    b->model.setModelName(modelName);
    b->canBreak = 1;
    // Metal takes the plain path for each kind of damage used here. On wood, fire only burns and
    // bullets only splinter, so tests that want that ask for wood themselves.
    b->groundType = kGroundMetal;
    // Runs after the defaults, so it can override them, and before setup, so that setup already
    // sees its values.
    configure(*b);
    char error[256];
    EXPECT_TRUE(b->setup(error, nullptr)) << error;
    return b;
  }
  std::unique_ptr<CBreakable> make(const char* modelName) {
    return make(modelName, [](CBreakable&) {});
  }
  // init has to come first, because the type and amount are set on top of it. Each separate blow
  // needs its own SDamage: the same one passed twice costs hit points only once.
  static SDamage hit(EDamageType type, float amount) {
    SDamage d;
    d.init();
    d.damageType = type;
    d.amount = amount;
    return d;
  }
  // Adds 1 for each logged call of the given kind since the counts were last cleared.
  static int count(CFire::ECall kind) {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == kind;
    return n;
  }
  testutil::WorkFolder dir;
};

TEST_F(Breakables, PiecesByNameAndTheBreak) {
  auto b = make("doorset", [](CBreakable& b) { snprintf(b.brokeEvent, 100, "doorGone"); });
  // Two parts are recognised by name and the two left over count as chunks. The model has no
  // damaged part, so that index stays -1.
  EXPECT_EQ(b->intactPiece, 0);
  EXPECT_EQ(b->brokenPiece, 1);
  EXPECT_EQ(b->damagedPiece, -1);
  EXPECT_EQ(b->chunkCount, 2);
  EXPECT_FALSE(b->model.getPartStatus(1));
  EXPECT_FLOAT_EQ(b->localBoxMax.y, 2.0f);  // the intact piece's box
  // 20 is twice the default of 10 hit points, yet the result below is 0 and not -10.
  SDamage d = hit(EDamageType::kGeneric, 20);
  b->onDamage(&d);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  EXPECT_FALSE(b->model.getPartStatus(0));
  EXPECT_TRUE(b->model.getPartStatus(1));
  EXPECT_EQ(count(CFire::kChunk), 2);
  EXPECT_EQ(b->canBreak, 0);  // breaks once
  EXPECT_EQ(b->pieceState(), 1);
  // The box follows the piece that is showing, so it shrinks from a height of 2 to the broken
  // piece's 0.3.
  EXPECT_FLOAT_EQ(b->localBoxMax.y, 0.3f);
  EXPECT_TRUE(gEventList.isEventRaised("doorGone"));
  EXPECT_EQ(d.flagA, 1);
  // A one-part model is its own intact piece: broken, nothing of it is left to draw.
  auto single = make("single");
  EXPECT_EQ(single->intactPiece, 0);
  EXPECT_EQ(single->chunkCount, 0);
  single->hurt(EDamageType::kGeneric, 50);
  EXPECT_EQ(single->pieceState(), 0);
  EXPECT_FALSE(single->model.getPartStatus(0));
}

// Each row starts from 10 hit points and sets canBreak, ground type and threshold before setup.
// With a threshold of 5, for example, a hit of 4 costs nothing, while without one it leaves 6.
TEST_F(Breakables, WhatAHitCosts) {
  struct SCase {
    const char* what;
    int canBreak;
    int ground;
    EDamageType type;
    float amount;
    float threshold;
    float expectHitPoints;
  };
  const SCase cases[] = {
      {"a plain hit", 1, kGroundMetal, EDamageType::kGeneric, 4, 0, 6},
      {"below the threshold", 1, kGroundMetal, EDamageType::kGeneric, 4, 5, 10},
      {"canBreak 0", 0, kGroundMetal, EDamageType::kGeneric, 4, 0, 10},
      {"canBreak 2 is whole again", 2, kGroundMetal, EDamageType::kGeneric, 4, 0, 10},
      {"fire on metal goes the normal way", 1, kGroundMetal, EDamageType::kFire, 4, 0, 6},
      {"fire on wood only burns", 1, kGroundWood, EDamageType::kFire, 4, 0, 10},
      {"bullets on wood only splinter", 1, kGroundWood, EDamageType::kBullet, 4, 0, 10},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = make("doorset", [&](CBreakable& b) {
      b.canBreak = c.canBreak;
      b.groundType = c.ground;
      b.ignoreDamageThreshold = c.threshold;
    });
    SDamage d = hit(c.type, c.amount);
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.expectHitPoints);
  }
  // The same hit id costs once.
  auto b = make("doorset");
  // 10 less 3 leaves 7; the second call passes the same hit and must not bring it down to 4.
  SDamage d = hit(EDamageType::kGeneric, 3);
  b->onDamage(&d);
  b->onDamage(&d);
  EXPECT_FLOAT_EQ(b->hitPoints, 7.0f);
  // A breakable that is already broken ignores its own collisions.
  b->hitPoints = 0;
  b->canBreak = 2;
  // In the table above canBreak 2 brought the hit points back to 10. A hit the breakable gives
  // itself must not do that, so they stay at 0.
  SDamage self = hit(EDamageType::kGeneric, 1);
  self.attacker = b.get();
  b->onDamage(&self);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
}

TEST_F(Breakables, UnbreakableWoodStillSplintersAndBurnsOut) {
  auto b = make("doorset", [](CBreakable& b) {
    b.canBreak = 0;
    b.groundType = kGroundWood;
  });
  SDamage bullet = hit(EDamageType::kBullet, 5);
  bullet.hitPointLocal = CVector(0.5f, 1, 0);
  b->onDamage(&bullet);
  // The log must hold this one entry before its first element is read below.
  ASSERT_EQ(count(CFire::kDebris), 1);
  EXPECT_EQ(gFire.callLog[0].type, 11);
  EXPECT_GE(gFire.callLog[0].size, 0.25f);
  EXPECT_LE(gFire.callLog[0].size, 1.25f);
  // The breakable stands at the origin without a turn, so the local hit point is also the place
  // where the splinters appear.
  EXPECT_FLOAT_EQ(gFire.callLog[0].position.x, 0.5f);
  SDamage fire = hit(EDamageType::kFire, 5);
  b->onDamage(&fire);
  EXPECT_EQ(b->burnState, 1);
  EXPECT_TRUE(isEffectActive(b->effect));
  EXPECT_FLOAT_EQ(b->fuseTimer, 12.0f);
  // The handle is kept so that the second fire hit can be shown to leave the running effect alone
  // instead of starting another.
  uint32_t first = b->effect;
  b->onDamage(&fire);  // already burning
  EXPECT_EQ(b->effect, first);
  int frames = 0;
  // The cap of 1000 frames, about 33 seconds, keeps a fire that does not go out from hanging the
  // test. The effects are updated before the breakable in each frame.
  for (; frames < 1000 && b->burnState == 1; frames++) {
    updateEffects();
    b->process(1.0f / 30.0f);
  }
  EXPECT_EQ(b->burnState, 2);
  EXPECT_GE(frames, 300);  // the ten seconds of the fire
  // With canBreak 0 the whole fire costs no hit points.
  EXPECT_FLOAT_EQ(b->hitPoints, 10.0f);
}

// A breakable that requires a kick refuses the hero's ordinary hit and raises MustKick as a hint.
// A blast from the hero goes through and takes 4 of the 10 points.
TEST_F(Breakables, MustKick) {
  CCharacter hero;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  auto b = make("doorset", [](CBreakable& b) { b.requiresKick = 1; });
  SDamage shot = hit(EDamageType::kGeneric, 4);
  shot.attacker = &hero;
  b->onDamage(&shot);
  EXPECT_TRUE(gEventList.isEventRaised("MustKick"));
  EXPECT_FLOAT_EQ(b->hitPoints, 10.0f);
  // Cleared so that the next check sees just what the other character's hit raises.
  gEventList.reset();
  CCharacter other;
  SDamage stray = hit(EDamageType::kGeneric, 4);
  stray.attacker = &other;
  b->onDamage(&stray);
  EXPECT_FALSE(gEventList.isEventRaised("MustKick"));
  SDamage kick = hit(EDamageType::kBlast, 4);
  kick.attacker = &hero;
  b->onDamage(&kick);
  EXPECT_FLOAT_EQ(b->hitPoints, 6.0f);
  // Without a hero 0 nobody is told to kick.
  gHeroes = SHeroTable();
  SDamage orphan = hit(EDamageType::kGeneric, 4);
  b->onDamage(&orphan);
  EXPECT_FALSE(gEventList.isEventRaised("MustKick"));
}

TEST_F(Breakables, KnockingChunksOffOneByOne) {
  // Two chunks 1 apart in a box of diagonal about 2.83: the limit is 7.5 x 2.83 / 2.
  auto b = make("doorset", [](CBreakable& b) { b.breakByPiece = 1; });
  EXPECT_FLOAT_EQ(b->localBoxMax.y, 2.0f);  // the whole model's box
  // Near chunk b: it flies; the projectile stops.
  SDamage near = hit(EDamageType::kBullet, 1);
  // Chunk b is centred at (0.5, 0.5, 0), only 0.1 away, while a is 1.1 away. The nearest one goes,
  // and its part index 3 is written back into the hit.
  near.hitPointLocal = CVector(0.6f, 0.5f, 0);
  b->onDamage(&near);
  EXPECT_EQ(near.auxIndex, 3);
  EXPECT_EQ(near.flagA, 1);
  EXPECT_FALSE(b->model.getPartStatus(3));
  EXPECT_EQ(b->piecesBroken, 1);
  EXPECT_EQ(count(CFire::kChunk), 1);
  // Too far from any chunk: hit points go, nothing flies.
  SDamage far = hit(EDamageType::kBullet, 1);
  // About 39.5 units from either chunk, far beyond the limit of roughly 10.6. Together with the
  // first hit it has cost two points, which leaves 8.
  far.hitPointLocal = CVector(0, 40, 0);
  b->onDamage(&far);
  EXPECT_EQ(far.auxIndex, -1);
  EXPECT_EQ(far.flagA, 0);
  EXPECT_FLOAT_EQ(b->hitPoints, 8.0f);
  // A part index the model does not have knocks nothing off.
  SDamage stray = hit(EDamageType::kBullet, 1);
  // The model has parts 0 to 3 only, so 9 must be turned down without touching the count or
  // throwing a chunk.
  stray.auxIndex = 9;
  b->onDamage(&stray);
  EXPECT_EQ(b->piecesBroken, 1);
  EXPECT_EQ(count(CFire::kChunk), 1);
  // The last chunk gone: the breakable is spent.
  SDamage last = hit(EDamageType::kBullet, 1);
  // An index given beforehand picks the part without any hit point. This hit carries just 1, so
  // the fall to 0 comes from the last chunk going.
  last.auxIndex = 2;
  b->onDamage(&last);
  EXPECT_EQ(b->piecesBroken, 2);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(count(CFire::kChunk), 2);
}

TEST_F(Breakables, SolidUntilBrokenAndOwnedActorsLeaveWhatIsNotSolid) {
  auto b = make("doorset", [](CBreakable& b) { b.collisionFlag = 2; });
  // Returns the ground type of the hit, or -1 for a miss, so one comparison checks both whether it
  // blocks and what it reports.
  auto query = [&](int queryClass) {
    CCollisionInfo q;
    q.queryClass = queryClass;
    q.setSegment(CVector(0, 1, -5), CVector(0, 1, 5));
    return b->hitTest(&q) ? q.groundType : -1;
  };
  b->groundType = kGroundMetal;
  EXPECT_EQ(query(0), kGroundMetal);
  EXPECT_EQ(query(1), -1);  // does not block the view
  // 20 against 10 hit points breaks it, and the break itself must clear collisionFlag. After that
  // not even class 7 meets it.
  b->hurt(EDamageType::kGeneric, 20);
  EXPECT_EQ(b->collisionFlag, 0);
  EXPECT_EQ(query(0), -1);
  EXPECT_EQ(query(7), -1);
  actortest::CTestActor rider;
  rider.setOwner(b.get());
  // The next process after the break lets go of what the breakable owns: the rider gets a single
  // message 0 and its owner becomes null.
  b->process(1.0f / 30.0f);
  EXPECT_EQ(rider.ownerMessages, std::vector<int>{0});
  EXPECT_EQ(rider.owner, nullptr);
}

TEST_F(Breakables, ACreatureWalkingInBreaksItButHeroZeroDoesNot) {
  CCharacter hero, beast;
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  auto b = make("doorset");
  // The query does not say who is moving, so the walker is passed in gCurrentActor. It is cleared
  // again before returning, so that later queries do not count as this walker's. The sphere goes
  // from z -3 to 0 and so reaches the door.
  auto walkIn = [&](COrvexActor* who, int queryClass) {
    gCurrentActor = who;
    CCollisionInfo q;
    q.queryClass = queryClass;
    q.setMovingSphere(CVector(0, 1, -3), 0.5f, CVector(0, 0, 3));
    bool blocked = b->hitTest(&q);
    gCurrentActor = nullptr;
    return blocked;
  };
  EXPECT_FALSE(walkIn(&hero, 0));  // characters are answered in class 2 only
  EXPECT_TRUE(walkIn(&hero, 2));
  EXPECT_FLOAT_EQ(b->hitPoints, 10.0f);
  // The walk that breaks the door is still stopped by it; only the next one gets through.
  EXPECT_TRUE(walkIn(&beast, 2));
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(count(CFire::kChunk), 2);
  EXPECT_FALSE(walkIn(&beast, 2));  // nothing left to walk into
  // With no hero 0 every character counts as a creature.
  gHeroes = SHeroTable();
  auto other = make("doorset");
  // walkIn is tied to b, so the same query is written out for the second door.
  gCurrentActor = &hero;
  CCollisionInfo q;
  q.queryClass = 2;
  q.setMovingSphere(CVector(0, 1, -3), 0.5f, CVector(0, 0, 3));
  EXPECT_TRUE(other->hitTest(&q));
  gCurrentActor = nullptr;
  EXPECT_FLOAT_EQ(other->hitPoints, 0.0f);
}

TEST_F(Breakables, TheFuseLaunchesItAndBlowsItUp) {
  // The velocity and the waiting time are set here, but nothing moves until a hit lights the fuse.
  auto b = make("doorset", [](CBreakable& b) {
    b.moveUpWard = 1;
    b.waitToExplodeTime = 2.0f;
    b.explosiveForce = 100.0f;
    b.explosiveRadius = 8.0f;
    b.groundType = kGroundMetal;
    b.myVelocity = CVector(0, 30, 0);
  });
  SDamage generic = hit(EDamageType::kGeneric, 1);  // a generic hit is a plain hit
  b->onDamage(&generic);
  EXPECT_FALSE(b->fuseLit);
  // A bullet lights the fuse where a generic hit did not. It costs nothing itself: the one point
  // missing from the 9 below went with the generic hit.
  SDamage shot = hit(EDamageType::kBullet, 1);
  b->onDamage(&shot);
  EXPECT_TRUE(b->fuseLit);
  EXPECT_FLOAT_EQ(b->fuseTimer, 2.0f);
  EXPECT_FLOAT_EQ(b->box.velocity.y, -30.0f);  // the plain hit turned it about
  EXPECT_TRUE(isEffectActive(b->effect));
  EXPECT_FLOAT_EQ(b->hitPoints, 9.0f);
  // Five steps of a quarter second make 1.25 seconds, still short of the fuse's 2. The four that
  // follow bring it to 2.25, and the explosion must come exactly once.
  for (int i = 0; i < 5; i++) b->process(0.25f);
  EXPECT_TRUE(b->fuseLit);
  EXPECT_EQ(count(CFire::kExplosion), 0);
  for (int i = 0; i < 4; i++) b->process(0.25f);
  EXPECT_FALSE(b->fuseLit);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  ASSERT_EQ(count(CFire::kExplosion), 1);
  EXPECT_EQ(count(CFire::kChunk), 2);
}

// The event is noticed in process, not when it is raised. It is still raised on the last call, so
// that call shows that a broken breakable does not throw its chunks again.
TEST_F(Breakables, TheBreakEventBreaksItOnceAndTheChunksFly) {
  auto b = make("doorset", [](CBreakable& b) { snprintf(b.breakEvent, 100, "crateGo"); });
  b->process(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(b->hitPoints, 10.0f);
  gEventList.raiseEvent("crateGo");
  gEventList.update();  // seen from the next frame on
  b->process(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(b->hitPoints, 0.0f);
  ASSERT_EQ(count(CFire::kChunk), 2);
  for (const CFire::SCall& c : gFire.callLog)
    if (c.kind == CFire::kChunk) {
      EXPECT_GT(c.other.y, 0.0f);  // thrown upwards
    }
  b->process(1.0f / 30.0f);  // the event still holds; broken once is broken
  EXPECT_EQ(count(CFire::kChunk), 2);
}

TEST_F(Breakables, AFallingBodyHurtsItself) {
  setfix::SceneFiles files;
  setfix::loadSet(setfix::floorSet(0.0f));
  // Written again now that the scene files and the set are in place, and before make loads it.
  writeModel("single", {{"block", {{-1, 0, -1}, {1, 2, 1}}}});
  auto b = make("single", [](CBreakable& b) {
    b.weightInPounds = 40.0f;
    b.anchored = 0;
    // Far more than a landing costs, so the body survives and the loss can be read off.
    b.hitPoints = 1000.0f;
    b.groundType = kGroundWood;
    b.position = CVector(0, 6, 0);
  });
  EXPECT_EQ(b->box.mode, CBox::kFloorOnly);
  // The block's centre is one unit above its origin, so position 6 puts the body at 7.
  EXPECT_FLOAT_EQ(b->box.position.y, 7.0f);  // the centre of the part's box
  // At most three seconds, ending with the first frame that costs hit points.
  for (int i = 0; i < 90 && b->hitPoints == 1000.0f; i++) b->process(1.0f / 30.0f);
  EXPECT_LT(b->hitPoints, 1000.0f);
  EXPECT_LT(b->position.y, 1.0f);
  EXPECT_GE(count(CFire::kDebris), 1);
  gPortalSet.freeMemory();  // later tests start with no set
}

// Dropped onto the floor, it lands, splinters and hurts itself as much at 60, 30, 8 and 5 frames a
// second and through one frame of a quarter second: the box's report is taken once a thirtieth of
// a second, not once a step.
TEST_F(Breakables, ALandingHurtsAndSplintersAlikeAtEveryFrameRate) {
  setfix::SceneFiles files;
  setfix::loadSet(setfix::floorSet(0.0f));
  writeModel("single", {{"block", {{-1, 0, -1}, {1, 2, 1}}}});
  // step is the usual frame length. With hitch set, one single frame is stretched to a quarter of
  // a second.
  struct SRate {
    float step;
    bool hitch;
  };
  // Each run clears the log and sets the same seed, so the runs differ only in their frame
  // lengths. It returns the hit points lost and the number of splinter bursts.
  auto drop = [&](SRate rate) {
    gFire.clearCounts();
    seedRandom(7);
    auto b = make("single", [](CBreakable& b) {
      b.weightInPounds = 40.0f;
      b.anchored = 0;
      b.hitPoints = 100000.0f;
      b.groundType = kGroundWood;
      b.position = CVector(30, 6, -20);
      // Tilted on all three angles, so the block does not land flat.
      b.orientation = CEulerAngles{0.3f, 0.2f, 0.4f};
    });
    bool hitchDone = false;
    // The small margin keeps rounding in the sum from adding one more frame at the end.
    for (float played = 0; played < 4.0f - 1e-4f;) {
      float dt = rate.step;
      if (rate.hitch && !hitchDone && played >= 0.6f) dt = 0.25f, hitchDone = true;
      // Both the global step and the argument change, so code that reads either one sees the same
      // frame.
      gGame.dt = dt;
      b->process(dt);
      played += dt;
    }
    EXPECT_LT(b->position.y, 1.5f);  // on the floor
    gGame.dt = 1.0f / 30.0f;
    return std::make_pair(100000.0f - b->hitPoints, count(CFire::kDebris));
  };
  const auto reference = drop({1.0f / 30.0f, false});
  // The reference run must have hurt and splintered the block, or the comparisons below could pass
  // with nothing happening at all.
  EXPECT_GT(reference.first, 0.0f);
  EXPECT_GE(reference.second, 1);
  for (SRate rate : {SRate{1.0f / 60, false}, SRate{0.125f, false}, SRate{0.2f, false}, SRate{1.0f / 30, true}}) {
    SCOPED_TRACE(testing::Message() << "frames of " << rate.step << (rate.hitch ? " s and a hitch" : " s"));
    const auto got = drop(rate);
    EXPECT_NEAR(got.first, reference.first, 0.25f * reference.first);
    // A quarter of a small count would be less than one burst, so at least 2 are allowed: with a
    // reference of 4 the quarter is just 1.
    EXPECT_NEAR(got.second, reference.second, std::max(2.0, 0.25 * reference.second));
  }
  gPortalSet.freeMemory();  // later tests start with no set
}

// The recorded draw lists of the model layer.
struct SDraw {
  int count;
  CMaterial* firstMaterial;
};
std::vector<SDraw> gDraws;
// Has the signature of the renderMeshParts hook, which it replaces in the next test. The first
// material is enough to tell the burnt overlay from the ordinary pieces.
void recordDraw(CMesh**, CMaterial** materials, int count, const CXform**) {
  gDraws.push_back({count, materials[0]});
}

TEST_F(Breakables, TheDrawListHoldsAtMost256PartsAndTheBurntOverlay) {
  std::vector<tools::SBreakablePart> parts;
  // One part more than the draw list can hold, laid out 16 to a row: part 17 sits in column 1 of
  // row 1, and part 256 alone in row 16.
  for (int i = 0; i < 257; i++) {
    float x = float(i % 16) * 0.1f, y = float(i / 16) * 0.1f;
    parts.push_back({"chunk" + std::to_string(i), {{x, y, 0}, {x + 0.1f, y + 0.1f, 0.1f}}});
  }
  writeModel("many", parts);
  setfix::LogCapture log;
  const CVector eye(0, 0, 0);
  setfixture::lookFrom(eye, 0);
  CMini3D::setPosition(&eye);
  const SModelWorldHooks saved = gModelWorldHooks;
  gModelWorldHooks.renderMeshParts = recordDraw;
  gDraws.clear();
  // The chunk warning goes to stderr during setup, so the capture starts before make. The warning
  // about too many pieces comes from render and is looked for in the log.
  testing::internal::CaptureStderr();
  auto b = make("many", [](CBreakable& b) {
    b.breakByPiece = 1;
    b.position = CVector(-1, -1, 10);
  });
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Too many chunks in many"), std::string::npos);
  EXPECT_EQ(b->chunkCount, 101);  // the walk stopped at the first chunk past index 100
  EXPECT_EQ(b->render(), 1);
  ASSERT_EQ(gDraws.size(), 1u);
  // All parts go out in one call, and the 257th is left out.
  EXPECT_EQ(gDraws[0].count, 256);
  EXPECT_NE(log.text().find("WARNING: Breakable actor 'crate' has too many pieces!"), std::string::npos);
  // Burning wood: the pieces, then the same pieces in the burnt material.
  gDraws.clear();
  ASSERT_TRUE(tools::makeFolders("art"));
  drawfixture::writeSolidTexture("burnt", 0xFF202020u);
  auto wood = make("doorset", [](CBreakable& b) {
    b.groundType = kGroundWood;
    snprintf(b.burntMaterial.base.name, sizeof b.burntMaterial.base.name, "burnt.tif");
    b.position = CVector(0, 0, 10);
  });
  wood->render();
  ASSERT_EQ(gDraws.size(), 1u);
  EXPECT_EQ(gDraws[0].count, 1);  // the intact piece
  // Fire on wood sets it burning without costing hit points, so the intact piece is still the one
  // drawn.
  wood->hurt(EDamageType::kFire, 1);
  wood->render();
  // One draw from the first render and two from this one; the last holds the burnt material.
  ASSERT_EQ(gDraws.size(), 3u);
  EXPECT_EQ(gDraws[2].firstMaterial, &wood->burntMaterial);
  EXPECT_EQ(CMini3D::alphaBlend, 0);
  gModelWorldHooks = saved;
}

// The shared ring of four breakable sounds, on real voices.
class BreakableSounds : public testutil::SoundTest {
 protected:
  // The sound and its table must exist before the output starts, and the sound world is reset
  // after that.
  BreakableSounds() {
    addSound("hit-wood1", 44100, 0.2f, 440.0f);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
  }
  // The ring is shared by all breakables and outlives this test, so its handles are zeroed and not
  // left for a later test to find.
  ~BreakableSounds() override {
    for (uint32_t& h : gBreakableShared.soundRing) h = 0;
    resetSoundWorld();
  }
  // As a member it is in place before the constructor's body starts the sound output.
  SCaptureSound captureSound{work};
};

TEST_F(BreakableSounds, FiveSoundsKeepFour) {
  CBreakable b;
  b.groundType = kGroundWood;
  uint32_t handles[5];
  for (uint32_t& h : handles) {
    b.playHitSound(1.0f);
    // After a call the index points at the slot just filled. With four slots, the fifth sound
    // lands where the first was, which is why handle 0 must have stopped.
    h = gBreakableShared.soundRing[gBreakableShared.soundRingIndex];
    ASSERT_NE(h, 0u);
  }
  EXPECT_FALSE(gSound.isPlaying(handles[0]));
  for (int i = 1; i < 5; i++) EXPECT_TRUE(gSound.isPlaying(handles[i])) << i;
  // Ground types without a sound play nothing; an untyped one says so.
  b.groundType = kGroundSnow;
  char name[64];
  b.getHitSoundName(name, int(sizeof name));
  EXPECT_STREQ(name, "");
  // Cleared so that the warning found below can only come from the call that follows.
  clearLog();
  b.groundType = kGroundRail;
  b.getShatterSoundName(name, int(sizeof name));
  EXPECT_STREQ(name, "");
  EXPECT_NE(log().find("**WARNING** '' is not ground typed"), std::string::npos) << log();
}

}  // namespace
