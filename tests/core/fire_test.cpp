// The projectile and impact manager in a box room: pools, bullets and their victims, explosions
// through the rooms, grenades, debris launch rules and splashes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "core/characters/mainchar.h"
#include "core/state/damage.h"
#include "core/game/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/weapons/gun.h"
#include "engine/math/random.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/pads/pads.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "softframe.h"
#include "tools/lib/files.h"
#include "workfolder.h"
#include "tests/support/core/boxroom.h"
#include "wincore/vibration.h"

namespace firetest {

// An actor that takes every hit: each damage record it was handed, and whether it stops a shot.
class CVictim : public actortest::CTestActor {
 public:
  bool hitTest(CCollisionInfo* query) override {
    if (!hitPlacedSphere(this, query)) return false;
    query->subIndex[0] = 4;
    return true;
  }
  void onDamage(SDamage* d) override {
    received.push_back(*d);
    if (stops) d->flagA = 1;
  }
  std::vector<SDamage> received;
  bool stops = false;
};

class CHeroVictim : public CCharacter {
 public:
  bool hitTest(CCollisionInfo* query) override {
    if (!hitPlacedSphere(this, query)) return false;
    query->subIndex[0] = 0;
    return true;
  }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

std::vector<int> gBrokenBreakers;
void noteBreaker(int index, SDamage*) { gBrokenBreakers.push_back(index); }

class Fire : public ::testing::Test {
 protected:
  void SetUp() override {
    gGame.dt = 1.0f / 30.0f;
    gFire.reset();
    gFire.clearCounts();
    gFire.logCalls = true;
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gBrokenBreakers.clear();
    setBreakerDamageHandler(noteBreaker);
    seedRandom(7);
  }
  void TearDown() override {
    gFire.reset();
    gFire.clearCounts();
    gFire.logCalls = false;
    gHeroes.count = 0;
    gHeroes.heroes[0] = nullptr;
    setBreakerDamageHandler(nullptr);
  }
  static void place(CBoxRoom& room, COrvexActor* a, const CVector& at, float r) {
    room.place(a, at, r);
    a->localBoxMin = CVector(-r, -r, -r);
    a->localBoxMax = CVector(r, r, r);
  }
  SDamage shot(COrvexActor* attacker, int ammo) {
    SDamage d;
    d.init();
    d.damageType = EDamageType::kBullet;
    d.amount = 10;
    d.subType = ammo;
    d.hitPosition = CVector(0, 1, 0);
    d.attacker = attacker;
    return d;
  }
  CBullet& fire(const SDamage& d, const CVector& direction) {
    const int slot = gFire.bulletIndex % CFire::kMaxBullets;
    gFire.createBullet(d.hitPosition, direction, &d, 0x3FF9DF00, 0x00F9DF00, 0.125f);
    return gFire.bullets[slot];
  }
  static int debrisOfKind(int kind) {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == CFire::kDebris && c.type == kind;
    return n;
  }
  setfix::ScratchScope scratch;
  CHeroVictim hero;
  actortest::CTestActor gunman;
};

TEST_F(Fire, TheDebrisListOverwritesASeededSlotWhenFullAndDropsTheDeadNextUpdate) {
  for (int i = 0; i < CFire::kMaxDebris; i++)
    gFire.spawnDebris(CVector(0, 5, float(i)), CVector(0, 0, 0), 3, 1.0f, 0, 10.0f, 0xFFFFFFFF, 1.0f, 0);
  ASSERT_EQ(gFire.debrisCount, 600);
  seedRandom(99);
  const int expected = randomDraw() % CFire::kMaxDebris;
  seedRandom(99);
  const int slot = gFire.spawnDebris(CVector(1, 2, 3), CVector(0, 0, 0), 13, 1.0f, 0, 1.0f, 0xFFFFFFFF, 1.0f, 0) - 1;
  EXPECT_EQ(slot, expected);
  EXPECT_EQ(gFire.debrisCount, 600);
  EXPECT_EQ(gFire.debris[slot].kind, 13);

  // One that dies in its own update stays listed until the next.
  gFire.reset();
  gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 0, 0), 3, 1.0f, 0, 10.0f, 0xFFFFFFFF, 1.0f, 0);
  gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 0, 0), 3, 1.0f, 0, 10.0f, 0xFFFFFFFF, 1.0f, 0);
  gFire.debris[0].fade = 0.001f;
  gFire.debris[1].kind = 77;  // marks the survivor
  gFire.update();
  EXPECT_EQ(gFire.debris[0].life, 0.0f);
  EXPECT_EQ(gFire.debrisCount, 2);
  gFire.update();
  ASSERT_EQ(gFire.debrisCount, 1);
  EXPECT_EQ(gFire.debris[0].kind, 77);  // the last live one moved into the gap
}

