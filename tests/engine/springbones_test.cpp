// Spring bones: definition files by version, their cache, and the step's time clamp and pushes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/kvstream.h"
#include "engine/model/bonesim.h"
#include "engine/model/dfminstance.h"
#include "skeletalfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/springwriter.h"

namespace {

// The hand's index in the test hero's skeleton. Its parent, the forearm, comes one before it.
constexpr int kLeftHand = 8;

class Springs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The definition cache is shared by the whole process, so it is emptied before and after each
    // test to keep the count and contents of one from reaching another.
    resetJugFileCache();
    folder.writeHero();
    hero.setModelName("hero");
    hero.preCache();
  }
  void TearDown() override { resetJugFileCache(); }
  void write(const std::string& name, const tools::SSpringDefinition& d) {
    ASSERT_TRUE(tools::writeFile(folder.dir / ("models/" + name), tools::springDefinitionText(d)));
  }
  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
};

// The same definition is written in all seven versions, with values that differ from the defaults.
// A version too old for a field must give the default instead, such as gravity 32 before version 3
// in place of the 10 in the definition.
TEST_F(Springs, EachVersionReadsItsOwnFields) {
  tools::SSpringDefinition d;
  d.springs = {{kLeftHand, 250, 0.9f, 10, 2, 1, {0, -1, 0}}};
  d.collideBones = {{"Bip01 Spine1", 0.5f, 0.3f, {0, 0, 0}, 0, 0, 0, 0}};
  for (int version = 1; version <= 7; version++) {
    d.version = version;
    write("v" + std::to_string(version) + ".jug", d);
    CBoneSim sim;
    sim.load(("v" + std::to_string(version) + ".jug").c_str());
    ASSERT_EQ(sim.springCount, 1) << version;
    const SBoneSpring& s = sim.springs[0];
    EXPECT_EQ(s.bone, kLeftHand);
    EXPECT_FLOAT_EQ(s.stiffness, 250);
    EXPECT_FLOAT_EQ(s.gravity, version >= 3 ? 10 : 32) << version;
    EXPECT_FLOAT_EQ(s.inertia, version >= 5 ? 2 : 0) << version;
    EXPECT_EQ(s.collide, version >= 6 ? 1 : 0) << version;
    EXPECT_FLOAT_EQ(s.restOffset.y, version >= 4 ? -1 : 0) << version;
    EXPECT_EQ(sim.collideBoneCount, version >= 6 ? 1 : 0) << version;
    // Emptying the cache after versions 1 and 2 leaves exactly versions 3 to 7 in it, which fills
    // its five places for the check below.
    if (version < 3) resetJugFileCache();
  }
  // Five distinct files are cached; a sixth is fatal.
  EXPECT_DEATH(
      {
        CBoneSim sim;
        sim.load("v1.jug");
      },
      "cacheJugFile - Too many of them");
  // A cached definition is not read again.
  remove((folder.dir / "models/v7.jug").c_str());
  // With the file gone, this load can only succeed from the cache. The reset inside the next death
  // test happens in a child process and leaves the cache here as it was.
  CBoneSim again;
  again.load("v7.jug");
  EXPECT_EQ(again.springCount, 1);
  EXPECT_DEATH(
      {
        resetJugFileCache();
        CBoneSim sim;
        sim.load("v7.jug");
      },
      "cacheJugFile - Can't load v7.jug");
}

TEST_F(Springs, BadCountsAndLongNamesAreHandled) {
  tools::SSpringDefinition d;
  d.springs = {{kLeftHand}};
  d.collideBones.assign(11, {"Bip01 Spine1"});
  write("many.jug", d);
  CBoneSim sim;
  EXPECT_DEATH(sim.load("many.jug"), "collide-bone count 11");
  d.collideBones = {{std::string(40, 'b')}};
  write("long.jug", d);
  sim.load("long.jug");
  // Of the 40 letters, 19 are kept.
  EXPECT_EQ(std::string(sim.collideBones[0].name), std::string(19, 'b'));
  std::string text = tools::springDefinitionText(d);
  // The first line holding just 1 is the spring count. The huge count must be refused against the
  // data that is left before it is used.
  text.replace(text.find("\n1\n"), 3, "\n900000\n");
  CInStreamMemory in(text.data(), int(text.size()));
  EXPECT_DEATH(sim.loadText(&in, "huge.jug"), "spring count 900000 past its data");
}

// A long sideways spring under gravity alone: the tip drops by g dt^2 in one step.
float dropInOneStep(CDeformableModelInstance& hero, float dt) {
  tools::SSpringDefinition d;
  // No stiffness, so gravity of 32 is the only pull. At 100 units long, the spring hardly turns
  // for such a small drop, and the tip moves almost straight down.
  d.springs = {{kLeftHand, 0, 1, 32, 0, 0, {100, 0, 0}}};
  CBoneSim sim;
  std::string text = tools::springDefinitionText(d);
  CInStreamMemory in(text.data(), int(text.size()));
  sim.loadText(&in);
  sim.setup(&hero);
  // setup places the tip from the hero's pose, so the starting height can only be read after it.
  float before = sim.springs[0].tip.y;
  sim.step(dt, &hero, nullptr);
  return before - sim.springs[0].tip.y;
}

