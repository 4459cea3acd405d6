// Skeletons and deformable models: the .skb and .bfm files, their refusals, the managers and
// their package chunks, and pose sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/model/deformable.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"
#include "skeletalfixture.h"
#include "tools/lib/demohero.h"

namespace {

using testutil::SkeletalFolder;

// Encodes a skeleton as .skb bytes. A builder failure is recorded with its error text but does not
// stop the test, so the caller still gets whatever was written.
std::vector<uint8_t> skbBytes(const tools::SSkbSkeleton& s) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildSkb(s, &bytes, &error)) << error;
  return bytes;
}

// The .bfm counterpart of skbBytes. The refusal cases depend on the builder writing out-of-range
// values through unchanged, so that the loader is what rejects them.
std::vector<uint8_t> bfmBytes(const tools::SBfmModel& m) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildBfm(m, &bytes, &error)) << error;
  return bytes;
}

// Reads into a local CSkeleton instead of going through getSkeleton, so no file or manager slot is
// involved. The by-value vector keeps the bytes alive for the whole load.
void loadSkeleton(std::vector<uint8_t> bytes) {
  CSkeleton s;
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  s.loadStreamBinary(&in, "bad.skl");
}

// Loads in two steps from one stream: loadPacketData continues where loadStream stopped, so the
// order is fixed. A refusal may come from either step.
void loadModel(std::vector<uint8_t> bytes) {
  CDeformableModel m;
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  m.loadStream(&in, "bad.bfm");
  m.loadPacketData(&in);
}

// Patches the int32 at a byte offset.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, int32_t value) {
  // Uses memcpy because the 30-byte names can leave an int32 at an unaligned offset. The caller
  // must keep offset + 4 within the bytes.
  memcpy(bytes.data() + offset, &value, 4);
  return bytes;
}

TEST(Skeletons, HeroLoadsWithBonesStatesAndMotions) {
  SkeletalFolder folder;
  folder.writeHero();
  // The folder holds .skb files while callers ask for .skl names; the loader maps one to the
  // other.
  CSkeleton* s = getSkeleton("hero.skl");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "hero.skl");
  EXPECT_EQ(s->boneCount, 21);
  EXPECT_EQ(s->findBone("bip01 l thigh", false), 13);
  EXPECT_EQ(s->findBone("Bip01 Tail", false), -1);
  EXPECT_DEATH(s->findBone("Bip01 Tail", true), "Can't find bone Bip01 Tail in skeleton hero.skl!");
  EXPECT_EQ(s->stateCount, tools::kHeroStateCount);
  EXPECT_EQ(s->findMotion("WALK", false), 1);
  EXPECT_EQ(s->motion(1)->eventCount, 2);
  EXPECT_EQ(s->animation(1)->trackCount, 21);
  EXPECT_EQ(s->animation(1)->motionTrack.count, 2);
  // Valid indexes run from 0 to 13, so 14 is the first one refused.
  EXPECT_DEATH(s->motion(14), "CSkeleton::motion - invalid index 14, count=14 skeleton=hero.skl");
  // Counts parent steps from the first bone up to the second: 14 to 13 to 0 is 2. Passing -1
  // counts one step past the root, giving 3. Bone 15 is not above 14, so the answer is -1.
  EXPECT_EQ(s->getBoneDistance(14, 0), 2);
  EXPECT_EQ(s->getBoneDistance(14, -1), 3);
  EXPECT_EQ(s->getBoneDistance(14, 15), -1);
  // Same skeleton by any spelling of its name; a bare name gets ".skl".
  EXPECT_EQ(getSkeleton("HERO"), s);

  char stats[128];
  getSkeletonMemoryStats(stats, sizeof stats);
  // Only the 13 characters up to the byte total are compared, because that total depends on the
  // demo data.
  EXPECT_EQ(std::string(stats).substr(0, 13), "1 skeletons, ");
  resetSkeletonManager();
  getSkeletonMemoryStats(stats, sizeof stats);
  EXPECT_STREQ(stats, "0 skeletons, 0 bytes, 0 models, 0 bytes");
}

