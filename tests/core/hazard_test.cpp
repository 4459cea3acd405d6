// Environment obstacles and turrets: their blocks old and new, bursts and shots, the laser sweep,
// stuns and the damage they take and deal, patrols, sounds by distance, and what they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "capturesound.h"
#include "core/game/game.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/actors/envobstacle.h"
#include "core/actors/envturret.h"
#include "core/characters/character.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/ptclsysinfo.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "core/world/orvexset.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/quadlist.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/sound/sndmain.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "soundfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/hazardwriter.h"
#include "workfolder.h"

namespace {

using actortest::kBaseLines;
using actortest::loadBlock;
using actortest::loadBlockAt;
using actortest::propBlock;
using actortest::saveBlock;

constexpr float kFrame = 1.0f / 30;
// Frame times from a fast machine down to the frame clock's longest step.
constexpr float kFrameTimes[] = {1 / 60.0f, 1 / 30.0f, 1 / 8.0f, 1 / 5.0f, 0.25f};

// ---- Blocks -----------------------------------------------------------------------------------

const char* const kTurretV1 =
    "\t\"gun_turret.smf\"    // Model Name\n\t25    // Alert Distance\n\t5    // Fire Rate\n"
    "\t1    // Fire On Time\n\t2    // Fire Off Time\n";

TEST(HazardBlocks, TurretBlocksKeepTheirSpacedKeys) {
  const std::string v4 = propBlock("CEnvTurret", std::string(kTurretV1) +
                                                 "\t60    // Hit Points\n\t1    // type\n\t12.5    // Damage Strength\n");
  CEnvTurret t;
  loadBlockAt(&t, gEnvTurretType.loadVersion, kEnvTurretLatestVersion, v4, 4);
  EXPECT_FLOAT_EQ(t.alertDistance, 25);
  EXPECT_FLOAT_EQ(t.fireRate, 5);
  EXPECT_FLOAT_EQ(t.fireOffTime, 2);
  EXPECT_FLOAT_EQ(t.hitPoints, 60);
  EXPECT_EQ(t.turretType, CEnvTurret::kLaser);
  EXPECT_FLOAT_EQ(t.damageStrength, 12.5f);
  EXPECT_EQ(saveBlock(&t), v4);
  // Version 1 leaves the later keys at their defaults and saves the latest form.
  CEnvTurret v1;
  loadBlockAt(&v1, gEnvTurretType.loadVersion, kEnvTurretLatestVersion, propBlock("CEnvTurret", kTurretV1), 1);
  EXPECT_FLOAT_EQ(v1.hitPoints, 100);
  EXPECT_EQ(v1.turretType, 0);
  EXPECT_EQ(saveBlock(&v1), propBlock("CEnvTurret", std::string(kTurretV1) +
                                                     "\t100    // Hit Points\n\t0    // type\n\t100    // Damage Strength\n"));
  // A type with no model reads as the single gun.
  CEnvTurret odd;
  loadBlockAt(&odd, gEnvTurretType.loadVersion, kEnvTurretLatestVersion,
              propBlock("CEnvTurret", std::string(kTurretV1) + "\t100    // Hit Points\n\t7    // type\n"), 3);
  EXPECT_EQ(odd.turretType, 0);
  // The writer's block is the game's own.
  tools::SEnvTurretBlock written;
  written.name = "p";
  written.fireRate = 3;
  written.type = 2;
  CEnvTurret fromWriter;
  loadBlockAt(&fromWriter, gEnvTurretType.loadVersion, kEnvTurretLatestVersion, tools::buildEnvTurretBlock(written), 4);
  EXPECT_EQ(saveBlock(&fromWriter), tools::buildEnvTurretBlock(written));
}

const char* const kObstacleV1 =
    "\t\"laser.smf\"    // modelName\n\t1    // ObstacleType\n\t2    // numPoints\n"
    "\t\"(none)\"\t\t// pathPoint\n\t\"(none)\"\t\t// pathPoint\n";
const char* const kObstacleV7Tail =
    "\t7.5    // speed\n\t1    // randomStart\n\t2    // laserOnTime\n\t3    // laserOffTime\n"
    "\t15    // alertDistance\n\t8    // hitpoints\n\t\"(none)\"\t\t// targetActor\n\t4    // damageStrength\n";

TEST(HazardBlocks, ObstacleBlocksFromTheFirstVersionToTheLatest) {
  CEnvObstacle v1;
  loadBlockAt(&v1, gEnvObstacleType.loadVersion, kEnvObstacleLatestVersion, propBlock("CEnvObstacle", kObstacleV1), 1);
  EXPECT_STREQ(v1.model.modelName, "laser.smf");
  EXPECT_EQ(v1.ObstacleType, CEnvObstacle::kLaser);
  EXPECT_EQ(v1.numPoints, 2);
  EXPECT_FLOAT_EQ(v1.speed, 5);
  EXPECT_FLOAT_EQ(v1.damageStrength, -1);
  EXPECT_EQ(saveBlock(&v1),
            propBlock("CEnvObstacle", std::string(kObstacleV1) +
                                      "\t5    // speed\n\t0    // randomStart\n\t0    // laserOnTime\n\t0    // laserOffTime\n"
                                      "\t10    // alertDistance\n\t5    // hitpoints\n\t\"(none)\"\t\t// targetActor\n"
                                      "\t-1    // damageStrength\n"));
  const std::string v7 = propBlock("CEnvObstacle", std::string(kObstacleV1) + kObstacleV7Tail);
  CEnvObstacle latest;
  loadBlockAt(&latest, gEnvObstacleType.loadVersion, kEnvObstacleLatestVersion, v7, 7);
  EXPECT_FLOAT_EQ(latest.speed, 7.5f);
  EXPECT_EQ(latest.randomStart, 1);
  EXPECT_FLOAT_EQ(latest.laserOffTime, 3);
  EXPECT_FLOAT_EQ(latest.hitpoints, 8);
  EXPECT_FLOAT_EQ(latest.damageStrength, 4);
  EXPECT_EQ(saveBlock(&latest), v7);
  // More than ten points: ten are kept, the rest read past.
  std::string many = "\t\"drone.smf\"    // modelName\n\t0    // ObstacleType\n\t12    // numPoints\n";
  for (int i = 0; i < 12; i++) many += "\t\"(none)\"\t\t// pathPoint\n";
  CEnvObstacle held;
  loadBlockAt(&held, gEnvObstacleType.loadVersion, kEnvObstacleLatestVersion,
              propBlock("CEnvObstacle", many + kObstacleV7Tail), 7);
  EXPECT_EQ(held.numPoints, 10);
  EXPECT_FLOAT_EQ(held.speed, 7.5f);
  tools::SEnvObstacleBlock written;
  written.name = "p";
  written.obstacleType = 2;
  written.pathPoints = {"", ""};
  CEnvObstacle fromWriter;
  loadBlockAt(&fromWriter, gEnvObstacleType.loadVersion, kEnvObstacleLatestVersion,
              tools::buildEnvObstacleBlock(written), 7);
  EXPECT_EQ(saveBlock(&fromWriter), tools::buildEnvObstacleBlock(written));
}

// ---- Behaviour --------------------------------------------------------------------------------

// An actor that takes every query against its box and keeps the damage it is given.
class CTarget : public actortest::CTestActor {
 public:
  bool hitTest(CCollisionInfo* query) override { return collideBounds(this, query); }
  void onDamage(SDamage* damage) override { taken.push_back(*damage); }
  std::vector<SDamage> taken;
};

void placeBox(COrvexActor* a, const CVector& at, float half) {
  a->position = at;
  CBoundingBox3D box{{-half, -half, -half}, {half, half, half}};
  a->setBounds(&box);
  a->setupOrDie();
}

void cacheDummyEffect(const char* name) {
  CEffectInfo info;
  snprintf(info.name, sizeof info.name, "%s", name);
  info.numSystems = 1;
  info.systems[0] = SPtclSysInfo{};
  ASSERT_TRUE(setEffectInfo(&info));
}

const char* effectName(uint32_t handle) {
  CEffect* e = getEffect(handle);
  return e ? e->name : "";
}

// What a render hands the renderer: strips through the lit-vertex entry, quads through the builder.
std::vector<std::vector<SDX8LVertex>> gStrips, gQuads;
int recordStrip(const SDX8LVertex* v, int n, const uint16_t*, int, int) {
  gStrips.emplace_back(v, v + n);
  return 1;
}
int recordQuads(const SDX8LVertex* v, int n, const uint16_t*, int) {
  gQuads.emplace_back(v, v + n);
  return 0;
}

void renderRecorded(COrvexActor* a) {
  gStrips.clear();
  gQuads.clear();
  CRenderEntryScope renderer;
  gRenderApi.APIDLLdrawLitVertices = recordStrip;
  const CQuadBuilder::DrawList saved = CQuadBuilder::drawList;
  CQuadBuilder::drawList = recordQuads;
  a->render();
  CQuadBuilder::drawList = saved;
}

// The models, effects and hero 0 the machines need, in a work folder.
class Hazards : public ::testing::Test {
 public:
  void SetUp() override {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    CMini3D::resetAllState();
    CMini3D::setViewport(0, 0, 64, 48);
    modelManager_reset();
    resetEffects();
    seedRandom(31);
    ASSERT_TRUE(tools::makeFolders(dir / "models"));
    ASSERT_TRUE(tools::makeFolders(dir / "art"));
    // The world's mesh drawing binds these, whatever state earlier drawing left behind.
    for (const char* tex : {"WHITE", "specnoise", "env", "auraTexture00", "projector", "lightning", "laserbeam3", "laserbeam", "laserburn", "bluespecgrad", "yellowspecgrad",
                            "redspecgrad", "silverspecgrad", "greenspecgrad"})
      drawfixture::writeSolidTexture(tex, 0xFFFFFFFFu);
    for (const char* name : {"drone", "drone_blades", "drone_flamer", "laser"})
      ASSERT_TRUE(tools::writeSmb(dir / (std::string("models/") + name + ".smb"), tools::makeDroneModel()));
    ASSERT_TRUE(tools::writeSmb(dir / "models/gun_turret.smb", tools::makeTurretModel("turret", "turret_broken")));
    ASSERT_TRUE(tools::writeSmb(dir / "models/gun_turret1.smb", tools::makeTurretModel("turret", "broken_turret")));
    ASSERT_TRUE(tools::writeSmb(dir / "models/gun_turret2.smb", tools::makeTurretModel("intact", "broken_turret")));
    ASSERT_TRUE(tools::writeSmb(dir / "models/newflash.smb", tools::makeFlashModel()));
    ASSERT_TRUE(tools::writeSmb(dir / "models/muzzleflashblue.smb", tools::makeFlashModel()));
    for (const char* fx : {"lightninghit.fx", "laserHit.fx", "laserHitYellow.fx", "blackSmoke.fx", "stunned.fx",
                           "flameThrower.fx", "turretexplosion.fx"})
      cacheDummyEffect(fx);
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.position = CVector(0, 0, 100);
    gFire.clearCounts();
    gFire.logCalls = true;
    gGame.enemiesFrozen = 0;
  }
  void TearDown() override {
    gHeroes.count = 0;
    gHeroes.heroes[0] = nullptr;
    gFire.clearCounts();
    gFire.logCalls = false;
    gGame.enemiesFrozen = 0;
    resetEffects();
    modelManager_reset();
  }
  static int bullets() {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kBullet;
    return n;
  }
  setfix::ScratchScope scratch;
  testutil::WorkFolder dir;
  CCharacter hero;
};

void makeTurret(CEnvTurret* t, int type, float rate, float onTime, float offTime) {
  t->turretType = type;
  t->fireRate = rate;
  t->fireOnTime = onTime;
  t->fireOffTime = offTime;
  t->setupOrDie();
}

TEST_F(Hazards, TurretsFireOnArrivalAfterThePauseAtTheirRate) {
  CEnvTurret t;
  makeTurret(&t, CEnvTurret::kGun, 5, 1, 1);
  for (int i = 0; i < 60; i++) t.process(kFrame);  // nobody near: it waits
  EXPECT_EQ(t.turretState, CEnvTurret::kWaiting);
  EXPECT_EQ(bullets(), 0);
  hero.position = CVector(0, 0, 20);
  t.process(kFrame);
  EXPECT_EQ(t.turretState, CEnvTurret::kFiring);
  int frames = 0;
  while (bullets() == 0 && frames < 10) {
    t.process(kFrame);
    frames++;
  }
  EXPECT_LE(frames, 7);  // the first shot a fifth of a second in
  EXPECT_TRUE(t.flashVisible);
  const CFire::SCall& shot = gFire.callLog[0];
  EXPECT_EQ(shot.type, damageTypeCode(EDamageType::kBullet));
  EXPECT_EQ(shot.colour, 0x3FF9DF00u);
  EXPECT_EQ(shot.source, &t);
  EXPECT_NEAR(shot.position.z, 2, 1e-5f);
  EXPECT_NEAR(shot.other.z, 1, 1e-5f);
  while (t.turretState == CEnvTurret::kFiring) t.process(kFrame);
  EXPECT_GE(bullets(), 4);
  EXPECT_LE(bullets(), 6);

  // A twin gun fires two blue rounds a shot; a rate of 0 goes through bursts without shooting.
  gFire.clearCounts();
  gFire.logCalls = true;
  CEnvTurret twin;
  makeTurret(&twin, CEnvTurret::kTwinGun, 5, 1, 0);
  for (int i = 0; i < 31; i++) twin.process(kFrame);
  EXPECT_EQ(bullets() % 2, 0);
  EXPECT_GE(bullets(), 8);
  EXPECT_EQ(gFire.callLog[0].colour, 0x3F1A33CDu);
  EXPECT_NEAR(gFire.callLog[0].position.y, 0.5f, 1e-5f);
  EXPECT_NEAR(gFire.callLog[1].position.y, -0.45f, 1e-5f);
  gFire.clearCounts();
  gFire.logCalls = true;
  CEnvTurret silent;
  makeTurret(&silent, CEnvTurret::kGun, 0, 1, 0);
  for (int i = 0; i < 150; i++) silent.process(kFrame);
  EXPECT_EQ(bullets(), 0);
  // Frozen, nothing moves on.
  gGame.enemiesFrozen = 1;
  const float clock = twin.fireClock, on = twin.onTimer;
  twin.process(kFrame);
  EXPECT_EQ(twin.fireClock, clock);
  EXPECT_EQ(twin.onTimer, on);
}

TEST_F(Hazards, ALaserTurretSweepsAHundredAndFiftyDegreesASecondAndItsBeamsHurt) {
  setfix::loadSet(setfix::floorSet(0));
  CTarget victim;
  placeBox(&victim, CVector(0.05f, 0.5f, 6.0f), 1);
  CEnvTurret t;
  t.position = CVector(0, 5, 0);
  t.damageStrength = 7;
  makeTurret(&t, CEnvTurret::kLaser, 40, 1.0f, 0);
  hero.position = CVector(0, 0, 10);
  t.process(kFrame);  // starts the burst
  EXPECT_TRUE(victim.taken.empty());
  t.process(kFrame);  // the first pulse, before the turn
  ASSERT_FALSE(victim.taken.empty());
  const SDamage& hit = victim.taken[0];
  EXPECT_EQ(hit.damageType, EDamageType::kFire);
  EXPECT_FLOAT_EQ(hit.amount, 7);
  EXPECT_EQ(hit.attacker, &t);
  EXPECT_NEAR(hit.push.y, -400, 1e-2f);
  float swept = 0, last = t.orientation.heading;
  for (int i = 0; i < 29; i++) {
    t.process(kFrame);
    swept += wrapAnglePi(t.orientation.heading - last);
    last = t.orientation.heading;
  }
  swept += 0.087266f;  // the first pulse's frame turned too
  EXPECT_NEAR(swept * 180 / kPi, 150, 0.01f);
  // The beams are drawn down to the floor they meet, sparks where they meet it.
  ASSERT_TRUE(t.flashVisible);
  const CVector eye(0, 10, -30);
  CMini3D::setCameraPosition(&eye);
  renderRecorded(&t);
  ASSERT_EQ(gStrips.size(), 4u);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    const std::vector<SDX8LVertex>& v = gStrips[size_t(i)];
    EXPECT_EQ(v[0].colour, 0xFF999999u);
    EXPECT_NEAR((v[0].y + v[3].y) / 2, 0, 1e-3f);
    EXPECT_STREQ(effectName(t.beamEffect[i]), "laserHit.fx");
  }
  gPortalSet.freeMemory();
}

