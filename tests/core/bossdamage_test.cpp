// The damage rule the bosses share, as one table over the boss classes: the fixed amounts whatever
// the carried amount, the 5 hit points a boss keeps once hero 0 has none, and the hit flash only
// over a body drawn in this very frame, with the lighting switch left as it was.
#include <gtest/gtest.h>

#include "core/creatures/beastboss.h"
#include "core/creatures/parasiteboss.h"
#include "core/creatures/bossdamage.h"
#include "core/creatures/piranhaboss.h"
#include "core/creatures/roachboss.h"
#include "core/creatures/spiderboss.h"
#include "core/creatures/swarmboss.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"

namespace {

// A boss as the boss classes take a hit: the shared amount, the flash, the hit points.
struct SStandInBoss {
  CCharacter body;
  float flashTime = kBossHitFlashTime;
  float hitFlash = 0.0f;
  void hit(const SDamage& d) {
    const float amount = bossDamageAmount(d, body.hitPoints);
    hitFlash = flashTime;
    body.hitPoints -= amount;
  }
};

struct SBossHitCase {
  const char* what;
  float flashTime;  // the boss class's flash
  EDamageType type;
  int32_t ammoType;
  float amount;
  float bossHitPoints;
  float heroHitPoints;
  float left;
};

TEST(BossDamage, OneRuleForEveryBossClass) {
  const SBossHitCase cases[] = {
      {"plain bullet", kBossHitFlashTime, EDamageType::kBullet, 0, 12.0f, 1200.0f, 100.0f, 1188.0f},
      {"explosion 50 whatever it carries", kBossHitFlashTime, EDamageType::kExplosion, 0, 500.0f, 1200.0f, 100.0f, 1150.0f},
      {"rocket 75", kBossHitFlashTime, EDamageType::kBullet, kBossRocketAmmo, 3.0f, 1200.0f, 100.0f, 1125.0f},
      {"explosion of a rocket: the later match", kBossHitFlashTime, EDamageType::kExplosion, kBossRocketAmmo, 1.0f, 1200.0f,
       100.0f, 1125.0f},
      {"type 125 100", kRoachBossHitFlashTime, EDamageType::kSonic, 0, 1.0f, 1200.0f, 100.0f, 1100.0f},
      {"stake 40 over a rocket", kRoachBossHitFlashTime, EDamageType::kStake, kBossRocketAmmo, 1.0f, 1200.0f, 100.0f,
       1160.0f},
      {"a killing blow while the hero lives", kBossHitFlashTime, EDamageType::kBullet, 0, 30.0f, 20.0f, 100.0f, -10.0f},
      {"a killing blow after the hero died", kBossHitFlashTime, EDamageType::kBullet, 0, 30.0f, 20.0f, 0.0f, 5.0f},
      {"the hero died: a hit that leaves more goes whole", kBossHitFlashTime, EDamageType::kBullet, 0, 5.0f, 20.0f, -3.0f,
       15.0f},
      {"the hero died: a fixed amount stops at 5", kBossHitFlashTime, EDamageType::kExplosion, 0, 1.0f, 30.0f, 0.0f, 5.0f},
      {"crawler boss: rocket after the hero died", kBossHitFlashTime, EDamageType::kBullet, kBossRocketAmmo, 1.0f, 900.0f,
       0.0f, 825.0f},
      {"crab queen: a nail 40 of her 600", kBossHitFlashTime, EDamageType::kStake, 0, 1.0f, 600.0f, 100.0f, 560.0f},
      {"dog boss: a rocket's blast after the hero died", kBossHitFlashTime, EDamageType::kExplosion, kBossRocketAmmo, 1.0f,
       60.0f, 0.0f, 5.0f},
  };
  const SHeroTable savedHeroes = gHeroes;
  CCharacter hero;
  gHeroes = SHeroTable{};
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  for (const SBossHitCase& c : cases) {
    SStandInBoss boss;
    boss.flashTime = c.flashTime;
    boss.body.hitPoints = c.bossHitPoints;
    hero.hitPoints = c.heroHitPoints;
    SDamage d{};
    d.damageType = c.type;
    d.subType = c.ammoType;
    d.amount = c.amount;
    boss.hit(d);
    EXPECT_FLOAT_EQ(boss.body.hitPoints, c.left) << c.what;
    EXPECT_FLOAT_EQ(boss.hitFlash, c.flashTime) << c.what;
  }
  gHeroes = savedHeroes;
}

// The boss classes through their own damage handlers: one row a class, its flash time read back.
struct SBossClassRow {
  const char* className;
  float flashTime;
  float (*hitFlash)(COrvexActor* boss);
  // Opens the class's own gate for the hit (null: none).
  void (*open)(COrvexActor* boss, SDamage* d) = nullptr;
  // What a nail takes (the class's cap on type 104).
  float nailAmount = 40.0f;
};
const SBossClassRow kBossClasses[] = {
    {"CBeastBoss", kBossHitFlashTime, [](COrvexActor* a) { return static_cast<CBeastBoss*>(a)->hitFlash; }},
    {"CSpiderBoss", kBossHitFlashTime, [](COrvexActor* a) { return static_cast<CSpiderBoss*>(a)->flashTimer; }},
    {"CSwarmBoss", kBossHitFlashTime, [](COrvexActor* a) { return static_cast<CSwarmBoss*>(a)->flashTimer; },
     [](COrvexActor* a, SDamage* d) {  // in an attack, hit by hero 0
       static_cast<CSwarmBoss*>(a)->attackState = CSwarmBoss::kVolley;
       d->attacker = d->source = gHeroes.heroes[0];
     }},
    // With its shield down (the shield's states take no damage).
    {"CRoachBoss", kRoachBossHitFlashTime, [](COrvexActor* a) { return static_cast<CRoachBoss*>(a)->flashTimer; }},
    // With its armour open.
    {"CPiranhaBoss", kBossHitFlashTime, [](COrvexActor* a) { return static_cast<CPiranhaBoss*>(a)->flashTimer; },
     [](COrvexActor* a, SDamage*) { static_cast<CPiranhaBoss*>(a)->vulnerable = 1; }},
    // Its caps: a nail takes 30 at most.
    {"CParasiteBoss", kBossHitFlashTime, [](COrvexActor* a) { return static_cast<CParasiteBoss*>(a)->hurtFlash; },
     nullptr, 30.0f},
};

TEST(BossDamage, EveryBossClassTakesHitsByTheRule) {
  const struct {
    const char* what;
    EDamageType type;
    int32_t ammoType;
    float amount, bossHitPoints, heroHitPoints, left;
  } cases[] = {
      {"explosion", EDamageType::kExplosion, 0, 500.0f, 400.0f, 100.0f, 350.0f},
      {"rocket", EDamageType::kBullet, kBossRocketAmmo, 1.0f, 400.0f, 100.0f, 325.0f},
      {"type 125", EDamageType::kSonic, 0, 1.0f, 400.0f, 100.0f, 300.0f},
      {"stake", EDamageType::kStake, kBossRocketAmmo, 500.0f, 400.0f, 100.0f, 360.0f},
      {"a killing blow after the hero died", EDamageType::kBullet, 0, 30.0f, 20.0f, 0.0f, 5.0f},
  };
  const SHeroTable savedHeroes = gHeroes;
  CCharacter hero;
  gHeroes = SHeroTable{};
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  for (const SBossClassRow& row : kBossClasses) {
    for (const auto& c : cases) {
      COrvexActor* actor = createActorByName(row.className);
      auto* boss = static_cast<CCharacter*>(actor);
      boss->createStatus = CREATE_ACTIVE;
      boss->hitPoints = c.bossHitPoints;
      hero.hitPoints = c.heroHitPoints;
      SDamage d;
      d.init();
      d.damageType = c.type;
      d.subType = c.ammoType;
      d.amount = c.amount;
      if (row.open) row.open(actor, &d);
      boss->onDamage(&d);
      const float left = c.type == EDamageType::kStake ? c.bossHitPoints - row.nailAmount : c.left;
      EXPECT_FLOAT_EQ(boss->hitPoints, left) << row.className << ": " << c.what;
      EXPECT_FLOAT_EQ(row.hitFlash(actor), row.flashTime) << row.className << ": " << c.what;
      delete actor;
    }
  }
  gHeroes = savedHeroes;
}

TEST(BossDamage, TheFlashOnlyOverABodyDrawnThisFrameAndTheLightingKept) {
  CCharacter boss;
  CMaterial flash;
  const int savedLighting = CMini3D::lighting;
  const int32_t savedFrame = gWorldFrame;
  CMini3D::setLighting(1);
  gWorldFrame = 40;
  // Not drawn in this frame (its stamp is another frame's): nothing.
  EXPECT_FALSE(drawBossHitFlash(&boss, &flash, 0.4f));
  // No flash time left: nothing.
  EXPECT_FALSE(drawBossHitFlash(&boss, &flash, 0.0f));
  EXPECT_FALSE(drawBossHitFlash(nullptr, &flash, 0.4f));
  EXPECT_EQ(CMini3D::lighting, 1);
  CMini3D::setLighting(savedLighting);
  gWorldFrame = savedFrame;
}

TEST(BossDamage, TheAttackSoundsTakeTheTwoSlotsInTurn) {
  SBossAttackSounds ring;
  EXPECT_EQ(ring.last, 0);
  ring.play(nullptr, "boss_beast-attacksuccess-a-01.wav");
  EXPECT_EQ(ring.last, 1);
  ring.play(nullptr, "boss_beast-attacksuccess-a-02.wav");
  EXPECT_EQ(ring.last, 0);
  ring.play(nullptr, "boss_beast-attacksuccess-a-05.wav");
  EXPECT_EQ(ring.last, 1);
}

}  // namespace