TEST(Skeletons, BadFilesAreRefusedWithTheirField) {
  initSkeletonTrigTables();
  tools::SSkbSkeleton hero = tools::makeHeroSkeleton();
  // One version below and one above the accepted 2: an older file is refused just like a newer
  // one.
  for (int version : {1, 3}) {
    tools::SSkbSkeleton s = hero;
    s.version = version;
    EXPECT_DEATH(loadSkeleton(skbBytes(s)), "CSkeleton::loadStreamBinary - bad version");
  }
  // Each case below patches one int32 in a copy of these bytes, so the refusal comes from that
  // field alone. The version is at offset 0, the bone count at 4 and the first bone at 8.
  std::vector<uint8_t> good = skbBytes(hero);
  EXPECT_DEATH(loadSkeleton(patched(good, 4, 121)), "bone count 121");
  EXPECT_DEATH(loadSkeleton(patched(good, 4, -1)), "bone count -1");
  // Bone 1's parent is its own index.
  EXPECT_DEATH(loadSkeleton(patched(good, 8 + 36 + 32, 1)), "bone 1 has parent 1");
  // A bone record is 36 bytes with its parent index at 32, so 21 bones put the state count at 8 +
  // 756 = 764.
  size_t states = 8 + 21 * 36;
  EXPECT_DEATH(loadSkeleton(patched(good, states, 401)), "state count 401");
  // 30 bytes a state name, 24 a transition.
  const size_t stateNames = hero.states.size() * 30;
  EXPECT_DEATH(loadSkeleton(patched(good, states + 4 + stateNames, -3)), "negative animation count");
  // The first motion's event and key counts, and its track count.
  size_t motion = states + 4 + stateNames + 4;
  // Steps over the first motion's fixed fields, its 24-byte end transition, the transition count
  // and the transitions themselves.
  size_t events = motion + 30 + 16 + 24 + 4 + hero.motions[0].transitions.size() * 24;
  EXPECT_DEATH(loadSkeleton(patched(good, events, 16)), "event count 16 over 15");
  // Adding just 4 works only while the first motion has no events, and the next step likewise
  // needs it to have no keys. Giving the demo motion either one would shift these offsets.
  size_t keys = events + 4;
  EXPECT_DEATH(loadSkeleton(patched(good, keys, 11)), "key count 11 over 10");
  size_t totals = keys + 4;
  EXPECT_DEATH(loadSkeleton(patched(good, totals + 8, 121)), "track count 121");
  std::vector<uint8_t> first;
  tools::appendSkbMotion(hero.motions[0], &first);
  // Encoding the first motion alone gives its length; its last 4 bytes are the root track's key
  // count. Raising that to 1 makes the sum disagree with the totals stored earlier in the motion.
  size_t rootCount = motion + first.size() - 4;
  EXPECT_DEATH(loadSkeleton(patched(good, rootCount, 1)), "key counts do not add up to the totals");
  EXPECT_DEATH(loadSkeleton(std::vector<uint8_t>(good.begin(), good.end() - 3)), "cut short");
}

TEST(Skeletons, TheEleventhIsFatal) {
  SkeletalFolder folder;
  tools::SSkbSkeleton hero = tools::makeHeroSkeleton();
  // All eleven files exist, so s10 can be refused only because the ten slots are taken.
  for (int i = 0; i < 11; i++) folder.writeSkeleton("s" + std::to_string(i) + ".skb", hero);
  for (int i = 0; i < 10; i++) getSkeleton(("s" + std::to_string(i)).c_str());
  EXPECT_DEATH(getSkeleton("s10"), "Can't load s10 because skeleton manager is full.  \\(Size is 10\\)");
  // No such file exists, yet the message is still about the full manager: the slot check comes
  // before the file is opened.
  EXPECT_DEATH(getSkeleton("missing"), "Can't load missing because skeleton manager is full");
}

TEST(Skeletons, NamesFromDataStayInTheDataTree) {
  SkeletalFolder folder;
  // Puts a real skeleton above the data folder, so a failed open shows that the path was confined
  // and not that the file was absent. It is tried as a direct name and then as the skeleton name
  // stored in a model.
  folder.writeSkeleton("../outside.skb", tools::makeHeroSkeleton());
  EXPECT_DEATH(getSkeleton("..\\outside.skl"), "CSkeleton::load - Can't open");
  tools::SBfmModel m = tools::makeHeroModel("../outside.skl", "");
  folder.writeModel("hero.bfm", m);
  EXPECT_DEATH(getDeformableModel("hero"), "CSkeleton::load - Can't open");
}