// Over a minute of bursts a gun shoots at its rate whatever the frame rate (one shot a frame at
// most), and a laser head sweeps a hundred and fifty degrees a second of firing.
TEST_F(Hazards, TurretsKeepTheirRateAndSweepAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    gFire.clearCounts();
    gFire.logCalls = true;
    hero.position = CVector(0, 0, 20);
    CEnvTurret gun;
    makeTurret(&gun, CEnvTurret::kGun, 5, 1, 1);
    CEnvTurret laser;
    makeTurret(&laser, CEnvTurret::kLaser, 5, 1, 1);
    float firing = 0, laserFiring = 0, swept = 0;
    for (float t = 0; t < 60; t += dt) {
      if (gun.turretState == CEnvTurret::kFiring) firing += dt;
      gun.process(dt);
      const float heading = laser.orientation.heading;
      if (laser.turretState == CEnvTurret::kFiring) laserFiring += dt;
      laser.process(dt);
      swept += wrapAnglePi(laser.orientation.heading - heading);
    }
    const float expected = 5 * firing, shots = float(bullets());
    EXPECT_GE(shots, 0.75f * expected);
    EXPECT_LE(shots, 1.1f * expected);
    EXPECT_NEAR(swept * 180 / kPi, 150 * laserFiring, 0.01f * 150 * laserFiring);
  }
}

