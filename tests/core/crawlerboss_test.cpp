// The crawler boss: half damage away from its hip, its corners fixed at setup, its range by the
// hero's height, the chunk's speed by health, the throw and the rockfall through its motions,
// rocks without start points near the origin, walls that shield nothing, and its saved blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "actorfixture.h"
#include "core/creatures/crawlerboss.h"
#include "core/game/game.h"
#include "creaturefixture.h"
#include "tools/lib/demobosscrawler.h"

namespace crawlerbosstest {

using namespace creaturetest;

class CrawlerBoss : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"CrawlerBossProjectile.fx", "debrisCrawler.fx"}));
    // The flash material's texture.
    tools::STexImage white;
    white.format = 3;
    white.width = white.height = 4;
    white.colours.assign(16, 0xFFFFFFFFu);
    EXPECT_TRUE(tools::writeTexFile(folder.dir / "art/white.tex", white));
    const tools::SDemoCreature boss = tools::demoCrawlerBoss();
    folder.writeSkeleton(boss.name + ".skb", tools::makeCrawlerBossSkeleton(boss));
    folder.writeModel(boss.name + ".bfm", tools::makeCreatureModel(boss, (boss.name + ".skl").c_str(), ""));
    // The hero takes sphere tests on a model's parts: the crawler's demo body.
    heroActor.model.setModelName("ENEMY_CRAWLER.dfm");
    heroActor.model.preCache();
    heroActor.model.computePose();
    // Effects with a time limit die out after it, on the frame counter the steps advance.
    gEffectEnds.clear();
    gCreatureCalls.startEffect = [](const char* name, const CVector&, const CVector&, float limit) -> uint32_t {
      gRecorders->effects.push_back(name);
      const uint32_t h = gRecorders->nextHandle++;
      gRecorders->effectLive[h] = true;
      if (limit > 0) gEffectEnds[h] = gFrameCounter + int32_t(std::ceil(limit / kDt));
      return h;
    };
    gCreatureCalls.isEffectActive = [](uint32_t h) {
      const auto end = gEffectEnds.find(h);
      return h && gRecorders->effectLive[h] && (end == gEffectEnds.end() || gFrameCounter < end->second);
    };
  }
  static inline std::map<uint32_t, int32_t> gEffectEnds;
  // The boss at the point facing +x, the hero dx ahead of it.
  CCrawlerBoss* bossFacingHero(float dx, const CVector& at = CVector(-20, 0, 4)) {
    placeHero(at + CVector(dx, 0, 0));
    return spawn<CCrawlerBoss>(at);
  }
  static SDamage hitAt(const CVector& local, EDamageType type, float amount, int32_t ammo = 0) {
    SDamage d = hit(type, amount);
    d.subType = ammo;
    d.hitPointLocal = local;
    return d;
  }
};

// The shared boss rule through the boss's own handler: the fixed amounts, halved more than 8 from
// the hind hip on any axis of its own frame, 5 hit points kept once hero 0 has none, the flash.
TEST_F(CrawlerBoss, HalfDamageBeyondEightOfTheHipAndTheBossRule) {
  CCrawlerBoss* b = bossFacingHero(10);
  step(b);
  const CVector hip = b->weakPoint;
  const struct {
    const char* what;
    CVector offset;
    EDamageType type;
    int32_t ammo;
    float amount, hitPoints, heroHitPoints, left;
  } cases[] = {
      {"bullet at the hip", {0, 0, 0}, EDamageType::kBullet, 0, 12, 900, 1000, 888},
      {"bullet 7.9 off", {7.9f, -7.9f, 7.9f}, EDamageType::kBullet, 0, 12, 900, 1000, 888},
      {"bullet 8.5 off in y", {0, 8.5f, 0}, EDamageType::kBullet, 0, 12, 900, 1000, 894},
      {"explosion far: 50 halved", {-9, 0, 0}, EDamageType::kExplosion, 0, 500, 900, 1000, 875},
      {"rocket at the hip", {0, 0, 0}, EDamageType::kBullet, 10, 3, 900, 1000, 825},
      {"sonic far", {0, 0, 9}, EDamageType::kSonic, 0, 1, 900, 1000, 850},
      {"nail at the hip", {0, 0, 0}, EDamageType::kStake, 10, 1, 900, 1000, 860},
      {"killing blow after the hero died", {0, 0, 0}, EDamageType::kBullet, 0, 30, 20, 0, 5},
      {"halved killing blow after the hero died", {0, 0, 20}, EDamageType::kBullet, 0, 60, 20, 0, 5},
  };
  for (const auto& c : cases) {
    b->hitPoints = c.hitPoints;
    b->flashTimer = 0;
    heroActor.hitPoints = c.heroHitPoints;
    SDamage d = hitAt(hip + c.offset, c.type, c.amount, c.ammo);
    b->onDamage(&d);
    EXPECT_FLOAT_EQ(b->hitPoints, c.left) << c.what;
    EXPECT_FLOAT_EQ(b->flashTimer, kBossHitFlashTime) << c.what;
  }
}

