// The motion controller: transitions, events, tweens, phases and the save line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/model/motionctrl.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "skeletalfixture.h"
#include "softframe.h"
#include "tools/lib/fontwriter.h"
#include "workfolder.h"

namespace {

class CTestList : public CMotionList {
 public:
  std::vector<SMotion> motions;
  explicit CTestList(int count) : motions(size_t(count)) {
    for (int i = 0; i < count; i++) {
      SMotion& m = motions[size_t(i)];
      snprintf(m.name, sizeof m.name, "m%d", i);
      m.state = i;
      m.rate = 10;
      m.frameCount = m.endFrame = 30;
      m.endTransition = {0, STransition::kJump, i, 0, 0, 0, {}};  // loops
      snprintf(stateNames[i], sizeof stateNames[i], "s%d", i);
    }
    stateCount = count;
  }
  ~CTestList() override {
    for (SMotion& m : motions) m.transitions = nullptr;
  }
  int getMotionCount() override { return int(motions.size()); }
  SMotion* motion(int i) override { return &motions[size_t(i)]; }
  // The transitions stay in the test's own storage.
  void give(int motion, std::vector<STransition>* list) {
    motions[size_t(motion)].transitions = list->data();
    motions[size_t(motion)].transitionCount = int(list->size());
  }
};

struct SDelta {
  int motion;
  float from, to, weight;
};

class CTestController : public CMotionController {
 public:
  std::vector<SDelta> deltas;
  int captures = 0;
  int findPatchToFrame(int, float, int) override { return 0; }
  void accumulateMotionDelta(int motion, float from, float to, float weight) override {
    deltas.push_back({motion, from, to, weight});
  }
  void captureTweenPose(const STransition*) override { captures++; }
};

STransition transition(int state, int kind, int target, float frame = 0, float duration = 0, bool flag = false) {
  return {state, kind, target, frame, duration, uint8_t(flag), {}};
}

TEST(Controller, TinyStepsDoNothing) {
  CTestList list(1);
  CTestController c;
  c.setMotionList(&list);
  c.currentFrame = 4;
  float step = 1e-5f;
  EXPECT_EQ(c.advance(step), 0);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(c.currentFrame, 4);
  EXPECT_TRUE(c.deltas.empty());
}

TEST(Controller, EventsRaiseSignalsOnceAndStopJustPastThem) {
  testutil::ModelCallRecorder recorder;
  CTestList list(1);
  list.motions[0].eventCount = 2;
  list.motions[0].events[0] = {5, 7};
  list.motions[0].events[1] = {12, 9};
  CTestController c;
  c.setMotionList(&list);
  c.currentFrame = 5;  // an event exactly at the current frame
  float step = 0.1f;
  EXPECT_EQ(c.advance(step), 7);
  EXPECT_NEAR(c.currentFrame, 5.001f, 1e-5);
  EXPECT_NEAR(step, 0.0999f, 1e-6);
  EXPECT_EQ(c.advance(step), 0);  // not again
  EXPECT_NEAR(c.currentFrame, 6.0f, 1e-4);
  EXPECT_EQ(step, 0);
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0], "signal7");

  // Two events within the bound of one step: the later one wins and the earlier is passed.
  list.motions[0].events[0] = {8, 3};
  list.motions[0].events[1] = {8, 4};
  c.currentFrame = 7;
  step = 0.5f;
  EXPECT_EQ(c.advance(step), 4);
  EXPECT_NEAR(c.currentFrame, 8.001f, 1e-5);
  EXPECT_EQ(c.advance(step), 0);
  EXPECT_EQ(recorder.events.back(), "signal4");
}