// Steps are held between 1/60 and 1/30 of a second. A step of 0.1 drops the tip as far as 1/30
// does, 32 / 900 = 0.0356, and 0.001 as far as 1/60, 32 / 3600 = 0.0089. The 0.02 step lies
// between the limits and is used as it is: 32 * 0.0004 = 0.0128.
TEST_F(Springs, TimeStepsAreClamped) {
  EXPECT_NEAR(dropInOneStep(hero, 0.1f), 32.0f / 900, 1e-4);
  EXPECT_NEAR(dropInOneStep(hero, 1.0f / 30), 32.0f / 900, 1e-4);
  EXPECT_NEAR(dropInOneStep(hero, 0.02f), 32.0f * 0.0004f, 1e-4);
  EXPECT_NEAR(dropInOneStep(hero, 0.001f), 32.0f / 3600, 1e-4);
}

TEST_F(Springs, TipsAreKeptOutOfCylindersAndTurnTheBone) {
  tools::SSpringDefinition d;
  // Gravity is 0, which leaves the cylinder as the main cause of any sideways movement.
  d.springs = {{kLeftHand, 500, 0.99f, 0, 0, 1, {0, -1, 0}}};
  CBoneSim sim;
  // A fat cylinder down the forearm, past the hand, its axis beside the tip.
  for (float offset : {1.0f}) {
    d.collideBones = {{"Bip01 L Forearm", 5, 5, {offset, 0, 0}, 0, 0, 0, 10}};
    std::string text = tools::springDefinitionText(d);
    CInStreamMemory in(text.data(), int(text.size()));
    sim.loadText(&in);
    sim.setup(&hero);
    EXPECT_EQ(sim.collideBones[0].bone, kLeftHand - 1);
    EXPECT_FLOAT_EQ(sim.collideBones[0].length, 10);
    CVector tip = sim.springs[0].tip;
    sim.step(1.0f / 30, &hero, nullptr);
    const SCollideBone& c = sim.collideBones[0];
    CVector d0(sim.springs[0].tip.x - c.placedOrigin.x, sim.springs[0].tip.y - c.placedOrigin.y,
               sim.springs[0].tip.z - c.placedOrigin.z);
    // Multiplying by the columns of the rotation turns the offset into the cylinder's own frame.
    // The distance from the axis needs only x and y, since z runs along its length.
    float x = d0.x * c.placedRotation[0][0] + d0.y * c.placedRotation[1][0] + d0.z * c.placedRotation[2][0];
    float y = d0.x * c.placedRotation[0][1] + d0.y * c.placedRotation[1][1] + d0.z * c.placedRotation[2][1];
    EXPECT_NEAR(sqrtf(x * x + y * y), 5, 1e-3);  // pushed out to the surface
    // The tip starts 1 unit from the axis and the radius is 5, so it has to move about 4 units.
    EXPECT_GT(fabsf(sim.springs[0].tip.x - tip.x) + fabsf(sim.springs[0].tip.z - tip.z), 3.9f);
    // w is the cosine of half the turn, so staying below 0.9999 means a turn of more than about
    // 1.6 degrees. The sign is dropped because a quaternion and its negative are the same
    // rotation.
    EXPECT_LT(fabsf(hero.getBoneRotation(kLeftHand).w), 0.9999f);  // and the hand turned after it
  }

  tools::SSpringDefinition bad = d;
  bad.collideBones = {{"Bip01 L Hand"}};  // a hand has no child to orient by
  std::string text = tools::springDefinitionText(bad);
  CInStreamMemory badIn(text.data(), int(text.size()));
  sim.loadText(&badIn);
  EXPECT_DEATH(sim.setup(&hero), "Can't orient bone with no children!");
}

// A cross-section with a radius of 0 has no inside: a tip beside the axis, within the length,
// moves exactly as it does with no cylinder at all.
TEST_F(Springs, ACylinderOfRadiusZeroHoldsNoPoint) {
  tools::SSpringDefinition d;
  d.springs = {{kLeftHand, 500, 0.99f, 0, 0, 1, {0, -1, 0}}};
  // Each call builds a new simulation, so no tip position or speed carries over between cases.
  auto tipAfterAStep = [&](const tools::SSpringDefinition& def) {
    std::string text = tools::springDefinitionText(def);
    CInStreamMemory in(text.data(), int(text.size()));
    CBoneSim sim;
    sim.loadText(&in);
    sim.setup(&hero);
    sim.step(1.0f / 30, &hero, nullptr);
    return sim.springs[0].tip;
  };
  // This has to run before the loop, which adds a cylinder to the same definition.
  const CVector free = tipAfterAStep(d);
  const struct {
    float radiusX, radiusY;
  } cases[] = {{0, 0}, {0, 5}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radii " << c.radiusX << ", " << c.radiusY);
    d.collideBones = {{"Bip01 L Forearm", c.radiusX, c.radiusY, {1, 0, 0}, 0, 0, 0, 10}};
    const CVector tip = tipAfterAStep(d);
    EXPECT_FLOAT_EQ(tip.x, free.x);
    EXPECT_FLOAT_EQ(tip.y, free.y);
    EXPECT_FLOAT_EQ(tip.z, free.z);
  }
}

}  // namespace