TEST_F(Fire, ABulletEndsWhereItsRayMetTheWallWithImpactDebrisAndBreakerDamage) {
  CBoxRoom room;
  room.wallBreaker = 6;
  CBullet& b = fire(shot(&gunman, 12), CVector(-1, 0, 0));
  EXPECT_NEAR(b.endPoint.x, -10, 1e-4f);
  EXPECT_NEAR(b.endNormal.x, 1, 1e-4f);
  EXPECT_EQ(b.damage.groundType, CBoxRoom::kWallGround);
  EXPECT_FLOAT_EQ(b.speed, 100.0f);
  for (int i = 0; i < 10 && b.active; i++) gFire.update();
  EXPECT_FALSE(b.active);
  EXPECT_EQ(debrisOfKind(13), 2);  // concrete sparks
  EXPECT_EQ(gBrokenBreakers, std::vector<int>{6});

  // Each surface's debris: the floor (none) and the ledge (dirt: dust).
  gFire.clearCounts();
  room.wallBreaker = -1;
  SDamage down = shot(&gunman, 12);
  CBullet& floor = fire(down, CVector(0, -1, 0));
  while (floor.active) gFire.update();
  EXPECT_EQ(debrisOfKind(11) + debrisOfKind(13), 0);
  down.hitPosition = CVector(3, 5, 0);
  CBullet& ledge = fire(down, CVector(0, -1, 0));
  while (ledge.active) gFire.update();
  EXPECT_EQ(debrisOfKind(11), 1);
}

TEST_F(Fire, TheHeroShootsFasterAndRocketsStartSlowAndGainToTheirCap) {
  CBoxRoom room;
  EXPECT_FLOAT_EQ(fire(shot(&hero, 16), CVector(0, 0, 1)).speed, 450.0f);
  EXPECT_FLOAT_EQ(fire(shot(&hero, CBullet::kRocketAmmo), CVector(0, 0, 1)).speed, 30.0f);
  CBullet& rocket = fire(shot(&gunman, CBullet::kRocketAmmo), CVector(0, 0, 1));
  EXPECT_FLOAT_EQ(rocket.speed, 20.0f);
  rocket.speed = 124.99f;
  rocket.update();
  EXPECT_FLOAT_EQ(rocket.speed, 125.0f);
}

TEST_F(Fire, APenetratingBulletHitsAtMostFiveActorsAStepOnceEachAndNeverItsShooter) {
  CBoxRoom room;
  CVictim victims[6];
  for (int i = 0; i < 6; i++) place(room, &victims[i], CVector(-0.5f - 0.4f * float(i), 1, 0), 0.15f);
  place(room, &gunman, CVector(-0.2f, 1, 0), 0.1f);
  SDamage d = shot(&gunman, 12);
  CBullet& b = fire(d, CVector(-1, 0, 0));
  gFire.update();
  int hit = 0;
  for (CVictim& v : victims) {
    hit += int(v.received.size());
    for (const SDamage& r : v.received) EXPECT_EQ(r.hitId, d.hitId);
  }
  EXPECT_EQ(hit, 5);
  EXPECT_EQ(victims[5].received.size(), 0u);
  EXPECT_TRUE(b.active);
  gFire.update();  // the sixth lies behind the start of the next step now
  for (int i = 0; i < 5; i++) EXPECT_EQ(victims[i].received.size(), 1u) << i;

  // A victim that stops the shot takes it alone and ends the bullet.
  CVictim wall[2];
  wall[0].stops = true;
  CBoxRoom other;
  place(other, &wall[0], CVector(0, 1, -1), 0.3f);
  place(other, &wall[1], CVector(0, 1, -1.8f), 0.3f);
  CBullet& stopped = fire(shot(&gunman, 12), CVector(0, 0, -1));
  gFire.update();
  EXPECT_EQ(wall[0].received.size(), 1u);
  EXPECT_EQ(wall[1].received.size(), 0u);
  EXPECT_FALSE(stopped.active);
}