TEST_F(Hazards, TurretsIgnoreTheirOwnAndAbsorbedDamageAndBreakForGood) {
  CEnvTurret t;
  makeTurret(&t, CEnvTurret::kGun, 5, 1, 0);
  ASSERT_GE(t.intactPart, 0);
  ASSERT_GE(t.brokenPart, 0);
  EXPECT_FALSE(t.turretModel.getPartStatus(t.brokenPart));
  actortest::CTestActor other;
  struct Case {
    const char* what;
    EDamageType type;
    int32_t ammoType;
    COrvexActor* attacker;
    float left;
  } cases[] = {
      {"its own", EDamageType::kBullet, 0, &t, 100},
      {"absorbed", EDamageType::kIgnored, 0, &other, 100},
      {"sub-type 12", EDamageType::kBullet, 12, &other, 100},
      {"anyone else's", EDamageType::kBullet, 0, &other, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDamage d;
    d.init();
    d.damageType = c.type;
    d.subType = c.ammoType;
    d.attacker = c.attacker;
    d.amount = 40;
    t.onDamage(&d);
    EXPECT_FLOAT_EQ(t.hitPoints, c.left);
  }
  SDamage d;
  d.init();
  d.damageType = EDamageType::kBullet;
  d.attacker = &other;
  d.amount = 60;
  t.onDamage(&d);
  EXPECT_LE(t.hitPoints, 0);
  EXPECT_FALSE(t.turretModel.getPartStatus(t.intactPart));
  EXPECT_TRUE(t.turretModel.getPartStatus(t.brokenPart));
  EXPECT_STREQ(effectName(t.explosionEffect), "turretexplosion.fx");
  hero.position = CVector(0, 0, 5);
  for (int i = 0; i < 60; i++) t.process(kFrame);
  EXPECT_EQ(bullets(), 0);
  const float left = t.hitPoints;
  t.onDamage(&d);
  EXPECT_EQ(t.hitPoints, left);
}

void makeObstacle(CEnvObstacle* o, int kind, const CVector& at = CVector(0, 0, 0)) {
  o->ObstacleType = kind;
  o->position = at;
  if (kind == CEnvObstacle::kLaser) o->model.setModelName("laser");
  o->setupOrDie();
}

// Path points a at x = ax and b at x = bx, given to the obstacle.
void givePoints(CEnvObstacle* o, actortest::CTestActor* a, actortest::CTestActor* b, float ax, float bx) {
  a->position = CVector(ax, 0, 0);
  b->position = CVector(bx, 0, 0);
  o->numPoints = 2;
  o->pathPoint[0] = a;
  o->pathPoint[1] = b;
}

TEST_F(Hazards, ObstaclesSetUpByKind) {
  struct Case {
    int kind;
    float strength;
    const char* model;
  } cases[] = {{0, 30, "drone.smf"}, {1, 30, "laser"}, {2, 30, "drone_blades.smf"}, {3, 5, "drone_flamer.smf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CEnvObstacle o;
    o.hitpoints = 50;  // the mission's value never holds
    makeObstacle(&o, c.kind);
    EXPECT_FLOAT_EQ(o.damageStrength, c.strength);
    EXPECT_FLOAT_EQ(o.hitpoints, 5);
    EXPECT_STREQ(o.model.modelName, c.model);
  }
  // Random start without points stays where it was placed; otherwise it takes a point's place.
  CEnvObstacle lone;
  lone.randomStart = 1;
  makeObstacle(&lone, CEnvObstacle::kBladeDrone, CVector(3, 4, 5));
  EXPECT_FLOAT_EQ(lone.position.x, 3);
  actortest::CTestActor a, b;
  CEnvObstacle placed;
  givePoints(&placed, &a, &b, 10, 20);
  placed.randomStart = 1;
  makeObstacle(&placed, CEnvObstacle::kLightningDrone);
  EXPECT_FLOAT_EQ(placed.position.x, placed.pathIndex == 0 ? 10 : 20);
}

TEST_F(Hazards, DronesPatrolTheirLoopAndStopAtAMissingPoint) {
  actortest::CTestActor a, b;
  CEnvObstacle d;
  givePoints(&d, &a, &b, 0, 10);
  d.speed = 5;
  makeObstacle(&d, CEnvObstacle::kLightningDrone);
  d.process(kFrame);
  EXPECT_EQ(d.pathIndex, 1);
  EXPECT_NEAR(d.velocity.x, 5, 1e-5f);
  for (int i = 0; i < 60; i++) d.process(kFrame);
  EXPECT_EQ(d.pathIndex, 0);  // reached b and turned back
  EXPECT_LT(d.velocity.x, 0);
  const float x = d.position.x;
  d.pathPoint[0] = nullptr;
  d.process(kFrame);
  EXPECT_EQ(d.position.x, x);
  EXPECT_EQ(d.velocity.x, 0);
  // The blade drone spins as it goes.
  CEnvObstacle blade;
  makeObstacle(&blade, CEnvObstacle::kBladeDrone);
  blade.process(kFrame);
  EXPECT_NEAR(blade.orientation.bank, 5 * kPi * kFrame, 1e-5f);
  gGame.enemiesFrozen = 1;
  blade.process(kFrame);
  EXPECT_NEAR(blade.orientation.bank, 5 * kPi * kFrame, 1e-5f);
}

// However long the frames, a patrolling drone keeps to its loop: a step that would pass its point
// ends on it and the drone turns there, so over a minute it never leaves the line between its
// points (the lightning drone also after each strike at the hero standing on its path).
TEST_F(Hazards, DronesKeepToTheirLoopAtEveryFrameRate) {
  for (int kind : {CEnvObstacle::kLightningDrone, CEnvObstacle::kBladeDrone}) {
    for (float dt : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << 1 / dt << " frames a second");
      hero.position = CVector(12, 0, 0);
      actortest::CTestActor a, b;
      CEnvObstacle d;
      givePoints(&d, &a, &b, 0, 27.5f);  // no whole number of 5, 8 or 10 unit steps from a
      d.speed = 40;
      makeObstacle(&d, kind);
      int turns = 0, index = d.pathIndex;
      float lowest = 0, highest = 0;
      for (int i = 0; i < int(60 / dt); i++) {
        d.process(dt);
        turns += d.pathIndex != index;
        index = d.pathIndex;
        lowest = std::fmin(lowest, d.position.x);
        highest = std::fmax(highest, d.position.x);
        ASSERT_LT(std::fabs(d.position.y) + std::fabs(d.position.z), 1e-3f) << "frame " << i;
      }
      EXPECT_GE(lowest, -1e-3f);
      EXPECT_LE(highest, 27.5f + 1e-3f);
      EXPECT_GE(turns, 30) << "it goes on turning at both ends";
    }
  }
  hero.position = CVector(0, 0, 100);
}

// However long the frames, a blade drone cuts what stands on its way between two frames' ends.
TEST_F(Hazards, TheBladesCutAlongTheWayAtEveryFrameRate) {
  setfix::loadSet(setfix::floorSet(-50));
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    CTarget victim;
    placeBox(&victim, CVector(12.5f, 0, 0), 0.5f);  // 2.5 from where the long frames stop
    actortest::CTestActor a, b;
    CEnvObstacle d;
    givePoints(&d, &a, &b, 0, 27.5f);
    d.speed = 40;
    makeObstacle(&d, CEnvObstacle::kBladeDrone);
    for (float t = 0; t < 0.5f; t += dt) d.process(dt);
    EXPECT_FALSE(victim.taken.empty()) << "passed by unhurt";
  }
  gPortalSet.freeMemory();
}