TEST(Controller, TransitionKinds) {
  CTestList list(3);
  std::vector<STransition> from0 = {transition(1, STransition::kWait, 1, 2), transition(2, STransition::kJump, 2, 6, 0, true)};
  list.give(0, &from0);
  CTestController c;
  c.setMotionList(&list);

  // No matching transition: keeps playing and keeps the wish.
  std::vector<STransition> none;
  EXPECT_FALSE(c.setDesiredState(0));
  EXPECT_EQ(c.desiredState, 0);

  // Wait: armed now, taken at the motion's end in place of its own end transition.
  EXPECT_FALSE(c.setDesiredState(1));
  EXPECT_EQ(c.pendingTransition, &from0[0]);
  c.currentFrame = 29;
  float step = 0.15f;  // one frame to the end, then half a frame into the target
  c.advance(step);
  EXPECT_EQ(c.currentMotion, 1);
  EXPECT_NEAR(c.currentFrame, 2.5f, 1e-4);
  EXPECT_EQ(c.pendingTransition, nullptr);

  // A desired state equal to the current one drops a pending transition.
  c.setMotion(0, 0);
  c.setDesiredState(1);
  ASSERT_NE(c.pendingTransition, nullptr);
  c.setDesiredState(0);
  EXPECT_EQ(c.pendingTransition, nullptr);

  // Jump with the flag: the reached motion's state becomes the wish.
  EXPECT_TRUE(c.setDesiredState(2));
  EXPECT_EQ(c.currentMotion, 2);
  EXPECT_EQ(c.currentFrame, 6);
  EXPECT_EQ(c.desiredState, 2);
  EXPECT_DEATH(c.setDesiredState(3), "CMotionController::setDesiredState - invalid state index 3, state count : 3");
  EXPECT_DEATH(c.setDesiredStateByName("run"), "Can't find state \"run\" in motion list");
  EXPECT_DEATH(c.setMotionByName("run", 0), "Can't find motion \"run\" in motion list");
}

TEST(Controller, TweensMoveBothMotionsWithOppositeDeltaWeights) {
  CTestList list(2);
  std::vector<STransition> from0 = {transition(1, STransition::kTweenMotionMotion, 1, 0, 0.5f)};
  std::vector<STransition> zero = {transition(0, STransition::kTweenMotionMotion, 0, 3, 0)};
  list.give(0, &from0);
  list.give(1, &zero);
  CTestController c;
  c.setMotionList(&list);
  c.currentFrame = 10;
  EXPECT_TRUE(c.setDesiredState(1));
  EXPECT_EQ(c.captures, 1);
  EXPECT_EQ(c.tweenType, 6);
  EXPECT_FLOAT_EQ(c.tweenFraction, 1.0f);
  EXPECT_FLOAT_EQ(c.getStateWeight(0), 1.0f);
  EXPECT_FLOAT_EQ(c.getStateWeight(1), 0);
  float step = 0.1f;
  c.advance(step);
  EXPECT_NEAR(c.tweenFraction, 0.8f, 1e-5);
  EXPECT_NEAR(c.previousFrame, 11, 1e-4);
  EXPECT_NEAR(c.currentFrame, 1, 1e-4);
  ASSERT_EQ(c.deltas.size(), 2u);
  EXPECT_EQ(c.deltas[0].motion, 0);
  EXPECT_FLOAT_EQ(c.deltas[0].weight, 0);  // the previous motion: 1 - fraction at the start
  EXPECT_EQ(c.deltas[1].motion, 1);
  EXPECT_FLOAT_EQ(c.deltas[1].weight, 1);
  int state, other;
  float weight;
  c.getStateBlend(&state, &weight, &other);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(other, 0);
  EXPECT_NEAR(weight, 0.2f, 1e-5);
  SBlendInfo info;
  c.getBlendInfo(&info);
  EXPECT_EQ(info.previousMotion, 0);
  EXPECT_EQ(info.currentState, 1);
  step = 1.0f;
  c.advance(step);
  EXPECT_LT(c.tweenFraction, 0);
  EXPECT_EQ(c.tweenType, 0);

  // A tween of no length is a jump and captures nothing.
  c.captures = 0;
  EXPECT_TRUE(c.setDesiredState(0));
  EXPECT_EQ(c.captures, 0);
  EXPECT_EQ(c.currentMotion, 0);
  EXPECT_EQ(c.currentFrame, 3);
  EXPECT_LT(c.tweenFraction, 0);
}