TEST(DeformableModels, TheThirtyThirdIsFatal) {
  SkeletalFolder folder;
  folder.writeHero();
  tools::SBfmModel hero = tools::makeHeroModel("hero.skl", "");
  // Every model names the same skeleton, so the smaller skeleton table uses one slot and cannot
  // fill up first.
  for (int i = 0; i < 33; i++) folder.writeModel("m" + std::to_string(i) + ".bfm", hero);
  for (int i = 0; i < 32; i++) getDeformableModel(("m" + std::to_string(i)).c_str());
  // The lookup runs before the full check, so a loaded model is still found in a full table,
  // whatever the case of its name. Slots fill in load order, which puts m7 at index 7.
  EXPECT_EQ(getDeformableModel("M7"), gDeformableModels[7]);
  EXPECT_DEATH(getDeformableModel("m32"), "Can't load m32 because deformable model manager is full.  \\(Size is 32\\)");
}

TEST(DeformableModels, BadFilesAreRefusedWithTheirField) {
  initSkeletonTrigTables();
  tools::SBfmModel hero = tools::makeHeroModel("hero.skl", "");
  // Pairs one change to a good model with the message it must cause. The change is a plain
  // function pointer, so the lambdas cannot capture anything.
  struct Case {
    void (*change)(tools::SBfmModel&);
    const char* message;
  } cases[] = {
      {[](tools::SBfmModel& m) { m.version = 4; }, "Incorrect .BFM version"},
      {[](tools::SBfmModel& m) { m.version = 6; }, "Incorrect .BFM version"},
      {[](tools::SBfmModel& m) { m.lodCount = 2; }, "Too many LODs in CDeformableModel::allocMemory.  Max is 1, requested 2."},
      {[](tools::SBfmModel& m) { m.parts.resize(101, m.parts[0]); }, "Too many parts in CDeformableModel::allocMemory.  Max is 100, requested 101."},
      {[](tools::SBfmModel& m) { m.materials.clear(); }, "CDeformableModel::allocMemory - must have one texture"},
      {[](tools::SBfmModel& m) { m.parts[3].boneIndex = 21; }, "part bone index 21"},
      {[](tools::SBfmModel& m) { m.packets[2].partIndex = 39; }, "packet partIndex 39"},
      {[](tools::SBfmModel& m) { m.packets[2].hiddenPartIndex = 40; }, "packet hiddenPartIndex 40"},
      {[](tools::SBfmModel& m) { m.packets[2].version = 3; }, "CBonePacket::loadHeader - Bad version 3"},
      {[](tools::SBfmModel& m) { m.childBones[4] = 30; }, "child bone 30"},
      {[](tools::SBfmModel& m) {
         // The two per-bone arrays grow together so that the bone count is the only thing wrong;
         // -1 marks a bone without a child.
         m.restPositions.resize(121);
         m.childBones.resize(121, -1);
       }, "bone count 121"},
      {[](tools::SBfmModel& m) { m.packets.resize(301, m.packets[0]); }, "packet count 301"},
  };
  for (const Case& c : cases) {
    // Starts from a fresh copy, so changes do not pile up from case to case.
    tools::SBfmModel m = hero;
    c.change(m);
    EXPECT_DEATH(loadModel(bfmBytes(m)), c.message) << c.message;
  }
}

