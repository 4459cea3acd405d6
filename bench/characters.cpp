// Sixty characters steering along the demo set's path graph and moving through its collision,
// one frame at a time, against a frame at 30 frames a second: each frame every character steers
// toward its destination (a new one across the rooms when it arrives), turns, and moves by its
// walk step under gravity. The characters are not linked into the set's rooms, so what they sweep
// is the set's geometry, not each other. Reports the frame's share and, as a check that the crowd
// really walks, the distance a character covers each frame.
// Beside it, a hundred characters of a test class run the per-frame body steps every creature
// runs (who drives it and its walk, victim, timers, look target, speech and gestures, pose), with
// one segment query against the set timed in the same run: the frame's share, and the body steps
// of one character counted in segment queries, and the share of the crowd walking.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/actors/actorlinks.h"
#include "core/characters/characterentry.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/base/scratch.h"
#include "tools/lib/demoset.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kCharacters = 60;
constexpr float kWalkSpeed = 10.0f;  // units a second of a walk motion's root displacement

void loadDemoSet() {
  static bool loaded = false;
  if (loaded) return;
  initScratchMemory();
  linkActorServices();  // the actors link into the set and sound as the game links them
  std::vector<uint8_t> bytes;
  tools::buildBst(tools::makeDemoSet(), &bytes);
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gPortalSet.loadFromStream(&in, "bench.bst");
  loaded = true;
}

// Spots on the floor of the hall and the store's doorway side (x 3..21, z 3..16), away from the
// walls. Further in, the crate stack leaves goals no path reaches (the walker would stand at the
// last node for good) and the store's pane at x = 30 is glass one way round (a crowd that
// wandered into the yard would stand at it for good).
CVector spot(int i) { return CVector(3.0f + float((i * 7) % 19), 0, 3.0f + float((i * 5) % 14)); }

struct SCrowd {
  std::vector<std::unique_ptr<CCharacter>> characters;
  std::vector<int> goals;

  SCrowd() {
    for (int i = 0; i < kCharacters; i++) {
      auto c = std::make_unique<CCharacter>();
      c->radius = 1.0f;
      c->height = 6.0f;
      const CVector at = spot(i);
      c->setLocation(&at, nullptr);
      c->pathSearch.destination = spot(i + 31);
      characters.push_back(std::move(c));
      goals.push_back(i + 31);
    }
  }

  // The distance walked, summed over the crowd.
  float frame(float dt) {
    float walked = 0;
    for (size_t i = 0; i < characters.size(); i++) {
      CCharacter& c = *characters[i];
      const CVector before = c.position;
      c.walkStep = CVector(0, 0, 0);
      c.model.motionDelta = CVector(0, 0, kWalkSpeed * dt);
      c.turnBudget = c.turnRate * dt;
      if (c.steerToDestination(false, 1.0f) != 0) c.pathSearch.destination = spot(++goals[i]);
      c.applyTurn();
      c.applyGravity(dt, 1.0f);
      c.moveByVelocity(dt);
      walked += std::sqrt(c.position.distanceSquared(before));
    }
    return walked;
  }
};

void BM_CharactersFrame(benchmark::State& state) {
  loadDemoSet();
  gGame.dt = float(kFrameSeconds);
  SCrowd crowd;
  for (int i = 0; i < 30; i++) crowd.frame(gGame.dt);  // settled on the floors and under way
  double seconds = 0.0, walked = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    walked += crowd.frame(gGame.dt);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frameShare%"] = 100.0 * seconds / double(state.iterations()) / kFrameSeconds;
  state.counters["walked"] = walked / double(state.iterations()) / kCharacters;
}
BENCHMARK(BM_CharactersFrame)->Unit(benchmark::kMicrosecond);

constexpr int kBodyCharacters = 100;

// A creature with no AI of its own: it follows the hero through the shared walk code.
class CBenchCreature : public CCharacter {};

struct SBodyCrowd {
  CBenchCreature hero;
  std::vector<std::unique_ptr<CBenchCreature>> characters;

  SBodyCrowd() {
    const CVector heroAt = spot(7);
    hero.setLocation(&heroAt, nullptr);
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero;
    gHeroes.count = 1;
    for (int i = 0; i < kBodyCharacters; i++) {
      auto c = std::make_unique<CBenchCreature>();
      c->radius = 1.0f;
      c->height = 6.0f;
      const CVector at = spot(i * 3 + 1);
      c->setLocation(&at, nullptr);
      c->walkTo(&hero, 3.0f, 10.0f);
      characters.push_back(std::move(c));
    }
  }
  ~SBodyCrowd() { gHeroes = SHeroTable(); }

  // The share of the crowd under way toward the hero, a check that the walk code really steers.
  double walkingShare() const {
    int walking = 0;
    for (const auto& c : characters) walking += c->scriptWalkState == kWalkWalking || c->scriptWalkState == kWalkRunning;
    return 100.0 * walking / double(characters.size());
  }

  void frame(float dt) {
    for (auto& p : characters) {
      CCharacter* c = p.get();
      c->model.motionDelta = CVector(0, 0, kWalkSpeed * dt);
      c->turnBudget = c->turnRate * dt;
      c->followActor(dt);
      c->updateVictim();
      updateTimers(c, dt);
      updateLookTarget(c, dt, nullptr, 0);
      updateSpeechAndGesture(c, dt);
      updatePose(c, dt);
      c->walkStep = CVector(0, 0, 0);
    }
  }
};

void BM_CharacterBodyFrame(benchmark::State& state) {
  loadDemoSet();
  gGame.dt = float(kFrameSeconds);
  SBodyCrowd crowd;
  for (int i = 0; i < 30; i++) crowd.frame(gGame.dt);
  double frameSeconds = 0.0, querySeconds = 0.0;
  int i = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    crowd.frame(gGame.dt);
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CCollisionInfo q;
    q.init();
    const CVector from = spot(i++);
    q.setSegment(from.add(CVector(0, 4, 0)), from.add(CVector(0.5f, -1, 0.5f)));
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(gOrvexSet.collide(&q));
    querySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double frames = double(state.iterations());
  state.counters["frameShare%"] = 100.0 * frameSeconds / frames / kFrameSeconds;
  state.counters["queries/character"] = querySeconds > 0 ? frameSeconds / querySeconds / kBodyCharacters : 0.0;
  state.counters["walking%"] = crowd.walkingShare();
}
BENCHMARK(BM_CharacterBodyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
