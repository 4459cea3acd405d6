// Bone keys, tracks, blends and motion records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/model/bonekeys.h"
#include "engine/model/motion.h"
#include "tools/lib/skbwriter.h"

namespace {

// Fills the trig tables before each test, because rotationKeyToQuaternion looks its sines and
// cosines up there. The Motions tests below convert no rotation keys and use plain TEST.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override { initSkeletonTrigTables(); }
};

TEST_F(Keys, RotationKeysComeFromTheTables) {
  CQuaternion q = rotationKeyToQuaternion({0, 0, 0, 0});
  EXPECT_FLOAT_EQ(q.w, 1);
  EXPECT_FLOAT_EQ(q.x, 0);
  q = rotationKeyToQuaternion({0, 16384, 0, 0});  // a quarter turn of pitch
  // A quaternion stores half the angle, so 90 degrees of pitch puts cos 45 = 0.7071 in w and sin
  // 45 = 0.7071 in x.
  EXPECT_NEAR(q.w, 0.70710677f, 1e-6);
  EXPECT_NEAR(q.x, 0.70710677f, 1e-6);
  EXPECT_NEAR(q.y, 0, 1e-7);
  EXPECT_NEAR(q.z, 0, 1e-7);
  // Heading, pitch and bank compose as the Euler angles do.
  for (float h : {0.3f, -1.2f, 2.5f}) {
    // After the frame, rotationKey takes pitch, bank, heading, while fromEuler takes pitch,
    // heading, bank. That is why h and -0.2 trade places between the two calls.
    SBoneRotationKey key = tools::rotationKey(0, 0.4f, -0.2f, h);
    CQuaternion a = rotationKeyToQuaternion(key);
    CQuaternion b = CQuaternion::fromEuler({0.4f, h, -0.2f});
    float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation, so the sign of the dot product is dropped before comparing
    // it with 1.
    EXPECT_NEAR(fabsf(dot), 1.0f, 5e-4) << h;  // table accuracy
  }
  EXPECT_EQ(angleToKeyAngle(float(M_PI) / 2), 16384);
  // Key angles are unsigned, with 65536 steps to a turn, so a negative angle wraps: -16384 + 65536
  // = 49152.
  EXPECT_EQ(angleToKeyAngle(-float(M_PI) / 2), 49152);
}

TEST_F(Keys, TracksSampleBetweenAndClampOutsideTheirKeys) {
  SRotationTrack emptyRotation{0, nullptr};
  CQuaternion q = sampleRotationTrack(emptyRotation, 3);
  EXPECT_EQ(q.w, 1);
  SVectorTrack empty{0, nullptr};
  CVector v;
  // A track without keys yields the default passed in, so a missing scale track gives 1 and a
  // missing translation track gives 0.
  sampleVectorTrack(empty, &v, 3, gUnitScale);
  EXPECT_EQ(v.x, 1);
  sampleVectorTrack(empty, &v, 3, gZeroVector);
  EXPECT_EQ(v.y, 0);

  // Each key is a frame and then x, y, z. The gaps of 8, 2 and 8 frames differ, so a blend that
  // assumed even spacing would fail.
  const SBoneVectorKey keys[] = {{2, 0, 0, 0}, {10, 4, 0, 0}, {12, 8, 2, 0}, {20, 8, 2, 6}};
  SVectorTrack track{4, keys};
  struct Case {
    float frame;
    float x, y, z;
  } cases[] = {{-5, 0, 0, 0}, {2, 0, 0, 0}, {10, 4, 0, 0}, {10.5f, 5, 0.5f, 0}, {12, 8, 2, 0}, {16, 8, 2, 3},
               {99, 8, 2, 6}};
  // Frame 10.5 is a quarter of the way from key 10 to key 12, so x = 4 + 0.25 * 4 = 5. Frame 16 is
  // halfway from 12 to 20, so z = 3. Frames -5 and 99 take the first and last key unchanged.
  for (const Case& c : cases) {
    sampleVectorTrack(track, &v, c.frame, gZeroVector);
    EXPECT_FLOAT_EQ(v.x, c.x) << c.frame;
    EXPECT_FLOAT_EQ(v.y, c.y) << c.frame;
    EXPECT_FLOAT_EQ(v.z, c.z) << c.frame;
  }
  const SBoneRotationKey turns[] = {tools::rotationKey(0, 0, 0, 0), tools::rotationKey(10, 1.0f, 0, 0)};
  SRotationTrack rotation{2, turns};
  q = sampleRotationTrack(rotation, 5);
  // Halfway to a pitch of 1 radian is 0.5, and the quaternion holds half of that, hence 0.25.
  EXPECT_NEAR(q.w, cosf(0.25f), 1e-3);
  EXPECT_NEAR(q.x, sinf(0.25f), 1e-3);
}

