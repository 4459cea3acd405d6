// The creature test kit's room, hero and recorders for one play of the frame-rate table, with
// effects that end when their time runs out and the game's frame time set to each frame's, and the
// count of a creature's attacks against the hero: per attack motion, how often it comes and what
// it lands.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "frameclock.h"
#include "tests/core/creaturefixture.h"

namespace framerates {

class CCreatureWorld : public creaturetest::CreatureFixture {
 public:
  CCreatureWorld() {
    // The effects the kit caches must outlive the reset that clears an earlier play's.
    resetEffects();
    SetUp();
    // Effects end when their time runs out, as the game's do, so an attack that waits for its
    // last effect to end before it starts the next one meets what it meets in play.
    gEffectEnds.clear();
    gSoundEnds.clear();
    gNow = 0;
    gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float timeLimit) -> uint32_t {
      creaturetest::gRecorders->effects.push_back(name);
      const uint32_t h = creaturetest::gRecorders->nextHandle++;
      gEffectEnds[h] = gNow + (timeLimit > 0 ? timeLimit : 2.0f);
      return h;
    };
    gCreatureCalls.isEffectActive = [](uint32_t h) { return h && gEffectEnds.count(h) && gNow < gEffectEnds[h]; };
    gCreatureCalls.stopEffect = [](uint32_t h) { gEffectEnds[h] = 0; };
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

  // A sound of the creature's own that plays for a second: long enough that a call made every
  // frame while it plays is heard once, as in the game.
  static uint32_t playForASecond(const char* reference) {
    creaturetest::gRecorders->attackSounds.push_back(reference);
    const uint32_t h = creaturetest::gRecorders->nextHandle++;
    gSoundEnds[h] = gNow + 1.0f;
    return h;
  }
  static bool stillPlaying(uint32_t h) { return h && gSoundEnds.count(h) && gNow < gSoundEnds[h]; }

  static inline std::map<uint32_t, float> gEffectEnds, gSoundEnds;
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

// How far a play's attack figures may lie from the reference's: its attacks a minute (a share
// and at least a count) and its hits an attack.
struct SAttackSpread {
  double countShare = 0.35, countTolerance = 1.5, hitsTolerance = 0.34;
};

// What a creature's attacks came to over one play or several.
struct SAttackTally {
  std::map<std::string, int> begun, landed, effects, sounds;
  int hits = 0;
  double damage = 0, seconds = 0;
};

// Plays the creature against the hero up to the clock's `until`, the hero kept alive; the hits
// that land are counted to the attack the creature last began. An attack is a name for one or
// more motions (kinds of one attack that the creature draws among at random count as one).
inline void tallyAgainstTheHero(CCreatureWorld& world, CCreature* c, CFrameClock& clock, CFigures& f, float until,
                                const std::map<int, const char*>& attacks, SAttackTally& tally,
                                const std::function<const char*()>& creditTo = {}) {
  int last = c->currentState();
  std::string lastAttack;
  const float from = clock.time();
  int hits = world.heroActor.landedHits();
  const int hitsBefore = hits;
  const double damageBefore = world.damageTaken();
  size_t effectCount = world.recorders.effects.size();
  size_t soundCount = world.recorders.attackSounds.size();
  world.play(clock, until, [&](float dt) {
    c->stampFrame();
    c->process(dt);
    world.heroActor.hitPoints = world.heroActor.maxHitPoints;
    const int state = c->currentState();
    if (state != last && attacks.count(state)) {
      lastAttack = attacks.at(state);
      tally.begun[lastAttack]++;
    }
    last = state;
    const int now = world.heroActor.landedHits();
    // A hit that an attack's lasting effect dealt goes to that attack, whatever began since.
    const char* owner = creditTo ? creditTo() : nullptr;
    if (now != hits && (owner || !lastAttack.empty())) tally.landed[owner ? owner : lastAttack] += now - hits;
    hits = now;
    const size_t nowEffects = world.recorders.effects.size();
    const size_t nowSounds = world.recorders.attackSounds.size();
    if (!lastAttack.empty()) {
      tally.effects[lastAttack] += int(nowEffects - effectCount);
      tally.sounds[lastAttack] += int(nowSounds - soundCount);
    }
    effectCount = nowEffects;
    soundCount = nowSounds;
    f.sane("the creature", c->position);
  });
  tally.hits += world.heroActor.landedHits() - hitsBefore;
  tally.damage += world.damageTaken() - damageBefore;
  tally.seconds += clock.time() - from;
}

// Per attack: how often it begins a minute, and the hits, effects and sounds an attack; the hits
// and damage a minute.
inline void attackFigures(CFigures& f, const SAttackTally& tally, const std::map<int, const char*>& attacks,
                          const std::map<int, SAttackMust>& musts = {}, const SAttackSpread& spread = {}) {
  auto count = [](const std::map<std::string, int>& m, const std::string& name) {
    const auto it = m.find(name);
    return it == m.end() ? 0.0 : double(it->second);
  };
  std::map<std::string, const SAttackMust*> mustOf;
  for (const auto& [state, must] : musts)
    if (attacks.count(state)) mustOf[attacks.at(state)] = &must;
  std::vector<std::string> names;
  for (const auto& [state, name] : attacks)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  const double minutes = tally.seconds > 0 ? tally.seconds / 60 : 1;
  for (const std::string& name : names) {
    const double n = count(tally.begun, name);
    const double landed = count(tally.landed, name), effects = count(tally.effects, name);
    f.share(name + "s a minute", n / minutes, spread.countShare, spread.countTolerance);
    f.near("hits a " + name, n ? landed / n : 0, spread.hitsTolerance);
    f.near("effects a " + name, n ? effects / n : 0, 0.34);
    if (auto must = mustOf.find(name); must != mustOf.end() && n > 0) {
      if (must->second->hits >= 0) f.must("hits every " + name, landed / n, must->second->hits, 0.2);
      if (must->second->effects >= 0) f.must("effects every " + name, effects / n, must->second->effects, 0.2);
    }
    f.near("sounds a " + name, n ? count(tally.sounds, name) / n : 0, 0.5);
  }
  f.share("hits a minute", tally.hits / minutes, spread.countShare, 2);
  f.share("damage a minute", tally.damage / minutes, 0.5, 3);
}

// One play of the creature against the hero for the seconds, and its figures.
inline void playAgainstTheHero(CCreatureWorld& world, CCreature* c, CFrameClock& clock, CFigures& f, float seconds,
                               const std::map<int, const char*>& attacks,
                               const std::map<int, SAttackMust>& musts = {}, const SAttackSpread& spread = {}) {
  SAttackTally tally;
  tallyAgainstTheHero(world, c, clock, f, seconds, attacks, tally);
  attackFigures(f, tally, attacks, musts, spread);
}

}  // namespace framerates