TEST_F(Fire, AnExplosionDamagesOnceThroughTheRoomsWithLinearFalloff) {
  CBoxRoom room;
  CVictim near, unreachable;
  place(room, &near, CVector(-5, 1, 5.5f), 0.5f);         // nearest box point 5 from the centre
  place(room, &unreachable, CVector(-5, 10.8f, 0), 0.5f);  // above the walls: outside every room
  place(room, &hero, CVector(-3, 1, 0), 0.5f);
  gFire.createExplosion(CVector(-5, 1, 0), 10.0f, 100.0f, 0.0f, CExplosion::kSparesHero);
  gFire.update();
  ASSERT_EQ(near.received.size(), 1u);
  EXPECT_FLOAT_EQ(near.received[0].amount, 50.0f);
  EXPECT_EQ(near.received[0].damageType, EDamageType::kExplosion);
  EXPECT_TRUE(unreachable.received.empty());
  EXPECT_TRUE(hero.received.empty());
  gFire.update();
  EXPECT_EQ(near.received.size(), 1u);

  // A full blast hurts the hero; an actor nearer than 1 to a small blast takes nothing, not a heal.
  CVictim close;
  place(room, &close, CVector(-5, 1, 0.4f), 0.1f);
  gFire.createExplosion(CVector(-5, 1, 0), 0.0f, 100.0f, 0.0f, CExplosion::kFull);
  gFire.update();
  ASSERT_EQ(close.received.size(), 1u);
  EXPECT_FLOAT_EQ(close.received[0].amount, 0.0f);
  gFire.createExplosion(CVector(-3, 1, 0), 4.0f, 100.0f, 0.0f, CExplosion::kFull);
  gFire.update();
  EXPECT_EQ(hero.received.size(), 1u);
  // Two lights at most.
  EXPECT_EQ(gFire.explosionLights, 2);
  EXPECT_EQ(gFire.explosions[2].light, 0);
}

// The player's hero in God mode: his own damage handler refuses the blast and writes that back.
class CGodModeHero : public CMainCharacter {
 public:
  bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  void onDamage(SDamage* d) override {
    CMainCharacter::onDamage(d);
    received.push_back(*d);
  }
  std::vector<SDamage> received;
};

TEST_F(Fire, AVictimThatRefusesTheBlastLeavesItWholeForTheOthers) {
  CBoxRoom room;
  CGodModeHero god;
  god.createStatus = CREATE_ACTIVE;
  god.hitPoints = god.maxHitPoints = 100;
  gHeroes.heroes[0] = &god;
  gGame.godMode = 1;
  CVictim before, after;
  place(room, &before, CVector(-5, 1, -5.5f), 0.5f);
  place(room, &god, CVector(-5, 1, 5.5f), 0.5f);  // listed between the two
  place(room, &after, CVector(-5, 6.5f, 0), 0.5f);  // each nearest box point 5 from the centre
  ASSERT_EQ(room.listedActors().size(), 3u);
  ASSERT_EQ(room.listedActors()[1], &god);
  gFire.createExplosion(CVector(-5, 1, 0), 10.0f, 100.0f, 0.0f, CExplosion::kFull);
  gFire.update();
  ASSERT_EQ(god.received.size(), 1u);
  EXPECT_EQ(god.received[0].damageType, EDamageType::kIgnored);
  EXPECT_EQ(god.hitPoints, 100.0f);
  for (CVictim* v : {&before, &after}) {
    ASSERT_EQ(v->received.size(), 1u);
    EXPECT_EQ(v->received[0].damageType, EDamageType::kExplosion);
    EXPECT_FLOAT_EQ(v->received[0].amount, 50.0f);
    EXPECT_EQ(v->received[0].hitId, god.received[0].hitId) << "one blast, one hit id";
  }
  gGame.godMode = 0;
  gHeroes.heroes[0] = &hero;
}

