// Sixty-four creatures of the five pattern classes (beasts, crabs, crawlers, dogs and spiders, in
// turn) hunting the hero across the demo set's hall and store, one frame at a time, against a frame
// at 30 frames a second: each frame the hero runs to and fro along the hall and every creature
// takes its whole step (timers, victim, goals, path and approach, strikes, walk, gravity and the
// move, its motion). The hero's own step is timed in the same frames, so each creature's cost is
// also given as a share of the hero's.
// Counters: the crowd's share of the frame, the hero's step and one creature's step in
// microseconds, one creature's step in percent of the hero's, and, as a check that the crowd
// really hunts, the share of it set on the hero, its average distance from him, the share
// standing on the set's floors and how many a second fell off them (and were put back).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/herodata.h"
#include "bench/logtofiles.h"
#include "core/actors/actorlinks.h"
#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/creatures/beast.h"
#include "core/creatures/crab.h"
#include "core/creatures/crawler.h"
#include "core/creatures/creature.h"
#include "core/creatures/dog.h"
#include "core/creatures/spider.h"
#include "core/game/game.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/world/pathsearch.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/base/fatal.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "tools/lib/democreature.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/texwriter.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kCrowdFrames = 300;  // ten seconds of a crowd's play
constexpr int kCreatures = 64;
constexpr float kHalfPi = 1.5707964f;
const char* const kClasses[] = {"CBeast", "CCrab", "CCrawler", "CDog", "CSpider"};

// The hero's and the five creature models in a temporary data tree made current, then the demo set.
void enterCreatureWorld() {
  static bool done = false;
  if (done) return;
  const std::string dir = bench::writeHeroDataTree();
  std::vector<uint8_t> bytes;
  for (const char* className : kClasses) {
    const tools::SDemoCreature c = tools::demoCreatureOf(className);
    tools::buildSkb(tools::makeCreatureSkeleton(c), &bytes);
    tools::writeFile(dir + "/data/" + c.name + ".skb", bytes.data(), bytes.size());
    tools::buildBfm(tools::makeCreatureModel(c, (c.name + ".skl").c_str(), ""), &bytes);
    tools::writeFile(dir + "/models/" + c.name + ".bfm", bytes.data(), bytes.size());
  }
  // The effects their set-up caches: small ones, never started here.
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"onfire.fx", "fireBreath.fx", "dogBullet.fx"})
    tools::writeFile(dir + "/data/" + effect, tools::buildFxLineFile(1, 1, 1, {untextured}, 3));
  tools::STexImage burn;
  burn.format = 3;
  burn.width = burn.height = 4;
  burn.colours.assign(16, 0xFFFF8020u);
  tools::makeFolders(dir + "/art");
  tools::writeTexFile(dir + "/art/inferno.tex", burn);
  bench::enterHeroDataTree(dir);
  linkActorServices();  // the actors link into the set and sound as the game links them
  tools::buildBst(tools::makeDemoSet(), &bytes);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "bench.bst");
  done = true;
}

// The game's outside calls a creature makes (sounds, effects, score, blood), answered at once: the
// benchmark times the creatures' own work.
void quietOutsideCalls() {
  gCreatureCalls.bloodBurst = [](const CVector&, int) {};
  gCreatureCalls.addScore = [](int32_t) {};
  gCreatureCalls.playSound = [](COrvexActor*, const char*) -> uint32_t { return 0; };
  gCreatureCalls.stopSound = [](uint32_t) {};
  gCreatureCalls.startEffect = [](const char*, const CVector&, const CVector&, float) -> uint32_t { return 0; };
  gCreatureCalls.isEffectActive = [](uint32_t) { return false; };
  gCreatureCalls.stopEffect = [](uint32_t) {};
  gCreatureCalls.setEffectPos = [](uint32_t, const CVector&) {};
  gCreatureCalls.addLight = [](const CVector&, float, uint32_t) {};
  gSoundSetAudio.isPlaying = [](uint32_t) { return false; };
  gSoundSetAudio.stop = [](uint32_t) {};
  gSoundSetAudio.pickSample = [](char* out, const char* pattern) { snprintf(out, 64, "%s", pattern); };
  gSoundSetAudio.distanceSqToListener = [](const CVector&) { return 0.0f; };
  gSoundSetAudio.play = [](CCharacter*, const char*, bool) -> uint32_t { return 0; };
}

std::unique_ptr<CCreature> makeCreature(int kind) {
  switch (kind % 5) {
    case 0: return std::make_unique<CBeast>();
    case 1: return std::make_unique<CCrab>();
    case 2: return std::make_unique<CCrawler>();
    case 3: return std::make_unique<CDog>();
    default: return std::make_unique<CSpider>();
  }
}

