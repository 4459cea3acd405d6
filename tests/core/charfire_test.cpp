// Fire and bleeding on a character's parts as the effects, the sound, the blood and the set's
// lights take them: the burn bones, the parts that may burn, the burn rate, stumps and the torch
// sound.
#include "core/characters/charfire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "breakablefixture.h"
#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "engine/model/deformable.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndmain.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tools/lib/samplelistwriter.h"

namespace charfiretest {

// The samples the sound started, by name. Each start takes a voice of its own as the engine's
// does, which plays until the test ends.
std::vector<std::string> gStarted;
int gVoicesTaken = 0;
uint32_t recordStart(const char* name) {
  gStarted.push_back(name);
  const int voice = ++gVoicesTaken % kNumSfxSlots;
  gSfxSlots[voice] = SfxSlot();
  gSfxSlots[voice].serial = ++gSfxSerial;
  return uint32_t(gSfxSerial) << 6 | uint32_t(voice);
}

// The flames running: "onfire.fx" effects still emitting, started upward with the life.
int flames(float life) {
  int n = 0;
  for (int slot = 0; slot < kMaxEffects; slot++) {
    const CEffect* e = effectSlot(slot);
    n += e->isActive() && !strcmp(e->name, "onfire.fx") && e->getState() == CParticleSystem::kEmitting &&
         e->lifeTimer == life && e->systems[0].direction.y == 1.0f;
  }
  return n;
}

int drops() {
  int n = 0;
  for (int i = 0; i < CGore::kDrops; i++) n += CGore::drops()[i].life > 0.0f;
  return n;
}

int mists() {
  int n = 0;
  for (int i = 0; i < CGore::kMists; i++) n += CGore::mists()[i].life > 0.0f;
  return n;
}

class CharacterFire : public ::testing::Test {
 protected:
  void SetUp() override {
    killAllEffects();
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));  // set-up caches it
    tools::SSampleListEntry torch;
    torch.name = "torch";
    torch.length = 64;
    std::string table = tools::buildSampleList({torch});
    CInStreamMemory in(table.data(), int(table.size()));
    loadSampleTableStream(&in, "samplelist.txt");
    gSound.engineStart = recordStart;
    gStarted.clear();
    gVoicesTaken = 0;
  }
  void TearDown() override {
    gSound.engineStart = startSfx;
    for (int voice = 1; voice <= gVoicesTaken && voice < kNumSfxSlots; voice++) gSfxSlots[voice] = SfxSlot();
    freeSampleTable();  // no sample of this test is found by a later one
    killAllEffects();
    gOrvexSet.clearFrameLights();
    gPortalSet.freeMemory();  // later tests start with no set
  }
  // A character with the hero's model: parts 0..n with bones.
  void bindModel(CCharacter& c) {
    folder.writeHero();
    c.model.setModelName("hero");
    char error[256] = "";
    ASSERT_TRUE(c.setup(error, nullptr)) << error;
    ASSERT_GE(c.getPartCount(), 3);
    killAllEffects();
    gStarted.clear();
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
  EXPECT_EQ(flames(7), 2);
  c.ignite();  // the first bone still burns: nothing new
  EXPECT_EQ(flames(7), 2);
  // While a flame lives the torch plays; once none does it is let go.
  EXPECT_EQ(updateFire(&c, 0.1f), 0);
  EXPECT_EQ(gStarted, std::vector<std::string>{"torch"});
  EXPECT_NE(c.torchSound, 0u);
  killAllEffects();  // the flames have burnt out
  gStarted.clear();
  updateFire(&c, 0.1f);
  EXPECT_TRUE(gStarted.empty());
  EXPECT_EQ(c.torchSound, 0u);
}

TEST_F(CharacterFire, ASeventhBurnBoneIsFatal) {
  CCharacter c;
  for (int i = 0; i < kMaxBurnBones; i++) addBurnBone(&c, i);
  EXPECT_DEATH(addBurnBone(&c, 6), "CCharacter::addBurnBone - too many");
}

TEST_F(CharacterFire, BurningPartsCostTenASecondAndLightTheBody) {
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  CCharacter c;
  bindModel(c);
  c.position = CVector(10, 0, 10);  // in the hall
  c.updateMatrix();
  for (int i = 0; i < c.getPartCount(); i++) c.boneStates[i].fireEffect = -666;
  c.boneStates[0] = {-1, 8.0f, 0, 0, 3, 0, 0};
  c.boneStates[1] = {0, 8.0f, 0, 0, 3, 0, 0};
  c.model.model->getPart(1)->boneIndex = -1;  // no bone: nowhere for a flame
  burnBones(&c, 1.0f);
  c.model.model->getPart(1)->boneIndex = 1;
  EXPECT_EQ(flames(10), 1);
  EXPECT_EQ(c.boneStates[0].fuel, 7.0f);
  EXPECT_EQ(c.boneStates[1].fuel, 8.0f);
  EXPECT_EQ(c.boneStates[2].fireEffect, -666);

  c.hitPoints = 100;
  gOrvexSet.clearFrameLights();
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_FLOAT_EQ(c.hitPoints, 95.0f);
  EXPECT_FLOAT_EQ(c.boneStates[0].fuel, 2.0f);
  EXPECT_EQ(gStarted, std::vector<std::string>{"torch"});
  ASSERT_EQ(gOrvexSet.dynamicLightCount, 1);
  const CPortalLight& light = gOrvexSet.dynamicLights[0].light;
  EXPECT_EQ(light.range, 10.0f);
  const uint32_t colour = uint32_t(light.colour), green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  EXPECT_EQ(colour >> 16, 150u) << "a red flicker";
  EXPECT_TRUE(green >= 30 && green <= 50 && blue >= 30 && blue <= 50) << std::hex << colour;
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
  CGore::reset();
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_EQ(drops(), 5 + 1) << "a spray of five from the first stump, a drip from the second";
  EXPECT_EQ(mists(), 1);
  EXPECT_FLOAT_EQ(c.boneStates[1].bleedTime, 1.5f);
  c.model.setPartStatus(0, false);  // the parent went too: dry
  CGore::reset();
  EXPECT_EQ(updateFire(&c, 0.5f), 1);
  EXPECT_EQ(drops(), 0);
  EXPECT_EQ(mists(), 0);
  c.model.freeMemory();
}

}  // namespace charfiretest