// The camera list as start-up and the frame's views leave it, not as a test fills it: the
// player's camera shakes when a thrown grenade goes off near the hero, and the pad rumbles.
TEST_F(Fire, AGrenadesBlastShakesThePlayersCameraAndRumblesThePad) {
  CGameCamera* player = getGameViewCamera(0);
  ASSERT_EQ(getPlayerCamera(), player);
  player->shakeTime = player->shakeStrength = 0;
  CBoxRoom room;
  place(room, &hero, CVector(-5, 1, 0), 0.5f);
  gVibrationOption = 1;
  enableRumble();
  const int rumbles = plat::forceFeedbackRequestCount();
  gFire.launchGrenade(CVector(-5, 1, 2), CVector(0, 0, 0), 0, 0.1f, 0);
  for (int i = 0; i < 10 && gFire.count(CFire::kExplosion) == 0; i++) gFire.update();
  ASSERT_EQ(gFire.count(CFire::kExplosion), 1);
  EXPECT_EQ(player->shakeTime, 1.0f);
  EXPECT_GT(player->shakeStrength, 0.0f);
  EXPECT_GT(plat::forceFeedbackRequestCount(), rumbles);
  stopRumble();
  player->shakeTime = player->shakeStrength = 0;
}

TEST_F(Fire, AVisualExplosionIsDroppedWhileACheckpointIsRestored) {
  gFire.restoringCheckpoint = true;
  gFire.createExplosion(CVector(0, 1, 0), 4.0f, 10.0f, 0.0f, CExplosion::kVisualOnly);
  gFire.createExplosion(CVector(0, 1, 0), 4.0f, 10.0f, 0.0f, CExplosion::kFull);
  gFire.restoringCheckpoint = false;
  EXPECT_EQ(gFire.count(CFire::kExplosion), 1);
}

TEST_F(Fire, EveryExplosionShakesTheCamerasByItsSizeAndStrength) {
  const SGameCameraList saved = gGameCameras;
  CGameCamera near, far;
  gGameCameras.count = 2;
  gGameCameras.cameras[0] = &near;
  gGameCameras.cameras[1] = &far;
  hero.position = CVector(0, 1, 0);
  // Measured from the hero: at the blast ((30 - 0) / 30 x 100)^2 x 0.25 for size 10.
  gFire.createExplosion(CVector(0, 1, 0), 10.0f, 100.0f, 0.0f, CExplosion::kFull);
  EXPECT_FLOAT_EQ(near.shakeStrength, 2500.0f);
  EXPECT_FLOAT_EQ(far.shakeStrength, 2500.0f);
  // Nothing beyond three times the size.
  CGameCamera quiet;
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &quiet;
  gFire.createExplosion(CVector(40, 1, 0), 10.0f, 100.0f, 0.0f, CExplosion::kFull);
  EXPECT_FLOAT_EQ(quiet.shakeStrength, 0.0f);
  gGameCameras = saved;
}

TEST_F(Fire, AGrenadeGoesOffOnADoorButNotOnTheHeroOrAProp) {
  CBoxRoom room;
  CDoor door;
  place(room, &hero, CVector(0, 1, 0), 0.5f);
  place(room, &gunman, CVector(0.5f, 1, 0), 0.5f);
  gFire.launchGrenade(CVector(0, 1, 0), CVector(0, 0, 0), 0, 3.0f, 0);
  gFire.update();
  EXPECT_EQ(gFire.count(CFire::kExplosion), 0);
  EXPECT_EQ(gFire.grenadePositionCount, 1);
  CBoxRoom doorway;  // the door alone: the contact test stops at the first actor it meets
  place(doorway, &door, CVector(0, 1, 1), 0.5f);
  gFire.update();
  ASSERT_EQ(gFire.count(CFire::kExplosion), 1);
  EXPECT_NEAR(gFire.callLog.back().position.y, 5.0f, 0.1f);  // 4 above the grenade
  EXPECT_LE(gFire.grenades[0].life, 0.0f);

  // A character other than the hero sets it off too.
  CHeroVictim creature;
  CBoxRoom lair;
  place(lair, &creature, CVector(0, 1, 0.5f), 0.5f);
  gFire.launchGrenade(CVector(0, 1, 0), CVector(0, 0, 0), 0, 3.0f, 0);
  gFire.update();
  EXPECT_EQ(gFire.count(CFire::kExplosion), 2);
}

