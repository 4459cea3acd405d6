// The bat, the swarm, the sentry turrets, the fixed gun emplacements and the crab queen against
// the hero, each through its whole cycle: how often it strikes, bites or fires, what lands on the
// hero per attack and per minute, and where it comes to rest.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/actors/envturret.h"
#include "core/creatures/bat.h"
#include "core/creatures/crabboss.h"
#include "core/creatures/swarm.h"
#include "core/creatures/turret.h"
#include "creatureworld.h"
#include "kinds.h"
#include "tests/core/breakablefixture.h"
#include "tools/lib/democrabqueen.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/hazardwriter.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/smbwriter.h"
#include "tools/lib/turretmodel.h"
#include "core/physics/vecops.h"

namespace framerates {

using namespace vecops;

namespace {

// The hero stands here, facing what plays against him.
const CVector kHeroAt(-12, 0, 4);

SDamage bullet(float amount) {
  SDamage d;
  d.init();
  d.damageType = EDamageType::kBullet;
  d.amount = amount;
  d.push = CVector(1, 0, 0);
  d.subType = 0;
  return d;
}

// A bat that counts its calls.
class CCallingBat : public CTVBat {
 public:
  uint32_t playSound2(const char*) override {
    calls++;
    return 0;
  }
  int calls = 0;
};

// The bat circles above the hero for 20 s, calling every 2 to 4 s, then is shot and falls.
void playBat(CFrameClock& clock, CFigures& f) {
  CCreatureWorld world;
  world.writeCreature(tools::demoCreatureOf("CTVBat"));
  world.placeHero(kHeroAt);
  auto bat = std::make_unique<CCallingBat>();
  snprintf(bat->name, sizeof bat->name, "bat");
  bat->createStatus = CREATE_ACTIVE;
  bat->homePos = kHeroAt + CVector(0, 5, 0);
  snprintf(bat->periodicSoundName, sizeof bat->periodicSoundName, "bat-call.wav");
  bat->periodicSoundTimerMin = 2;
  bat->periodicSoundTimerMax = 4;
  const CVector start = kHeroAt + CVector(6, 5, 0);
  const CEulerAngles level{0, 0, 0};
  bat->setLocation(&start, &level);
  char error[256] = "";
  EXPECT_TRUE(bat->setup(error, nullptr)) << error;
  bat->setLocation(&start, &level);
  constexpr float kFlight = 20, kShotAt = 20, kEnd = 25;
  double frames = 0, across = 0, above = 0;
  CVector shotFrom(0, 0, 0);
  float shotTime = -1, downTime = -1;
  world.play(clock, kEnd, [&](float dt) {
    bat->stampFrame();
    bat->process(dt);
    f.sane("the bat", bat->position);
    if (clock.time() < kFlight && clock.time() > 5) {
      const CVector d = bat->position - kHeroAt;
      across += std::sqrt(d.x * d.x + d.z * d.z);
      above += d.y;
      frames++;
    }
    if (shotTime < 0 && !clock.before(kShotAt)) {
      SDamage shot = bullet(20);
      bat->onDamage(&shot);
      shotTime = clock.time();
      shotFrom = bat->position;
    }
    if (downTime < 0 && bat->state == CTVBat::kDown) downTime = clock.time();
  });
  f.share("calls a minute", bat->calls * 60 / kFlight, 0.35, 1.5);
  f.near("distance across from the hero", frames ? across / frames : 0, 1.0);
  f.near("height above the hero", frames ? above / frames : 0, 0.5);
  f.must("down", bat->state == CTVBat::kDown ? 1 : 0, 1);
  f.near("fall time", downTime - shotTime, 0.25);
  const CVector fell = bat->position - shotFrom;
  f.near("fall length across", std::sqrt(fell.x * fell.x + fell.z * fell.z), 1.5);
  f.near("rests on the floor", bat->position.y, 0.05);
}

// The swarm 8 from the hero: its strikes and jumps. Its evasiveness and what it meets on each
// return are drawn at random, so it is played from several seeds and read from all its plays.
void playSwarm(CFrameClock& clock, CFigures& f) {
  constexpr int kSwarmPlays = 8;
  const std::map<int, const char*> attacks = {{6, "strike"}, {5, "jump"}};
  SAttackTally tally;
  int flying = CSwarm::kMemberCount;
  for (int play = 0; play < kSwarmPlays; play++) {
    CFrameClock playClock = clock;
    CCreatureWorld world;
    if (play > 0) seedRandom(uint32_t(play + 1));
    world.writeCreature(tools::demoCreatureOf("CSwarm"));
    world.placeHero(kHeroAt);
    CSwarm* s = world.spawn<CSwarm>(kHeroAt + CVector(-8, 0, 0));
    world.turnHeroToward(s->position);
    tallyAgainstTheHero(world, s, playClock, f, 30, attacks, tally);
    flying = std::min(flying, s->flyingCount());
  }
  // Its jumps, strikes and hits a minute hold within about a tenth of the reference's: a landing
  // beside the hero faces him at every rate, so no jump is lost to a claw that could not strike
  // (at 1/5 s the misaimed landings had cost a quarter of them). Its hits an attack hold within
  // 0.15, not the common 0.34: a long frame's claw is tested where it was within the strike
  // window, not where the frame ends past it nearer the hero (0.64 hits a jump at 1/5 s against
  // 0.4 had been let through). They come within about 0.06 a jump and 0.12 a strike.
  attackFigures(f, tally, attacks, {}, SAttackSpread{.countShare = 0.12, .countTolerance = 1.5, .hitsTolerance = 0.15});
  f.must("members flying", flying, CSwarm::kMemberCount);
}

// A sentry turret of the kind 8 from the hero, on target for 40 s: its shots, reloads and flame.
void playTurret(int32_t kind, CFrameClock& clock, CFigures& f) {
  CCreatureWorld world;
  world.folder.writeSkeleton("turret.skb", tools::makeTurretSkeleton());
  world.folder.writeModel("turret.bfm", tools::makeTurretModel("turret.skl", ""));
  EXPECT_TRUE(tools::writeSmb(world.folder.dir / "models/bullet.smb", tools::makeCrateModel(1)));
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  EXPECT_TRUE(tools::writeFile(world.folder.dir / "data/flameThrower.fx",
                               tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
  world.placeHero(kHeroAt);
  auto t = std::make_unique<CTurret>();
  snprintf(t->name, sizeof t->name, "turret");
  t->turretClass = kind;
  t->createStatus = CREATE_ACTIVE;
  // A rocket's blast reaches 10 and carries no attacker, so it takes the turret's own 10 hit
  // points when it bursts near: the rocket launcher is given the reach to stand 12 from the hero
  // and the hit points to outlast its own blasts.
  const bool rockets = kind == CTurret::kRocketLauncher;
  if (rockets) {
    t->range = 14;
    t->hitPoints = 1000;
  }
  const CVector at = kHeroAt + CVector(rockets ? -12.0f : -8.0f, 0, 0);
  const CEulerAngles away{0, 0, 0};
  t->setLocation(&at, &away);
  char error[256] = "";
  EXPECT_TRUE(t->setup(error, nullptr)) << error;
  world.room.add(t.get());
  constexpr float kSeconds = 40;
  world.play(clock, kSeconds, [&](float dt) {
    t->stampFrame();
    t->process(dt);
    world.heroActor.hitPoints = world.heroActor.maxHitPoints;
    f.sane("the turret's heading", t->currentHeading);
    f.sane("the turret's pitch", t->currentPitch);
  });
  world.room.remove(t.get());
  f.share("shots a minute", t->shotsFired * 60 / kSeconds, 0.1, 1);
  f.share("reloads a minute", t->reloads * 60 / kSeconds, 0.1, 1);
  // The flame hurts at every frame of contact, so its hits count frames: its damage is the figure.
  if (kind != CTurret::kFlameThrower) f.share("hits a minute", world.heroActor.landedHits() * 60 / kSeconds, 0.25, 2);
  f.share("damage a minute", world.damageTaken() * 60 / kSeconds, 0.25, 3);
  f.must("alive", t->isDead() ? 0 : 1, 1);
  f.must("on target", t->getTarget() == &world.heroActor ? 1 : 0, 1);
}

// A fixed gun emplacement by the hero for 40 s: its bursts and what they land.
void playEnvTurret(int32_t type, CFrameClock& clock, CFigures& f) {
  CCreatureWorld world;
  const std::string models = world.folder.dir / "models";
  EXPECT_TRUE(tools::makeFolders(models));
  EXPECT_TRUE(tools::writeSmb(models + "/gun_turret.smb", tools::makeTurretModel(std::string("turret"), std::string("turret_broken"))));
  EXPECT_TRUE(tools::writeSmb(models + "/gun_turret1.smb", tools::makeTurretModel(std::string("turret"), std::string("broken_turret"))));
  EXPECT_TRUE(tools::writeSmb(models + "/gun_turret2.smb", tools::makeTurretModel(std::string("intact"), std::string("broken_turret"))));
  EXPECT_TRUE(tools::writeSmb(models + "/newflash.smb", tools::makeFlashModel()));
  EXPECT_TRUE(tools::writeSmb(models + "/muzzleflashblue.smb", tools::makeFlashModel()));
  EXPECT_TRUE(breakabletest::cacheEffects({"turretexplosion.fx", "laserHit.fx"}));
  world.placeHero(kHeroAt);
  CEnvTurret t;
  snprintf(t.name, sizeof t.name, "emplacement");
  t.turretType = type;
  t.createStatus = CREATE_ACTIVE;
  // The guns stand 10 from the hero and face him; the laser head hangs 10 above the floor, 9
  // across from him, where its slanting beams come down through him as they turn. Its pulses fall
  // 15 degrees apart on its turn, so whether they meet a hero depends on where he stands: here
  // they do; straight across from it, 8 away, none meets him.
  const bool laser = type == CEnvTurret::kLaser;
  const CVector at = laser ? kHeroAt + CVector(-8, 10, 4) : kHeroAt + CVector(-10, 1, 0);
  const CEulerAngles facing{0, 1.5707964f, 0};
  t.fireRate = laser ? 10 : 5;
  t.fireOnTime = laser ? 3 : 1;
  t.fireOffTime = laser ? 1 : 2;
  t.damageStrength = 5;
  t.setLocation(&at, &facing);
  char error[256] = "";
  EXPECT_TRUE(t.setup(error, nullptr)) << error;
  t.setLocation(&at, &facing);
  world.room.add(&t);
  constexpr float kSeconds = 40;
  int bursts = 0, firing = 0;
  world.play(clock, kSeconds, [&](float dt) {
    t.process(dt);
    world.heroActor.hitPoints = world.heroActor.maxHitPoints;
    if (t.turretState == CEnvTurret::kFiring && !firing) bursts++;
    firing = t.turretState == CEnvTurret::kFiring;
    f.sane("the emplacement's heading", t.orientation.heading);
  });
  world.room.remove(&t);
  f.share("bursts a minute", bursts * 60 / kSeconds, 0.1, 1);
  f.share("hits a minute", world.heroActor.landedHits() * 60 / kSeconds, 0.25, 2);
  f.share("damage a minute", world.damageTaken() * 60 / kSeconds, 0.25, 3);
}

// The crab queen 8 from the hero, wounded below three quarters so that she spits too: her five
// strikes (drawn at random, counted as one) and the spit.
const std::map<int, const char*> kQueenAttacks = {{CCrabBoss::kStateHindLeft, "strike"},
                                                  {CCrabBoss::kStateHindRight, "strike"},
                                                  {CCrabBoss::kStateMidLeft, "strike"},
                                                  {CCrabBoss::kStateMidRight, "strike"},
                                                  {CCrabBoss::kStateFore, "strike"},
                                                  {CCrabBoss::kStateSpit, "spit"}};
// Her attacks are drawn at random and the stream is consumed differently at other rates, so one
// play's counts wander far (spits a minute 1.5 in one 40 s play, 10.5 in the same seed's at 1/60
// s): the row is four plays of her, each from its own seed, added up, and a play's hits an
// attack may lie half a hit from the reference's.
const SAttackSpread kQueenSpread{0.35, 1.5, 0.5};
constexpr int kQueenPlays = 4;
constexpr float kQueenPlay = 30;

void playCrabQueen(CFrameClock& clock, CFigures& f) {
  SAttackTally tally;
  for (int play = 0; play < kQueenPlays; play++) {
    CCreatureWorld world;
    world.writeCreature(tools::demoCrabQueen());
    EXPECT_TRUE(breakabletest::cacheEffects({"SpitAcidQueen.fx", "SpitAcidQueen_splash.fx"}));
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(world.folder.dir / "art/white.tex", white));
    gCrabBossSounds.play = [](COrvexActor*, const char* reference) { return CCreatureWorld::playForASecond(reference); };
    gCrabBossSounds.stop = [](uint32_t h) { CCreatureWorld::gSoundEnds[h] = 0; };
    gCrabBossSounds.isPlaying = CCreatureWorld::stillPlaying;
    world.placeHero(kHeroAt);
    CCrabBoss* q = world.spawn<CCrabBoss>(kHeroAt + CVector(-8, 0, 0));
    world.turnHeroToward(q->position);
    // A shot on her weak point that takes her below three quarters, as the hero's would.
    q->stampFrame();
    q->process(kReferenceStep);
    SDamage shot = bullet(160);
    shot.hitPointLocal = q->weakPoint;
    shot.attacker = shot.source = &world.heroActor;
    q->onDamage(&shot);
    if (play == 0) f.must("wounded below three quarters", q->hitPoints < 0.75f * q->maxHitPoints ? 1 : 0, 1);
    seedRandom(uint32_t(2026 + 17 * play));
    // The puddle burns with the id of the attack begun last, so while it lies no strike of hers
    // lands first: what the hero takes then is the spit's.
    tallyAgainstTheHero(world, q, clock, f, kQueenPlay * float(play + 1), kQueenAttacks, tally,
                        [q]() -> const char* { return q->puddleActive ? "spit" : nullptr; });
    resetCrabBossSounds();
  }
  attackFigures(f, tally, kQueenAttacks, {}, kQueenSpread);
}

}  // namespace

std::vector<SKind> moreCreatureKinds() {
  std::vector<SKind> kinds;
  kinds.push_back({"bat", 19, 21, playBat});
  // At 1/5 s the swarm jumps and claws about as often as at 1/30 s (over the eight seeds about 17
  // jumps a minute against 19, 0.94 hits a strike against 0.88). Each goal step of its return
  // (Relaxed, Attack, Chase, the jump) waits for a frame, as it does for a player at 5 frames a
  // second. After a jump only the first goal step can claw (the next finds the evade timer the
  // jump set running and falls back), so a landing must face the hero within the claw's 5 degree
  // cone: a frame's turn faces its point from where that frame's run ended, and every landing
  // does at every rate. Its jumps land as many hits a jump at long frames (0.44 at 1/5 s against
  // 0.4): a frame that spans the jump's strike window tests the claw at the points frames of
  // 1/30 s would have, not past the window where it ends. And an evade whose timer runs out
  // within the attack range claws from there and falls short, at every rate.
  kinds.push_back({"swarm", 0, 3, playSwarm});
  kinds.push_back({"sentry gun", 0, 6, [](CFrameClock& c, CFigures& f) { playTurret(CTurret::kSentryGun, c, f); }});
  kinds.push_back(
      {"flamethrower turret", 0, 6, [](CFrameClock& c, CFigures& f) { playTurret(CTurret::kFlameThrower, c, f); }});
  kinds.push_back(
      {"rocket turret", 0, 6, [](CFrameClock& c, CFigures& f) { playTurret(CTurret::kRocketLauncher, c, f); }});
  kinds.push_back(
      {"gun emplacement", 0, 3, [](CFrameClock& c, CFigures& f) { playEnvTurret(CEnvTurret::kGun, c, f); }});
  kinds.push_back(
      {"laser emplacement", 1, 4, [](CFrameClock& c, CFigures& f) { playEnvTurret(CEnvTurret::kLaser, c, f); }});
  kinds.push_back({"crab queen", 0.5f, 3, playCrabQueen});
  return kinds;
}

}  // namespace framerates
