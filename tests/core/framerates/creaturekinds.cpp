// Creatures and bosses against the hero, through their attack cycles: per attack motion, how often
// it comes and how many of its strikes, bites, breaths, webs and shots land on the hero.
#include <iterator>
#include <map>
#include <memory>

#include "core/creatures/beast.h"
#include "core/creatures/beastboss.h"
#include "core/creatures/crab.h"
#include "core/creatures/crawler.h"
#include "core/creatures/crawlerboss.h"
#include "core/creatures/dog.h"
#include "core/creatures/dogboss.h"
#include "core/creatures/parasiteboss.h"
#include "core/creatures/piranhaboss.h"
#include "core/creatures/swarmboss.h"
#include "core/creatures/parasite.h"
#include "core/creatures/piranha.h"
#include "core/creatures/roach.h"
#include "core/creatures/roachboss.h"
#include "core/creatures/spider.h"
#include "core/creatures/spiderboss.h"
#include "creatureworld.h"
#include "kinds.h"
#include "tests/core/breakablefixture.h"
#include "tests/core/creaturefixture.h"
#include "tools/lib/demobeastboss.h"
#include "tools/lib/demobosscrawler.h"
#include "tools/lib/demobossdog.h"
#include "tools/lib/demobossparasite.h"
#include "tools/lib/demobosspiranha.h"
#include "tools/lib/demobossroach.h"
#include "tools/lib/demobossswarm.h"
#include "tools/lib/demobossspider.h"