TEST_F(Fire, EachDebrisKindLaunchesByItsRule) {
  struct Case {
    int kind;
    int reverse;
    bool added;
    int collision;  // -1: not checked
    int loops;
    float frame;  // -1: random
    int forward;  // -1: random
  };
  const int kNone = COrvexParticle::kNoCollision, kGround = COrvexParticle::kGroundHeight, kFull = 0;
  const Case cases[] = {
      {0, 0, true, kNone, 0, 0, 1},   {1, 0, false, -1, 0, 0, 0},     {2, 0, false, -1, 0, 0, 0},
      {3, 0, true, kNone, 1, -1, -1}, {4, 0, false, -1, 0, 0, 0},     {5, 0, false, -1, 0, 0, 0},
      {6, 0, false, -1, 0, 0, 0},     {7, 0, true, kFull, 1, -1, -1}, {8, 0, true, kNone, 0, 0, 1},
      {9, 0, true, kNone, 0, 0, 1},   {10, 1, true, kNone, 0, 16, 0}, {10, 0, true, kNone, 0, 0, 1},
      {11, 0, true, kNone, 0, -1, 1}, {12, 0, true, kNone, 0, -1, 1}, {13, 0, true, kGround, 1, 0, -1},
      {14, 0, true, kNone, 0, 0, 1},  {15, 0, true, kNone, 0, 0, 1},  {16, 0, true, kNone, 0, -1, 1},
      {17, 0, true, kGround, 1, 0, -1}, {18, 1, true, kNone, 0, 4, 1}, {18, 0, true, kNone, 0, 4, 0},
      {19, 0, true, kNone, 0, 0, 1},  {20, 0, true, kNone, 0, 0, 1},  {21, 1, true, kNone, 0, 16, 0},
      {22, 0, true, kNone, 0, 0, 1},  {23, 0, true, kNone, 0, 0, 1},  {24, 0, true, kNone, 0, 0, 1},
      {25, 0, true, kGround, 0, 0, 1}, {26, 0, true, kNone, 0, 0, 1}, {27, 0, true, kNone, 0, 0, 1},
  };
  for (const Case& c : cases) {
    gFire.reset();
    const int slot = gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 4, 0), c.kind, 1.0f, 0, 2.0f, 0xFF808080, 1.0f,
                                       c.reverse);
    EXPECT_EQ(slot != 0, c.added) << c.kind;
    if (!slot) continue;
    const CDebris& d = gFire.debris[slot - 1];
    if (c.collision >= 0) {
      EXPECT_EQ(d.collisionMode, c.collision) << c.kind;
    }
    EXPECT_EQ(d.loops, c.loops) << c.kind;
    if (c.frame >= 0) {
      EXPECT_FLOAT_EQ(d.frame, c.frame) << c.kind;
    }
    if (c.forward >= 0) {
      EXPECT_EQ(d.forward, c.forward) << c.kind;
    }
    EXPECT_EQ(d.sortKey, c.kind == 21 || c.kind == 23 ? 9 : c.kind == 22 ? 8 : c.kind) << c.kind;
  }
  // A spark is always the same small size; kinds 9, 26 and 27 stand still.
  gFire.reset();
  const int spark = gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 4, 0), 13, 5.0f, 0, 2.0f, 0, 1.0f, 0);
  EXPECT_LE(gFire.debris[spark - 1].size, 1.25f * 0.0625f);
  const int flame = gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 4, 0), 26, 1.0f, 0, 2.0f, 0, 1.0f, 0);
  EXPECT_FLOAT_EQ(gFire.debris[flame - 1].velocity.y, 0.0f);
}

TEST_F(Fire, OddDebrisRequestsAreRefusedOrEndSafely) {
  setfix::LogCapture log;
  EXPECT_EQ(gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 0, 0), 28, 1.0f, 0, 2.0f, 0, 1.0f, 0), 0);
  EXPECT_EQ(gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 0, 0), -1, 1.0f, 0, 2.0f, 0, 1.0f, 0), 0);
  EXPECT_NE(log.text().find("**WARNING**"), std::string::npos);
  // Still flames have no speed to time their frames: they end on their first update.
  for (int kind : {9, 26, 27}) {
    gFire.reset();
    const int slot = gFire.spawnDebris(CVector(0, 5, 0), CVector(0, 0, 0), kind, 1.0f, 0, 2.0f, 0, 1.0f, 0);
    ASSERT_NE(slot, 0);
    EXPECT_TRUE(std::isfinite(gFire.debris[slot - 1].frameRate)) << kind;
    gFire.update();
    EXPECT_LE(gFire.debris[slot - 1].life, 0.0f) << kind;
  }
}