TEST_F(Hazards, FiveDamageStunsAndOnlyType125CountsMeanwhile) {
  CEnvObstacle o, other;
  makeObstacle(&o, CEnvObstacle::kBladeDrone);
  makeObstacle(&other, CEnvObstacle::kBladeDrone);
  actortest::CTestActor someone;
  auto hurt = [&](float amount, EDamageType type, COrvexActor* attacker) {
    SDamage d;
    d.init();
    d.damageType = type;
    d.amount = amount;
    d.attacker = attacker;
    o.onDamage(&d);
  };
  hurt(100, EDamageType::kGeneric, &other);  // obstacles never hurt each other
  EXPECT_FLOAT_EQ(o.hitpoints, 5);
  hurt(3, EDamageType::kBullet, &someone);
  EXPECT_FLOAT_EQ(o.hitpoints, 2);
  EXPECT_FLOAT_EQ(o.stunTimer, 0);
  hurt(2, EDamageType::kBullet, &someone);
  EXPECT_FLOAT_EQ(o.stunTimer, 5);
  EXPECT_FLOAT_EQ(o.hitpoints, 5);
  EXPECT_STREQ(effectName(o.stunEffect), "stunned.fx");
  hurt(4, EDamageType::kBullet, &someone);
  EXPECT_FLOAT_EQ(o.hitpoints, 5);
  hurt(4, EDamageType::kSonic, &someone);
  EXPECT_FLOAT_EQ(o.hitpoints, 1);
  // Stunned, the drone neither patrols nor spins; five seconds later it does again.
  const float bank = o.orientation.bank;
  for (int i = 0; i < 149; i++) o.process(kFrame);
  EXPECT_EQ(o.orientation.bank, bank);
  for (int i = 0; i < 2; i++) o.process(kFrame);
  EXPECT_NE(o.orientation.bank, bank);
}

