// Drone companions: the pickup and the hero's three slots (add, replace, refill), the orbits, the
// target search and its rules, one hit per attack for every kind, the death after the last attack,
// the weapon sounds, targets and slots that read null once their actor is deleted, and the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/game/game.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/weapons/drone.h"
#include "core/world/setmodeldraw.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"
#include "engine/model/worldhooks.h"
#include "engine/render/texture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "propmodels.h"
#include "renderentry.h"
#include "tests/support/core/boxroom.h"
#include "capturesound.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"

namespace dronetest {

constexpr float kDt = 1.0f / 30.0f;

class CListeningDrone : public CDrone {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(std::string("follow:") + reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// A creature that keeps the hits it takes.
class CVictim : public CCharacter {
 public:
  CVictim() {
    localBoxMin = CVector(-0.5f, -0.5f, -0.5f);
    localBoxMax = CVector(0.5f, 0.5f, 0.5f);
  }
  void onDamage(SDamage* d) override { hits.push_back(*d); }
  std::vector<SDamage> hits;
};

class Drones : public ::testing::Test {
 protected:
  Drones() {
    EXPECT_TRUE(tools::makeFolders(models.dir / "data"));
    tools::SFxLineSystem untextured;
    untextured.texture = "";
    for (const char* effect : {"dronekaput.fx", "laserHit.fx", "lightningHit.fx", "plasma.fx"})
      EXPECT_TRUE(tools::writeFile(models.dir / ("data/" + std::string(effect)),
                                   tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
    for (const char* texture : {"orangespecgrad.tif", "bluespecgrad.tif", "greenspecgrad.tif", "redspecgrad.tif",
                                "laserbeam.tif", "lightning.tif"})
      golden::installTexture(texture, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    resetEffects();
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.position = CVector(-6, 0, -6);
    gGame.letterboxMode = 0;
    gGame.dt = kDt;
    seedRandom(7);
  }
  ~Drones() override {
    gHeroes = SHeroTable();
    resetEffects();
  }

  std::unique_ptr<CListeningDrone> makeDrone(int32_t kind, const CVector& at = CVector(0, 1, 0)) {
    auto d = std::make_unique<CListeningDrone>();
    snprintf(d->name, sizeof d->name, "drone%d", kind);
    d->kind = kind;
    d->createStatus = CREATE_OUT_OF_WORLD;
    d->position = at;
    char error[256] = {};
    EXPECT_TRUE(d->setup(error, nullptr)) << error;
    return d;
  }
  // One frame as the game runs it: the drone's own step, the hero's slots, the effects.
  void frame(CDrone* d, float dt = kDt) {
    d->process(dt);
    hero.drones.update(dt);
    gGame.dt = dt;
    updateEffects();
  }

  actortest::CPropModels models{"drone"};
  CBoxRoom room;
  CMainCharacter hero;
};

TEST_F(Drones, AHeroWithinSixPicksItUpAndItTakesTheFirstFreeSlot) {
  auto d = makeDrone(kDroneLightning);
  CCollisionInfo* anyQuery = nullptr;
  hero.position = CVector(6.5f, 1, 0);
  EXPECT_FALSE(d->hitTest(anyQuery));
  EXPECT_EQ(d->state, kDroneWaiting);
  hero.position = CVector(5.5f, 1, 0);
  EXPECT_FALSE(d->hitTest(anyQuery)) << "the query itself never hits";
  EXPECT_EQ(d->state, kDroneOrbiting);
  EXPECT_EQ(hero.drones.drone(0), d.get());
  EXPECT_EQ(hero.drones.count, 1);
  EXPECT_STREQ(gGame.messageText, "Lightning Drone");
  EXPECT_EQ(d->sounds.back(), "drone-pickup.wav");
  // The attack offsets by the count after joining: entries 1, 2 and 3, as unit vectors.
  auto second = makeDrone(kDronePlasma), third = makeDrone(kDroneLaser);
  hero.drones.addDrone(second.get());
  hero.drones.addDrone(third.get());
  EXPECT_EQ(hero.drones.count, 3);
  EXPECT_NEAR(d->attackOffset.z, -0.7071f, 1e-3f);
  EXPECT_NEAR(second->attackOffset.y, 1.0f, 1e-6f);
  EXPECT_NEAR(third->attackOffset.length(), 1.0f, 1e-5f);
  EXPECT_NEAR(third->attackOffset.x, -0.57735f, 1e-4f);
}

TEST_F(Drones, AFourthDroneRefillsItsKindReplacesALowerRankOrRefillsAnyOne) {
  struct SCase {
    int32_t held[3];
    int32_t added;
    int32_t slotsAfter[3];  // kinds; -1 for the drone refilled at random
    bool addedJoins;
    int refilledSlot;  // -1 none, 3 one of them
  };
  const SCase cases[] = {
      {{kDroneLaser, kDronePlasma, kDroneLightning}, kDronePlasma, {kDroneLaser, kDronePlasma, kDroneLightning}, false, 1},
      {{kDronePlasma, kDroneLaser, kDroneLaser}, kDroneLightning, {kDronePlasma, kDroneLightning, kDroneLaser}, true, -1},
      {{kDroneLightning, kDronePlasma, kDroneLightning}, kDroneLaser, {kDroneLightning, kDronePlasma, kDroneLightning}, false, 3},
  };
  for (const SCase& c : cases) {
    hero.drones.clear();
    std::unique_ptr<CListeningDrone> held[3];
    for (int i = 0; i < 3; i++) {
      held[i] = makeDrone(c.held[i]);
      hero.drones.addDrone(held[i].get());
      held[i]->attacksLeft = 0;
    }
    auto added = makeDrone(c.added);
    hero.drones.addDrone(added.get());
    EXPECT_EQ(hero.drones.count, 3);
    EXPECT_EQ(added->state, c.addedJoins ? kDroneOrbiting : kDroneGone) << c.added;
    int refilled = -1, gone = -1;
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(hero.drones.drone(i)->kind, c.slotsAfter[i]) << "slot " << i << " adding " << c.added;
      if (held[i]->attacksLeft > 0) refilled = i;
      if (held[i]->state == kDroneGone) gone = i;
    }
    if (c.refilledSlot == 3) {
      ASSERT_GE(refilled, 0) << "one of them refilled";
      EXPECT_EQ(held[refilled]->attacksLeft, held[refilled]->attacksAfterRefill);
    } else {
      EXPECT_EQ(refilled, c.refilledSlot);
    }
    if (c.addedJoins) {
      EXPECT_EQ(gone, 1) << "the lowest rank, the first of equals, gives way";
      EXPECT_EQ(added->attackOffset.length(), 0.0f);
    }
  }
  // A plasma drone refills to 50 attacks.
  hero.drones.clear();
  std::unique_ptr<CListeningDrone> held[3] = {makeDrone(kDronePlasma), makeDrone(kDroneLaser), makeDrone(kDroneLightning)};
  for (auto& d : held) hero.drones.addDrone(d.get());
  held[0]->attacksLeft = 2;
  auto again = makeDrone(kDronePlasma);
  hero.drones.addDrone(again.get());
  EXPECT_EQ(held[0]->attacksLeft, 50);
}

TEST_F(Drones, OrbitsAtTwoThreeAndFiveAboveTheHeroWithSlotOneTurningTheOtherWay) {
  std::unique_ptr<CListeningDrone> held[3];
  for (auto& d : held) {
    d = makeDrone(kDroneLaser);
    hero.drones.addDrone(d.get());
    d->orbitPhase = 0.3f;
  }
  hero.position = CVector(1, 2, 3);
  hero.drones.update(kDt);
  const float heights[3] = {2, 3, 5};
  for (int i = 0; i < 3; i++) {
    const CVector centre(1, 2 + heights[i], 3);
    EXPECT_EQ(held[i]->orbitCentre.y, centre.y);
    EXPECT_NEAR(held[i]->position.subtract(centre).length(), 2.0f, 1e-4f) << i;
    EXPECT_GT(held[i]->orbitPhase, 0.3f + kDt * 2 * 3.14159f * 0.79f);
  }
  EXPECT_GT(held[0]->position.x, 1.0f);
  EXPECT_LT(held[1]->position.x, 1.0f) << "slot 1 circles the other way";
  EXPECT_GT(held[2]->position.x, 1.0f);
  // While an attack runs the radius is 3 plus the beam time and the phase stands.
  held[0]->attackFlag = 1;
  held[0]->beamTimer = 0.5f;
  const float phase = held[0]->orbitPhase;
  hero.drones.update(kDt);
  EXPECT_EQ(held[0]->orbitPhase, phase);
  EXPECT_NEAR(held[0]->position.subtract(held[0]->orbitCentre).length(), 3.5f, 1e-4f);
  // A dying drone stays where it is; a gone one frees its slot.
  held[1]->state = kDroneDying;
  const CVector at = held[1]->position;
  held[2]->state = kDroneGone;
  hero.drones.update(kDt);
  EXPECT_NEAR(held[1]->position.subtract(at).length(), 0.0f, 1e-5f);
  EXPECT_EQ(hero.drones.drone(2), nullptr);
  EXPECT_EQ(hero.drones.count, 2);
}

TEST_F(Drones, TargetsTheNearestVisibleLivingCreatureNoCloserThanRootThirty) {
  auto d = makeDrone(kDroneLaser, CVector(-1, 1, 0));
  d->state = kDroneOrbiting;
  CVictim tooNear, justFar, hidden, dead;
  room.place(&tooNear, CVector(-1, 1, 5.47f), 0.5f);   // d^2 29.9
  room.place(&justFar, CVector(-1, 1, -5.49f), 0.5f);  // d^2 30.1
  room.place(&dead, CVector(-3, 1, 0), 0.5f);
  dead.lifeState = 1;
  room.place(&hidden, CVector(7, 1, 0), 0.5f);  // behind the ledge
  room.place(&hero, CVector(-2, 1, 2), 0.5f);
  d->retargetTimer = 0;
  d->findTarget(kDt);
  EXPECT_EQ(d->getTarget(), &justFar);
  EXPECT_NEAR(d->attackOffset.y, 1 + d->savedAttackOffset.y, 1e-5f) << "the attack point";
  EXPECT_GE(d->retargetTimer, 0.5f);
  EXPECT_LE(d->retargetTimer, 1.5f);

  // Behind the ledge the nearer one is passed over for a farther one in sight.
  justFar.position = CVector(-1, 1, -9);
  hidden.position = CVector(6.5f, 1, 0);
  d->retargetTimer = 0;
  d->findTarget(kDt);
  EXPECT_EQ(d->getTarget(), &justFar);
  justFar.position = CVector(-1, 1, 30);
  room.place(&justFar, CVector(-1, 1, 30), 0.5f);
  d->retargetTimer = 0;
  d->findTarget(kDt);
  EXPECT_EQ(d->getTarget(), nullptr) << "only the hidden one is left in range";
}

TEST_F(Drones, HoldsFireWhileItAndItsTargetAreOnOppositeSidesOfTheHero) {
  struct SCase {
    float droneX, targetX;
    bool ready;
  } cases[] = {{2, 6, true}, {-2, -6, true}, {2, -6, false}, {-2, 6, false}, {0, 6, false}};
  auto d = makeDrone(kDroneLaser);
  CVictim victim;
  hero.position = CVector(0, 0, 0);
  for (const SCase& c : cases) {
    d->position = CVector(c.droneX, 2, 0);
    victim.position = CVector(c.targetX, 0, 3);
    d->setTarget(&victim);
    d->cooldown = 0;
    EXPECT_EQ(d->readyToFire(), c.ready) << c.droneX << " " << c.targetX;
  }
  d->cooldown = 0.1f;
  d->position = CVector(2, 2, 0);
  victim.position = CVector(6, 0, 0);
  EXPECT_FALSE(d->readyToFire()) << "cooling down";
}

TEST_F(Drones, EveryKindHitsOnceAnAttackAndDiesAtTheReadyMomentAfterItsLast) {
  const float amounts[3] = {5, 10, 1};
  for (int32_t kind : {kDroneLaser, kDroneLightning, kDronePlasma}) {
    hero.drones.clear();
    hero.position = CVector(-6, 0, -6);
    auto d = makeDrone(kind);
    hero.drones.addDrone(d.get());
    CVictim victim;
    room.place(&victim, CVector(-1, 1, 0), 0.5f);
    d->attacksLeft = 2;
    int attacks = 0, returns = 0;
    int32_t last = d->state;
    for (int i = 0; i < 30 * 40 && d->state != kDroneGone; i++) {
      frame(d.get());
      if (d->state == kDroneAttacking && last != kDroneAttacking) {
        attacks++;
        if (kind != kDronePlasma) {
          EXPECT_EQ(victim.hits.size(), size_t(attacks)) << "kind " << kind << ": the beam hits as the attack starts";
        }
        if (kind == kDroneLaser) {
          EXPECT_NEAR(d->beamEnd.x, victim.position.x + 5, 1e-4f);
        }
      }
      if (last == kDroneAttacking && d->state != kDroneAttacking) {
        returns++;
        EXPECT_EQ(victim.hits.size(), size_t(attacks)) << "kind " << kind;
        EXPECT_EQ(d->state, kDroneReturning);
        EXPECT_EQ(d->getTarget(), nullptr);
      }
      last = d->state;
    }
    EXPECT_EQ(attacks, 2) << kind;
    EXPECT_EQ(returns, 2) << kind;
    EXPECT_EQ(victim.hits.size(), 2u) << "kind " << kind << ": one hit an attack";
    EXPECT_EQ(d->state, kDroneGone) << "died at the third ready moment, then its effect ended";
    EXPECT_EQ(hero.drones.drone(0), nullptr);
    EXPECT_EQ(hero.drones.count, 0);
    ASSERT_FALSE(victim.hits.empty());
    const SDamage& h = victim.hits[0];
    EXPECT_EQ(h.damageType, EDamageType::kBullet);
    EXPECT_EQ(h.amount, amounts[kind]);
    EXPECT_EQ(h.subType, 11);
    EXPECT_EQ(h.source, d.get());
    EXPECT_EQ(h.attacker, d.get());
    EXPECT_NEAR(h.push.length(), 20.0f, 1e-3f);
    EXPECT_GT(h.push.y, 0.0f) << "aimed 2 above the target";
    EXPECT_EQ(h.flagA, 1);
    EXPECT_FLOAT_EQ(h.pushScale, 0.4f);
    EXPECT_FLOAT_EQ(h.hitFactor, 0.1f);
    EXPECT_NE(victim.hits[0].hitId, victim.hits[1].hitId);
    EXPECT_NE(std::find(d->sounds.begin(), d->sounds.end(), "droneDie.wav@3"), d->sounds.end());
  }
}

// Frames of up to a quarter second (the game's cap), steady or as one hitch, carry the drone onto
// its attack point and back onto its orbit, never past them. Each target stands where such steps
// would carry the drone through the small box around its point.
TEST_F(Drones, LongFramesStopTheFlightOnItsPointsNotPastThem) {
  const struct {
    const char* what;
    float dt;
    bool hitch;  // 30 frames a second, but the first frame of each flight takes dt
    CVector target;
  } cases[] = {{"8 frames a second", 0.125f, false, CVector(0, 1, 0)},
               {"5 frames a second", 0.2f, false, CVector(-2, 1, 0)},
               {"4 frames a second", 0.25f, false, CVector(0, 1, 0)},
               {"one hitch", 0.25f, true, CVector(0, 1, 0)}};
  for (const auto& c : cases) {
    seedRandom(7);  // the same orbit for every case
    hero.drones.clear();
    hero.position = CVector(-6, 0, -6);
    auto d = makeDrone(kDroneLaser);
    hero.drones.addDrone(d.get());
    CVictim victim;
    room.place(&victim, c.target, 0.5f);
    d->attacksLeft = 1;
    bool attacked = false, back = false, flewOff = false;
    int32_t last = d->state, lastStart = d->state;
    for (float t = 0; t < 20.0f && !back && !flewOff;) {
      const bool flying = last == kDroneFlyingOut || last == kDroneReturning;
      const float dt = !c.hitch || (flying && lastStart != last) ? c.dt : kDt;
      lastStart = last;
      frame(d.get(), dt);
      t += dt;
      attacked = attacked || d->state == kDroneAttacking;
      back = attacked && last == kDroneReturning && d->state == kDroneOrbiting;
      last = d->state;
      flewOff = d->position.distanceSquared(hero.position) > 30.0f * 30.0f;
    }
    EXPECT_FALSE(flewOff) << c.what;
    EXPECT_TRUE(attacked) << c.what;
    EXPECT_TRUE(back) << c.what;
    EXPECT_EQ(victim.hits.size(), 1u) << c.what;
  }
}

// A target that a script takes out of the world before the attack: the drone aims at the next
// one from its own offset, not from the point it meant for the first, and a target gone while
// the drone flies out leaves the beam where it was last seen.
TEST_F(Drones, ATargetThatLeavesTheWorldLeavesNoAimBehind) {
  hero.position = CVector(-6, 0, -6);
  auto d = makeDrone(kDroneLaser);
  hero.drones.addDrone(d.get());
  CVictim first, next;
  room.place(&first, CVector(-6, 1, 8), 0.5f);  // straight ahead of the hero: the drone holds fire
  room.place(&next, CVector(-1, 6, 9), 0.5f);   // farther off, to the hero's right
  for (int i = 0; i < 30 && d->getTarget() != &first; i++) frame(d.get());
  ASSERT_EQ(d->getTarget(), &first);
  for (int i = 0; i < 30; i++) frame(d.get());
  ASSERT_EQ(d->state, kDroneOrbiting) << "held its fire";
  const CVector offset = d->savedAttackOffset;
  gMissionState.setActorActive(&first, false);
  room.unlist(&first);

  int32_t last = d->state;
  bool attacked = false;
  for (int i = 0; i < 30 * 20 && !attacked; i++) {
    frame(d.get());
    if (d->state == kDroneAttacking && last != kDroneAttacking) {
      attacked = true;
      EXPECT_LT(d->position.subtract(next.position.add(offset)).length(), 1.5f * 1.8f) << "at the next one's attack point";
    }
    last = d->state;
  }
  ASSERT_TRUE(attacked);
  for (int i = 0; i < 30 * 20 && d->state != kDroneOrbiting; i++) frame(d.get());
  EXPECT_NEAR(d->attackOffset.subtract(offset).length(), 0.0f, 1e-5f) << "its own offset again";

  // The next target leaves as the drone flies out to it.
  next.position = next.boundsCentre = CVector(-1, 6, 8);
  for (int i = 0; i < 30 * 20 && d->state != kDroneFlyingOut; i++) frame(d.get());
  ASSERT_EQ(d->state, kDroneFlyingOut);
  ASSERT_EQ(d->getTarget(), &next);
  gMissionState.setActorActive(&next, false);
  room.unlist(&next);
  for (int i = 0; i < 30 * 5 && d->state == kDroneFlyingOut; i++) frame(d.get());
  ASSERT_EQ(d->state, kDroneAttacking);
  EXPECT_LT(d->beamEnd.subtract(CVector(4, 6, 8)).length(), 1e-3f) << "5 beyond where it was last seen";
}

// The laser's beam sweeps from 5 beyond its target back across it, the same way over the second
// of an attack at every frame rate, from five frames a second to sixty and the quarter-second cap.
TEST_F(Drones, TheLaserSweepsTheSameWayAtEveryFrameRate) {
  for (const float dt : {kDt, 1.0f / 60, 0.125f, 0.2f, 0.25f}) {
    seedRandom(7);
    hero.drones.clear();
    hero.position = CVector(-6, 0, -6);
    auto d = makeDrone(kDroneLaser);
    hero.drones.addDrone(d.get());
    CVictim victim;
    room.place(&victim, CVector(-1, 1, 0), 0.5f);
    float start = 0, end = 0;
    bool attacked = false;
    for (float t = 0; t < 20.0f && !(attacked && d->state != kDroneAttacking); t += dt) {
      frame(d.get(), dt);
      if (d->state != kDroneAttacking) continue;
      if (!attacked) start = d->beamEnd.x;
      attacked = true;
      end = d->beamEnd.x;
    }
    ASSERT_TRUE(attacked) << dt;
    EXPECT_FLOAT_EQ(start, victim.position.x + 5) << dt;
    EXPECT_NEAR(start - end, 30 * 2 / 3.14159f, 2.5f) << dt << " s frames";
  }
}

TEST_F(Drones, WeaponSoundsByKindSilentInLetterboxMode) {
  auto d = makeDrone(kDronePlasma);
  d->sounds.clear();
  d->playWeaponSound(0);
  d->playWeaponSound(1);
  d->playWeaponSound(2);
  d->playWeaponSound(3);
  d->playWeaponSound(7);
  EXPECT_EQ(d->sounds, (std::vector<std::string>{"follow:weapSfxPlasma-start.wav", "follow:weapSfxPlasma-loop.wav",
                                                  "follow:weapSfxPlasma-load.wav"}));
  gGame.letterboxMode = 1;
  d->sounds.clear();
  d->playWeaponSound(0);
  EXPECT_TRUE(d->sounds.empty());
  gGame.letterboxMode = 0;
}

TEST_F(Drones, TargetsAndSlotsReadNullOnceTheirActorIsDeleted) {
  auto d = makeDrone(kDroneLaser);
  auto* victim = new CVictim;
  d->setTarget(victim);
  EXPECT_EQ(d->getTarget(), victim);
  delete victim;
  EXPECT_EQ(d->getTarget(), nullptr);
  d->state = kDroneAttacking;
  d->beamTimer = 0.5f;
  d->process(kDt);  // no target to follow: the beam holds its height

  CVictim outside;
  d->setTarget(&outside);
  outside.createStatus = CREATE_OUT_OF_WORLD;
  EXPECT_EQ(d->getTarget(), nullptr) << "it left the world";

  auto* slotted = new CListeningDrone;
  hero.drones.addDrone(slotted);
  EXPECT_EQ(hero.drones.drone(0), slotted);
  delete slotted;
  EXPECT_EQ(hero.drones.drone(0), nullptr);
  hero.drones.update(kDt);
  hero.drones.killAll();
}

// What the renderer is handed while a drone draws: each draw's shading type, the stage-0 texture
// and the texture transform in force (empty: none).
struct SDrawSeen {
  int shading;
  std::string texture;
  std::vector<float> transform;
};
std::vector<SDrawSeen> gDrawsSeen;
std::vector<float> gTransformSeen;

int seeTransform(const float* m) {
  gTransformSeen = m ? std::vector<float>(m, m + 8) : std::vector<float>();
  return 1;
}
int seeDraw(const SVertex*, int, const uint16_t*, int, int) {
  gDrawsSeen.push_back({CMini3D::shadingType, getStageTexture(0)->name, gTransformSeen});
  return 1;
}
int acceptShading(int) { return 1; }

// The model drawn as it is, then every part again in the glow colour with the eye-facing
// shading, its gradient shifted by the glow timer; red while an attack runs.
TEST_F(Drones, TheGlowPassRedrawsThePartsShiftedByTheGlowTimer) {
  // What the world's mesh drawing binds besides the drone's own.
  for (const char* texture : {"specnoise.tif", "WHITE.TIF"})
    golden::installTexture(texture, golden::trueColourImage(4, [](int, int) { return ~0u; }));
  CMini3D::resetAllState();
  CMini3D::setViewport(0, 0, 64, 48);
  const CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  const CEulerAngles ahead{0, 0, 0};
  CMini3D::setCameraAngles(&ahead);
  for (int32_t kind : {kDroneLaser, kDroneLightning, kDronePlasma}) {
    SCOPED_TRACE(kind);
    auto d = makeDrone(kind, CVector(0, 0, 12));
    for (int attack = 0; attack < 2; attack++) {
      d->attackFlag = uint8_t(attack);
      for (int i = 0; i < 10; i++) frame(d.get());
      gDrawsSeen.clear();
      gTransformSeen.clear();
      {
        CRenderEntryScope renderer;
        const SModelWorldHooks savedHooks = gModelWorldHooks;
        linkModelHooks();  // the model itself through the set's mesh drawing, as in the game
        gRenderApi.APIDLLdrawVertices = seeDraw;
        gRenderApi.APIDLLsetTextureMatrix = seeTransform;
        gRenderApi.APIDLLsetShaderType = acceptShading;
        const int visible = d->render();
        gModelWorldHooks = savedHooks;
        ASSERT_EQ(visible, 1);
        EXPECT_EQ(CMini3D::shadingType, kShadePlain) << "left as it was";
        EXPECT_TRUE(gTransformSeen.empty()) << "the transform is switched off again";
      }
      const char* glow = attack ? "redspecgrad.tif"
                         : kind == kDroneLaser ? "orangespecgrad.tif"
                         : kind == kDroneLightning ? "bluespecgrad.tif"
                                                   : "greenspecgrad.tif";
      const size_t parts = size_t(d->model.getModelPtr()->partCount);
      ASSERT_GT(gDrawsSeen.size(), parts);
      EXPECT_EQ(gDrawsSeen[0].shading, kShadePlain) << "the model first, as it is";
      const std::vector<float> shift = {1, 0, 0, d->glowTimer, 0, 1, 0, 0};
      EXPECT_GT(d->glowTimer, 0.0f);
      const size_t first = gDrawsSeen.size() - parts;
      for (size_t i = 0; i < gDrawsSeen.size(); i++) {
        const SDrawSeen& g = gDrawsSeen[i];
        EXPECT_EQ(g.shading == kShadeScrolledOverlay, i >= first) << i;
        if (i < first) continue;
        EXPECT_STRCASEEQ(g.texture.c_str(), glow);
        EXPECT_EQ(g.transform, shift);
      }
    }
  }
}

TEST(DroneBlock, KeepsItsKind) {
  CDrone fresh;
  snprintf(fresh.name, sizeof fresh.name, "p");
  EXPECT_EQ(actortest::saveBlock(&fresh), actortest::propBlock("CDrone", "\t0    // droneType\n"));
  const std::string text = actortest::propBlock("CDrone", "\t2    // droneType\n");
  std::unique_ptr<CDrone> d(new CDrone);
  snprintf(d->name, sizeof d->name, "p");
  actortest::loadBlockAt(d.get(), gDroneType.loadVersion, kDroneLatestVersion, text, 1);
  EXPECT_EQ(d->kind, kDronePlasma);
  EXPECT_EQ(actortest::saveBlock(d.get()), text);
}

// Real voices on the capture device: the weapon loop of a drone on an attack.
class DroneVoices : public testutil::SoundTest {
 protected:
  DroneVoices() {
    addSound("weapSfxLaser-start", 22050, 0.2f, 300, 0);
    addSound("weapSfxLaser-loop", 22050, 0.2f, 300, 1);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
  }
  ~DroneVoices() override {
    stopAllSfx();
    resetSoundWorld();
  }
  SCaptureSound captureSound{work};
};

// Its loop ends with the attack however the attack ends: the drone dies on the way out (its hero
// killed), a better drone takes its slot in mid-attack, or the attack ends in letter-box mode.
TEST_F(DroneVoices, ADronesWeaponLoopEndsHoweverItsAttackEnds) {
  struct SScene : Drones {
    void TestBody() override {}
    using Drones::frame;
    using Drones::hero;
    using Drones::room;
    std::unique_ptr<CDrone> drone(int32_t kind) {
      auto d = std::make_unique<CDrone>();
      snprintf(d->name, sizeof d->name, "drone%d", kind);
      d->kind = kind;
      d->createStatus = CREATE_OUT_OF_WORLD;
      d->position = CVector(0, 1, 0);
      char error[256] = {};
      EXPECT_TRUE(d->setup(error, nullptr)) << error;
      return d;
    }
  };
  enum { kKilled, kReplaced, kLetterbox };
  for (int ending : {kKilled, kReplaced, kLetterbox}) {
    SCOPED_TRACE(ending);
    SScene s;
    s.hero.position = CVector(-6, 0, -6);
    auto d = s.drone(kDroneLaser);
    std::unique_ptr<CDrone> others[3] = {s.drone(kDronePlasma), s.drone(kDronePlasma), s.drone(kDroneLightning)};
    s.hero.drones.addDrone(d.get());
    CVictim victim;
    s.room.place(&victim, CVector(-1, 1, 0), 0.5f);
    const int32_t until = ending == kKilled ? kDroneFlyingOut : kDroneAttacking;
    for (int i = 0; i < 30 * 20 && d->state != until; i++) s.frame(d.get());
    ASSERT_EQ(d->state, until);
    ASSERT_TRUE(gSound.isPlaying(d->loopSound));
    if (ending == kKilled) {
      s.hero.drones.killAll();
    } else if (ending == kReplaced) {
      s.hero.drones.addDrone(others[0].get());
      s.hero.drones.addDrone(others[1].get());
      s.hero.drones.addDrone(others[2].get());  // outranks the laser drone
      ASSERT_EQ(d->state, kDroneGone);
    } else {
      gGame.letterboxMode = 1;
    }
    for (int i = 0; i < 30 * 2; i++) s.frame(d.get());
    EXPECT_NE(d->state, kDroneAttacking);
    EXPECT_FALSE(gSound.isPlaying(d->loopSound));
    EXPECT_FALSE(isEffectActive(d->hitEffect)) << "its hit effect ends with it";
    gGame.letterboxMode = 0;
  }
}

}  // namespace dronetest