TEST_F(Fire, ASplashThrowsTenDropletsPerUnitOfSizeUpToTwenty) {
  for (const auto& [size, droplets] : {std::pair{1.5f, 10}, std::pair{2.0f, 20}, std::pair{3.0f, 20}}) {
    gFire.reset();
    gFire.clearCounts();
    gFire.createSplash(CVector(0, 1, 0), size);
    EXPECT_EQ(debrisOfKind(25), 1) << size;
    EXPECT_EQ(debrisOfKind(17), droplets) << size;
  }
}

TEST_F(Fire, ShellsNearTheCameraOnlyAndBoltsFadeAway) {
  gFire.cameraPosition = CVector(0, 0, 0);
  gFire.ejectShell(CVector(0, 1, 30), CEulerAngles{0, 0, 0}, CVector(0, 1, 0), nullptr);
  EXPECT_EQ(gFire.count(CFire::kShell), 0);
  gFire.ejectShell(CVector(0, 1, 29), CEulerAngles{0, 0, 0}, CVector(0, 1, 0), nullptr);
  EXPECT_EQ(gFire.count(CFire::kShell), 1);
  gFire.createLightning(CVector(0, 0, 0), CVector(0, 10, 0), 0, 0.5f, 0.5f);
  EXPECT_TRUE(gFire.bolts[0].active);
  for (int i = 0; i < 31; i++) gFire.update();
  EXPECT_FALSE(gFire.bolts[0].active);
}

TEST_F(Fire, AMuzzleFlashLastsByGunKindAndRidesOnTheGunsMuzzle) {
  struct SCase {
    int32_t kind;
    float life;
  };
  // Kinds without a flash of their own leave the slot's life as it was (0 after reset).
  for (const SCase& c : {SCase{kGunMachinegun, 0.02f}, SCase{kGunShotgun, 0.02f}, SCase{kGunMinigun, 0.02f},
                         SCase{kGunNailgun, 0.01f}, SCase{kGunZeus, 0.0f}}) {
    gFire.reset();
    CGun gun;
    gun.gunType = c.kind;
    gFire.createMuzzleFlash(CVector(0, 0, 0), gun.matrix, &gun);
    EXPECT_FLOAT_EQ(gFire.muzzleFlashes[0].life, c.life) << c.kind;
  }

  gFire.reset();
  CGun gun;
  gun.gunType = kGunMinigun;  // muzzle (0.5, 0.06, 2.0)
  gun.position = CVector(10, 1, -4);
  gun.orientation = CEulerAngles{0, kPi / 2, 0};  // facing +x: forward z becomes x, right x becomes -z
  gun.updateMatrix();
  gFire.createMuzzleFlash(CVector(12, 1.06f, -4.5f), gun.matrix, &gun);
  gun.position = CVector(20, 2, -4);
  gFire.update();
  const CMuzzleFlash& f = gFire.muzzleFlashes[0];
  EXPECT_NEAR(f.position.x, 22.0f, 1e-4f);
  EXPECT_NEAR(f.position.y, 2.06f, 1e-4f);
  EXPECT_NEAR(f.position.z, -4.5f, 1e-4f);
  EXPECT_NEAR(f.orientation.heading, kPi / 2, 1e-5f);
  EXPECT_GE(f.orientation.bank, 0.0f);
  EXPECT_LE(f.orientation.bank, 0.2617994f);
}

TEST_F(Fire, AChunkKeepsTheLightsThatReachItAndLooksAgainEverySixteenthUpdate) {
  // The demo hall's lamp (range 30, at 10, 8, 10) reaches a chunk thrown in the hall.
  setfix::loadSet(tools::makeDemoSet());
  gFire.createChunk(CVector(10, 2, 10), CEulerAngles{0, 0, 0}, nullptr, nullptr, CVector(0, 0, 0), 0, 0, 0, 0);
  CChunk& c = gFire.chunks[0];
  ASSERT_EQ(c.lights.count, 1);
  EXPECT_EQ(c.lights.lights[0], &gPortalSet.lights[0]);

  // The list stands until the phase comes round again.
  gPortalSet.lights[0].range = 0;
  c.lightPhase = 14;
  gFire.update();
  EXPECT_EQ(c.lights.count, 1);
  gFire.update();
  EXPECT_EQ(c.lightPhase, 0);
  EXPECT_EQ(c.lights.count, 0);
}