TEST_F(Hazards, TheLightningDroneStrikesAtMostEveryTwoSeconds) {
  setfix::loadSet(setfix::floorSet(-50));
  CTarget victim;
  placeBox(&victim, CVector(0, 3, 4), 1);
  CEnvObstacle d;
  makeObstacle(&d, CEnvObstacle::kLightningDrone, CVector(0, 3, 0));
  hero.position = CVector(0, 0, 6);
  std::vector<int> strikes;
  for (int i = 0; i < 300; i++) {
    const int before = d.obstacleState;
    d.process(kFrame);
    if (before == CEnvObstacle::kIdle && d.obstacleState == CEnvObstacle::kAttacking) strikes.push_back(i);
  }
  ASSERT_GE(strikes.size(), 3u);
  EXPECT_LE(strikes.size(), 5u);
  for (size_t i = 1; i < strikes.size(); i++) EXPECT_GE((strikes[i] - strikes[i - 1]) * kFrame, 2.0f - 1e-4f);
  // One hit a strike, of four times the strength for a frame.
  EXPECT_EQ(victim.taken.size(), strikes.size());
  EXPECT_NEAR(victim.taken[0].amount, 4 * 30 * kFrame, 1e-4f);
  EXPECT_EQ(victim.taken[0].attacker, &d);
  EXPECT_STREQ(effectName(d.hitEffect), "lightninghit.fx");
  gPortalSet.freeMemory();
}

