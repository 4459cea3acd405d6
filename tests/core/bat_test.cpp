// The bat: its aim above the hero, the leash, the bank of a turn, the fall, a bat out of view, its
// call, a bat without a home, and its block with the call's unkeyed name.
#include "core/creatures/bat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capturesound.h"
#include "core/fx/gore.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "creaturefixture.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"
#include "soundfixture.h"
#include "tools/lib/characterwriter.h"

namespace battest {

using namespace creaturetest;

// The blood drops in the air of the given kind.
int bloodDrops(int kind) {
  int n = 0;
  for (int i = 0; i < CGore::kDrops; i++) n += CGore::drops()[i].life > 0.0f && CGore::drops()[i].kind == kind;
  return n;
}

class Bat : public CreatureFixture {
 public:
  void SetUp() override {
    CreatureFixture::SetUp();
    writeCreature(tools::demoCreatureOf("CTVBat"));
  }
  void TearDown() override {
    for (auto& b : bats) room.remove(b.get());
    bats.clear();
    CreatureFixture::TearDown();
  }
  CTVBat* makeBat(const CVector& at, const CVector& home) {
    bats.push_back(std::make_unique<CTVBat>());
    CTVBat* b = bats.back().get();
    snprintf(b->name, sizeof b->name, "bat%d", int(bats.size()));
    b->createStatus = CREATE_ACTIVE;
    b->homePos = home;
    const CEulerAngles level{0, 0, 0};
    b->setLocation(&at, &level);
    char error[256] = "";
    EXPECT_TRUE(b->setup(error, nullptr)) << error;
    b->setLocation(&at, &level);
    return b;
  }
  void fly(CTVBat* b, int frames, bool drawn = true) {
    for (int i = 0; i < frames; i++) {
      gWorldFrame++;
      if (drawn) b->stampFrame();
      b->process(kDt);
    }
  }
  std::vector<std::unique_ptr<CTVBat>> bats;
};

// From 2.0 (seed 0, no hover offset) to 6.5 (seed 7, offset 1.0) above hero 0; without a hero, home.
TEST_F(Bat, AimsBetweenTwoAndSixAndAHalfAboveTheHero) {
  placeHero(CVector(0, 1, 4));
  CTVBat* b = makeBat(CVector(0, 8, 0), CVector(0, 8, 0));
  const struct {
    int32_t seed;
    float hover, above;
  } cases[] = {{0, 0, 2.0f}, {8, 0, 2.0f}, {7, 1.0f, 6.5f}, {4, 0.5f, 4.5f}};
  for (const auto& c : cases) {
    b->heightSeed = c.seed;
    b->hoverOffset = c.hover;
    const CVector t = b->flightTarget();
    EXPECT_FLOAT_EQ(t.y, 1 + c.above) << c.seed;
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.z, 4);
  }
  gHeroes = SHeroTable();
  EXPECT_EQ(b->flightTarget().z, 0);
}

// 15 or more from home, or 5 or more above or below it, and the bat heads home.
TEST_F(Bat, TheLeashTurnsItHome) {
  placeHero(CVector(30, 0, 30));
  const CVector home(0, 10, 0);
  const struct {
    CVector at;
    bool home;
  } cases[] = {{{14.9f, 10, 0}, false}, {{15, 10, 0}, true}, {{0, 14.9f, 0}, false},
               {{0, 15, 0}, true},      {{0, 5, 0}, true},   {{10, 6, 10}, false}};
  for (const auto& c : cases) {
    CTVBat* b = makeBat(c.at, home);
    const CVector t = b->flightTarget();
    EXPECT_EQ(t.x == home.x && t.y == home.y && t.z == home.z, c.home) << c.at.x << " " << c.at.y;
  }
}