// A chunk thrown where nothing lies below never rests. Frame steps the frame clock makes exactly
// (8 a second, its quarter-second cap) bring its lifetime down to 0 exactly, so it flies on
// unseen; once its flight time is spent it must still leave the list.
TEST_F(Fire, AChunkWithNothingBelowLeavesTheListAtEveryFrameRate) {
  for (const float dt : {65536.0f / 8 / 65536.0f, 0.25f, 13107.0f / 65536.0f, 1092.0f / 65536.0f}) {
    gFire.reset();
    gGame.dt = dt;
    gFire.createChunk(CVector(0, 5, 0), CEulerAngles{0, 0, 0}, nullptr, nullptr, CVector(1, 0, 0), 0, 0, 0, 0);
    ASSERT_EQ(gFire.chunkCount, 1);
    for (float t = 0; t < 16.0f; t += dt) gFire.update();
    EXPECT_EQ(gFire.chunkCount, 0) << dt << " s steps: lifetime " << gFire.chunks[0].lifetime;
  }
  gGame.dt = 1.0f / 30.0f;
}

}  // namespace firetest

namespace firetest {

std::vector<int> gDrawnVertices;
std::string gDrawLog;
int recordLitDraw(const SDX8LVertex* vertices, int vertexCount, const uint16_t*, int triangles, int) {
  gDrawnVertices.push_back(vertexCount);
  // A tracer is three triangles; a bolt's colour is blue at full; sprites are the rest.
  gDrawLog += triangles == 3 ? "tracer " : (vertices[0].colour & 0xFF) == 0xFF ? "bolt " : "sprites ";
  return 1;
}

class FireDraw : public Fire {
 protected:
  void SetUp() override {
    Fire::SetUp();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    ASSERT_TRUE(tools::makeFolders(work_ / "art"));
    for (const char* name : {"sparky", "flak256", "feathstrip1", "LBOLT2", "WHITE"}) drawfixture::writeSolidTexture(name, 0xFF808080u);
    CMini3D::resetAllState();
    CMini3D::setViewport(0, 0, 64, 48);
    CMini3D::setZoom(1);
    CVector eye(0, 0, 0);
    CEulerAngles level{0, 0, 0};
    CMini3D::setCameraPosition(&eye);
    CMini3D::setCameraAngles(&level);
    gRenderApi.APIDLLdrawLitVertices = recordLitDraw;
    gDrawnVertices.clear();
    gDrawLog.clear();
  }
  void TearDown() override {
    CMini3D::resetAllState();
    Fire::TearDown();
  }
  testutil::WorkFolder work_;
  testutil::SoftFrame frame{64, 48};
  CRenderEntryScope renderer;
};

TEST_F(FireDraw, TheSpriteBatchFlushesOnATextureChangeAndAt1020Vertices) {
  for (int i = 0; i < 600; i++)
    gFire.drawSprite(CVector(0, 0, 6), debrisTexture(i < 300 ? 13 : 0), 0, 0.5f, 0, 4, 4, 0xFFFFFFFF, kBlendModeAdd, 0, 0);
  gFire.flushSprites();
  EXPECT_EQ(gDrawnVertices, (std::vector<int>{1020, 180, 1020, 180}));

  // Puffs and feathers (one sprite each), spawned alternately, are sorted into the same two runs.
  gDrawnVertices.clear();
  for (int i = 0; i < 600; i++)
    gFire.spawnDebris(CVector(0, 0, 6), CVector(0, 0, 0), i % 2 ? 3 : 0, 0.5f, 0, 5.0f, 0xFFFFFFFF, 1.0f, 0);
  gFire.renderEffects();
  EXPECT_EQ(gDrawnVertices, (std::vector<int>{1020, 180, 1020, 180}));
}

TEST_F(FireDraw, TheEffectsPassDrawsBulletsThenBoltsThenTheSortedSprites) {
  CBoxRoom room;
  gFire.spawnDebris(CVector(0.5f, 0, 6), CVector(0, 0, 0), 3, 0.5f, 0, 5.0f, 0xFF808080, 1.0f, 0);
  gFire.createLightning(CVector(-1, 0, 6), CVector(1, 0, 6), 0, 0.2f, 0.2f);
  SDamage d = shot(&gunman, 12);
  d.hitPosition = CVector(0, 0, 3);
  gFire.createBullet(CVector(0, 0, 3), CVector(0, 0, 1), &d, 0x3FF9DF00, 0x00F9DF00, 0.125f);
  gFire.update();
  gFire.renderEffects();
  EXPECT_EQ(gDrawLog, "tracer bolt sprites ");
}

// Smoke and sparks alive together make two batches, the first flushed by the change of texture
// in the middle of the sprites' draws: both go out blended, without fog and with the depth test
// only, each in its own blend mode.
TEST_F(FireDraw, EveryBatchOfSpritesDrawsBlendedWithoutFog) {
  struct SBatch {
    int vertices, flags, destBlend;
  };
  static std::vector<SBatch> batches;
  static int destBlend;
  batches.clear();
  destBlend = -1;
  gRenderApi.APIDLLsetFog = [](float, float, float, float, float) { return 1; };
  gRenderApi.APIDLLsetDestBlend = [](int mode) {
    destBlend = mode;
    return 1;
  };
  gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int vertexCount, const uint16_t*, int, int flags) {
    batches.push_back({vertexCount, flags, destBlend});
    return 1;
  };
  gFire.spawnDebris(CVector(0, 0, 6), CVector(0, 0, 0), 0, 0.5f, 0, 5.0f, 0xFFFFFFFF, 1.0f, 0);      // smoke
  gFire.spawnDebris(CVector(0.5f, 0, 6), CVector(0, 0, 0), 13, 0.5f, 0, 5.0f, 0xFFFFFFFF, 1.0f, 0);  // a spark
  gFire.renderEffects();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].vertices, 4);       // the puff
  EXPECT_EQ(batches[1].vertices, 6 * 4);  // the spark and its streak
  const int blends[2] = {kBlendModeAlpha, kBlendModeAdd};
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(batches[i].flags & kRenderFog, 0) << i;
    EXPECT_EQ(batches[i].flags & kRenderAlphaBlendFlags, kRenderAlphaBlendFlags) << i;
    EXPECT_EQ(batches[i].flags & kDepthTestAndWrite, kDepthTestOnly) << i;
    EXPECT_EQ(batches[i].destBlend, blends[i]) << i;
  }
  // The pass hands the world back with fog on and blending off.
  EXPECT_EQ(CMini3D::isFogEnabled(), 1);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
}