// What the lightning and the laser deal does not follow the frame rate: a strike hurts alike at
// every frame rate, and a second of beam as much whatever its frames.
TEST_F(Hazards, StrikesAndBeamsHurtAlikeAtEveryFrameRate) {
  setfix::loadSet(setfix::floorSet(0));
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    CTarget struck;
    placeBox(&struck, CVector(0, 3, 4), 1);
    CEnvObstacle drone;
    makeObstacle(&drone, CEnvObstacle::kLightningDrone, CVector(0, 3, 0));
    hero.position = CVector(0, 0, 6);
    for (float t = 0; t < 3; t += dt) drone.process(dt);
    ASSERT_FALSE(struck.taken.empty());
    for (const SDamage& hit : struck.taken) EXPECT_NEAR(hit.amount, 4, 1e-3f);

    CTarget burnt;
    placeBox(&burnt, CVector(20, 1, 0), 1);
    CEnvObstacle laser;
    laser.laserOnTime = 1;
    laser.laserOffTime = 1;
    makeObstacle(&laser, CEnvObstacle::kLaser, CVector(20, 5, 0));
    hero.position = CVector(20, 0, 3);
    float hurtTime = 0, dealt = 0;
    for (float t = 0; t < 60; t += dt) {
      const size_t before = burnt.taken.size();
      laser.process(dt);
      if (burnt.taken.size() > before) hurtTime += dt;
      for (size_t i = before; i < burnt.taken.size(); i++) dealt += burnt.taken[i].amount;
    }
    ASSERT_GT(hurtTime, 10);
    EXPECT_NEAR(dealt / hurtTime, 30 * 30, 1);  // thirty times the strength a second it is hurt
  }
  gPortalSet.freeMemory();
}