// A bat turning by pi banks by pi/3 at once; the bank shrinks with the heading error. It flies
// along its old facing at its own speed.
TEST_F(Bat, BanksAThirdOfItsHeadingError) {
  placeHero(CVector(0, 0, -20));
  CTVBat* b = makeBat(CVector(0, 3, 0), CVector(0, 3, 0));
  b->heightSeed = 4;
  b->hoverOffset = 0;
  b->rotSpeed = 2.0f;
  b->moveSpeed = 10.0f;
  const CVector at = b->position;
  const CEulerAngles north{0, 0, 0};
  b->setLocation(&at, &north);
  fly(b, 1);
  EXPECT_NEAR(std::fabs(b->orientation.bank), kPi / 3, 1e-3f);
  EXPECT_NEAR(b->position.z, 10.0f * kDt, 1e-4f);
  float last = std::fabs(b->orientation.bank);
  fly(b, 20);
  EXPECT_LT(std::fabs(b->orientation.bank), last);
}

// The fall starts with the last flight velocity under 32 per second squared; it ends on the
// ground, or after 10 s in the air.
TEST_F(Bat, FallsUntilTheGroundOrTenSeconds) {
  placeHero(CVector(0, 0, 4));
  CTVBat* low = makeBat(CVector(0, 12, 0), CVector(0, 12, 0));
  fly(low, 2);
  const CVector v = low->batVelocity;
  EXPECT_NEAR(v.length(), low->moveSpeed, 1e-3f);
  EXPECT_EQ(bloodDrops(1), 0);
  SDamage d = hit(EDamageType::kBullet, 20);
  low->onDamage(&d);
  EXPECT_EQ(low->state, CTVBat::kFalling);
  EXPECT_EQ(low->getLifeState(), 1);
  EXPECT_EQ(bloodDrops(1), 10);
  fly(low, 1);
  EXPECT_NEAR(low->batVelocity.y, v.y - 32.0f * kDt, 1e-4f);
  fly(low, 60);
  EXPECT_EQ(low->state, CTVBat::kDown);
  EXPECT_NEAR(low->position.y, 0.0f, 1e-3f);
  EXPECT_EQ(low->getLifeState(), 2);

  // High above everything: down after ten seconds anyway.
  CTVBat* high = makeBat(CVector(0, 100000, 0), CVector(0, 100000, 0));
  SDamage kill = hit(EDamageType::kBullet, 20);
  high->onDamage(&kill);
  int frames = 0;
  while (high->state == CTVBat::kFalling && frames < 400) {
    fly(high, 1);
    frames++;
  }
  EXPECT_EQ(high->state, CTVBat::kDown);
  EXPECT_NEAR(frames * kDt, 10.0f, 2 * kDt);
  EXPECT_GT(high->position.y, 1000.0f);
}

// A bat killed before it ever flew falls from rest; a bat without a home keeps to where it was set
// up.
TEST_F(Bat, WithoutAFlightOrAHomeItStartsFromRest) {
  placeHero(CVector(0, 0, 4));
  CTVBat* b = makeBat(CVector(5, 30, 5), CVector(99999.9f, 99999.9f, 99999.9f));
  EXPECT_EQ(b->homePos.x, 5);
  EXPECT_EQ(b->homePos.y, 30);
  EXPECT_EQ(b->homePos.z, 5);
  SDamage d = hit(EDamageType::kBullet, 20);
  b->onDamage(&d);
  fly(b, 1);
  EXPECT_EQ(b->batVelocity.x, 0);
  EXPECT_EQ(b->batVelocity.z, 0);
  EXPECT_NEAR(b->batVelocity.y, -32.0f * kDt, 1e-5f);
}

// Damage only lowers its 10 hit points until the fatal one; a hit on a fallen bat starts the fall
// again where it lies.
TEST_F(Bat, DamageOnlyCountsDown) {
  placeHero(CVector(0, 0, 4));
  CTVBat* b = makeBat(CVector(0, 8, 0), CVector(0, 8, 0));
  EXPECT_EQ(b->hitPoints, 10);
  SDamage d = hit(EDamageType::kBullet, 4);
  b->onDamage(&d);
  EXPECT_EQ(b->hitPoints, 6);
  EXPECT_EQ(b->state, CTVBat::kFlying);
  EXPECT_EQ(b->victim, nullptr);
  b->state = CTVBat::kDown;
  SDamage again = hit(EDamageType::kBullet, 7);
  b->onDamage(&again);
  EXPECT_EQ(b->state, CTVBat::kFalling);
  EXPECT_EQ(b->fallTime, 0);
}