TEST_F(Keys, BoneTransformBlendEnds) {
  SPoseBone a{{1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
  SPoseBone b{{0.70710677f, 0.70710677f, 0, 0}, {2, 2, 2}, {4, 0, 0}};
  SPoseBone out;
  lerpBoneTransform(a, b, out, 0);
  EXPECT_FLOAT_EQ(out.rotation.w, 1);
  EXPECT_FLOAT_EQ(out.translation.x, 0);
  lerpBoneTransform(a, b, out, 1);
  EXPECT_NEAR(out.rotation.x, 0.70710677f, 1e-6);
  EXPECT_FLOAT_EQ(out.scale.y, 2);
  lerpBoneTransform(a, b, a, 0.5f);  // out may be an input
  EXPECT_FLOAT_EQ(a.translation.x, 2);
  EXPECT_FLOAT_EQ(a.scale.z, 1.5f);
}

// A list of plain motions for the frame resolver.
class CPlainList : public CMotionList {
 public:
  SMotion motions[2];
  int getMotionCount() override { return 2; }
  // Indexes the array directly, so callers must pass 0 or 1.
  SMotion* motion(int i) override { return &motions[i]; }
};

TEST(Motions, ResolveFrameBlendsIntoTheEndJump) {
  CPlainList list;
  SMotion& m = list.motions[0];
  // With 10 frames the last one is 9, which leaves the span from 9 to 10 for blending into the end
  // transition's target.
  m.frameCount = m.endFrame = 10;
  m.endTransition = {0, STransition::kJump, 1, 2.0f, 0, 0, {}};
  struct Case {
    float frame;
    int motion;
    float outFrame;
    int next;
    float nextFrame;
    float blend;
  } cases[] = {{-1, 0, 0, 0, 0, 0},        {4.5f, 0, 4.5f, 0, 4.5f, 0}, {9, 0, 9, 1, 2, 0},
               {9.25f, 0, 9, 1, 2, 0.25f}, {9.9995f, 1, 2, 1, 2, 0}};
  // Frame -1 clamps to 0. Frame 4.5 keeps its fraction and needs no second motion. Frame 9.25
  // mixes frame 9 with frame 2 of motion 1 at 0.25. Frame 9.9995 is close enough to 10 to count as
  // already arrived, so both results name the target and the blend is 0.
  for (const Case& c : cases) {
    int a, b;
    float fa, fb, blend;
    list.resolveFrame(0, c.frame, &a, &fa, &b, &fb, &blend);
    EXPECT_EQ(a, c.motion) << c.frame;
    EXPECT_FLOAT_EQ(fa, c.outFrame) << c.frame;
    EXPECT_EQ(b, c.next) << c.frame;
    EXPECT_FLOAT_EQ(fb, c.nextFrame) << c.frame;
    EXPECT_NEAR(blend, c.blend, 1e-4) << c.frame;
  }
  // A waiting end, or one that fires before the last frame, never blends.
  m.endTransition.kind = STransition::kWait;
  int a, b;
  float fa, fb, blend;
  // Frame 9.5 would blend halfway under the jump above; with a waiting end the second motion stays
  // 0.
  list.resolveFrame(0, 9.5f, &a, &fa, &b, &fb, &blend);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(blend, 0);
}

TEST(Motions, NamesIgnoreCase) {
  CPlainList list;
  snprintf(list.motions[1].name, sizeof list.motions[1].name, "Walk");
  list.stateCount = 1;
  snprintf(list.stateNames[0], sizeof list.stateNames[0], "Walk");
  EXPECT_EQ(list.findMotion("WALK", false), 1);
  EXPECT_EQ(list.findState("walk", false), 0);
  // With false a miss returns -1; with true the same miss ends the process with a message that
  // quotes the name asked for.
  EXPECT_EQ(list.findState("run", false), -1);
  EXPECT_DEATH(list.findMotion("run", true), "Can't find motion \"run\" in motion list");
  EXPECT_DEATH(list.findState("run", true), "Can't find state \"run\" in motion list");
}

// Parses text into m and returns the name that was read. The other fields stay in m for the caller
// to check.
std::string readBack(const std::string& text, SMotion* m) {
  std::vector<char> bytes(text.begin(), text.end());
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  m->loadText(&in);
  return m->name;
}

TEST(Motions, TextFormRoundTripsAndRefusesBadCounts) {
  tools::SSkbMotion w;
  w.name = "walk";
  w.rate = 20.5f;
  w.state = 1;
  w.frameCount = w.endFrame = 20;
  w.endTransition = {0, 6, 0, -1, 0.25f, true};
  // The two transitions differ in every field, so a value read from the wrong column or record
  // shows up.
  w.transitions = {{0, 2, 0, 0, 0, false}, {2, 3, 1, 4.5f, 0.5f, true}};
  w.events = {{5, 1}, {15, 2}};
  w.keys = {10};
  SMotion m;
  EXPECT_EQ(readBack(tools::motionText(w), &m), "walk");
  EXPECT_FLOAT_EQ(m.rate, 20.5f);
  EXPECT_EQ(m.frameCount, 20);
  EXPECT_EQ(m.endTransition.kind, 6);
  EXPECT_FLOAT_EQ(m.endTransition.targetFrame, -1);
  EXPECT_TRUE(m.endTransition.flag);
  ASSERT_EQ(m.transitionCount, 2);
  EXPECT_FLOAT_EQ(m.transitions[1].targetFrame, 4.5f);
  EXPECT_TRUE(m.transitions[1].flag);
  ASSERT_EQ(m.eventCount, 2);
  EXPECT_EQ(m.events[1].event, 2);
  ASSERT_EQ(m.keyCount, 1);
  EXPECT_EQ(m.keys[0], 10);

  // A long quoted name is cut to its field.
  w.name = std::string(60, 'n');
  readBack(tools::motionText(w), &m);
  EXPECT_EQ(std::string(m.name), std::string(31, 'n'));
  // The refusal messages below quote the motion's name, so the short one has to be restored first.
  w.name = "walk";

  tools::SSkbMotion many = w;
  // One more than the 15 events a motion can hold; the 11 keys below are likewise one over their
  // limit of 10.
  many.events.assign(16, {1, 1});
  EXPECT_DEATH(readBack(tools::motionText(many), &m), "SMotion 'walk' corrupt: event count 16");
  many = w;
  many.keys.assign(11, 1);
  EXPECT_DEATH(readBack(tools::motionText(many), &m), "SMotion 'walk' corrupt: key count 11");
  std::string broken = tools::motionText(w);
  // Turns three numbers of the end transition into a word, so number parsing has to fail there.
  // The searched text must match the writer's format exactly: if it is not found, replace throws
  // std::out_of_range.
  broken.replace(broken.find("6,0.25,1"), 8, "six");
  EXPECT_DEATH(readBack(broken, &m), "SMotion 'walk' corrupt");
}

// Clearing a motion that never loaded any transitions must cope with the null pointer and leave it
// null.
TEST(Motions, ClearWithoutTransitionsFreesNothing) {
  SMotion m;
  m.clear();
  EXPECT_EQ(m.transitions, nullptr);
  EXPECT_EQ(m.transitionCount, 0);
}

}  // namespace