TEST_F(Hazards, StrengthFourMixesTheLasersColours) {
  struct Case {
    float strength;
    int overlay;
    uint32_t light, burn;
    const char* hit;
  } cases[] = {
      {3, CEnvObstacle::kYellow, 0xE7AA1E, 0xFFFFA800, "laserHitYellow.fx"},
      {4, CEnvObstacle::kRed, 0xE7AA1E, 0xFFFFA800, "laserHit.fx"},
      {5, CEnvObstacle::kRed, 0xE71B22, 0xFFE71B22, "laserHit.fx"},
  };
  setfix::loadSet(setfix::floorSet(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    CEnvObstacle o;
    o.damageStrength = c.strength;
    o.laserOnTime = 1;
    makeObstacle(&o, CEnvObstacle::kLaser, CVector(3, 5, 2));
    EXPECT_NEAR(o.boltTime, 1.01f, 1e-3f);
    EXPECT_NEAR(o.hitPoint.y, 0, 1e-4f);
    EXPECT_EQ(o.overlayColour(), c.overlay);
    EXPECT_EQ(o.laserColour(), c.light);
    o.burnGlow = 1;
    EXPECT_EQ(o.burnColour(), c.burn);
    hero.position = CVector(3, 0, 4);
    for (int i = 0; i < 40 && o.obstacleState != CEnvObstacle::kBeamOn; i++) o.process(kFrame);
    ASSERT_EQ(o.obstacleState, CEnvObstacle::kBeamOn);
    EXPECT_STREQ(effectName(o.hitEffect), c.hit);
  }
  gPortalSet.freeMemory();
}

// The laser's bolt ends where its flight ends, at every frame rate: a long last frame does not
// carry its head (and so the beam and what the beam hurts) on through the floor it hit.
TEST_F(Hazards, TheLaserBoltStopsAtItsEndAtEveryFrameRate) {
  setfix::loadSet(setfix::floorSet(0));
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    CEnvObstacle o;
    o.laserOnTime = 1;
    o.laserOffTime = 1;
    makeObstacle(&o, CEnvObstacle::kLaser, CVector(3, 5, 2));
    const float end = 5 - o.speed * o.boltTime;  // just into the floor at y 0
    hero.position = CVector(3, 0, 4);
    int beams = 0;
    for (float t = 0; t < 60; t += dt) {
      const int before = o.obstacleState;
      o.process(dt);
      if (before != CEnvObstacle::kBeamOn && o.obstacleState == CEnvObstacle::kBeamOn) beams++;
      if (o.obstacleState == CEnvObstacle::kBeamOn) {
        ASSERT_NEAR(o.attackPoint.y, end, 1e-4f);
      }
    }
    EXPECT_GE(beams, 15);  // a beam every two to four seconds over the minute
  }
  gPortalSet.freeMemory();
}