// A motion that ends during a tween and holds its last frame while the tween runs on: an event
// on that last frame is raised once, at any frame rate, and the tween still ends in its time.
TEST(Controller, HeldLastFrameRaisesItsEventOnceDuringATween) {
  for (float dt : {1.0f / 5, 1.0f / 8, 1.0f / 60, 0.25f}) {
    SCOPED_TRACE(dt);
    testutil::ModelCallRecorder recorder;
    CTestList list(2);
    list.motions[0].eventCount = 1;
    list.motions[0].events[0] = {29, 5};  // on the last frame
    list.motions[0].endTransition = transition(0, STransition::kTweenMotionPose, 0, 0, 0.3f);
    std::vector<STransition> from0 = {transition(1, STransition::kTweenMotionMotion, 1, 0, 2.0f)};
    list.give(0, &from0);
    CTestController c;
    c.setMotionList(&list);
    c.currentFrame = 25;
    ASSERT_TRUE(c.setDesiredState(1));
    int signals = 0;
    float played = 0;
    while (played + dt < 1.9f) {  // within the tween: motion 0 ends after 0.5 s, then holds
      float step = dt;
      played += dt;
      for (int round = 0; round < 16 && step > 0; round++)
        if (c.advance(step) == 5) signals++;
      ASSERT_GE(c.tweenFraction, 0);
    }
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_NEAR(c.currentFrame, played * 10, 0.05f);  // the motion being entered kept its pace
    EXPECT_NEAR(c.tweenFraction, 1.0f - played / 2.0f, 0.01f);
  }
}

// A motion left at or past its frame count (one that holds its end by jumping to it) still lets a
// tween away from it or into it run its time and end, at any frame rate.
TEST(Controller, TweensFromAndToAnEndedMotionStillEnd) {
  for (int kind : {int(STransition::kTweenMotionMotion), int(STransition::kTweenPoseMotion)})
    for (float dt : {1.0f / 5, 1.0f / 8, 1.0f / 60, 0.25f}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " dt " << dt);
      CTestList list(2);
      list.motions[0].endTransition = transition(0, STransition::kJump, 0, 30);  // holds its end
      list.motions[1].endTransition = transition(1, STransition::kJump, 1, 30);
      std::vector<STransition> from0 = {transition(1, kind, 1, 30, 0.5f)};
      list.give(0, &from0);
      CTestController c;
      c.setMotionList(&list);
      c.currentFrame = 28;
      float step = 0.5f;  // plays into the held end
      c.advance(step);
      ASSERT_EQ(c.currentFrame, 30);
      ASSERT_TRUE(c.setDesiredState(1));
      for (float played = 0; played < 1.0f; played += dt) {
        step = dt;
        for (int round = 0; round < 16 && step > 0; round++) c.advance(step);
      }
      EXPECT_LT(c.tweenFraction, 0);
      EXPECT_EQ(c.tweenType, 0);
      EXPECT_EQ(c.currentMotion, 1);
    }
}

// A motion that ends before its frame count never plays the frames past its end, so an event
// there is never raised, whatever the frame rate (a long frame must not reach it).
TEST(Controller, EventsPastTheEndFrameAreNeverRaised) {
  for (float dt : {1.0f / 5, 1.0f / 8, 1.0f / 60, 0.25f}) {
    SCOPED_TRACE(dt);
    testutil::ModelCallRecorder recorder;
    CTestList list(1);
    list.motions[0].endFrame = 20;  // loops at frame 20 of 30
    list.motions[0].rate = 30;
    list.motions[0].eventCount = 2;
    list.motions[0].events[0] = {10, 3};
    list.motions[0].events[1] = {25, 4};  // past the end
    CTestController c;
    c.setMotionList(&list);
    int raised[5] = {};
    for (float played = 0; played < 60.0f; played += dt) {
      float step = dt;
      for (int round = 0; round < 16 && step > 0; round++) raised[c.advance(step)]++;
    }
    EXPECT_EQ(raised[4], 0);
    EXPECT_NEAR(raised[3], 60 * 30 / 20, 2);  // once a pass
  }
}

TEST(Controller, FiveChainedTransitionsEndTheCall) {
  CTestList list(7);
  std::vector<std::vector<STransition>> chain(6);
  for (int i = 0; i < 6; i++) {
    chain[size_t(i)] = {transition(6, STransition::kJump, i + 1, 4)};
    list.give(i, &chain[size_t(i)]);
  }
  CTestController c;
  c.setMotionList(&list);
  c.desiredState = 6;
  float step = 0.5f;
  EXPECT_EQ(c.advance(step), 0);
  EXPECT_EQ(c.currentMotion, 5);
  EXPECT_EQ(c.currentFrame, 4);  // no time played: the rest is dropped
  EXPECT_EQ(step, 0);
}

