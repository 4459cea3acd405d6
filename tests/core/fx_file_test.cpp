/*
 * Checks how particle effects are read from text and what happens when the text is wrong. There
 * are two forms: one of named keys between begin and end tags, and one of fixed records under
 * bracketed headings. Both fill a CEffectInfo, and most tests hand the text straight to loadText()
 * and read the fields back. The later tests go through cacheEffect(), which finds the file in a
 * data folder or a mounted pod, and then start effects by name; an effect has to be cached before
 * it can be started.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fxfixture.h"
#include "podfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "workfolder.h"

using fxtest::FxTest;
using fxtest::loadText;
using tools::CFxKeyText;

namespace {

TEST_F(FxTest, KeyFormValues) {
  CFxKeyText fx;
  fx.version(2).numSystems(2);
  fx.system({{"Name", "sparks"},
             {"Rate", "25.5"},
             {"EmitAngles", "90 0 180"},
             {"ShapeType", "2"},
             {"ShapeSize", "1 2 3"},
             {"PulseTimer", "0.5"},
             {"StartColor", "255 128 64 32"},
             {"NumFrames", "4"},
             {"TextureFilename", "spark.tif"}});
  // Covers values that are dropped or corrected. With no ShapeType the size has no use, a key with
  // a blank before or after it is unknown and leaves the default rate of 100, and a variation of 7
  // is cut to the life of 2.
  fx.system({{"ShapeSize", "4 5 6"}, {"Rate ", "10"}, {" Rate", "10"}, {"Life", "2"}, {"LifeVar", "7"}});
  CEffectInfo info;
  ASSERT_TRUE(loadText(fx.text(), &info));
  EXPECT_EQ(info.numSystems, 2);
  EXPECT_EQ(info.drawBeforePost, 1);
  const SPtclSysInfo& a = info.systems[0];
  EXPECT_STREQ(a.Name, "sparks");
  // The rate is read as a whole number: 25.5 loses its fraction.
  EXPECT_EQ(a.Rate, 25.0f);
  // Angles are written in degrees and kept in radians, so 90 becomes half of pi.
  EXPECT_NEAR(a.EmitAngles.x, 1.5707964f, 1e-6f);
  EXPECT_NEAR(a.EmitAngles.z, 3.1415927f, 1e-6f);
  EXPECT_EQ(a.ShapeRadius.y, 2.0f);
  EXPECT_EQ(a.pulseEnabled, 1);
  // The four numbers go from the highest byte down: 255, 128, 64, 32 are FF, 80, 40, 20.
  EXPECT_EQ(a.StartColor, 0xFF804020u);
  EXPECT_EQ(a.NumFrames, 4);
  EXPECT_STREQ(a.TextureFilename.name, "spark.tif");
  const SPtclSysInfo& b = info.systems[1];
  EXPECT_EQ(b.ShapeRadius.x, 1.0f);  // shape 0: the size is ignored
  EXPECT_EQ(b.Rate, 100.0f);         // blanks around the key: not recognised
  EXPECT_EQ(b.LifeVar, 2.0f);        // cut to the life
}

TEST_F(FxTest, KeyLinesAreCutAtEightyCharacters) {
  CFxKeyText fx;
  // Digits past the 80th character are not read.
  fx.version(1).numSystems(1).system({{"Rate", std::string(75, ' ') + "50"},
                                      {"BlendMode", std::string(69, ' ') + "3"},  // the 80th character
                                      {"Name", std::string(90, 'n')}});
  CEffectInfo info;
  ASSERT_TRUE(loadText(fx.text(), &info));
  EXPECT_EQ(info.systems[0].Rate, 100.0f);
  EXPECT_EQ(info.systems[0].BlendMode, 3);
  EXPECT_EQ(std::string(info.systems[0].Name), std::string(63, 'n'));
}

TEST_F(FxTest, KeyFormVersionOneIgnoresAnimationKeys) {
  CFxKeyText fx;
  // The same NumFrames key is read in a version 2 file; here the fields must stay at 0.
  fx.version(1).numSystems(1).system({{"AnimatedTex", "3"}, {"FramesPerSec", "10"}, {"NumFrames", "4"}});
  CEffectInfo info;
  ASSERT_TRUE(loadText(fx.text(), &info));
  EXPECT_EQ(info.systems[0].AnimatedTex, 0);
  EXPECT_EQ(info.systems[0].NumFrames, 0);
  EXPECT_EQ(info.systems[0].FramesPerSec, 0.0f);
}

TEST_F(FxTest, KeyFormFailures) {
  // The place of a line matters as well as its presence: in the second case the number of systems
  // is given, but inside a system block, and counts as missing. The last case declares five
  // systems and holds six; it loads, and the sixth is ignored.
  struct {
    std::string text;
    const char* error;  // null: loads
    int systems;
  } cases[] = {
      {CFxKeyText().numSystems(1).begin().end().text(), "No version specified", 0},
      {CFxKeyText().version(1).begin().numSystems(1).end().text(), "Number of systems to load not specified", 0},
      {CFxKeyText().version(1).numSystems(1).begin().key("Rate", "5").text(), "No ENDSYSTEM() tag found", 0},
      // An effect runs at most five systems: a file that asks for more is refused, not run.
      {CFxKeyText().version(1).numSystems(6).system({}).system({}).system({}).system({}).system({}).system({}).text(),
       "Too many systems", 0},
      {CFxKeyText().version(1).numSystems(5).system({}).system({}).system({}).system({}).system({}).system({}).text(),
       nullptr, 5},
  };
  for (const auto& c : cases) {
    // A new object for each case, so that nothing loaded earlier can hide a failure.
    CEffectInfo info;
    std::string error;
    EXPECT_EQ(loadText(c.text, &info, &error), c.error == nullptr) << c.text;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(info.name[0], 0);
    } else {
      EXPECT_EQ(info.numSystems, c.systems);
    }
  }
}

TEST_F(FxTest, LineFormRecords) {
  // Shape 6 in a version 3 record takes its size from the single radius, which goes to x and z and
  // leaves y at 0. The three values of 9 are there to show that they are not used.
  tools::SFxLineSystem v3;
  v3.shapeType = 6;
  v3.radius = 2.5f;
  v3.shapeRadius[0] = 9, v3.shapeRadius[1] = 9, v3.shapeRadius[2] = 9;
  v3.rate = 500;  // clamped
  tools::SFxLineSystem v6;
  v6.shapeType = 4;
  v6.shapeRadius[0] = 1, v6.shapeRadius[1] = 2, v6.shapeRadius[2] = 3;
  v6.startRotationVar = 1.5f;
  v6.orientToDirection = 1;
  // 257 is 0x101, whose low byte is 1.
  v6.useCollision = 257;  // the low byte only
  v6.startColor[0] = 128, v6.startColor[1] = 1, v6.startColor[2] = 2, v6.startColor[3] = 3;

  CEffectInfo info;
  ASSERT_TRUE(loadText(tools::buildFxLineFile(1, 1, 1, {v3}, 3), &info));
  EXPECT_EQ(info.systems[0].ShapeRadius.x, 2.5f);
  EXPECT_EQ(info.systems[0].ShapeRadius.y, 0.0f);
  EXPECT_EQ(info.systems[0].ShapeRadius.z, 2.5f);
  EXPECT_EQ(info.systems[0].Rate, 100.0f);
  EXPECT_EQ(info.systems[0].startRotationVar, 0.0f);
  EXPECT_EQ(info.drawBeforePost, 1);

  // Loads into the same object on purpose: drawBeforePost was 1 and must now be 0, so the second
  // load has to overwrite it.
  ASSERT_TRUE(loadText(tools::buildFxLineFile(2, 1, 0, {v6}, 6), &info));
  const SPtclSysInfo& s = info.systems[0];
  EXPECT_EQ(info.drawBeforePost, 0);
  EXPECT_EQ(s.ShapeRadius.y, 2.0f);
  EXPECT_EQ(s.ShapeRadius.z, 3.0f);
  EXPECT_EQ(s.startRotationVar, 1.5f);
  EXPECT_EQ(s.orientToDirection, 1);
  EXPECT_EQ(s.UseCollision, 1);
  EXPECT_EQ(s.StartColor, 0x80010203u);
}

TEST_F(FxTest, LineFormFatalTexts) {
  tools::SFxLineSystem s;
  std::string badVersion = tools::buildFxLineFile(0, 1, 1, {s}, 7);
  std::string cut = tools::buildFxLineFile(0, 1, 1, {s}, 6);
  // Ends the text just before a heading the loader still expects.
  cut.resize(cut.find("[Speed]"));
  std::string garbled = tools::buildFxLineFile(0, 1, 1, {s}, 6);
  // The heading and its line break take 7 characters, so the replacement lands on the first 3 of
  // the value and leaves no number to read.
  garbled.replace(garbled.find("[Rate]\n") + 7, 3, "abc");
  CEffectInfo info;
  // These errors end the process, where the key form returns false with a text. EXPECT_DEATH runs
  // the call in a child process and matches what it prints, so the expected texts must follow the
  // loader's wording to the letter.
  EXPECT_DEATH(loadText(badVersion, &info), "SParticleSysInfo::load - Bad version 7");
  EXPECT_DEATH(loadText(cut, &info), "SParticleSysInfo::loadText - Corrput");
  EXPECT_DEATH(loadText(garbled, &info), "SParticleSysInfo::loadText - Corrput");
}

TEST_F(FxTest, CacheEffectFromTheDataFolder) {
  testutil::WorkFolder folder;
  ASSERT_TRUE(tools::makeFolders(folder / "data"));
  CFxKeyText good;
  good.version(1).numSystems(1).system({{"Rate", "10"}, {"TextureFilename", ""}});
  ASSERT_TRUE(tools::writeFile(folder / "data/good.fx", good.text()));
  // Without a version line the load fails softly: cacheEffect() returns false, names the file in
  // the error and stores nothing under that name.
  ASSERT_TRUE(tools::writeFile(folder / "data/bad.fx", CFxKeyText().numSystems(1).text() + "BEGINSYSTEM()\n"));
  char error[80] = "";
  EXPECT_TRUE(cacheEffect("good.fx", error, int(sizeof error)));
  // Names are matched without regard to case, here and in start() below.
  EXPECT_TRUE(cacheEffect("GOOD.FX", error, int(sizeof error)));
  EXPECT_FALSE(cacheEffect("bad.fx", error, int(sizeof error)));
  EXPECT_STREQ(error, "Error loading bad.fx");
  EXPECT_EQ(findEffectInfo("bad.fx"), nullptr);
  EXPECT_NE(start("Good.fx"), 0u);
  // A file that is missing altogether is fatal, unlike one with bad contents.
  EXPECT_DEATH(cacheEffect("missing.fx"), "CEffect::load - Can't open : missing.fx");
}

// A mission's effect that asks for more systems than an effect runs is refused when cached, so
// starting it later only warns.
TEST_F(FxTest, TooManySystemsAreRefusedWhenCached) {
  testutil::WorkFolder folder;
  ASSERT_TRUE(tools::makeFolders(folder / "data"));
  CFxKeyText keys;
  // Declares 7 systems but supplies 5, and the line file below declares 9 with 5 records. The
  // declared number alone is thus enough for a refusal.
  keys.version(1).numSystems(7);
  for (int i = 0; i < 5; i++) keys.system({{"TextureFilename", ""}});
  ASSERT_TRUE(tools::writeFile(folder / "data/keys.fx", keys.text()));
  tools::SFxLineSystem s;
  s.texture = "";
  ASSERT_TRUE(tools::writeFile(folder / "data/lines.fx", tools::buildFxLineFile(2, 9, 1, {s, s, s, s, s}, 6)));
  for (const char* name : {"keys.fx", "lines.fx"}) {
    char error[80] = "";
    ASSERT_FALSE(cacheEffect(name, error, int(sizeof error))) << name;
    EXPECT_EQ(std::string(error), std::string("Error loading ") + name);
    EXPECT_EQ(findEffectInfo(name), nullptr);
    // 0 is the handle for no effect.
    EXPECT_EQ(start(name), 0u);
  }
}

// The demo tree's effects load from its pods with their textures, and run.
TEST_F(FxTest, DemoEffectsLoadFromThePods) {
  testutil::WorkFolder folder;
  ASSERT_EQ(testutil::run(folder.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  // Declared after the folder and so destroyed before it: the pods are let go before their files
  // are.
  testutil::PodHooks hooks;
  for (const char* pod : {"COMMON.POD", "W32ART.POD"}) ASSERT_TRUE(hooks.mount(folder / pod)) << pod;
  for (const char* name : {"sparks.fx", "smoke.fx"}) {
    char error[80] = "";
    ASSERT_TRUE(cacheEffect(name, error, int(sizeof error))) << error;
  }
  EXPECT_EQ(findEffectInfo("smoke.fx")->systems[0].AnimatedTex, kAnimLoopRandom);
  EXPECT_STREQ(findEffectInfo("sparks.fx")->systems[0].TextureFilename.name, "SPARK.TIF");
  uint32_t sparks = start("sparks.fx"), smoke = start("smoke.fx");
  // Particles are emitted over time, so the effects need some updates before there is anything to
  // count or draw. The counts are lower limits, not exact numbers.
  for (int i = 0; i < 30; i++) updateEffects();
  EXPECT_GT(getEffect(sparks)->systems[0].countParticles(), 10);
  EXPECT_GT(getEffect(smoke)->systems[0].countParticles(), 5);
  drawEffects();
  EXPECT_FALSE(fxtest::drawCalls().empty());
}

}  // namespace
