// The damage stage all characters share: which hits count, death once, the collision answer by
// query class, bounds, and parts flying off the body.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/characters/characterentry.h"
#include "core/fx/bodypart.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "skeletalfixture.h"
#include "damagetypeprint.h"

namespace chardamagetest {

// Counts what reaches its own damage handler and records the sounds it plays.
class CTarget : public CCharacter {
 public:
  // The matrix is built here because these characters are hit-tested and damaged without a frame
  // update to build it first.
  CTarget() {
    strcpy(name, "target");
    updateMatrix();
  }
  SActorType* getActorType() override { return &actortest::gBeastType; }
  // Notes the type and amount before forwarding, because the base stage overwrites the record of a
  // rejected hit with kIgnored and zero. Tests that call c.CCharacter::onDamage directly bypass
  // this override, so handled counts only hits that arrive through kill() or takeDamage().
  void onDamage(SDamage* d) override {
    handled++;
    lastType = d->damageType;
    lastAmount = d->amount;
    CCharacter::onDamage(d);
  }
  // Both play calls append to the same list, so a test compares the sounds in order without caring
  // which call made them.
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  int handled = 0;
  EDamageType lastType{};
  float lastAmount = 0;
  std::vector<std::string> sounds;
};

// init() comes first so that it cannot wipe the three fields set after it. The id is what the
// repeat check compares, so tests choose equal or different ids deliberately.
SDamage record(EDamageType type, float amount, uint32_t id) {
  SDamage d;
  d.init();
  d.damageType = type;
  d.amount = amount;
  d.hitId = id;
  return d;
}

bool eventRaised(const char* name) {
  for (int i = 0; i < gEventList.eventCount; i++)
    if (strcmp(gEventList.events[i], name) == 0) return true;
  return false;
}

// The event list, the hero table and the god mode switch are globals, so they are reset on both
// sides of each test.
class CharacterDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventList.reset();
    gHeroes = SHeroTable();
    gGame.godMode = 0;
  }
  void TearDown() override {
    gEventList.reset();
    // The table may still point at characters local to the test body, which are already destroyed
    // by now.
    gHeroes = SHeroTable();
    gGame.godMode = 0;
  }
};

TEST_F(CharacterDamage, ZeroAmountIsRejectedButLeavesTheHitIdForALaterHit) {
  CTarget c;
  SDamage zero = record(EDamageType::kGeneric, 0, 77);
  c.CCharacter::onDamage(&zero);
  EXPECT_EQ(zero.damageType, EDamageType::kIgnored);
  // Had the empty hit stored 77, the real hit below would be taken for a repeat and rejected.
  EXPECT_EQ(c.lastHitId, 0u);
  SDamage real = record(EDamageType::kGeneric, 5, 77);
  c.CCharacter::onDamage(&real);
  EXPECT_EQ(real.damageType, EDamageType::kGeneric);
  EXPECT_EQ(c.lastHitId, 77u);
  EXPECT_GE(c.alertTimer(), 10.0f);
  EXPECT_LE(c.alertTimer(), 30.0f);

  // The same shot touching another part counts once: it comes back having dealt nothing, with
  // the producer's own factor untouched.
  SDamage again = record(EDamageType::kGeneric, 5, 77);
  // Both fields start out nonzero so that the checks can tell a cleared value from one left alone.
  again.hitFactor = 0.5f;
  again.dealtAmount = 5;
  c.CCharacter::onDamage(&again);
  EXPECT_EQ(again.damageType, EDamageType::kIgnored);
  EXPECT_EQ(again.amount, 0.0f);
  EXPECT_EQ(again.dealtAmount, 0.0f);
  EXPECT_EQ(again.hitFactor, 0.5f);
}

TEST_F(CharacterDamage, InvulnerableReportsEveryHitEvenARepeatedOne) {
  CTarget c;
  c.invulnerableFlag = 1;
  for (int i = 0; i < 2; i++) {
    // Emptied on each pass, so the event found below must come from this hit and not from the
    // previous one.
    gEventList.reset();
    SDamage d = record(EDamageType::kBullet, 10, 5);
    c.CCharacter::onDamage(&d);
    EXPECT_EQ(d.damageType, EDamageType::kIgnored) << i;
    EXPECT_EQ(d.amount, 0.0f) << i;
    EXPECT_TRUE(eventRaised("SHOTINVULNERABLE")) << i;
  }
  // The id is never stored for an invulnerable character, which is why the second hit with id 5
  // raises the event again.
  EXPECT_EQ(c.lastHitId, 0u);
}

