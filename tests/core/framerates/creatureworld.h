// The creature test kit's room, hero and recorders for one play of the frame-rate table, with
// effects that end when their time runs out and the game's frame time set to each frame's, and the
// count of a creature's attacks against the hero: per attack motion, how often it comes and what
// it lands.
#pragma once

#include <map>
#include <string>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "frameclock.h"
#include "tests/core/creaturefixture.h"

namespace framerates {

class CCreatureWorld : public creaturetest::CreatureFixture {
 public:
  CCreatureWorld() {
    SetUp();
    // Effects end when their time runs out, as the game's do, so an attack that waits for its
    // last effect to end before it starts the next one meets what it meets in play.
    gEffectEnds.clear();
    gNow = 0;
    gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float timeLimit) -> uint32_t {
      creaturetest::gRecorders->effects.push_back(name);
      const uint32_t h = creaturetest::gRecorders->nextHandle++;
      gEffectEnds[h] = gNow + (timeLimit > 0 ? timeLimit : 2.0f);
      return h;
    };
    gCreatureCalls.isEffectActive = [](uint32_t h) { return h && gEffectEnds.count(h) && gNow < gEffectEnds[h]; };
    gCreatureCalls.stopEffect = [](uint32_t h) { gEffectEnds[h] = 0; };
    resetEffects();
    gFire.reset();
    gFire.clearCounts();
    gGame.letterboxMode = 0;
    gGame.allowEnemyAttackFlag = 1;
  }
  ~CCreatureWorld() override {
    gFire.reset();
    gFire.clearCounts();
    resetEffects();
    TearDown();
  }
  void TestBody() override {}

  // Plays the frames of the clock up to the seconds: each frame's time becomes the game's, the
  // step runs, then the shots and effects in flight move on as the game moves them.
  template <class Step>
  void play(CFrameClock& clock, float seconds, Step step) {
    while (clock.before(seconds)) {
      const float dt = clock.next();
      gGame.dt = dt;
      gWorldFrame++;
      gNow += dt;
      step(dt);
      gFire.update();
      updateEffects();
    }
  }

  // The damage the hero took (the amounts his handler let through).
  double damageTaken() const {
    double total = 0;
    for (const SDamage& d : heroActor.damages)
      if (d.damageType != EDamageType::kIgnored) total += d.amount;
    return total;
  }

  static inline std::map<uint32_t, float> gEffectEnds;
  static inline float gNow = 0;
  using CreatureFixture::folder;
  using CreatureFixture::heroActor;
  using CreatureFixture::placeHero;
  using CreatureFixture::recorders;
  using CreatureFixture::room;
  using CreatureFixture::spawn;
  using CreatureFixture::turnHeroToward;
  using CreatureFixture::writeCreature;
};

// What an attack must come to at every frame rate, the reference's included: its hits and the
// effects it starts, each attack.
struct SAttackMust {
  double hits = -1, effects = -1;
};

// Plays the creature against the hero, who is kept alive; the hits that land are counted to the
// motion the creature last began. Per motion: how often it begins a minute, and the hits,
// effects and sounds an attack.
inline void playAgainstTheHero(CCreatureWorld& world, CCreature* c, CFrameClock& clock, CFigures& f, float seconds,
                               const std::map<int, const char*>& attacks,
                               const std::map<int, SAttackMust>& musts = {}) {
  std::map<int, int> begun, landed, effects, sounds;
  int last = c->currentState(), lastAttack = -1;
  int hits = world.heroActor.landedHits();
  size_t effectCount = world.recorders.effects.size();
  size_t soundCount = world.recorders.attackSounds.size();
  world.play(clock, seconds, [&](float dt) {
    c->stampFrame();
    c->process(dt);
    world.heroActor.hitPoints = world.heroActor.maxHitPoints;
    const int state = c->currentState();
    if (state != last && attacks.count(state)) {
      begun[state]++;
      lastAttack = state;
    }
    last = state;
    const int now = world.heroActor.landedHits();
    if (now != hits && lastAttack >= 0) landed[lastAttack] += now - hits;
    hits = now;
    const size_t nowEffects = world.recorders.effects.size();
    const size_t nowSounds = world.recorders.attackSounds.size();
    if (lastAttack >= 0) {
      effects[lastAttack] += int(nowEffects - effectCount);
      sounds[lastAttack] += int(nowSounds - soundCount);
    }
    effectCount = nowEffects;
    soundCount = nowSounds;
    f.sane("the creature", c->position);
  });
  for (const auto& [state, name] : attacks) {
    const double n = begun[state];
    f.share(std::string(name) + "s a minute", n * 60 / seconds, 0.35, 1.5);
    f.near(std::string("hits a ") + name, n ? landed[state] / n : 0, 0.34);
    f.near(std::string("effects a ") + name, n ? effects[state] / n : 0, 0.34);
    if (auto must = musts.find(state); must != musts.end() && n > 0) {
      if (must->second.hits >= 0) f.must(std::string("hits every ") + name, landed[state] / n, must->second.hits, 0.2);
      if (must->second.effects >= 0)
        f.must(std::string("effects every ") + name, effects[state] / n, must->second.effects, 0.2);
    }
    f.near(std::string("sounds a ") + name, n ? sounds[state] / n : 0, 0.5);
  }
  f.share("hits a minute", world.heroActor.landedHits() * 60 / seconds, 0.35, 2);
  f.share("damage a minute", world.damageTaken() * 60 / seconds, 0.5, 3);
}

}  // namespace framerates