TEST(Controller, PhasesFollowTheKeys) {
  CTestList list(1);
  list.motions[0].keyCount = 2;
  list.motions[0].keys[0] = 10;
  list.motions[0].keys[1] = 20;
  CTestController c;
  c.setMotionList(&list);
  struct Case {
    float frame, phase;
  } cases[] = {{0, 0}, {5, 0.5f}, {10, 1}, {15, 1.5f}, {25, 2.5f}, {30, 3}};
  for (const Case& k : cases) {
    c.currentFrame = k.frame;
    EXPECT_FLOAT_EQ(c.getMotionPhase(), k.phase) << k.frame;
    if (k.frame < 30) {
      EXPECT_FLOAT_EQ(c.phaseToFrame(0, k.phase), k.frame) << k.phase;
    }
  }
  EXPECT_FLOAT_EQ(c.phaseToFrame(0, 3), 29);
}

std::string saved(CMotionController& c) {
  char text[128] = {};
  COutStreamMemory out(text, sizeof text - 1);
  c.save(&out, "motion=");
  return text;
}

void loadLine(CMotionController& c, std::string line) {
  CInStreamMemory in(line.data(), int(line.size()));
  c.load(&in);
}

TEST(Controller, SaveLinesByNameAndByNumber) {
  CTestList list(3);
  CTestController c;
  c.setMotionList(&list);
  c.setMotion(2, 3.5f);
  EXPECT_EQ(saved(c), "motion=\"m2\",3.5 // current motion name, curFrameNumber\n");
  c.releaseMotionList();
  EXPECT_EQ(saved(c), "motion=\"m2\",3.5 // current motion name, curFrameNumber\n");
  CTestController plain;
  plain.currentMotion = 4;
  EXPECT_EQ(saved(plain), "motion=4,0 // current motion number, curFrameNumber\n");

  loadLine(plain, "  12,3.5 // current motion number\nnext");
  EXPECT_EQ(plain.currentMotion, 12);
  EXPECT_FLOAT_EQ(plain.currentFrame, 3.5f);
  loadLine(plain, "\"m1\" , 2.25\n");
  EXPECT_STREQ(plain.motionName, "m1");
  EXPECT_FLOAT_EQ(plain.currentFrame, 2.25f);
  plain.setMotionList(&list);
  EXPECT_EQ(plain.currentMotion, 1);
  EXPECT_STREQ(plain.motionName, "");
  std::string quoted = "\"" + std::string(80, 'x') + "\",1\n";  // read bounded by the field
  loadLine(plain, quoted);
  EXPECT_EQ(strlen(plain.motionName), 31u);
  EXPECT_DEATH(loadLine(plain, "walk\n"), "CMotionController::load - error parsing file");
}

int inkedPixels(const testutil::SoftFrame& frame) {
  int n = 0;
  for (uint32_t p : frame.pixels) n += p != 0x12345678;
  return n;
}

// A debug font whose printable glyphs are solid 4 x 6 blocks, lines 8 pixels apart, the shadow one
// pixel down and right.
class ControllerDebugText : public testing::Test {
 protected:
  void SetUp() override {
    tools::SFontDescription f;
    f.lineHeight = 8;
    f.shadowX = f.shadowY = 1;
    f.first = 33;
    f.last = 126;
    f.pageWidth = 512;
    f.pageHeight = 8;
    f.coverage.assign(size_t(f.pageWidth * f.pageHeight), 0);
    for (int c = f.first; c <= f.last; c++) {
      const int left = (c - f.first) * 5;
      f.glyphs.push_back({left, 0, 4, 6, 0});
      for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++) f.coverage[size_t(y * f.pageWidth + left + x)] = 255;
    }
    ASSERT_TRUE(tools::writeFont(work.path(), "debug", f));
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetTextureCache();
    ASSERT_EQ(font.load("debug.fnt"), 1);
    recorder.debugFont = &font;
    CVector eye(0, 1, -10);
    CEulerAngles look{0, 0, 0};
    CMini3D::setCameraPosition(&eye);
    CMini3D::setCameraAngles(&look);
    CMini3D::setViewport(0, 0, 320, 240);
    CMini3D::setPosition(&gZeroVector);
    CMini3D::setAlpha(1.0f);
    const CVector head(0, 2, 0);
    SVertexClip v;
    CMini3D::projectPoint(&head, &v);
    textLeft = int(v.sx) - 35;
    textTop = int(v.sy) - 33;
    list.give(0, &toState1);
    c.setMotionList(&list);
  }
  void TearDown() override { gCharacterDebugDisplay = 0; }

  testutil::WorkFolder work;
  testutil::ModelCallRecorder recorder;
  CFont font;
  CTestList list{2};
  std::vector<STransition> toState1{transition(1, STransition::kWait, 1)};
  CTestController c;
  int textLeft = 0, textTop = 0;
};

