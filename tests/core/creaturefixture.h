// The creature test kit: a box room with a floor, walls, a ledge 6 high and a door; hero 0 as the
// game's own hero, with what reaches its hit test and its damage handler recorded; the demo
// models of the creature classes written into a temporary data tree; creatures stamped as drawn
// before each step unless a test says not; the seeded 15-bit generator; frames of 1/30 s; and
// recorders of sound-set takes, attack sounds, effects, score events and blood bursts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/game/game.h"
#include "tests/support/core/boxroom.h"
#include "breakablefixture.h"
#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/creatures/creature.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/motionctrl.h"
#include "engine/render/texture.h"
#include "skeletalfixture.h"
#include "tools/lib/democreature.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"

namespace creaturetest {

using namespace vecops;

constexpr float kDt = 1.0f / 30.0f;
// Frame times from a fast machine down to the frame clock's longest step.
constexpr float kFrameTimes[] = {1 / 60.0f, 1 / 30.0f, 1 / 8.0f, 1 / 5.0f, 0.25f};

// The game's hero, recording what reaches its hit test (slot 16) and its damage handler (slot 27).
class CRecordedHero : public CMainCharacter {
 public:
  bool hitTest(CCollisionInfo* query) override {
    hitTests++;
    return CMainCharacter::hitTest(query);
  }
  void onDamage(SDamage* damage) override {
    CMainCharacter::onDamage(damage);
    damages.push_back(*damage);
  }
  // The hits that took health (the handler turns a repeated hit id away as type 127).
  int landedHits() const {
    int n = 0;
    for (const SDamage& d : damages) n += d.damageType != EDamageType::kIgnored ? 1 : 0;
    return n;
  }
  int hitTests = 0;
  std::vector<SDamage> damages;
};

// A creature of class C that keeps the sound kinds it asks its sound set for.
template <class C>
class CListened : public C {
 public:
  uint32_t playSoundSetSound(int kind) override {
    kinds.push_back(kind);
    return C::playSoundSetSound(kind);
  }
  std::vector<int> kinds;
};

// Floor y = 0; walls at x and z = +-40 up to 20; a ledge, a solid block x 20..26, y 0..6 across the
// room; all of it one room. Its actors (the hero, the creatures, a test's props) are asked as the
// set asks them: by their bounds, their classes and their own hit tests.
class CCreatureRoom : public CBoxRoom {
 public:
  static constexpr float kHalf = 40, kWallTop = 20;
  static constexpr float kLedgeX0 = 20, kLedgeX1 = 26, kLedgeTop = 6;

  CCreatureRoom() : CBoxRoom(SBoxRoomShape{kHalf, kWallTop, kLedgeX0, kLedgeX1, kLedgeTop}) {}

  void add(COrvexActor* actor) { list(actor); }
  void remove(COrvexActor* actor) { unlist(actor); }