TEST_F(CharacterDamage, GodModeSparesOnlyTheFirstHero) {
  CTarget hero, other;
  // Only hero is entered in the table, in slot 0. The other character is outside it, so its hit
  // stays generic although god mode is on.
  gHeroes.heroes[0] = &hero;
  gHeroes.count = 1;
  gGame.godMode = 1;
  SDamage a = record(EDamageType::kGeneric, 10, 1), b = record(EDamageType::kGeneric, 10, 2);
  hero.CCharacter::onDamage(&a);
  other.CCharacter::onDamage(&b);
  EXPECT_EQ(a.damageType, EDamageType::kIgnored);
  EXPECT_EQ(b.damageType, EDamageType::kGeneric);
}

TEST_F(CharacterDamage, KillIsLethalAndHappensOnce) {
  CTarget c;
  c.hitPoints = 40;
  const CVector push(0, 0, 3);
  c.kill(EDamageType::kGeneric, &push, -1);
  EXPECT_EQ(c.handled, 1);
  // The lethal amount is twice the hit points plus 9999.9, here 80 + 9999.9 = 10079.9.
  EXPECT_FLOAT_EQ(c.lastAmount, 40 * 2.0f + 9999.9f);
  // Set by hand, so the check does not depend on what the first kill did to the state. Neither
  // call below may reach the handler while the character is dying, so the count stays at 1.
  c.lifeState = 1;  // dying
  c.kill(EDamageType::kGeneric, nullptr, 0);
  c.takeDamage(EDamageType::kGeneric, 5);
  EXPECT_EQ(c.handled, 1);
  c.lifeState = 0;
  c.takeDamage(EDamageType::kBlade, 5);
  EXPECT_EQ(c.handled, 2);
  EXPECT_EQ(c.lastType, EDamageType::kBlade);
}

TEST_F(CharacterDamage, ShatterTakesTheCharacterOutWithGlass) {
  CTarget c;
  SDamage d = record(EDamageType::kShatter, 10, 9);
  c.CCharacter::onDamage(&d);
  EXPECT_EQ(c.sounds, std::vector<std::string>{"glass-1.wav@2.0"});
  // State 2 also shuts out later damage: takeDamage() returns without calling the handler, and the
  // count is still 0 because the shatter hit went straight to the base class.
  EXPECT_EQ(c.getLifeState(), 2);
  c.takeDamage(EDamageType::kGeneric, 1);
  EXPECT_EQ(c.handled, 0);
}

TEST_F(CharacterDamage, BlowApartWithoutPartsStillSoundsAndBleeds) {
  for (EDamageType type : {EDamageType::kFallApart, EDamageType::kChopped}) {
    // A new character for each type keeps the sound list to one entry and lets both hits share id
    // 3.
    CTarget c;
    SDamage d = record(type, 10, 3);
    c.CCharacter::onDamage(&d);
    EXPECT_EQ(c.sounds, std::vector<std::string>{"bodyhit-mangler?.wav"}) << type;
  }
  CTarget bullet;
  SDamage d = record(EDamageType::kBullet, 10, 4);
  bullet.CCharacter::onDamage(&d);
  EXPECT_EQ(bullet.sounds, std::vector<std::string>{"bodyhit-bullet?.wav @ 0.3"});
}

// ---- Collision answers ------------------------------------------------------------------------