namespace framerates {

namespace {

// A boss's motions past standing and turning, each counted as an attack: its cycle read whole.
std::map<int, const char*> motions(int from, int to) {
  static const char* names[] = {"motion 0", "motion 1", "motion 2", "motion 3", "motion 4",  "motion 5",
                                "motion 6", "motion 7", "motion 8", "motion 9", "motion 10", "motion 11"};
  std::map<int, const char*> all;
  for (int m = from; m <= to; m++) all[m] = names[m];
  return all;
}

// The plain white texture a boss's hit flash draws with.
void writeWhite(CCreatureWorld& w, std::initializer_list<const char*> names = {"art/white.tex"}) {
  tools::STexImage white;
  white.format = 3;
  white.width = white.height = 4;
  white.colours.assign(16, 0xFFFFFFFFu);
  for (const char* name : names) EXPECT_TRUE(tools::writeTexFile(w.folder.dir / name, white));
}

// The seeds of a kind's further plays: a kind whose attacks are drawn at random is played several
// times, each from its own seed, and its figures are read from all its plays together, so the
// draws a frame rate happens to meet weigh less than how the kind plays.
constexpr uint32_t kFurtherSeeds[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The bosses choose each attack at random among several: one play of 40 s meets too few of each
// for its count to say more than which draws the frames met.
constexpr int kBossPlays = 6;

// A roach boss the player keeps shooting from where he stands, as a player fights one: a bullet
// on its body every 1.5 s from the second second on, whether its shield is up or down. A hit with
// its shield down makes it raise the shield at its next attack; a hit on the raised shield charges
// the hurt shot. What lands on the hero is its one shot in flight, credited to the attack that
// threw it (a hurt shot may still fly when the next charge begins).
class CShotRoachBoss : public CRoachBoss {
 public:
  static constexpr float kFirstShot = 2.0f, kShotEvery = 1.5f, kBullet = 10.0f;
  void process(float dt) override {
    played += dt;
    while (shooter && played >= nextShot) {
      SDamage d;
      d.init();
      d.damageType = EDamageType::kBullet;
      d.amount = kBullet;
      d.push = position.subtract(shooter->position);
      d.subType = 0;
      d.hitPointLocal = CVector(0, 3, 1);
      d.attacker = d.source = shooter;
      onDamage(&d);
      nextShot += kShotEvery;
    }
    const int before = currentState();
    const CVector velocityBefore = shotVelocity;
    flying = shotAlive ? thrownBy : nullptr;
    CRoachBoss::process(dt);
    const CVector turned = shotVelocity.subtract(velocityBefore);
    if (shotAlive && (turned.x != 0 || turned.y != 0 || turned.z != 0))
      thrownBy = before == kShieldDown || currentState() == kShieldDown ? "shield" : "throw";
  }
  COrvexActor* shooter = nullptr;
  float played = 0, nextShot = kFirstShot;
  // The attack whose shot flew at the start of the frame, and the attack that threw the last shot.
  const char* flying = nullptr;
  const char* thrownBy = nullptr;
};

SKind creature(const std::string& name, const char* demoClass, std::function<CCreature*(CCreatureWorld&)> make,
               std::map<int, const char*> attacks, float seconds, float from, float to, const char* mendedOn = "",
               std::map<int, SAttackMust> musts = {}, int plays = 1,
               std::function<const char*(CCreature*)> creditTo = {}) {
  return {name, from, to,
          [=](CFrameClock& clock, CFigures& f) {
            SAttackTally tally;
            const CFrameClock fresh = clock;
            for (int play = 0; play < plays; play++) {
              CFrameClock playClock = fresh;
              CCreatureWorld world;
              if (play > 0) seedRandom(kFurtherSeeds[(play - 1) % std::size(kFurtherSeeds)]);
              if (demoClass) world.writeCreature(tools::demoCreatureOf(demoClass));
              world.placeHero(CVector(-12, 0, 4));
              CCreature* c = make(world);
              world.turnHeroToward(c->position);
              tallyAgainstTheHero(world, c, playClock, f, seconds, attacks, tally,
                                  creditTo ? std::function<const char*()>([&] { return creditTo(c); })
                                           : std::function<const char*()>());
            }
            attackFigures(f, tally, attacks, musts);
          },
          mendedOn};
}

// Which throw sent the dog boss's projectiles in flight: asked once a frame after the boss's step, it
// answers for the projectiles that flew at the frame's start.
struct SDogThrows {
  const CDogBoss* of = nullptr;  // a new play's boss starts with nothing in flight
  const char* lastThrow = nullptr;
  const char* flying = nullptr;
  const char* creditFor(CDogBoss& boss) {
    if (of != &boss) *this = SDogThrows{&boss};
    const char* answer = flying;
    const int state = boss.currentState();
    if (state == CDogBoss::kRightThrow) lastThrow = "right throw";
    if (state == CDogBoss::kLeftThrow) lastThrow = "left throw";
    bool alive = false;
    for (const SDogBossProjectile& p : boss.projectiles) alive = alive || p.alive;
    flying = alive ? lastThrow : nullptr;
    return answer;
  }
};

}  // namespace

std::vector<SKind> creatureKinds() {
  std::vector<SKind> kinds;
  // The roach 8 from the hero breathes fire at once, bites when near.
  kinds.push_back(creature(
      "roach", "CRoach", [](CCreatureWorld& w) { return w.spawn<CRoach>(CVector(-20, 0, 4)); },
      {{CRoach::kStateBreath, "breath"}, {CRoach::kStateBite, "bite"}}, 30, 0, 1.5f, "",
      {{CRoach::kStateBreath, {1, 1}}}));
  // The spider boss 10 from the hero: webs and thrown shots.
  kinds.push_back(creature(
      "spider boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"fx_web.fx", "SpiderBossProjectile.fx"}));
        tools::STexImage white;
        white.format = 3;
        white.width = white.height = 4;
        white.colours.assign(16, 0xFFFFFFFFu);
        EXPECT_TRUE(tools::writeTexFile(w.folder.dir / "art/white.tex", white));
        const tools::SDemoCreature boss = tools::demoSpiderBoss();
        w.folder.writeSkeleton(boss.name + ".skb", tools::makeSpiderBossSkeleton(boss));
        w.folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
        // The hero takes sphere tests on a model's parts: a body that stands as high as the centre
        // of his bounds, where the shot aims.
        w.heroActor.model.setModelName("BOSS_SPIDER.dfm");
        w.heroActor.model.preCache();
        w.heroActor.model.computePose();
        CSpiderBoss* b = w.spawn<CSpiderBoss>(CVector(-22, 0, 4));
        b->aiTimers[kAttackTimer] = 0;
        return b;
      },
      {{CSpiderBoss::kWebAttack, "web attack"}, {CSpiderBoss::kThrow, "throw"}}, 40, 0.5f, 2.5f, "",
      {{CSpiderBoss::kWebAttack, {1, 2}}, {CSpiderBoss::kThrow, {1, -1}}}));
  // The creatures of the first kinds 8 from the hero, each through every attack it has.
  kinds.push_back(creature(
      "dog", nullptr, [](CCreatureWorld& w) { return w.spawn<CDog>(CVector(-20, 0, 4)); },
      {{4, "bite"}, {2, "spit"}, {5, "leap"}}, 30, 0, 3, "", {{2, {1, 1}}}));
  kinds.push_back(creature(
      "beast", nullptr, [](CCreatureWorld& w) { return w.spawn<CBeast>(CVector(-20, 0, 4)); },
      {{4, "strike"}, {5, "special"}, {2, "leap"}}, 30, 0, 3, ""));
  // The crab 8.25 from the hero: at 8 its evade at 1/8 s (steps of 1.5) ends exactly on its range
  // of 12.5, where neither the lunge (nearer than the range) nor the chase (beyond it) applies.
  kinds.push_back(creature(
      "crab", nullptr, [](CCreatureWorld& w) { return w.spawn<CCrab>(CVector(-20.25f, 0, 4)); },
      {{1, "lunge"}, {2, "up-strike"}, {4, "strike"}}, 30, 0, 3));
  kinds.push_back(creature(
      "crawler", nullptr, [](CCreatureWorld& w) { return w.spawn<CCrawler>(CVector(-20, 0, 4)); },
      {{2, "strike"}, {3, "swipe"}, {5, "flame"}}, 30, 0, 3, ""));
  // The spider draws between its bite and its claws at even odds, some thirty times a play.
  kinds.push_back(creature(
      "spider", nullptr, [](CCreatureWorld& w) { return w.spawn<CSpider>(CVector(-20, 0, 4)); },
      {{3, "bite"}, {4, "claw"}}, 30, 0, 3, "", {}, 6));
  // The crawler boss 10 from the hero: the chunk it throws and the rockfall it stomps down.
  kinds.push_back(creature(
      "crawler boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"CrawlerBossProjectile.fx", "debrisCrawler.fx"}));
        tools::STexImage white;
        white.format = 3;
        white.width = white.height = 4;
        white.colours.assign(16, 0xFFFFFFFFu);
        EXPECT_TRUE(tools::writeTexFile(w.folder.dir / "art/white.tex", white));
        const tools::SDemoCreature boss = tools::demoCrawlerBoss();
        w.folder.writeSkeleton(boss.name + ".skb", tools::makeCrawlerBossSkeleton(boss));
        w.folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
        w.heroActor.model.setModelName("ENEMY_CRAWLER.dfm");
        w.heroActor.model.preCache();
        w.heroActor.model.computePose();
        return w.spawn<CCrawlerBoss>(CVector(-22, 0, 4));
      },
      {{2, "throw"}, {3, "rockfall"}}, 40, 0.5f, 3));
  // The beast boss 8 from the hero, facing him, within its head's reach: its volleys, strikes,
  // sweeps and leaps.
  kinds.push_back(creature(
      "beast boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"beastBossProjectile.fx"}));
        w.writeCreature(tools::demoBeastBoss());
        w.folder.writeHero();
        w.heroActor.model.setModelName("hero");
        w.heroActor.model.preCache();
        w.heroActor.model.computePose();
        tools::STexImage white;
        white.format = 3;
        white.width = white.height = 4;
        white.colours.assign(16, 0xFFFFFFFFu);
        EXPECT_TRUE(tools::writeTexFile(w.folder.dir / "art/white.tex", white));
        return w.spawn<CBeastBoss>(CVector(-20, 0, 4), 1.5707964f);
      },
      {{CBeastBoss::kStateChargedVolley, "charged volley"},
       {CBeastBoss::kStateHeadStrike, "head strike"},
       {CBeastBoss::kStateSpecialHeadStrike, "special head strike"},
       {CBeastBoss::kStateTailSweep, "tail sweep"},
       {CBeastBoss::kStateLeapBite, "leap bite"},
       {CBeastBoss::kStateLeapVolley, "leap volley"}},
      40, 0.5f, 3, "", {}, kBossPlays));
  // The roach boss 14 from the hero, facing him, so that each waypoint of its track lies within
  // the 30 of its charge, and shot at as a player shoots it: its shield (read from its raise, with
  // the hurt shot that ends it) and its charge and throw (read from the charge's start). No request
  // of its own leads to its spare attack motion (state 3), so it has no claw to count.
  kinds.push_back(creature(
      "roach boss", nullptr,
      [](CCreatureWorld& w) -> CCreature* {
        EXPECT_TRUE(breakabletest::cacheEffects(
            {"lightningSphere.fx", "hurtProjectile.fx", "absorb.fx", "shield.fx", "lightningSphereGreen.fx"}));
        w.writeCreature(tools::demoRoachBoss());
        w.folder.writeHero();
        w.heroActor.model.setModelName("hero");
        w.heroActor.model.preCache();
        writeWhite(w);
        CShotRoachBoss* b = w.spawn<CShotRoachBoss>(CVector(-12, 0, 18), 3.1415927f);
        b->shooter = &w.heroActor;
        return b;
      },
      {{CRoachBoss::kShieldRaise, "shield"}, {CRoachBoss::kChargeStart, "throw"}}, 40, 0.5f, 3, "",
      {{CRoachBoss::kChargeStart, {1, -1}}}, kBossPlays,
      [](CCreature* c) { return static_cast<CShotRoachBoss*>(c)->flying; }));
  // The dog boss 20 from the hero: its throws, claws and beam. A projectile's hit goes to the throw
  // that sent it, however soon the next attack begins (the beam, which cannot reach the hero from
  // the boss's post, would otherwise take a hit that lands in its first frame).
  auto dogThrows = std::make_shared<SDogThrows>();
  kinds.push_back(creature(
      "dog boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"dogBossProjectile.fx", "dogBossStar.fx", "dogBossHit.fx"}));
        w.writeCreature(tools::demoDogBoss());
        writeWhite(w, {"art/white.tex", "art/lightningScroll.tex"});
        return w.spawn<CDogBoss>(CVector(-32, 0, 4));
      },
      {{CDogBoss::kRightThrow, "right throw"},
       {CDogBoss::kLeftThrow, "left throw"},
       {CDogBoss::kRightClaw, "right claw"},
       {CDogBoss::kLeftClaw, "left claw"},
       {CDogBoss::kTailBeam, "tail beam"}},
      40, 0.5f, 3, "", {}, kBossPlays, [dogThrows](CCreature* c) { return dogThrows->creditFor(*static_cast<CDogBoss*>(c)); }));
  // The parasite boss 10 from the hero: its attacks, each read from the motion that opens it (the
  // lightning's hold and end are its own, not attacks of their own).
  kinds.push_back(creature(
      "parasite boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects(
            {"lightningSphereGreen.fx", "ressurect.fx", "SpitAcidParasite.fx", "SpitAcidParasite_splash.fx"}));
        writeWhite(w);
        const tools::SDemoCreature boss = tools::demoParasiteBoss();
        w.folder.writeSkeleton(boss.name + ".skb", tools::makeParasiteBossSkeleton(boss));
        w.folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
        w.heroActor.model.setModelName("BOSS_PARASITE.dfm");
        w.heroActor.model.preCache();
        w.heroActor.model.computePose();
        return w.spawn<CParasiteBoss>(CVector(-22, 0, 4));
      },
      {{CParasiteBoss::kLightning, "lightning"}, {CParasiteBoss::kSnap, "snap"}, {CParasiteBoss::kSpit, "spit"}}, 40,
      0.5f, 3, "", {}, kBossPlays));
  // The piranha boss 10 from the hero: its leap and its fire (held and ended in motions of its own).
  kinds.push_back(creature(
      "piranha boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"fireWorm.fx"}));
        writeWhite(w);
        const tools::SDemoCreature boss = tools::demoPiranhaBoss();
        w.folder.writeSkeleton(boss.name + ".skb", tools::makePiranhaBossSkeleton(boss));
        w.folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
        return w.spawn<CPiranhaBoss>(CVector(-22, 0, 4));
      },
      {{CPiranhaBoss::kLeap, "leap"}, {CPiranhaBoss::kFire, "fire"}}, 40, 0.5f, 3, "", {}, kBossPlays));
  // The swarm boss 20 from the hero, through its motions: half its attacks are a coin's tail strike
  // or volley, read from twice the plays.
  kinds.push_back(creature(
      "swarm boss", nullptr,
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"swarmTickle.fx"}));
        w.writeCreature(tools::demoSwarmBoss());
        writeWhite(w);
        return w.spawn<CSwarmBoss>(CVector(-12, 0, 24), 3.1415927f);
      },
      motions(2, 10), 40, 0.5f, 3, "", {}, 2 * kBossPlays));
  // A parasite 8 from the hero, flying 3 above the floor as a level places one: its shots and its
  // tail's strike. Each evade after a shot rises or sinks by a draw, and one started at the
  // floor's height can sink into it, where its needles end in the floor: it is read from ten plays.
  kinds.push_back(creature(
      "parasite", "CParasite",
      [](CCreatureWorld& w) {
        EXPECT_TRUE(breakabletest::cacheEffects({"roachshot.fx"}));
        return w.spawn<CParasite>(CVector(-20, 3, 4));
      },
      {{CParasite::kShot, "shot"}, {CParasite::kTailStrike, "tail strike"}}, 30, 0, 3, "", {}, 10));
  // A piranha 8 from the hero: bites and chomps.
  kinds.push_back(creature(
      "piranha", "CPiranha", [](CCreatureWorld& w) { return w.spawn<CPiranha>(CVector(-20, 0, 4)); },
      {{CPiranha::kStateBite, "bite"}, {CPiranha::kStateChomp, "chomp"}}, 30, 0, 3, ""));
  return kinds;
}

}  // namespace framerates
