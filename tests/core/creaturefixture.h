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

// Floor y = 0; walls at x and z = +-40 up to 20; a ledge, a solid block x 20..26, y 0..6 across the
// room; actors are spheres around their position raised by their lift. The door is an actor of the
// test prop class that stands in the way of sweeps.
class CCreatureRoom : public CWorldQuery {
 public:
  static constexpr float kHalf = 40, kWallTop = 20;
  static constexpr float kLedgeX0 = 20, kLedgeX1 = 26, kLedgeTop = 6;

  CCreatureRoom() { setWorldQuery(this); }
  ~CCreatureRoom() override { setWorldQuery(nullptr); }

  struct SBody {
    COrvexActor* actor;
    float lift;
    float radius;
  };
  void add(COrvexActor* actor, float lift, float bodyRadius) { bodies.push_back({actor, lift, bodyRadius}); }
  void remove(COrvexActor* actor) {
    for (size_t i = 0; i < bodies.size(); i++)
      if (bodies[i].actor == actor) bodies.erase(bodies.begin() + long(i));
  }

  static CVector centreOf(const SBody& b) { return b.actor->position + CVector(0, b.lift, 0); }

  bool sweep(const SProbe& p, SProbeHit* hit) override {
    const float r = p.shape == SProbe::kRay ? 0.0f : p.radius;
    bool any = false;
    SProbeHit best;
    auto take = [&](float t, COrvexActor* actor) {
      if (t < 0 || t > 1 || (any && t >= best.fraction)) return;
      any = true;
      best = SProbeHit();
      best.fraction = t;
      best.point = p.from + (p.to - p.from) * t;
      best.actor = actor;
      best.room = actor ? -1 : 0;
    };
    if (!p.actorsOnly) {
      if (p.shape == SProbe::kSphere) {
        if (geometryOverlaps(p.from, r)) take(0, nullptr);
      } else {
        take(geometryEntry(p.from, p.to, r), nullptr);
      }
    }
    if (!p.worldOnly) {
      for (const SBody& b : bodies) {
        if (!passes(p, b.actor)) continue;
        const CVector c = centreOf(b);
        if (p.shape == SProbe::kSphere)
          take(lengthSquared(c - p.from) <= (b.radius + r) * (b.radius + r) ? 0.0f : -1.0f, b.actor);
        else
          take(enterSphere(p.from, p.to - p.from, c, b.radius + r), b.actor);
      }
    }
    if (any) *hit = best;
    return any;
  }
  int findActorsInSphere(const CVector& centre, float r, COrvexActor** out, int capacity,
                         const char* classExpression) override {
    int n = 0;
    for (const SBody& b : bodies) {
      if (n >= capacity) break;
      if (classExpression && !isActorOfClassExpr(b.actor, classExpression)) continue;
      if (lengthSquared(centreOf(b) - centre) <= (r + b.radius) * (r + b.radius)) out[n++] = b.actor;
    }
    return n;
  }
  int forEachActorOnRay(const SProbe&, CActorVisit) override { return 0; }
  int forEachActorInBox(const CBoundingBox3D&, CActorVisit) override { return 0; }
  // As the set answers it: each body's own hit test decides.
  int damageActors(const SProbe& area, const SDamage& damage, CActorFilter accept) override {
    int delivered = 0;
    const std::vector<SBody> now = bodies;  // a victim may leave the room as it is hit
    for (const SBody& b : now) delivered += deliverSweepDamage(b.actor, area, damage, accept) ? 1 : 0;
    return delivered;
  }
  int roomAt(const CVector&) override { return 0; }
  float travelDistance(const CVector&, const CVector&) override { return 0; }
  bool lineOfSight(const CVector& from, const CVector& to, COrvexActor*, COrvexActor*) override {
    return geometryEntry(from, to, 0) > 1;
  }

  std::vector<SBody> bodies;

 private:
  static bool passes(const SProbe& p, COrvexActor* actor) {
    if (p.worldOnly || actor == p.ignored) return false;
    return !(p.ignoredClasses && p.ignoredClasses[0] && isActorOfClassExpr(actor, p.ignoredClasses));
  }
  static float enterSphere(const CVector& from, const CVector& d, const CVector& c, float r) {
    const CVector m = from - c;
    const float cc = dot(m, m) - r * r;
    if (cc <= 0) return 0;
    const float a = dot(d, d), b = dot(m, d);
    if (a <= 0 || b >= 0) return 2;
    const float disc = b * b - a * cc;
    if (disc < 0) return 2;
    return (-b - std::sqrt(disc)) / a;
  }
  // The first fraction at which a sphere of radius r going from a to b meets the ledge, the floor
  // or a wall; above 1 when it meets none.
  static float geometryEntry(const CVector& a, const CVector& b, float r) {
    const CVector d = b - a;
    float best = 2;
    // The ledge, grown by r: the slab test.
    float t0 = 0, t1 = 1;
    const float lo[3] = {kLedgeX0 - r, -100, -kHalf - r}, hi[3] = {kLedgeX1 + r, kLedgeTop + r, kHalf + r};
    const float o[3] = {a.x, a.y, a.z}, v[3] = {d.x, d.y, d.z};
    bool inside = true;
    for (int i = 0; i < 3 && inside; i++) {
      if (std::fabs(v[i]) < 1e-9f) {
        inside = o[i] >= lo[i] && o[i] <= hi[i];
        continue;
      }
      float e = (lo[i] - o[i]) / v[i], x = (hi[i] - o[i]) / v[i];
      if (e > x) std::swap(e, x);
      t0 = std::fmax(t0, e);
      t1 = std::fmin(t1, x);
      inside = t0 <= t1;
    }
    if (inside) best = t0;
    // The floor and the four walls as planes the sphere may not cross.
    // Walls stop what crosses them below their top; the floor everything.
    auto plane = [&](float start, float delta, float limit, bool below, bool wall) {
      const float end = start + delta;
      if (!(below ? (start >= limit && end < limit) : (start <= limit && end > limit))) return;
      const float t = (limit - start) / delta;
      if (!wall || a.y + d.y * t < kWallTop) best = std::fmin(best, t);
    };
    plane(a.y, d.y, r, true, false);
    plane(a.x, d.x, kHalf - r, false, true);
    plane(a.x, d.x, -kHalf + r, true, true);
    plane(a.z, d.z, kHalf - r, false, true);
    plane(a.z, d.z, -kHalf + r, true, true);
    return best;
  }
  static bool geometryOverlaps(const CVector& c, float r) {
    if (c.y < r || std::fabs(c.x) > kHalf - r || std::fabs(c.z) > kHalf - r) return true;
    return c.x > kLedgeX0 - r && c.x < kLedgeX1 + r && c.y < kLedgeTop + r;
  }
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
    room.remove(&heroActor);
    room.add(&heroActor, 3.0f, 1.5f);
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
    room.add(c, 2.0f, c->radius);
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