TEST_F(Hazards, StripsAndTheBurnMarkAsDrawn) {
  const CVector eye(0, 2, -20);
  CMini3D::setCameraPosition(&eye);
  // Lightning from the strike point to the drone, a unit either side of it.
  CEnvObstacle drone;
  makeObstacle(&drone, CEnvObstacle::kLightningDrone, CVector(0, 3, 0));
  drone.obstacleState = CEnvObstacle::kAttacking;
  drone.attackPoint = CVector(0, 3, 8);
  renderRecorded(&drone);
  ASSERT_EQ(gStrips.size(), 1u);
  const std::vector<SDX8LVertex>& s = gStrips[0];
  EXPECT_EQ(s[0].colour, 0x80FFFFFFu);
  EXPECT_NEAR(s[0].z, 8, 1e-4f);
  EXPECT_NEAR(s[1].z, 0, 1e-4f);
  EXPECT_NEAR(std::fabs(s[0].x - s[3].x), 2, 1e-3f);  // the side is across the view
  EXPECT_NEAR(s[2].u, 1, 0);
  EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);
  drone.stunTimer = 1;
  renderRecorded(&drone);
  EXPECT_TRUE(gStrips.empty());

  // The laser over a floor: the burn mark's colour follows burnGlow; over nothing there is none.
  setfix::loadSet(setfix::floorSet(0));
  CEnvObstacle laser;
  laser.damageStrength = 3;
  makeObstacle(&laser, CEnvObstacle::kLaser, CVector(3, 5, 2));
  struct Glow {
    float glow;
    uint32_t colour;
  } glows[] = {{0, 0xFF333333u}, {0.5f, 0xFF996D19u}, {1, 0xFFFFA800u}};
  for (const Glow& g : glows) {
    laser.burnGlow = g.glow;
    renderRecorded(&laser);
    ASSERT_EQ(gQuads.size(), 1u);
    ASSERT_EQ(gQuads[0].size(), 4u);
    EXPECT_EQ(gQuads[0][0].colour, g.colour);
    EXPECT_NEAR(gQuads[0][0].y, 0.05f, 1e-4f);  // lying on the floor, turned up by its normal
    EXPECT_NEAR(std::fabs(gQuads[0][2].x - gQuads[0][0].x), 2.5f, 1e-4f);
  }
  EXPECT_TRUE(gStrips.empty());  // no beam while idle
  gPortalSet.freeMemory();
  CEnvObstacle overNothing;
  overNothing.laserOnTime = 1;
  makeObstacle(&overNothing, CEnvObstacle::kLaser, CVector(3, 5, 2));
  EXPECT_EQ(overNothing.boltTime, 0);
  hero.position = CVector(3, 0, 4);
  overNothing.process(kFrame);
  overNothing.process(kFrame);
  EXPECT_EQ(overNothing.obstacleState, CEnvObstacle::kBeamOn);  // at its end at once
  renderRecorded(&overNothing);
  EXPECT_TRUE(gQuads.empty());
  EXPECT_EQ(gStrips.size(), 1u);
}

// Real voices on the capture device; hero 0 at the origin.
class HazardVoices : public testutil::SoundTest {
 protected:
  HazardVoices() {
    for (const char* name : {"ene_drone_blade_loop", "ene_drone_blade_waypoint", "weapSfxLaser-start",
                             "weapSfxLaser-loop"})
      addSound(name, 5 * 22050, 0.2f, 300, 0);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
  }
  ~HazardVoices() override {
    stopAllSfx();
    resetSoundWorld();
  }
  SCaptureSound captureSound{work};
};

TEST_F(HazardVoices, TheBladeLoopStopsSixtyUnitsAwayAndOutOfTheWorld) {
  struct Models : Hazards {
    void TestBody() override {}
  } models;
  models.SetUp();
  CEnvObstacle blade;
  makeObstacle(&blade, CEnvObstacle::kBladeDrone);
  models.hero.position = CVector(59, 0, 0);
  blade.process(kFrame);
  ASSERT_TRUE(gSound.isPlaying(blade.moveLoopSound));
  models.hero.position = CVector(60, 0, 0);
  blade.process(kFrame);
  EXPECT_FALSE(gSound.isPlaying(blade.moveLoopSound));
  // Near again it hums; a script's deleteActor or a group command takes it out of the world as
  // the mission does, and it falls silent there and then.
  models.hero.position = CVector(10, 0, 0);
  blade.process(kFrame);
  ASSERT_TRUE(gSound.isPlaying(blade.moveLoopSound));
  gMissionState.setActorActive(&blade, false);
  EXPECT_FALSE(gSound.isPlaying(blade.moveLoopSound));
  models.TearDown();
}

TEST_F(HazardVoices, ALaserTurretBrokenInMidBurstFallsSilent) {
  struct Models : Hazards {
    void TestBody() override {}
  } models;
  models.SetUp();
  CEnvTurret t;
  makeTurret(&t, CEnvTurret::kLaser, 40, 10.0f, 0);
  models.hero.position = CVector(0, 0, 10);
  t.process(kFrame);  // starts the burst
  t.process(kFrame);  // the first pulse starts the loop
  ASSERT_TRUE(gSound.isPlaying(t.laserLoopSound));
  SDamage d;
  d.init();
  d.amount = t.hitPoints + 1;
  d.attacker = &models.hero;
  t.onDamage(&d);
  ASSERT_LE(t.hitPoints, 0);
  // A broken turret never steps again, so its break is where its sounds end.
  EXPECT_FALSE(gSound.isPlaying(t.laserLoopSound));
  EXPECT_FALSE(gSound.isPlaying(t.laserStartSound));
  models.TearDown();
}

}  // namespace