// Spots on the floor of the hall and the store's doorway side (x 3..21, z 3..16), as the characters
// benchmark uses them.
CVector spot(int i) { return CVector(3.0f + float((i * 7) % 19), 0, 3.0f + float((i * 5) % 14)); }

struct SHunt {
  CMainCharacter hero;
  std::vector<std::unique_ptr<CCreature>> creatures;
  float run = 1.0f;
  int fallen = 0;

  // kind < 0: the five classes in turn; linked: each actor linked into the set as a mission links it.
  explicit SHunt(int count = kCreatures, int kind = -1, bool linked = false) {
    seedRandom(77);
    gFrameCounter = 0;
    clearPathNodeCache();
    gGame.godMode = 1;  // the hero stays on his feet whatever reaches him
    gGame.enemiesFrozen = 0;
    gOrvexSet.activeActorCount = 0;
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero;
    gHeroes.count = 1;
    snprintf(hero.name, sizeof hero.name, "hero");
    hero.createStatus = CREATE_ACTIVE;
    hero.playerIndex = 0;
    hero.model.setModelName("hero");
    hero.model.preCache();
    const CVector heroAt(10, 0, 9);
    const CEulerAngles east{0, kHalfPi, 0};
    hero.setLocation(&heroAt, &east);
    hero.facingSign = 1.0f;
    hero.lastPosition = heroAt;
    if (linked) hero.relinkInSet();
    gOrvexSet.activeActors[gOrvexSet.activeActorCount++] = &hero;
    for (int i = 0; i < count; i++) {
      std::unique_ptr<CCreature> c = makeCreature(kind < 0 ? i : kind);
      snprintf(c->name, sizeof c->name, "creature%02d", i);
      c->createStatus = CREATE_ACTIVE;
      const CVector at = spot(i * 3 + 1);
      const CEulerAngles facing{0, float(i) * 0.7f, 0};
      c->setLocation(&at, &facing);
      char error[256] = "";
      if (!c->setup(error, nullptr)) FATAL("bench creatures - %s", error);
      c->setLocation(&at, &facing);
      if (linked) c->relinkInSet();
      gOrvexSet.activeActors[gOrvexSet.activeActorCount++] = c.get();
      creatures.push_back(std::move(c));
    }
    gOrvexSet.activeActors[gOrvexSet.activeActorCount] = nullptr;
  }
  ~SHunt() {
    hero.unlinkFromSet();
    for (auto& c : creatures) c->unlinkFromSet();
    gOrvexSet.activeActorCount = 0;
    gOrvexSet.activeActors[0] = nullptr;
    gHeroes = SHeroTable();
    gGame.godMode = 0;
  }

  // The hero's step: he runs to and fro along the hall, turning at x 6 and x 18. He is the set's
  // current actor while he steps, as the set's pass makes him: what his moves may pass through
  // is asked of him.
  void stepHero(float dt) {
    if (hero.position.x < 6) run = 1.0f;
    if (hero.position.x > 18) run = -1.0f;
    hero.controls.forward = run;
    gCurrentActor = &hero;
    hero.process(dt);
    gCurrentActor = nullptr;
  }
  void stepCreatures(float dt) {
    gFrameCounter++;
    for (auto& c : creatures) {
      c->stampFrame();  // in view, as creatures the player fights are
      c->process(dt);
    }
  }

  double huntingShare() const {
    int hunting = 0;
    for (const auto& c : creatures) hunting += c->victim == &hero ? 1 : 0;
    return 100.0 * hunting / double(creatures.size());
  }
  // The set's rooms have floors but no walls to collide with: a creature that fell off an edge
  // (fleeing or leaping past it) comes back where it started. Not timed.
  void catchFallen() {
    for (size_t i = 0; i < creatures.size(); i++) {
      CCreature& c = *creatures[i];
      if (c.position.y > -2.0f) continue;
      const CVector at = spot(int(i) * 3 + 1);
      c.setLocation(&at, &c.orientation);
      fallen++;
    }
  }
  double onTheFloorsShare() const {
    int standing = 0;
    for (const auto& c : creatures) standing += c->position.y > -1.0f ? 1 : 0;
    return 100.0 * standing / double(creatures.size());
  }
  // Creatures within a body's width of the hero (their capsules and his no more than a unit apart,
  // seen from above): those his moves and aim must test exactly.
  double touchingHero() const {
    int touching = 0;
    for (const auto& c : creatures) {
      const float dx = c->position.x - hero.position.x, dz = c->position.z - hero.position.z;
      const float reach = c->radius + hero.radius + 1.0f;
      touching += dx * dx + dz * dz <= reach * reach ? 1 : 0;
    }
    return touching;
  }
  double meanDistance() const {
    double sum = 0;
    for (const auto& c : creatures) sum += std::sqrt(c->position.distanceSquared(hero.position));
    return sum / double(creatures.size());
  }
};

