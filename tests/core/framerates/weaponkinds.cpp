// The hero's guns held and fired for a minute at a body ahead of him, the sonic gun charged and
// let go again and again, a grenade thrown across the room, a mine the hero walks into and a drone
// companion's attacks: rounds, hits and damage a minute, blasts begun and ended, where a grenade
// goes off.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/sonicshot.h"
#include "core/weapons/drone.h"
#include "core/weapons/gun.h"
#include "core/weapons/mine.h"
#include "core/weapons/sonic.h"
#include "engine/math/random.h"
#include "hall.h"
#include "kinds.h"
#include "tests/core/creaturefixture.h"
#include "tests/core/herogunfiles.h"
#include "tests/core/powerupfixture.h"
#include "tests/core/propmodels.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tests/support/core/boxroom.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"

namespace framerates {

namespace {

// A body that keeps every hit it takes.
class CHitRecorder : public actortest::CTestActor {
 public:
  bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

// The demo hero set up as a level sets him up, with his guns' files, standing in the creature
// room facing +z; a body 8 ahead of him.
class CHeroWorld : public creaturetest::CreatureFixture {
 public:
  CHeroWorld() {
    SetUp();
    herogunfiles::write(folder.dir);
    savedRoot_ = gMission.rootName;
    snprintf(gMission.rootName, sizeof gMission.rootName, "1_hands");
    setUpHeroAt(CVector(0, 0, 4));
    resetSonicState();
    gFire.reset();
    gFire.clearCounts();
  }
  ~CHeroWorld() override {
    room.remove(&body);
    gFire.reset();
    gFire.clearCounts();
    resetSonicState();
    gGame.dt = creaturetest::kDt;
    snprintf(gMission.rootName, sizeof gMission.rootName, "%s", savedRoot_.c_str());
    TearDown();
    modelManager_reset();
  }
  void TestBody() override {}
  using CreatureFixture::heroActor;

  // One frame of play: the projectiles move, then the hero steps with the trigger as given.
  void play(float dt, int fire, int nextWeapon = kButtonIdle) {
    gGame.dt = dt;
    gWorldFrame++;
    gFire.update();
    heroActor.controls.buttons[kButtonWeaponAttack].state = fire;
    heroActor.controls.buttons[kButtonNextWeapon].state = nextWeapon;
    heroActor.process(dt);
    heroActor.hitPoints = heroActor.maxHitPoints;
  }
  CGun* arm(int kind, int32_t ammo) {
    CGun* gun = heroActor.getGun(kind);
    if (!gun->inArsenal) {
      EXPECT_TRUE(heroActor.giveWeapon(kind));
    }
    gun->setAmmoCount(ammo);
    for (int i = 0; i < CMainCharacter::kNumGuns && heroActor.getCurrentGun() != gun; i++)
      play(creaturetest::kDt, kButtonIdle, kButtonHeld);
    EXPECT_EQ(heroActor.getCurrentGun(), gun);
    play(creaturetest::kDt, kButtonIdle);
    // The body stands 8 along the gun's aim.
    CVector local, aim;
    const CVector muzzle = gun->toWorld(gun->getMuzzlePoint(local));
    gun->getAimVector(aim);
    room.remove(&body);
    room.place(&body, muzzle.add(aim.scaled(8.0f / aim.length())), 1.0f);
    return gun;
  }

