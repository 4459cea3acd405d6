// The creature test kit's room, hero and recorders for one play of the frame-rate table, with
// effects that end when their time runs out and the game's frame time set to each frame's, and the
// count of a creature's attacks against the hero: per attack motion, how often it comes and what
// it lands.
#pragma once

#include <algorithm>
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

// Plays the creature against the hero, who is kept alive; the hits that land are counted to the
// attack the creature last began. An attack is a name for one or more motions (kinds of one
// attack that the creature draws among at random count as one). Per attack: how often it begins
// a minute, and the hits, effects and sounds an attack.
inline void playAgainstTheHero(CCreatureWorld& world, CCreature* c, CFrameClock& clock, CFigures& f, float seconds,
                               const std::map<int, const char*>& attacks,
                               const std::map<int, SAttackMust>& musts = {}) {
  std::map<std::string, int> begun, landed, effects, sounds;
  int last = c->currentState();
  std::string lastAttack;
  int hits = world.heroActor.landedHits();
  size_t effectCount = world.recorders.effects.size();
  size_t soundCount = world.recorders.attackSounds.size();
  world.play(clock, seconds, [&](float dt) {
    c->stampFrame();
    c->process(dt);
    world.heroActor.hitPoints = world.heroActor.maxHitPoints;
    const int state = c->currentState();
    if (state != last && attacks.count(state)) {
      lastAttack = attacks.at(state);
      begun[lastAttack]++;
    }
    last = state;
    const int now = world.heroActor.landedHits();
    if (now != hits && !lastAttack.empty()) landed[lastAttack] += now - hits;
    hits = now;
    const size_t nowEffects = world.recorders.effects.size();
    const size_t nowSounds = world.recorders.attackSounds.size();
    if (!lastAttack.empty()) {
      effects[lastAttack] += int(nowEffects - effectCount);
      sounds[lastAttack] += int(nowSounds - soundCount);
    }
    effectCount = nowEffects;
    soundCount = nowSounds;
    f.sane("the creature", c->position);
  });
  std::map<std::string, const SAttackMust*> mustOf;
  for (const auto& [state, must] : musts)
    if (attacks.count(state)) mustOf[attacks.at(state)] = &must;
  std::vector<std::string> names;
  for (const auto& [state, name] : attacks)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const std::string& name : names) {
    const double n = begun[name];
    f.share(name + "s a minute", n * 60 / seconds, 0.35, 1.5);
    f.near("hits a " + name, n ? landed[name] / n : 0, 0.34);
    f.near("effects a " + name, n ? effects[name] / n : 0, 0.34);
    if (auto must = mustOf.find(name); must != mustOf.end() && n > 0) {
      if (must->second->hits >= 0) f.must("hits every " + name, landed[name] / n, must->second->hits, 0.2);
      if (must->second->effects >= 0) f.must("effects every " + name, effects[name] / n, must->second->effects, 0.2);
    }
    f.near("sounds a " + name, n ? sounds[name] / n : 0, 0.5);
  }
  f.share("hits a minute", world.heroActor.landedHits() * 60 / seconds, 0.35, 2);
  f.share("damage a minute", world.damageTaken() * 60 / seconds, 0.5, 3);
}

}  // namespace framerates