// The clock the debug log counts its repeats by: 30 frames a second.
uint32_t gFrameClock = 0;
uint32_t frameClock() { return gFrameClock; }

// The thread's own time, the log's writes included: the machine may be shared.
double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Times the hero's and the crowd's steps over the state's frames, after 30 frames to settle; byFrame:
// the debug log is written a frame at a time as the game's start-up has it.
struct SStepTimes {
  double heroSeconds = 0.0, crowdSeconds = 0.0;
};
SStepTimes runHunt(benchmark::State& state, SHunt& hunt, bool byFrame) {
  if (byFrame) startFrameDebugLog(frameClock);
  const auto frame = [&] {
    gFrameClock += kTicksPerSecond / 30;
    if (byFrame) endDebugLogFrame();
  };
  for (int i = 0; i < 30; i++) hunt.stepHero(gGame.dt), hunt.stepCreatures(gGame.dt), frame();  // settled and under way
  SStepTimes t;
  for (auto _ : state) {
    double start = threadSeconds();
    hunt.stepHero(gGame.dt);
    t.heroSeconds += threadSeconds() - start;
    start = threadSeconds();
    hunt.stepCreatures(gGame.dt);
    t.crowdSeconds += threadSeconds() - start;
    hunt.catchFallen();
    frame();
  }
  if (byFrame) startFrameDebugLog(nullptr);
  return t;
}

void BM_CreaturesHunting(benchmark::State& state) {
  enterCreatureWorld();
  quietOutsideCalls();
  gGame.dt = float(kFrameSeconds);
  SHunt hunt;
  const SStepTimes t = runHunt(state, hunt, false);
  const double heroSeconds = t.heroSeconds, crowdSeconds = t.crowdSeconds;
  const double frames = double(state.iterations());
  const double perCreature = crowdSeconds / frames / kCreatures;
  state.counters["frameShare%"] = 100.0 * crowdSeconds / frames / kFrameSeconds;
  state.counters["hero us"] = 1e6 * heroSeconds / frames;
  state.counters["creature us"] = 1e6 * perCreature;
  state.counters["creature/hero%"] = heroSeconds > 0 ? 100.0 * perCreature / (heroSeconds / frames) : 0.0;
  state.counters["hunting%"] = hunt.huntingShare();
  state.counters["distance"] = hunt.meanDistance();
  state.counters["onFloors%"] = hunt.onTheFloorsShare();
  state.counters["fallen/s"] = hunt.fallen / (frames * kFrameSeconds);
}
BENCHMARK(BM_CreaturesHunting)->Unit(benchmark::kMicrosecond);

// A crowd of one kind (1 crab, 3 dog) and the hero, all linked into the set as a level links its
// actors, with the debug log going to files a frame at a time: the crowd's step in milliseconds a
// frame, one creature's and the hero's step in microseconds, and how many creatures press on the
// hero at the end (his step tests each of those exactly). Every run plays the same ten seconds: the
// crowd closes in as it plays, so a run of its own length would measure a faster build on a
// denser crowd.
void BM_CreaturesCrowdLinked(benchmark::State& state) {
  enterCreatureWorld();
  quietOutsideCalls();
  gGame.dt = float(kFrameSeconds);
  bench::LogToFiles files;
  const int kind = int(state.range(0)), count = int(state.range(1));
  SStepTimes t;
  double touching = 0;
  {
    SHunt hunt(count, kind, true);
    t = runHunt(state, hunt, true);
    touching = hunt.touchingHero();
  }
  const double frames = double(state.iterations());
  state.counters["crowd ms"] = 1e3 * t.crowdSeconds / frames;
  state.counters["creature us"] = 1e6 * t.crowdSeconds / frames / count;
  state.counters["hero us"] = 1e6 * t.heroSeconds / frames;
  state.counters["touching hero"] = touching;
}
BENCHMARK(BM_CreaturesCrowdLinked)
    ->ArgNames({"kind", "n"})
    ->ArgsProduct({{1, 3}, {1, 10, 50, 100, 200}})
    ->Iterations(kCrowdFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