  CHitRecorder body;
  std::string savedRoot_;
};

// A creature that keeps the hits it takes.
class CVictim : public CCharacter {
 public:
  CVictim() {
    localBoxMin = CVector(-0.5f, -0.5f, -0.5f);
    localBoxMax = CVector(0.5f, 0.5f, 0.5f);
  }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

class CListeningMine : public CMine {
 public:
  uint32_t playSound(const char* reference) override {
    beeps.push_back(reference);
    return 0;
  }
  uint32_t playSound2(const char* reference) override {
    beeps.push_back(reference);
    return 0;
  }
  std::vector<std::string> beeps;
};

// What a character takes of the hits: each hit id once (its handler turns a repeated id away).
std::vector<SDamage> distinctHits(const std::vector<SDamage>& hits) {
  std::vector<SDamage> taken;
  for (const SDamage& d : hits)
    if (std::none_of(taken.begin(), taken.end(), [&](const SDamage& t) { return t.hitId == d.hitId; }))
      taken.push_back(d);
  return taken;
}

double damageTaken(const std::vector<SDamage>& hits) {
  double total = 0;
  for (const SDamage& d : distinctHits(hits)) total += d.amount;
  return total;
}

// A gun of the kind held for a minute, the trigger down, with ammunition to spare.
// The share of hits that may differ: a shotgun's pellets spread at random, so which of them meet
// the body changes with the generator's sequence.
SKind heldGun(const char* name, int kind, double hitShare = 0.05, const char* open = "") {
  return {std::string("held ") + name, 0, 2, [kind, hitShare](CFrameClock& clock, CFigures& f) {
            CHeroWorld world;
            CGun* gun = world.arm(kind, 5000);
            gFire.clearCounts();
            world.body.received.clear();
            // A gun's store may hold fewer rounds than a minute takes (the zeus holds 16 rockets):
            // it is filled again before it runs dry, so the gun held is the one played, not the
            // gun the hero changes to when it is empty.
            int32_t used = 0;
            int overheats = 0;
            uint8_t hot = gun->overheated;
            while (clock.before(60)) {
              if (gun->ammoCount < 50) gun->setAmmoCount(5000);
              const int32_t before = gun->ammoCount;
              world.play(clock.next(), kButtonHeld);
              used += before - gun->ammoCount;
              overheats += gun->overheated && !hot;
              hot = gun->overheated;
              f.sane("the hero", world.heroActor.position);
            }
            for (int i = 0; i < 90; i++) world.play(creaturetest::kDt, kButtonReleased);
            // Held through its overheats, the machinegun sputters two rounds a cycle; the cycle is
            // whole frames of the heat's own per-frame rule (it cools to 4.9 and heats past 5.0,
            // clamped there), from 0.57 s at 1/30 s to 0.75 s at 1/8 s.
            const double rate = kind == kGunMachinegun ? 0.25 : 0.05;
            f.share("rounds a minute", gFire.roundsFiredBy(gun), rate, 2);
            f.share("ammunition used", used, rate, 2);
            // The flame's records are each a frame's share of its burn, under a new hit id every
            // frame: only what it burns is counted.
            if (kind != kGunSpitfire)
              f.share("hits a minute", double(distinctHits(world.body.received).size()), std::max(rate, hitShare), 2);
            // The flame's damage records each carry a frame's share of its burn; what it burns a
            // minute is what must agree.
            double burnt = 0;
            for (const SDamage& d : world.body.received) burnt += d.amount;
            f.share("damage a minute", kind == kGunSpitfire ? burnt : damageTaken(world.body.received),
                    std::max(rate, hitShare), 2);
            f.share("grenades", gFire.count(CFire::kGrenade), 0.05, 1);
            f.share("explosions", gFire.count(CFire::kExplosion), 0.05, 1);
            f.share("overheats", overheats, 0.25, 1);
          },
          open};
}

}  // namespace

std::vector<SKind> weaponKinds() {
  std::vector<SKind> kinds;
  struct SHeld {
    const char* name;
    int kind;
    double hitShare = 0.05;
    const char* open = "";
  };
  for (const SHeld& held : std::initializer_list<SHeld>{{"machinegun", kGunMachinegun, 0.05},
                                                                                    {"shotgun", kGunShotgun, 0.3},
                                                                                    {"spitfire", kGunSpitfire, 0.05},
                                                                                    {"nailgun", kGunNailgun, 0.05},
                                                                                    {"grenade launcher", kGunGrenadeLauncher, 0.1},
                                                                                    {"minigun", kGunMinigun, 0.1},
                                                                                    {"zeus", kGunZeus, 0.05}})
    kinds.push_back(heldGun(held.name, held.kind, held.hitShare, held.open));
  // The sonic gun charged until it flares, let go, and charged again once the flare has faded.
  kinds.push_back({"sonic gun", 0, 4, [](CFrameClock& clock, CFigures& f) {
                     CHeroWorld world;
                     ASSERT_TRUE(world.heroActor.giveWeapon(kGunSonic));
                     CGun* sonic = world.heroActor.getGun(kGunSonic);
                     sonic->setAmmoCount(200);
                     ASSERT_EQ(world.heroActor.getCurrentGun(), sonic);
                     world.body.received.clear();
                     int blasts = 0, ended = 0;
                     uint8_t active = gSonicShot.active;
                     int fire = kButtonHeld;
                     while (clock.before(60)) {
                       if (fire == kButtonReleased) fire = kButtonIdle;
                       else if (fire == kButtonHeld && sonic->overheated && !gSonicShot.active) fire = kButtonReleased;
                       else if (fire == kButtonIdle && !sonic->overheated && !gSonicShot.active) fire = kButtonHeld;
                       world.play(clock.next(), fire);
                       blasts += gSonicShot.active && !active;
                       ended += !gSonicShot.active && active;
                       active = gSonicShot.active;
                     }
                     f.near("blasts a minute", blasts, 1);
                     f.near("blasts ended", ended, 1);
                     f.exact("hero alive", world.heroActor.hitPoints > 0 ? 1 : 0);
                   }});
  // A grenade thrown from 10 up across the room: where and when it goes off.
  kinds.push_back({"thrown grenade", 0, 3, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     gFire.reset();
                     gFire.clearCounts();
                     gFire.logCalls = true;
                     gFire.callLog.clear();
                     gFire.launchGrenade(CVector(3, 5, 10), CVector(6, 4, 3), 0, 3.0f, 0);
                     float went = -1;
                     while (clock.before(6)) {
                       const float dt = clock.next();
                       gGame.dt = dt;
                       gWorldFrame++;
                       gFire.update();
                       if (went < 0 && gFire.count(CFire::kExplosion) > 0) went = clock.time();
                     }
                     f.exact("explosions", gFire.count(CFire::kExplosion));
                     f.near("went off after", went, 0.26);
                     for (const CFire::SCall& c : gFire.callLog) {
                       if (c.kind != CFire::kExplosion) continue;
                       // Each bounce turns it at random within 20 degrees, and the generator's
                       // sequence moves with the frame count: where it goes off spreads that far.
                       f.near("blast x", c.position.x, 2.0);
                       f.near("blast y", c.position.y, 0.6);
                       f.near("blast z", c.position.z, 2.0);
                       f.sane("the blast", c.position);
                       break;
                     }
                     gFire.logCalls = false;
                     gFire.reset();
                     gFire.clearCounts();
                     gGame.dt = kReferenceStep;
                   }});
  // A mine the hero walks up to at running speed from 30 away.
  kinds.push_back({"mine", 0, 10, [](CFrameClock& clock, CFigures& f) {
                     actortest::CPropModels models{"mine"};
                     poweruptest::writePickupEffects(models.dir);
                     CBoxRoom room;
                     CMainCharacter hero;
                     gHeroes = SHeroTable();
                     gHeroes.count = 1;
                     gHeroes.heroes[0] = &hero;
                     hero.heroMode = kHeroModeNormal;
                     CHitRecorder victim;
                     CListeningMine mine;
                     mine.createStatus = CREATE_OUT_OF_WORLD;
                     mine.position = CVector(0, 0, 0);
                     char error[256] = {};
                     EXPECT_TRUE(mine.setup(error, nullptr)) << error;
                     room.place(&victim, CVector(2, 1, 0), 0.5f);
                     size_t beepsBefore = 0;
                     float triggered = -1, exploded = -1;
                     while (clock.before(20)) {
                       const float dt = clock.next();
                       const float t = clock.time();
                       // Near (20 away) for ten seconds, then in at 4 units a second.
                       hero.position = CVector(t < 10 ? 20 : std::max(0.0f, 20 - (t - 10) * 4), 0, 0);
                       mine.process(dt);
                       if (triggered < 0 && mine.state != CMine::kArmed) triggered = t, beepsBefore = mine.beeps.size();
                       if (exploded < 0 && mine.state == CMine::kExploded) exploded = t;
                       f.sane("the mine", mine.position);
                     }
                     f.near("triggered at", triggered, 0.26);
                     f.near("leap took", exploded - triggered, 0.26);
                     f.must("hits", double(distinctHits(victim.received).size()), 1);
                     f.near("beeps before it leapt", double(beepsBefore), 1);
                     f.exact("sounds after", double(mine.beeps.size() - beepsBefore));
                     room.unlist(&victim);
                     gHeroes = SHeroTable();
                   }});
  // Each drone companion with three attacks on a creature beside the hero, till it dies.
  for (const auto& [name, droneKind] : std::initializer_list<std::pair<const char*, int32_t>>{
           {"laser drone", kDroneLaser}, {"lightning drone", kDroneLightning}, {"plasma drone", kDronePlasma}})
    kinds.push_back({name, 0, 6, [droneKind = droneKind](CFrameClock& clock, CFigures& f) {
                       actortest::CPropModels models{"drone"};
                       EXPECT_TRUE(tools::makeFolders(models.dir / "data"));
                       tools::SFxLineSystem untextured;
                       untextured.texture = "";
                       for (const char* effect : {"dronekaput.fx", "laserHit.fx", "lightningHit.fx", "plasma.fx"})
                         EXPECT_TRUE(tools::writeFile(models.dir / ("data/" + std::string(effect)),
                                                      tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
                       for (const char* texture : {"orangespecgrad.tif", "bluespecgrad.tif", "greenspecgrad.tif",
                                                   "redspecgrad.tif", "laserbeam.tif", "lightning.tif"})
                         golden::installTexture(texture, golden::trueColourImage(4, [](int, int) { return ~0u; }));
                       resetEffects();
                       CBoxRoom room;
                       CMainCharacter hero;
                       gHeroes = SHeroTable();
                       gHeroes.count = 1;
                       gHeroes.heroes[0] = &hero;
                       hero.position = CVector(-6, 0, -6);
                       gGame.letterboxMode = 0;
                       seedRandom(7);
                       {
                         CDrone d;
                         snprintf(d.name, sizeof d.name, "drone");
                         d.kind = droneKind;
                         d.createStatus = CREATE_OUT_OF_WORLD;
                         d.position = CVector(0, 1, 0);
                         char error[256] = {};
                         EXPECT_TRUE(d.setup(error, nullptr)) << error;
                         hero.drones.addDrone(&d);
                         CVictim victim;
                         room.place(&victim, CVector(-1, 1, 0), 0.5f);
                         d.attacksLeft = 3;
                         int attacks = 0;
                         int32_t last = d.state;
                         float gone = -1;
                         while (clock.before(40)) {
                           const float dt = clock.next();
                           d.process(dt);
                           hero.drones.update(dt);
                           gGame.dt = dt;
                           updateEffects();
                           attacks += d.state == kDroneAttacking && last != kDroneAttacking;
                           if (gone < 0 && d.state == kDroneGone) gone = clock.time();
                           last = d.state;
                           f.sane("the drone", d.position);
                         }
                         f.exact("attacks", attacks);
                         f.must("hits every attack", attacks ? double(distinctHits(victim.received).size()) / attacks : 0, 1);
                         f.near("damage", damageTaken(victim.received), 0.5);
                         f.exact("gone", gone >= 0 ? 1 : 0);
                         room.unlist(&victim);
                       }
                       gHeroes = SHeroTable();
                       resetEffects();
                     }});
  return kinds;
}

}  // namespace framerates
