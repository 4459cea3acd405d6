// Fire and bleeding on a character's parts over recorded effects, sounds, blood and lights: the
// burn bones, the parts that may burn, the burn rate, stumps and the torch sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "breakablefixture.h"
#include "core/characters/charfire.h"
#include "core/characters/characterentry.h"
#include "core/state/character.h"
#include "engine/model/deformable.h"
#include "skeletalfixture.h"

namespace charfiretest {

std::vector<std::string> gLog;
std::vector<uint32_t> gLive;  // effect and sound handles alive
uint32_t gNext = 100;

bool alive(uint32_t h) { return std::find(gLive.begin(), gLive.end(), h) != gLive.end(); }
uint32_t born(const std::string& what) {
  gLog.push_back(what);
  gLive.push_back(++gNext);
  return gNext;
}

void record() {
  gLog.clear();
  gLive.clear();
  SCharacterFireCalls& c = gCharacterFireCalls;
  c.startEffect = [](const char* name, const CVector&, const CVector& dir, float value) {
    return born(std::string("effect ") + name + (dir.y == 1 ? " up " : " ? ") + std::to_string(int(value)));
  };
  c.isEffectActive = alive;
  c.setEffectPos = [](uint32_t, const CVector&) {};
  c.stopEffect = [](uint32_t h) { gLive.erase(std::remove(gLive.begin(), gLive.end(), h), gLive.end()); };
  c.playSound = [](CCharacter*, const char* ref) { return born(std::string("sound ") + ref); };
  c.isPlaying = alive;
  c.stopSound = [](uint32_t h) {
    gLog.push_back("stop sound");
    gLive.erase(std::remove(gLive.begin(), gLive.end(), h), gLive.end());
  };
  c.sprayBlood = [](const CVector&, const CVector& v, int count, int) {
    const bool along = v.x >= -1 && v.x <= 1 && v.y >= -1 && v.y <= 15 && v.z >= -1 && v.z <= 1;
    gLog.push_back("spray " + std::to_string(count) + (along ? "" : " astray"));
  };
  c.bloodMist = [](const CVector&, int) { gLog.push_back("mist"); };
  c.bloodParticle = [](const CVector&, const CVector&, int) { gLog.push_back("drop"); };
  c.addLight = [](const CVector&, float radius, uint32_t colour) {
    const uint32_t g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const bool flicker = (colour >> 16) == 150 && g >= 30 && g <= 50 && b >= 30 && b <= 50;
    gLog.push_back("light " + std::to_string(int(radius)) + (flicker ? " red" : " ?"));
  };
}

std::string take() {
  std::string out;
  for (const std::string& s : gLog) out += s + "\n";
  gLog.clear();
  return out;
}

class CharacterFire : public ::testing::Test {
 protected:
  void SetUp() override { record(); }
  // A character with the hero's model: parts 0..n with bones.
  void bindModel(CCharacter& c) {
    folder.writeHero();
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));  // set-up caches it
    c.model.setModelName("hero");
    char error[256] = "";
    ASSERT_TRUE(c.setup(error, nullptr)) << error;
    ASSERT_GE(c.getPartCount(), 3);
    record();
  }
  testutil::SkeletalFolder folder;
};

TEST_F(CharacterFire, IgniteLightsTheBurnBonesUntilOneStillBurns) {
  CCharacter c;
  strcpy(c.name, "imp");
  addBurnBone(&c, 2);
  addBurnBone(&c, 5);
  c.ignite();
  EXPECT_TRUE(c.onFire);
  EXPECT_EQ(take(), "effect onfire.fx up 7\neffect onfire.fx up 7\n");
  c.ignite();  // the first bone still burns: nothing new
  EXPECT_EQ(take(), "");
  // While a flame lives the torch plays; once none does it stops.
  EXPECT_EQ(updateFire(&c, 0.1f), 0);
  EXPECT_EQ(take(), "sound torch.wav\n");
  gLive.clear();
  gLive.push_back(c.torchSound);
  updateFire(&c, 0.1f);
  EXPECT_EQ(take(), "stop sound\n");
  EXPECT_EQ(c.torchSound, 0u);
}

TEST_F(CharacterFire, ASeventhBurnBoneIsFatal) {
  CCharacter c;
  for (int i = 0; i < kMaxBurnBones; i++) addBurnBone(&c, i);
  EXPECT_DEATH(addBurnBone(&c, 6), "CCharacter::addBurnBone - too many");
}

TEST_F(CharacterFire, BurningPartsCostTenASecondAndLightTheBody) {
  CCharacter c;
  bindModel(c);
  for (int i = 0; i < c.getPartCount(); i++) c.boneStates[i].fireEffect = -666;
  c.boneStates[0] = {-1, 8.0f, 0, 0, 3, 0, 0};
  c.boneStates[1] = {0, 8.0f, 0, 0, 3, 0, 0};
  c.model.model->getPart(1)->boneIndex = -1;  // no bone: nowhere for a flame
  burnBones(&c, 1.0f);
  c.model.model->getPart(1)->boneIndex = 1;
  EXPECT_EQ(take(), "effect onfire.fx up 10\n");
  EXPECT_EQ(c.boneStates[0].fuel, 7.0f);
  EXPECT_EQ(c.boneStates[1].fuel, 8.0f);
  EXPECT_EQ(c.boneStates[2].fireEffect, -666);

  c.hitPoints = 100;
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_FLOAT_EQ(c.hitPoints, 95.0f);
  EXPECT_FLOAT_EQ(c.boneStates[0].fuel, 2.0f);
  EXPECT_EQ(take(), "sound torch.wav\nlight 10 red\n");
  // Burnt out: the fire spreads to the part hanging on it, which gets an ignite time only (and
  // loses this frame's time from it at once).
  updateFire(&c, 0.5f);
  EXPECT_GE(c.boneStates[1].igniteTime, 4.5f);
  EXPECT_LE(c.boneStates[1].igniteTime, 6.5f);
  EXPECT_EQ(c.boneStates[1].spreadLevel, 3);
  c.model.freeMemory();
}

TEST_F(CharacterFire, StumpsBleedOnlyUnderAShownParent) {
  CCharacter c;
  bindModel(c);
  c.boneStates[1] = {0, 0, 2.0f, 0, 3, 2, 0};
  c.boneStates[2] = {0, 0, 2.0f, 0, 3, 1, 0};
  c.bleeding = true;
  c.model.setPartStatus(1, false);
  c.model.setPartStatus(2, false);
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_EQ(take(), "spray 5\nmist\ndrop\n");
  EXPECT_FLOAT_EQ(c.boneStates[1].bleedTime, 1.5f);
  c.model.setPartStatus(0, false);  // the parent went too: dry
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_EQ(take(), "");
  c.model.freeMemory();
}

}  // namespace charfiretest