// The corners are the boss's setup position and frame applied to (+-10, 0, +-14); moving the boss
// afterwards leaves them where they were.
TEST_F(CrawlerBoss, CornersStayWhereSetUp) {
  CCrawlerBoss* b = bossFacingHero(10, CVector(-5, 0, 2));
  // Facing +x: local z is world x, local x is world -z.
  const CVector expected[] = {{9, 0, -8}, {-19, 0, 12}, {9, 0, 12}, {-19, 0, -8}};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(b->rockCorners[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(b->rockCorners[i].z, expected[i].z, 1e-4f) << i;
  }
  const CVector elsewhere(15, 0, -10);
  const CEulerAngles facing{0, 0, 0};
  b->setLocation(&elsewhere, &facing);
  run(b, 5);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(b->rockCorners[i].x, expected[i].x, 1e-4f) << i;
}

// 5 while the hero stands within 5 of the boss's height, 25 on a ledge above or below.
TEST_F(CrawlerBoss, RangeFiveOrTwentyFiveByHeight) {
  CCrawlerBoss* b = bossFacingHero(10);
  const struct {
    float heroY;
    float range;
  } cases[] = {{0, 5}, {5, 5}, {5.5f, 25}, {-6, 25}, {-4.9f, 5}};
  for (const auto& c : cases) {
    heroActor.position.y = c.heroY;
    EXPECT_EQ(b->getAttackRange(), c.range) << c.heroY;
  }
}

// The lower the boss's health, the faster its chunk: 30..35 times 1, 1.25, 1.5 or 1.75.
TEST_F(CrawlerBoss, ChunkSpeedByHealth) {
  CCrawlerBoss* b = bossFacingHero(10);
  step(b);
  b->victim = &heroActor;
  const struct {
    float hitPoints;
    float factor;
  } cases[] = {{900, 1}, {675, 1}, {674, 1.25f}, {450, 1.25f}, {300, 1.5f}, {225, 1.5f}, {224, 1.75f}, {1, 1.75f}};
  for (const auto& c : cases) {
    b->hitPoints = c.hitPoints;
    b->throwChunk();
    ASSERT_TRUE(b->chunkFlying);
    const float speed = b->chunkVelocity.length();
    EXPECT_GE(speed, 30.0f * c.factor - 1e-3f) << c.hitPoints;
    EXPECT_LE(speed, 35.0f * c.factor + 1e-3f) << c.hitPoints;
  }
}

// A throw without a victim leaves the chunk in the hand, drawn there.
TEST_F(CrawlerBoss, AThrowWithoutAVictimKeepsTheChunkInHand) {
  CCrawlerBoss* b = bossFacingHero(10);
  step(b);
  b->startThrow();
  b->victim = nullptr;
  b->throwChunk();
  EXPECT_FALSE(b->chunkFlying);
  EXPECT_TRUE(b->chunkInHand);
  EXPECT_EQ(b->renderThirdPass(), 1);
}

// Killed while it charges a throw, the boss keeps the chunk in its hand: the chunk rides with the
// hand through the dying motion and the dead pose, also once the charge's glow has died out.
TEST_F(CrawlerBoss, AChunkLeftInTheHandRidesWithIt) {
  CCrawlerBoss* b = bossFacingHero(14);
  b->rockTimer = 100;  // no rockfall in between
  ASSERT_TRUE(runUntil(b, 10, [&] { return b->chunkInHand != 0; }));
  SDamage d = hitAt(b->weakPoint, EDamageType::kBullet, 2000);
  b->onDamage(&d);
  float apart = 0, handTravel = 0;
  const CVector handAtDeath = b->handPosition();
  for (int i = 0; i < 90; i++) {
    const CVector hand = b->handPosition();  // where this frame's pose holds it
    gFrameCounter++;                          // the frames presented, on which the glow dies out
    step(b);
    apart = std::fmax(apart, (b->chunkPosition - hand).length());
    handTravel = std::fmax(handTravel, (hand - handAtDeath).length());
  }
  EXPECT_EQ(b->getLifeState(), 2);
  EXPECT_FALSE(b->chunkFlying);
  EXPECT_TRUE(b->chunkInHand);
  EXPECT_FALSE(gCreatureCalls.isEffectActive(b->chargeEffect));
  ASSERT_GT(handTravel, 0.1f);  // the hand moves while it dies
  EXPECT_LT(apart, 1e-4f);
}

// A hero in front draws a throw: the charge glows at the hand, the chunk leaves after 1.5 s and
// hurts the hero once.
TEST_F(CrawlerBoss, TheThrowHitsTheHeroInFrontOnce) {
  CCrawlerBoss* b = bossFacingHero(14);
  b->rockTimer = 100;  // no rockfall in between
  ASSERT_TRUE(runUntil(b, 10, [&] { return b->currentState() == 2; }));
  EXPECT_TRUE(b->chunkInHand);
  ASSERT_FALSE(recorders.effects.empty());
  EXPECT_EQ(recorders.effects[0], "CrawlerBossProjectile.fx");
  ASSERT_TRUE(runUntil(b, 90, [&] { return b->chunkFlying != 0; }));
  ASSERT_TRUE(runUntil(b, 60, [&] { return heroActor.landedHits() > 0; }));
  run(b, 60);
  EXPECT_EQ(heroActor.landedHits(), 1);
  EXPECT_EQ(heroActor.damages[0].damageType, EDamageType::kGeneric);
  EXPECT_GT(b->hitsDealt, 0);
}

// Once armed, the boss turns to the next corner and stomps: the rocks are placed and fall, and the
// corner moves on.
TEST_F(CrawlerBoss, TheRockfallTurnsToTheCornerAndStomps) {
  CCrawlerBoss* b = bossFacingHero(14);
  b->rockTimer = 0;
  for (SRock& r : b->rockList) r.startPos = CVector(-10, 15, 4);
  bool stomped = false, fell = false;
  for (int i = 0; i < 300 && !fell; i++) {
    step(b);
    stomped = stomped || b->currentState() == 3;
    fell = b->rockList[0].falling != 0;
  }
  EXPECT_TRUE(stomped);
  ASSERT_TRUE(fell);
  EXPECT_EQ(b->cornerIndex, 1);
  EXPECT_FALSE(b->rocksArmed);
  EXPECT_GE(b->rockTimer, 0.0f);
  for (const SRock& r : b->rockList) {
    EXPECT_NEAR(r.position.x, -10, 5.5f);
    EXPECT_LE(r.velocity.y, -25.0f);
  }
  // They fall until they meet the floor 15 below, about half a second.
  ASSERT_TRUE(runUntil(b, 40, [&] { return !b->rockList[0].falling; }));
}

// A boss whose first attack is the rockfall, on a hero nothing has hurt: the hero walks into its
// guard distance only once the rocks are armed, beside it where the mission hangs the rocks, and
// the stomp and rocks carry the id the boss took at set-up, so one of them hurts him.
TEST_F(CrawlerBoss, ARockfallBeforeAnyThrowHurtsAFreshHero) {
  placeHero(CVector(-20, 0, 40));  // beyond its guard distance of 30
  CCrawlerBoss* b = spawn<CCrawlerBoss>(CVector(-20, 0, 4));
  for (SRock& r : b->rockList) r.startPos = CVector(-20, 15, -8);
  ASSERT_TRUE(runUntil(b, 200, [&] { return b->rocksArmed != 0; }));
  placeHero(CVector(-20, 0, -8));
  bool fell = false;
  for (int i = 0; i < 300 && !(fell && !b->rockList[0].falling); i++) {
    step(b);
    fell = fell || b->rockList[0].falling;
  }
  ASSERT_TRUE(fell);
  EXPECT_TRUE(std::find(recorders.effects.begin(), recorders.effects.end(), "CrawlerBossProjectile.fx") ==
              recorders.effects.end())
      << "it threw first";
  ASSERT_FALSE(heroActor.damages.empty());
  EXPECT_EQ(heroActor.landedHits(), 1);
}

// Rocks whose start points were never set are placed around the world's origin.
TEST_F(CrawlerBoss, UnsetRockStartsFallNearTheOrigin) {
  CCrawlerBoss* b = bossFacingHero(10);
  b->placeRocks();
  for (const SRock& r : b->rockList) {
    EXPECT_LE(std::fabs(r.position.x), 5.0f);
    EXPECT_EQ(r.position.y, 0.0f);
    EXPECT_EQ(r.position.z, 0.0f);
  }
  EXPECT_EQ(recorders.effects.size(), 3u);
  b->releaseRocks();
  for (const SRock& r : b->rockList) {
    EXPECT_TRUE(r.falling);
    EXPECT_GE(r.velocity.y, -30.0f);
    EXPECT_LE(r.velocity.y, -25.0f);
  }
}

// A chunk thrown at the hero 20 away, facing the boss, reaches him every time, however long the
// frames: it is tested along the path it flew each frame, not only where the frame left it, and
// closely enough that one aimed high, grazing the top of his body, meets him at every frame time.
TEST_F(CrawlerBoss, EveryChunkReachesTheHeroAtEveryFrameRate) {
  CCrawlerBoss* b = bossFacingHero(20);
  turnHeroToward(b->position);
  step(b);
  for (float aim : {3.0f, 3.9f}) {
    SCOPED_TRACE(testing::Message() << "aimed " << aim << " up");
    heroActor.boundsCentre = heroActor.position + CVector(0, aim, 0);  // where the throw aims
    expectEveryShotHitsAtEveryFrameRate(
        [&] {
          b->swingId = nextDamageId();
          b->victim = &heroActor;
          b->throwChunk();
        },
        [&](float dt) { b->updateChunk(dt); }, [&] { return b->chunkFlying != 0; });
  }
}

// Armed for a rockfall while it faces its victim, the boss throws once more and then turns to its
// corner, at every frame time: a turn of a short frame narrower than the facing cone must not draw
// a throw on each return to its stand.
TEST_F(CrawlerBoss, ArmedItThrowsOnceThenStompsAtEveryFrameTime) {
  for (float dt : {1 / 144.0f, 1 / 60.0f, 1 / 30.0f, 1 / 8.0f, 1 / 5.0f}) {
    SCOPED_TRACE(testing::Message() << 1 / dt << " frames a second");
    CCrawlerBoss* b = bossFacingHero(14, CVector(-20, 0, 24));
    b->rockTimer = 0;
    int throws = 0, last = b->currentState();
    bool stomped = false;
    for (float t = 0; t < 20 && !stomped; t += dt) {
      stepAt(b, dt);
      const int m = b->currentState();
      throws += m == 2 && last != 2 ? 1 : 0;
      stomped = m == 3;
      last = m;
    }
    EXPECT_TRUE(stomped);
    EXPECT_EQ(throws, 1);
    room.remove(b);
  }
}

// The ledge between the boss and the hero shields him from neither a chunk nor a rock that
// overlaps him.
TEST_F(CrawlerBoss, WallsDoNotShield) {
  CCrawlerBoss* b = bossFacingHero(35, CVector(0, 0, 4));  // the ledge x 20..26 lies between
  step(b);
  b->swingId = nextDamageId();
  b->chunkFlying = 1;
  b->chunkTime = 1;
  b->chunkPosition = heroActor.position + CVector(0, 3, 0);
  b->chunkVelocity = CVector(0, 0, 0);
  b->updateChunk(kDt);
  EXPECT_FALSE(b->chunkFlying);
  ASSERT_EQ(heroActor.landedHits(), 1);
  EXPECT_EQ(heroActor.damages.back().damageType, EDamageType::kGeneric);
  // A rock carries the same swing id: a new one lets it land.
  b->swingId = nextDamageId();
  SRock& rock = b->rockList[0];
  rock.falling = 1;
  rock.fallTimer = 1;
  rock.position = heroActor.position + CVector(0, 4, 0);
  rock.velocity = CVector(0, -1, 0);
  b->updateRocks(kDt);
  EXPECT_EQ(heroActor.landedHits(), 2);
  EXPECT_EQ(heroActor.damages.back().damageType, EDamageType::kClaw);
}

// Kept as it stands: once the throw delay has run out it stays at 0, so every frame of a charge
// state throws the chunk anew from the hand.
TEST_F(CrawlerBoss, AnExpiredThrowDelayThrowsEveryFrameOfTheCharge) {
  CCrawlerBoss* b = bossFacingHero(14);
  step(b);
  b->victim = &heroActor;
  b->startThrow();
  b->throwDelay = 0;
  b->chargeThrow();
  ASSERT_TRUE(b->chunkFlying);
  b->chunkPosition = b->chunkPosition + CVector(3, 0, 0);
  b->chargeThrow();
  EXPECT_TRUE(b->chunkFlying);
  EXPECT_NEAR(b->chunkPosition.x, b->handPosition().x, 1e-4f);
}

// With the enemies frozen and no script victim the boss stands and takes no victim.
TEST_F(CrawlerBoss, FrozenItStandsWithoutAVictim) {
  gGame.enemiesFrozen = 1;
  CCrawlerBoss* b = bossFacingHero(10);
  run(b, 30);
  EXPECT_EQ(b->victim, nullptr);
  EXPECT_EQ(b->currentState(), 0);
  EXPECT_TRUE(heroActor.damages.empty());
}

// At the level's start the boss stands relaxed: with the hero 40 away, beyond its guard distance
// of 30, it calls out from its first frame and keeps calling through ten seconds of its own steps.
TEST_F(CrawlerBoss, IdleAtTheStartItCallsOut) {
  placeHero(CVector(20, 0, 4));
  auto* b = spawn<CListened<CCrawlerBoss>>(CVector(-20, 0, 4));
  EXPECT_EQ(b->goal, kGoalRelaxed);
  step(b);
  EXPECT_EQ(std::count(b->kinds.begin(), b->kinds.end(), int(kSoundAmbient)), 1);
  run(b, 299);
  EXPECT_EQ(b->goal, kGoalRelaxed);
  EXPECT_EQ(std::count(b->kinds.begin(), b->kinds.end(), int(kSoundAmbient)), 300);
  EXPECT_EQ(b->victim, nullptr);
}

// A killing hit plays the dying motion; its dead pose registers the corpse once, with a blood
// burst and no score event.
TEST_F(CrawlerBoss, DiesIntoItsDeadPoseWithoutAScore) {
  placeHero(CVector(60, 0, 4));  // out of its guard distance
  CCrawlerBoss* b = spawn<CCrawlerBoss>(CVector(-20, 0, 4));
  step(b);
  SDamage d = hitAt(b->weakPoint, EDamageType::kBullet, 2000);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 0.0f);
  EXPECT_EQ(b->getLifeState(), 1);
  ASSERT_TRUE(runUntil(b, 60, [&] { return b->getLifeState() == 2; }));
  run(b, 10);
  EXPECT_EQ(b->currentState(), 11);
  EXPECT_EQ(recorders.bloodBursts.size(), 1u);
  EXPECT_TRUE(recorders.scores.empty());
}