  int roomAt(const CVector&) override { return 0; }
  float travelDistance(const CVector&, const CVector&) override { return 0; }
};

// What the creatures' outside calls did.
struct SRecorders {
  std::vector<std::string> soundSets;     // references of sound-set takes
  std::vector<std::string> attackSounds;  // attack sounds played through slot 12
  std::vector<std::string> effects;       // effects started
  std::map<uint32_t, bool> effectLive;
  std::vector<int32_t> scores;
  std::vector<CVector> bloodBursts;
  std::vector<CVector> lights;
  uint32_t nextHandle = 64;
};
inline SRecorders* gRecorders = nullptr;

class CreatureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(1234);
    gPortalSet.freeMemory();  // no set, so no path points an earlier test left behind
    gGame.enemiesFrozen = 0;
    gGame.godMode = 0;
    gCharacterDebugDisplay = 0;
    gOrvexSet.activeActorCount = 0;
    gOrvexSet.activeActors[0] = nullptr;
    recorders = SRecorders();
    gRecorders = &recorders;
    savedAudio = gSoundSetAudio;
    gSoundSetAudio.isPlaying = [](uint32_t) { return false; };
    gSoundSetAudio.stop = [](uint32_t) {};
    gSoundSetAudio.pickSample = [](char* out, const char* pattern) { snprintf(out, 64, "%s", pattern); };
    gSoundSetAudio.distanceSqToListener = [](const CVector&) { return 0.0f; };
    gSoundSetAudio.play = [](CCharacter*, const char* reference, bool) -> uint32_t {
      gRecorders->soundSets.push_back(reference);
      return gRecorders->nextHandle++;
    };
    resetAmbientVoiceRing();
    gCreatureCalls.bloodBurst = [](const CVector& at, int) { gRecorders->bloodBursts.push_back(at); };
    gCreatureCalls.addScore = [](int32_t kind) { gRecorders->scores.push_back(kind); };
    gCreatureCalls.playSound = [](COrvexActor*, const char* reference) -> uint32_t {
      gRecorders->attackSounds.push_back(reference);
      return gRecorders->nextHandle++;
    };
    gCreatureCalls.stopSound = [](uint32_t) {};
    gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float) -> uint32_t {
      gRecorders->effects.push_back(name);
      const uint32_t h = gRecorders->nextHandle++;
      gRecorders->effectLive[h] = true;
      return h;
    };
    gCreatureCalls.isEffectActive = [](uint32_t h) { return h && gRecorders->effectLive[h]; };
    gCreatureCalls.stopEffect = [](uint32_t h) { gRecorders->effectLive[h] = false; };
    gCreatureCalls.setEffectPos = [](uint32_t, const CVector&) {};
    gCreatureCalls.addLight = [](const CVector& at, float, uint32_t) { gRecorders->lights.push_back(at); };
    EXPECT_TRUE(breakabletest::cacheEffects({"onfire.fx", "fireBreath.fx", "dogBullet.fx"}));
    // The burn overlay's texture.
    tools::STexImage burn;
    burn.format = 3;
    burn.width = burn.height = 4;
    burn.colours.assign(16, 0xFFFF8020u);
    EXPECT_TRUE(tools::makeFolders(folder.dir / "art"));
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/inferno.tex", burn));
    for (const char* c : {"CBeast", "CCrab", "CCrawler", "CDog", "CSpider"}) writeCreature(tools::demoCreatureOf(c));
    // The hero has its body: a strike finds it by its own hit test, part by part, as in a level.
    folder.writeHero();
    heroActor.model.setModelName("hero");
    heroActor.model.preCache();
    placeHero(CVector(0, 0, 4));
  }
  void TearDown() override {
    // The burn overlay's texture goes with the folder it came from: it would push out a later
    // test's own.
    resetTextureCache();
    gGame.dt = kDt;
    gHeroes = SHeroTable();
    gSoundSetAudio = savedAudio;
    resetAmbientVoiceRing();
    gRecorders = nullptr;
    gOrvexSet.activeActorCount = 0;
    gOrvexSet.activeActors[0] = nullptr;
  }

  void writeCreature(const tools::SDemoCreature& c) {
    folder.writeSkeleton(c.name + ".skb", tools::makeCreatureSkeleton(c));
    folder.writeModel(c.name + ".bfm", tools::makeCreatureModel(c, (c.name + ".skl").c_str(), ""));
  }

  void placeHero(const CVector& at) {
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &heroActor;
    gHeroes.count = 1;
    heroActor.createStatus = CREATE_ACTIVE;
    heroActor.hitPoints = heroActor.maxHitPoints = 1000;
    heroActor.radius = 1.0f;
    heroActor.height = 6.0f;
    moveHero(at);
    room.add(&heroActor);
  }
  // The demo hero set up as a level sets him up, standing at `at` as player 0.
  void setUpHeroAt(const CVector& at) {
    snprintf(heroActor.name, sizeof heroActor.name, "hero");
    char error[256] = "";
    ASSERT_TRUE(heroActor.setup(error, nullptr)) << error;
    placeHero(at);
    heroActor.playerIndex = 0;
  }
  // The hero turned on the spot to face the point (heading 0 faces +z, pi/2 faces +x).
  void turnHeroToward(const CVector& point) {
    const CVector d = point - heroActor.position;
    const CEulerAngles facing{0, std::atan2(d.x, d.z), 0};
    heroActor.setLocation(&heroActor.position, &facing);
  }
  void moveHero(const CVector& at) {
    const CEulerAngles facing{0, 0, 0};
    heroActor.setLocation(&at, &facing);
  }

  // A creature of the class set up where it stands, facing +x (heading pi/2) unless told.
  template <class T>
  T* spawn(const CVector& at, float heading = 1.5707964f, const char* modelName = nullptr) {
    auto owned = std::make_unique<T>();
    T* c = owned.get();
    if (modelName) c->model.setModelName(modelName);
    snprintf(c->name, sizeof c->name, "creature%d", int(creatures.size()));
    c->createStatus = CREATE_ACTIVE;
    const CEulerAngles facing{0, heading, 0};
    c->setLocation(&at, &facing);
    char error[256] = "";
    EXPECT_TRUE(c->setup(error, nullptr)) << error;
    c->setLocation(&at, &facing);
    room.add(c);
    creatures.push_back(std::move(owned));
    gOrvexSet.activeActors[gOrvexSet.activeActorCount++] = c;
    gOrvexSet.activeActors[gOrvexSet.activeActorCount] = nullptr;
    return c;
  }

  // One frame for the creature: drawn first unless a test says not.
  void step(CCreature* c, bool drawn = true) {
    gWorldFrame++;
    if (drawn) c->stampFrame();
    c->process(kDt);
  }
  // One frame of the given time, which the game's time step takes too.
  void stepAt(CCreature* c, float dt, bool drawn = true) {
    gGame.dt = dt;
    gWorldFrame++;
    if (drawn) c->stampFrame();
    c->process(dt);
  }
  void run(CCreature* c, int frames, bool drawn = true) {
    for (int i = 0; i < frames; i++) step(c, drawn);
  }
  // Steps until the condition holds or the frames run out; whether it held.
  template <class F>
  bool runUntil(CCreature* c, int frames, F done) {
    for (int i = 0; i < frames; i++) {
      if (done()) return true;
      step(c);
    }
    return done();
  }

  // Shots thrown at the hero one after another, each flown at its own step until it ends (at most
  // five seconds); how many of them reached him. The hero is healed before each throw.
  template <class Throw, class Fly, class Alive>
  int shotsThatHit(int throws, float dt, Throw throwShot, Fly fly, Alive alive) {
    int hits = 0;
    for (int i = 0; i < throws; i++) {
      heroActor.hitPoints = heroActor.maxHitPoints;
      const size_t before = heroActor.damages.size();
      throwShot();
      if (!alive()) continue;
      for (float t = 0; alive() && t < 5; t += dt) fly();
      hits += heroActor.damages.size() > before ? 1 : 0;
    }
    return hits;
  }
  // Twenty shots thrown at the hero at each frame time, from a fast machine to the frame clock's
  // longest step (the fly step takes the frame time): every one reaches him.
  template <class Throw, class Fly, class Alive>
  void expectEveryShotHitsAtEveryFrameRate(Throw throwShot, Fly fly, Alive alive) {
    for (float dt : kFrameTimes) {
      SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
      EXPECT_EQ(shotsThatHit(
                    20, dt, throwShot, [&] { fly(dt); }, alive),
                20);
    }
  }

  static SDamage hit(EDamageType type, float amount, const CVector& force = CVector(1, 0, 0)) {
    SDamage d;
    d.init();
    d.damageType = type;
    d.amount = amount;
    d.push = force;
    d.subType = 0;
    return d;
  }

  testutil::SkeletalFolder folder;
  CCreatureRoom room;
  CRecordedHero heroActor;
  SRecorders recorders;
  SSoundSetAudio savedAudio{};
  std::vector<std::unique_ptr<CCreature>> creatures;
};

}  // namespace creaturetest