TEST(DeformableModels, ChunksShareTablesAndASkeletonChunkKeepsTheDiskOut) {
  SkeletalFolder folder;  // data/ is empty: a skeleton loaded from disk would be fatal
  std::vector<uint8_t> skb = skbBytes(tools::makeHeroSkeleton());
  std::vector<uint8_t> bfm = bfmBytes(tools::makeHeroModel("hero.skl", ""));
  CInStreamMemory skl(skb.data(), int(skb.size()));
  // The skeleton chunk has to come first: the model chunk looks up hero.skl by name and would turn
  // to the disk if it were not loaded yet.
  packageHandler__skl(0, "hero.skl", &skl);
  CInStreamMemory dfm(bfm.data(), int(bfm.size()));
  packageHandler__dfm(0, "hero", &dfm);
  ASSERT_NE(gDeformableModels[0], nullptr);
  EXPECT_EQ(gDeformableModels[0]->skeleton, gSkeletons[0]);
  EXPECT_EQ(gDeformableModels[0]->packetCounts[0], 39);
  // Again: neither table grows and nothing more is read.
  CInStreamMemory again(skb.data(), int(skb.size()));
  packageHandler__skl(0, "HERO.SKL", &again);
  // The stream has not moved, so a repeated name is recognised before any byte of its chunk is
  // read.
  EXPECT_EQ(again.tell(), 0);
  CInStreamMemory dfmAgain(bfm.data(), int(bfm.size()));
  packageHandler__dfm(0, "Hero", &dfmAgain);
  EXPECT_EQ(dfmAgain.tell(), 0);
  EXPECT_EQ(gSkeletons[1], nullptr);
  EXPECT_EQ(gDeformableModels[1], nullptr);
  EXPECT_EQ(getDeformableModel("HERO"), gDeformableModels[0]);

  // The zeroed buffer and the one byte held back from the stream keep the report terminated for
  // std::string.
  char report[512] = {};
  COutStreamMemory out(report, sizeof report - 1);
  printSkeletonMemoryReport(&out);
  EXPECT_NE(std::string(report).find("Total DFMs"), std::string::npos);
  EXPECT_NE(std::string(report).find("hero.skl"), std::string::npos);
}

TEST(DeformableModels, PacketsNamingBonesTheSkeletonLacksAreRefusedAtBind) {
  SkeletalFolder folder;
  tools::SSkbSkeleton small = tools::makeHeroSkeleton();
  small.bones.resize(5);
  // The tracks are cut along with the bones so that the skeleton file itself loads. The model
  // still has packets for all 21 bones, and the mismatch appears only when the two are bound.
  for (auto& m : small.motions) m.tracks.resize(5);
  folder.writeSkeleton("small.skb", small);
  folder.writeModel("hero.bfm", tools::makeHeroModel("small.skl", ""));
  EXPECT_DEATH(getDeformableModel("hero"), "packet 5 names bone 5, skeleton small.skl has 5");
}

TEST(DeformableModels, PosesAddRestPositionsAndBonesWithoutTracksRest) {
  SkeletalFolder folder;
  tools::SSkbSkeleton s = tools::makeHeroSkeleton();
  s.motions[0].tracks.resize(3);  // bones 3.. have no track
  s.motions[0].tracks[1].translation = {tools::vectorKey(0, CVector(0, 1, 0))};
  folder.writeSkeleton("hero.skb", s);
  folder.writeModel("hero.bfm", tools::makeHeroModel("hero.skl", ""));
  CDeformableModel* m = getDeformableModel("hero");
  std::vector<SPoseBone> pose(21);
  for (int round = 0; round < 2; round++) {  // sampling again must not drift
    m->skeleton->getPoseFrame(m, pose.data(), 0, 3);
    EXPECT_FLOAT_EQ(pose[0].translation.y, 3.1f);
    // The track's 1 is added to the bone's rest height of 0.3.
    EXPECT_FLOAT_EQ(pose[1].translation.y, 1.3f);
    // Bone 16 has no track, so it gets its rest position alone, with no rotation and a scale of 1.
    EXPECT_FLOAT_EQ(pose[16].translation.y, -1.5f);
    EXPECT_EQ(pose[16].rotation.w, 1);
    EXPECT_EQ(pose[16].scale.x, 1);
  }
  SPoseBone one;
  // Sampling a single bone must agree with the full pose: 1.3 again for bone 1.
  m->skeleton->getOneBonePoseFrame(m, &one, 0, 3, 1);
  EXPECT_FLOAT_EQ(one.translation.y, 1.3f);
  // The message is matched exactly as the code spells it, so a change to that text has to be made
  // here too.
  EXPECT_DEATH(m->skeleton->getPoseFrame(m, pose.data(), 14, 0),
               "CSkeleton::getPoseFrame - bogus animation 14 requested from skeelton 'hero.skl'");
  EXPECT_DEATH(m->skeleton->getOneBonePoseFrame(m, &one, 0, 0, 21),
               "CSkeleton::getOneBonePoseFrame - bogus bone 21 requested from skeelton 'hero.skl'");
  // Part names carry no "Bip01" prefix, but the left thigh has index 13 as a part and as a bone.
  EXPECT_EQ(m->findPart("l thigh", false), 13);
  EXPECT_DEATH(m->findPart("tail", true), "Can't find part tail in model hero");
}

}  // namespace