// Real voices on the capture device: the bat's call is a long sample, so a call still plays on
// the next frame; the listener is put where each case needs it.
class BatVoices : public testutil::SoundTest {
 protected:
  BatVoices() {
    addSound("batcall", 5 * 22050, 0.2f, 300, 0);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
  }
  ~BatVoices() override {
    stopAllSfx();
    resetSoundWorld();
  }
  // The bat's models in a folder of their own, entered after the sound's.
  void SetUp() override {
    models = std::make_unique<Models>();
    models->SetUp();
  }
  void TearDown() override {
    models->TearDown();
    models.reset();
  }
  // The samples of the voices started since the last call, in handle order.
  std::vector<std::string> started() {
    std::vector<std::string> names;
    for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) {
      if (!seen_.insert(h).second) continue;
      SampleInfo info;
      if (getSfxSampleInfo(h, &info)) names.push_back(info.name);
    }
    return names;
  }
  // The listener at the distance straight ahead of the bat (along z).
  static void listenAt(const CTVBat* b, float distance) {
    setListenerPos(b->position.x, b->position.y, b->position.z + distance);
  }
  struct Models : Bat {
    void TestBody() override {}
  };
  SCaptureSound captureSound{work};
  std::unique_ptr<Models> models;

 private:
  std::set<uint32_t> seen_;
};

// Out of view for two frames it neither moves nor calls.
TEST_F(BatVoices, AHiddenBatHangsStill) {
  // Far from the frame stamp a new actor starts with (0), which would count as recent.
  gWorldFrame = 100;
  CTVBat* b = models->makeBat(CVector(0, 8, 0), CVector(0, 8, 0));
  snprintf(b->periodicSoundName, sizeof b->periodicSoundName, "batcall.wav");
  b->periodicSoundTimer = 0.01f;
  listenAt(b, 0);
  models->fly(b, 3, false);
  EXPECT_EQ(b->position.z, 0);
  EXPECT_EQ(b->periodicSoundTimer, 0.01f);
  EXPECT_TRUE(started().empty());
}

// The call: never without a name; skipped beyond 50 of the listener or while the last plays, the
// next drawn either way.
TEST_F(BatVoices, CallsOnlyNearTheListener) {
  CTVBat* b = models->makeBat(CVector(0, 8, 0), CVector(0, 8, 0));
  b->periodicSoundTimer = 0.01f;
  listenAt(b, 0);
  models->fly(b, 2);
  EXPECT_EQ(b->periodicSoundTimer, 0.01f);
  EXPECT_TRUE(started().empty());

  snprintf(b->periodicSoundName, sizeof b->periodicSoundName, "batcall.wav");
  listenAt(b, 50.5f);
  models->fly(b, 1);
  EXPECT_TRUE(started().empty());
  EXPECT_GE(b->periodicSoundTimer, 15.0f);

  listenAt(b, 50.0f);
  b->periodicSoundTimer = 0.01f;
  models->fly(b, 1);
  EXPECT_EQ(started(), std::vector<std::string>{"batcall"});
  EXPECT_TRUE(gSound.isPlaying(b->periodicSoundHandle));

  // The call still plays: the next due one is skipped, and the next drawn.
  listenAt(b, 0);
  b->periodicSoundTimer = 0.01f;
  models->fly(b, 1);
  EXPECT_TRUE(started().empty());
  EXPECT_GE(b->periodicSoundTimer, 15.0f);
}