// In the aura view an objective's flare shows through walls: its sprites go out without the depth
// test, while a spark sorted before it and a flame strip sorted after it keep theirs.
TEST_F(FireDraw, AnObjectivesFlareAloneDrawsWithoutTheDepthTest) {
  struct SBatch {
    int vertices, depth;
  };
  static std::vector<SBatch> batches;
  batches.clear();
  gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int vertexCount, const uint16_t*, int, int flags) {
    batches.push_back({vertexCount, flags & kDepthTestAndWrite});
    return 1;
  };
  for (const char* name : {"DUSTSTRIP1", "flamestrip3"}) drawfixture::writeSolidTexture(name, 0xFF808080u);
  const SGameCameraList saved = gGameCameras;
  CGameCamera aura;
  aura.viewMode = 2;
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &aura;
  gFire.spawnDebris(CVector(0.5f, 0, 6), CVector(0, 0, 0), 13, 0.5f, 0, 5.0f, 0xFFFFFFFF, 1.0f, 0);  // a spark
  gCoreServices.flareObjective(CVector(0, 0, 6), 0.5f);
  gFire.spawnDebris(CVector(-0.5f, 0, 6), CVector(0, 0, 0), 20, 0.5f, 0, 5.0f, 0xFFFFFFFF, 1.0f, 0);  // a flame
  gFire.renderEffects();
  gGameCameras = saved;
  ASSERT_EQ(batches.size(), 3u);
  const SBatch expected[3] = {{6 * 4, kDepthTestOnly}, {4, kDepthOff}, {4, kDepthTestOnly}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(batches[i].vertices, expected[i].vertices) << i;
    EXPECT_EQ(batches[i].depth, expected[i].depth) << i;
  }
}

}  // namespace firetest