// --- The saved blocks -----------------------------------------------------------------------

std::string goldenPath(const char* name) { return std::string(QUELMAR_TEST_DATA "/creatures/") + name; }

std::string golden(const char* name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::readFile(goldenPath(name), bytes));
  return std::string(bytes.begin(), bytes.end());
}

bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

// The text without the lines that hold the key.
std::string withoutLines(const std::string& text, const std::string& key) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    if (line.find(key) == std::string::npos) out += line;
    at = end;
  }
  return out;
}

// The second layout carries the rocks' start points after the model's name; the first loads
// without them (they stay at the origin) and saves as the second.
TEST(CrawlerBossBlock, TheGoldenBlocksOfBothLayouts) {
  if (updating()) {
    CCrawlerBoss boss;
    actortest::loadBlockAt(&boss, gCrawlerBossType.loadVersion, kCrawlerBossLatestVersion,
                           tools::buildCreatureBlock("CCrawlerBoss", "crawlerBoss01", 80, 0, 20, "BOSS_CRAWLER.dfm"), 1);
    boss.hitPoints = boss.maxHitPoints = 900;
    boss.evasiveness = 0.625f, boss.courage = 0.75f, boss.marksmanship = 0.875f;
    boss.awareness = 1, boss.perception = 0.9375f, boss.intelligence = 0.5625f, boss.aggression = 0.6875f;
    EXPECT_TRUE(tools::writeFile(goldenPath("crawlerboss-v1.txt"), withoutLines(actortest::saveBlock(&boss), "rockList[")));
    boss.rockList[0].startPos = CVector(70, 24, 12);
    boss.rockList[1].startPos = CVector(80, 24.5f, 16);
    boss.rockList[2].startPos = CVector(90, 25, 20);
    EXPECT_TRUE(tools::writeFile(goldenPath("crawlerboss-v2.txt"), actortest::saveBlock(&boss)));
  }
  const std::string v2 = golden("crawlerboss-v2.txt"), v1 = golden("crawlerboss-v1.txt");
  ASSERT_FALSE(v2.empty());
  ASSERT_FALSE(v1.empty());
  CCrawlerBoss latest;
  actortest::loadBlock(&latest, v2);
  EXPECT_STREQ(latest.name, "crawlerBoss01");
  EXPECT_STREQ(latest.model.modelName, "BOSS_CRAWLER.dfm");
  EXPECT_EQ(latest.rockList[1].startPos.x, 80.0f);
  EXPECT_EQ(latest.rockList[1].startPos.y, 24.5f);
  EXPECT_EQ(latest.rockList[2].startPos.z, 20.0f);
  EXPECT_EQ(actortest::saveBlock(&latest), v2);
  CCrawlerBoss first;
  actortest::loadBlockAt(&first, gCrawlerBossType.loadVersion, kCrawlerBossLatestVersion, v1, 1);
  EXPECT_STREQ(first.model.modelName, "BOSS_CRAWLER.dfm");
  for (const SRock& r : first.rockList) EXPECT_EQ(r.startPos.x, 0.0f);
  const std::string saved = actortest::saveBlock(&first);
  EXPECT_NE(saved.find("rockList[2].startPos"), std::string::npos);
  EXPECT_EQ(withoutLines(saved, "rockList["), v1);
}

}  // namespace crawlerbosstest