const char* const kBatLines =
    "\t12,3,-4    // homePos\n"
    "\t\"bat.dfm\"    // modelName\n"
    "\t1.05    // speed\n"
    "\t20    // maxDistance\n"
    "\t6    // maxHeight\n"
    "\t2.5    // rotSpeed\n"
    "\t9.5    // moveSpeed\n"
    "\t3    // state\n"
    "\t\"batcall-0%d.wav@3\"\n"
    "\t12    // periodicSoundTimerMin\n"
    "\t24    // periodicSoundTimerMax\n";

std::string batBlock(const std::string& lines) {
  tools::SCharacterBlock c;
  c.className = "CTVBat";
  c.name = "p";
  std::string out = tools::buildCharacterBlock(c);
  out.insert(out.rfind("} CTVBat"), lines);
  return out;
}

// Version 1 reads its values in order, the call's name on a line of its own, and saves the same.
TEST(BatBlock, ReadsAndSavesTheFirstLayout) {
  CTVBat b;
  snprintf(b.name, sizeof b.name, "p");
  const std::string text = batBlock(kBatLines);
  actortest::loadBlockAt(&b, gBatType.loadVersion, 1, text, 1);
  EXPECT_EQ(b.homePos.x, 12);
  EXPECT_EQ(b.homePos.z, -4);
  EXPECT_FLOAT_EQ(b.motionSpeed, 1.05f);
  EXPECT_EQ(b.maxDistance, 20);
  EXPECT_EQ(b.maxHeight, 6);
  EXPECT_EQ(b.rotSpeed, 2.5f);
  EXPECT_EQ(b.moveSpeed, 9.5f);
  EXPECT_EQ(b.state, CTVBat::kInert);
  EXPECT_EQ(b.getLifeState(), 2);
  EXPECT_STREQ(b.periodicSoundName, "batcall-0%d.wav@3");
  EXPECT_EQ(b.periodicSoundTimerMin, 12);
  EXPECT_EQ(b.periodicSoundTimerMax, 24);
  EXPECT_EQ(actortest::saveBlock(&b), text);
}

// A call name of 63 characters fits; a longer one is a read error, not an overflow.
TEST(BatBlock, TheCallNameIsBoundedTo63Characters) {
  const std::string fits(63, 'c');
  std::string lines = kBatLines;
  lines.replace(lines.find("batcall-0%d.wav@3"), 17, fits);
  CTVBat b;
  snprintf(b.name, sizeof b.name, "p");
  actortest::loadBlockAt(&b, gBatType.loadVersion, 1, batBlock(lines), 1);
  EXPECT_EQ(std::string(b.periodicSoundName), fits);

  std::string tooLong = kBatLines;
  tooLong.replace(tooLong.find("batcall-0%d.wav@3"), 17, std::string(64, 'c'));
  EXPECT_DEATH(
      {
        CTVBat c;
        snprintf(c.name, sizeof c.name, "p");
        actortest::loadBlockAt(&c, gBatType.loadVersion, 1, batBlock(tooLong), 1);
      },
      "Property type: String");
}

// The demo's bat block reads into a bat as it was written.
TEST(BatBlock, TheDemoBlockReadsBack) {
  tools::SBatBlock made;
  made.name = "p";
  made.homeX = 4, made.homeY = 9.5f, made.homeZ = -2;
  made.call = "bat-call.wav";
  const std::string text = tools::buildBatBlock(made);
  CTVBat b;
  snprintf(b.name, sizeof b.name, "p");
  actortest::loadBlockAt(&b, gBatType.loadVersion, 1, text, 1);
  EXPECT_EQ(b.homePos.y, 9.5f);
  EXPECT_STREQ(b.periodicSoundName, "bat-call.wav");
  EXPECT_EQ(b.moveSpeed, 10.0f);
  EXPECT_EQ(actortest::saveBlock(&b), text);
}

// Missions make the three classes by name.
TEST(BatBlock, PiranhaRoachAndBatAreMadeByName) {
  for (const char* name : {"CPiranha", "CRoach", "CTVBat"}) {
    std::unique_ptr<COrvexActor> made(createActorByName(name));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_STREQ(made->getActorTypeName(), name);
  }
}

}  // namespace battest