TEST_F(CharacterDamage, HitTestByQueryClass) {
  // Each row is a query class, a life state, the invulnerable flag and the expected answer. Class
  // 0 hits a living character but not one in state 2, while classes 2, 5 and 7 still hit in state
  // 2. Invulnerability hides the character from class 2 but not from class 7.
  struct {
    int queryClass;
    int lifeState;
    int invulnerable;
    bool hits;
  } cases[] = {
      {0, 0, 0, true},  {1, 0, 0, false}, {4, 0, 0, false}, {9, 0, 0, false}, {0, 2, 0, false},
      {7, 2, 0, true},  {5, 2, 0, true},  {2, 2, 0, true},  {2, 0, 1, false}, {7, 0, 1, true},
  };
  for (const auto& k : cases) {
    CTarget c;
    c.height = 6;
    // The box is derived from the height, so the height has to be set first.
    c.updateBounds();
    c.lifeState = k.lifeState;
    c.invulnerableFlag = k.invulnerable;
    CCollisionInfo q;
    // The sphere travels from x -5 to x 5 at half the character's height, straight through it, so
    // a miss can only come from the filtering.
    q.setMovingSphere(CVector(-5, 3, 0), 0.5f, CVector(10, 0, 0));
    q.queryClass = k.queryClass;
    EXPECT_EQ(c.hitTest(&q), k.hits) << "class " << k.queryClass << " state " << k.lifeState;
    if (k.hits) {
      EXPECT_EQ(q.groundType, 16);
    }
  }
}

TEST_F(CharacterDamage, CapsuleHonoursTheMoversNoCollisionAndIgnoreList) {
  CTarget c, mover;
  c.height = 6;
  c.updateMatrix();
  // The mover is passed through the global gCurrentActor, which is cleared again so that it does
  // not outlast the sweep. Each sweep gets its own query, so no earlier result carries over.
  const auto sweep = [&](COrvexActor* current) {
    gCurrentActor = current;
    CCollisionInfo q;
    q.setMovingSphere(CVector(-5, 3, 0), 0.5f, CVector(10, 0, 0));
    const bool hit = c.hitTest(&q);
    gCurrentActor = nullptr;
    return hit;
  };
  EXPECT_TRUE(sweep(nullptr));
  EXPECT_TRUE(sweep(&mover));
  mover.noCollision = true;
  EXPECT_FALSE(sweep(&mover));
  // Cleared first, so the miss below can only be due to the ignore list, which belongs to the
  // character being hit and not to the mover.
  mover.noCollision = false;
  c.ignoreActors[c.ignoreCount++] = &mover;
  EXPECT_FALSE(sweep(&mover));
}

TEST_F(CharacterDamage, BoundsWithoutAModelUseTheRadiusAndASixHighDefault) {
  CTarget c;
  c.radius = 1.5f;
  // With no height given the box runs from y 0 to 6, and the radius of 1.5 gives x from -1.5 to
  // 1.5.
  c.updateBounds();
  EXPECT_FLOAT_EQ(c.localBoxMin.x, -1.5f);
  EXPECT_FLOAT_EQ(c.localBoxMax.x, 1.5f);
  EXPECT_FLOAT_EQ(c.localBoxMin.y, 0);
  EXPECT_FLOAT_EQ(c.localBoxMax.y, 6);
  c.height = 4;
  c.updateBounds();
  EXPECT_FLOAT_EQ(c.localBoxMax.y, 4);
}

// ---- Parts flying off -------------------------------------------------------------------------

TEST_F(CharacterDamage, SeveringATorsoTakesItsDescendantsAlong) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  // The fixture does not reset body parts, so this test does it before and after.
  resetBodyParts();
  CTarget c;
  c.model.setModelName("hero");
  char error[256] = "";
  ASSERT_TRUE(c.setup(error, nullptr));
  const int parts = c.getPartCount();
  // Part 2 is used below and must hang two levels under the torso, so that detaching has to follow
  // more than direct children.
  ASSERT_GE(parts, 3);
  // Part 0 the torso, every other part hangs from it through part 1.
  for (int i = 0; i < parts; i++) c.boneStates[i].parent = i == 0 ? -1 : (i == 1 ? 0 : 1);
  // Drops whatever setup raised, so the event checked below belongs to the detaching.
  gEventList.reset();
  EXPECT_TRUE(c.detachPart(0, nullptr, true));
  for (int i = 0; i < parts; i++) EXPECT_FALSE(c.model.getPartStatus(i)) << i;
  EXPECT_TRUE(eventRaised("STARTSHOWOFF"));
  EXPECT_FALSE(c.severLimb(nullptr, 2, false));  // already gone with the torso
  EXPECT_FALSE(c.detachPart(-1, nullptr, false));
  c.model.freeMemory();
  resetBodyParts();
}

}  // namespace chardamagetest