TEST_F(ControllerDebugText, OnlyWithTheSwitchOnAndNeverIntoATexture) {
  testutil::SoftFrame frame(320, 240, 0x12345678);
  c.drawDebugText("hero", 2);  // the switch is off
  EXPECT_EQ(inkedPixels(frame), 0);
  gCharacterDebugDisplay = 1;
  recorder.renderingToTexture = 1;
  c.drawDebugText("hero", 2);
  EXPECT_EQ(inkedPixels(frame), 0);
  recorder.renderingToTexture = 0;
  c.drawDebugText("hero", 2);
  EXPECT_GT(inkedPixels(frame), 50);
}

// In software the glyphs go into the frame: white over a black shadow, the name's first glyph at 35
// pixels left and 33 above the projected head, each line one font line below the last.
TEST_F(ControllerDebugText, SoftwareFrameGetsWhiteTextOverABlackShadow) {
  testutil::SoftFrame frame(320, 240, 0x12345678);
  gCharacterDebugDisplay = 1;
  c.setDesiredState(1);  // "s0 -> s1"
  c.drawDebugText("hero", 2);
  int whiteLeft = 320, whiteTop = 240, black = 0;
  std::vector<int> lineTops;
  for (int y = 0; y < 240; y++)
    for (int x = 0; x < 320; x++) {
      const uint32_t p = frame.pixels[size_t(y * 320 + x)] & 0xFFFFFF;
      if (p == 0) black++;
      if ((p & 0xFF) < 0xF0 || (p >> 8 & 0xFF) < 0xF0 || (p >> 16) < 0xF0) continue;
      whiteLeft = std::min(whiteLeft, x);
      whiteTop = std::min(whiteTop, y);
      if (x == textLeft && (lineTops.empty() || y > lineTops.back() + 6)) lineTops.push_back(y);
    }
  EXPECT_EQ(whiteLeft, textLeft);
  EXPECT_EQ(whiteTop, textTop);
  EXPECT_GT(black, 20) << "the shadow";
  EXPECT_EQ(lineTops, (std::vector<int>{textTop, textTop + 8, textTop + 16})) << "the name, the state, the motion";
}

// With the renderer ready the lines go to it as the font's quads, drawn when the fonts are flushed:
// nothing is written into the frame-buffer rows, which point at no locked surface then.
TEST_F(ControllerDebugText, RendererGetsTheFontsQuads) {
  struct SQuad {
    float x, y;
    uint32_t colour;
  };
  static std::vector<SQuad> quads;
  quads.clear();
  testutil::SoftFrame frame(320, 240, 0x12345678);
  const SRenderApi savedApi = gRenderApi;
  const int savedReady = gRenderReady;
  gRenderApi = SRenderApi{};
  gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex* v, int n, const uint16_t*, int, int) {
    for (int i = 0; i + 3 < n; i += 4) quads.push_back({v[i].x, v[i].y, v[i].colour});
    return 1;
  };
  gRenderReady = 1;
  gCharacterDebugDisplay = 1;
  c.drawDebugText("hero", 2);
  flushFonts();
  gRenderApi = savedApi;
  gRenderReady = savedReady;
  EXPECT_EQ(inkedPixels(frame), 0);
  float left = 1e9f;
  std::vector<float> whiteRows;
  int shadows = 0;
  for (const SQuad& q : quads) {
    if (q.colour == 0xFF000000u) shadows++;
    if (q.colour != 0xFFFFFFFFu) continue;
    left = std::min(left, q.x);
    if (std::find(whiteRows.begin(), whiteRows.end(), q.y) == whiteRows.end()) whiteRows.push_back(q.y);
  }
  EXPECT_NEAR(left, float(textLeft), 0.5f);
  ASSERT_EQ(whiteRows.size(), 3u);
  EXPECT_NEAR(whiteRows[0], float(textTop), 0.5f);
  EXPECT_NEAR(whiteRows[2] - whiteRows[0], 16.0f, 0.01f);
  EXPECT_GT(shadows, 0);
}

TEST(Controller, BaseClassHasNoEntryFrame) {
  CTestList list(2);
  CMotionController c;
  c.setMotionList(&list);
  EXPECT_DEATH(c.setMotion(1, -1.0f), "CMotionController::findPatchToFrame should never be called for this base class!");
}

}  // namespace
