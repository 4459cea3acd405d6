// The weapon canister: only the glass (or the sonic gun) wears it down, every shot stops at it, it
// breaks on the step after the killing hit, and the powerup inside can be taken at any time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/weapons/weapcontainer.h"
#include "powerupfixture.h"
#include "propmodels.h"
#include "tests/support/core/boxroom.h"

namespace canistertest {

constexpr float kDt = 1.0f / 30.0f;

tools::SSmbCollisionMesh boxMesh(const char* name, CVector lo, CVector hi) {
  tools::SSmbCollisionMesh mesh;
  mesh.name = name;
  for (int i = 0; i < 8; i++) mesh.vertices.push_back(CVector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
  mesh.faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  return mesh;
}

// A base up to y 2 and a glass tube to y 14, its 29 pieces but the last.
tools::SSmbModel canisterModel() {
  tools::SSmbModel model;
  model.materials = {tools::textureMaterial("")};
  auto part = [&](const char* name, CVector lo, CVector hi) {
    tools::SSmbPart p;
    p.name = name;
    tools::addBlock(&p, lo, hi);
    model.parts.push_back(p);
  };
  part("main_intact", CVector(-2, 0, -2), CVector(2, 2, 2));
  part("main_broken", CVector(-2, 0, -2), CVector(2, 1.5f, 2));
  part("break_intact", CVector(-1.5f, 2, -1.5f), CVector(1.5f, 14, 1.5f));
  for (int i = 1; i <= 28; i++) {
    char name[16];
    snprintf(name, sizeof name, i < 10 ? "piece0%d" : "piece%d", i);
    const float y = 2 + 0.4f * float(i);
    part(name, CVector(1, y, -0.2f), CVector(1.4f, y + 0.4f, 0.2f));
  }
  model.collisionMeshes = {boxMesh("main_collision", CVector(-2, 0, -2), CVector(2, 2, 2)),
                           boxMesh("break_collision", CVector(-1.5f, 2, -1.5f), CVector(1.5f, 14, 1.5f))};
  model.box = CBoundingBox3D{{-2, 0, -2}, {2, 14, 2}};
  return model;
}

// A hero that takes every powerup.
class CTakingHero : public CMainCharacter {
 public:
  bool applyPowerup(int32_t) override { return true; }
};

class Canisters : public ::testing::Test {
 protected:
  Canisters() {
    EXPECT_TRUE(tools::writeSmb(models.dir / "models/br_weapon_canister.smb", canisterModel()));
    EXPECT_TRUE(tools::writeSmb(models.dir / "models/WEAP_SHOTGUN.smb", tools::makeCrateModel(1)));
    poweruptest::installPowerupTextures();
    poweruptest::writePickupEffects(models.dir);
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.position = CVector(100, 0, 0);
    gFire.logCalls = true;
    canister.position = CVector(0, 0, 0);
    canister.createStatus = CREATE_OUT_OF_WORLD;
    char error[256] = {};
    EXPECT_TRUE(canister.setup(error, nullptr)) << error;
  }
  ~Canisters() override {
    gHeroes = SHeroTable();
    gFire.logCalls = false;
    gFire.callLog.clear();
  }
  // A hit of the amount on the part (the canister's part index), of the type.
  SDamage hit(float amount, int32_t part, EDamageType type = EDamageType::kBullet) {
    SDamage d;
    d.init();
    d.damageType = type;
    d.amount = amount;
    d.auxIndex = part;
    canister.onDamage(&d);
    return d;
  }
  static int logged(CFire::ECall kind) {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == kind;
    return n;
  }
  // The part a shot along z at the height hits, -1 for a miss.
  int shotAt(float y) {
    CCollisionInfo q;
    q.setSegment(CVector(0, y, -10), CVector(0, y, 10));
    q.queryClass = 5;
    q.subIndex[0] = -1;
    return canister.hitTest(&q) ? q.subIndex[0] : -1;
  }

  actortest::CPropModels models{"POWERUP"};
  CBoxRoom room;
  CTakingHero hero;
  CWeapContainer canister;
};

TEST_F(Canisters, BaseHitsNeverBreakItButStopTheShot) {
  const SDamage onBase = hit(1000.0f, gCanisterParts.mainCollision);
  EXPECT_EQ(onBase.flagA, 1);
  EXPECT_EQ(canister.hitPoints, 15.0f);
  hit(15.0f, gCanisterParts.breakCollision);
  EXPECT_EQ(canister.hitPoints, 0.0f);
  canister.process(kDt);
  EXPECT_EQ(canister.state, CWeapContainer::kIntact) << "exactly 15 leaves it whole";
  hit(0.5f, gCanisterParts.mainCollision, EDamageType::kSonic);
  EXPECT_EQ(canister.state, CWeapContainer::kBreaking) << "the sonic gun counts anywhere";
}

TEST_F(Canisters, ShotsFindTheGlassOrTheBase) {
  EXPECT_EQ(shotAt(1.0f), gCanisterParts.mainCollision);
  EXPECT_EQ(shotAt(8.0f), gCanisterParts.breakCollision);
  EXPECT_EQ(shotAt(20.0f), -1);
}

TEST_F(Canisters, BreaksOnTheNextStepWithChunksDebrisAndTwoBlasts) {
  EXPECT_EQ(gCanisterParts.pieces[28], -1) << "the model lacks piece29";
  hit(16.0f, gCanisterParts.breakCollision);
  EXPECT_EQ(canister.state, CWeapContainer::kBreaking);
  EXPECT_EQ(logged(CFire::kChunk), 0) << "nothing flies before the step";
  canister.process(kDt);
  EXPECT_EQ(canister.state, CWeapContainer::kBroken);
  EXPECT_EQ(logged(CFire::kChunk), 28) << "the missing piece is skipped";
  std::vector<float> blasts;
  for (const CFire::SCall& c : gFire.callLog)
    if (c.kind == CFire::kExplosion) blasts.push_back(c.position.y);
  ASSERT_EQ(blasts.size(), 2u);
  EXPECT_NEAR(blasts[0], 7.0f + 7.0f, 1e-4f) << "7 above the box centre";
  EXPECT_NEAR(blasts[1], 7.0f - 11.0f, 1e-4f) << "11 below it";
  EXPECT_TRUE(canister.model.getPartStatus(gCanisterParts.mainBroken));
  EXPECT_FALSE(canister.model.getPartStatus(gCanisterParts.mainIntact));
  EXPECT_FALSE(canister.model.getPartStatus(gCanisterParts.pieces[0]));
  EXPECT_EQ(shotAt(8.0f), -1) << "the glass is gone";
  EXPECT_EQ(shotAt(1.0f), gCanisterParts.mainCollision);
  canister.process(kDt);
  EXPECT_EQ(logged(CFire::kChunk), 28) << "once";
}

TEST_F(Canisters, ThePowerupInsideIsTakenWheneverTheHeroReachesIt) {
  EXPECT_EQ(canister.powerup.kind, kPowerupWeaponShotgun);
  EXPECT_NEAR(canister.powerup.position.y, 6.5f, 1e-5f);
  hero.position = canister.powerup.position.add(CVector(1.0f, 0, 0));
  shotAt(1.0f);
  EXPECT_EQ(canister.powerup.active, 0);
  EXPECT_EQ(canister.state, CWeapContainer::kIntact);
}

// The two glows bob across the tube between its ends, 0.5 and 10.5 above the powerup, the lower
// one rising as the upper one sinks; over a wave's period the way they travel is the same at every
// frame rate, from five frames a second to sixty and the frame clock's quarter-second cap.
TEST_F(Canisters, TheTubeGlowsCrossTheTubeAtEveryFrameRate) {
  for (const float dt : {kDt, 1.0f / 60, 0.125f, 0.2f, 0.25f}) {
    CWeapContainer c;
    c.position = CVector(0, 0, 0);
    c.createStatus = CREATE_OUT_OF_WORLD;
    char error[256] = {};
    ASSERT_TRUE(c.setup(error, nullptr)) << error;
    const float low = c.tubePoints[0].y, high = c.tubePoints[1].y;
    float lowest = low, highest = low, upperLowest = high;
    for (float t = 0; t < 4.0f; t += dt) {
      c.process(dt);
      lowest = std::min(lowest, c.tubePoints[0].y);
      highest = std::max(highest, c.tubePoints[0].y);
      upperLowest = std::min(upperLowest, c.tubePoints[1].y);
    }
    EXPECT_NEAR(lowest, low, 0.5f) << dt;
    EXPECT_NEAR(highest - lowest, 9.55f, 0.75f) << dt << ": the lower glow rises about the tube's length";
    EXPECT_NEAR(high - upperLowest, highest - low, 1e-3f) << dt << ": the upper one mirrors it";
    c.onSleep(0);
  }
}

}  // namespace canistertest
