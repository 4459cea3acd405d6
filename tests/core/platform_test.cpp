// Platforms: moves by the script and by their conditions, stopping and the shared resume, one-shot
// platforms, sounds and the moving action, velocity, ripples, a platform without a path and blocks
// by version.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/campath.h"
#include "core/actors/platform.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/world/water.h"
#include "propmodels.h"
#include "tools/lib/pathwriter.h"

using collide::expectVector;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so arrivals land on whole steps

// A platform that keeps the sounds it asks for.
class CRecordingPlatform : public CPlatform {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(std::string("at:") + reference);
    return 0;
  }
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

CPlatform* load(const std::string& text, int version);

class Platforms : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventList.reset();
    gPlatformShared.resumeState = 0;
    // Four keys along x, a second each: a path of 4 seconds whose first span starts slowly.
    path.path.keyCount = 4;
    for (int i = 0; i < 4; i++) path.path.keys[i].position = CVector(float(i), 0, 0);
    path.path.updateTimes();
    snprintf(path.name, sizeof path.name, "path");
  }
  void TearDown() override { gEventList.reset(); }
  void make(CPlatform& p, const char* name = "lift") {
    snprintf(p.name, sizeof p.name, "%s", name);
    p.model.setModelName("crate");
    p.pathActor = &path;
    char error[256];
    ASSERT_TRUE(p.setup(error, nullptr));
  }
  static void run(CPlatform& p, int steps) {
    for (int i = 0; i < steps; i++) p.process(kStep);
  }
  actortest::CPropModels models{"crate"};
  CCameraPathActor path;
};

TEST_F(Platforms, AScriptMoveStopsShortOfTheEnd) {
  CRecordingPlatform p;
  make(p);
  snprintf(p.startSound, sizeof p.startSound, "go");
  p.moveTo(0.5f, 1.0f);
  EXPECT_EQ(p.state, CPlatform::kMovingToEnd);
  run(p, 3);
  EXPECT_EQ(p.state, CPlatform::kMovingToEnd);
  run(p, 1);
  EXPECT_EQ(p.state, CPlatform::kStopped);
  EXPECT_FLOAT_EQ(p.param, 0.5f);
  expectVector(p.position, 0.4375f, 0, 0, 1e-3f);
  // A goal past the end is clamped; a move to where it stands only sounds.
  p.moveTo(10.0f, 2.0f);
  EXPECT_FLOAT_EQ(p.goalParam, 4.0f);
  p.param = 4.0f;
  p.state = CPlatform::kAtEnd;
  p.moveTo(4.0f, 1.0f);
  EXPECT_EQ(p.state, CPlatform::kAtEnd);
  EXPECT_EQ(p.sounds, (std::vector<std::string>{"go", "go", "go"}));
}

TEST_F(Platforms, StopAndStartResumeTowardsTheEndOfTheStoppedDirection) {
  CRecordingPlatform a;
  CPlatform b;
  make(a, "a");
  make(b, "b");
  snprintf(a.stopSound, sizeof a.stopSound, "halt");
  for (CPlatform* p : {static_cast<CPlatform*>(&a), &b}) {
    snprintf(p->stopEvent, sizeof p->stopEvent, "stop");
    snprintf(p->startEvent, sizeof p->startEvent, "start");
  }
  a.moveTo(1.0f, 1.0f);
  run(a, 2);
  gEventList.raiseEvent("stop");
  gEventList.update();  // seen from the next frame on
  run(a, 1);
  EXPECT_EQ(a.state, CPlatform::kStopped);
  EXPECT_FLOAT_EQ(a.param, 0.25f);
  EXPECT_EQ(a.sounds.back(), "at:halt");
  EXPECT_EQ(gPlatformShared.resumeState, CPlatform::kMovingToEnd);
  gEventList.reset();
  gEventList.raiseEvent("start");
  gEventList.update();  // seen from the next frame on
  run(a, 1);
  EXPECT_EQ(a.state, CPlatform::kMovingToEnd);
  EXPECT_FLOAT_EQ(a.goalParam, 4.0f);  // the path's end, not the stopped move's goal
  gEventList.reset();
  run(a, 40);
  EXPECT_EQ(a.state, CPlatform::kAtEnd);
  EXPECT_FLOAT_EQ(a.param, 4.0f);

  // Two stopped platforms both resume the way the last one stopped was going.
  a.moveTo(2.0f, 1.0f);
  b.param = 2.0f;
  b.moveTo(1.0f, 1.0f);
  run(a, 1);
  run(b, 1);
  gEventList.raiseEvent("stop");
  gEventList.update();  // seen from the next frame on
  run(a, 1);
  run(b, 1);
  EXPECT_EQ(gPlatformShared.resumeState, CPlatform::kMovingToStart);
  gEventList.reset();
  gEventList.raiseEvent("start");
  gEventList.update();  // seen from the next frame on
  run(a, 1);
  run(b, 1);
  EXPECT_EQ(a.state, CPlatform::kMovingToStart);
  EXPECT_EQ(b.state, CPlatform::kMovingToStart);
  EXPECT_FLOAT_EQ(a.goalParam, 0.0f);
}

TEST_F(Platforms, ConditionsShuttleAOneShotFreezesAtItsFirstEnd) {
  CRecordingPlatform p;
  make(p);
  snprintf(p.toEndEvent, sizeof p.toEndEvent, "true");
  snprintf(p.toStartEvent, sizeof p.toStartEvent, "true");
  snprintf(p.activeSound, sizeof p.activeSound, "hum");
  snprintf(p.movingEvent, sizeof p.movingEvent, "rolling");
  p.forwardMovementRate = 2.0f;
  p.backwardMovementRate = 0.5f;
  run(p, 1);
  EXPECT_EQ(p.state, CPlatform::kMovingToEnd);
  EXPECT_FLOAT_EQ(p.currentMovementRate, 2.0f);
  run(p, 16);  // 2 s at rate 2
  EXPECT_EQ(p.state, CPlatform::kAtEnd);
  EXPECT_TRUE(gEventList.isEventRaised("rolling"));  // seen by conditions from the next frame
  // The loop restarts on every moving frame whose voice is not playing, and not otherwise.
  EXPECT_EQ(std::count(p.sounds.begin(), p.sounds.end(), "hum"), 16);
  run(p, 1);
  EXPECT_EQ(p.state, CPlatform::kMovingToStart);
  EXPECT_FLOAT_EQ(p.currentMovementRate, 0.5f);

  CPlatform once;
  make(once, "once");
  snprintf(once.toEndEvent, sizeof once.toEndEvent, "true");
  snprintf(once.toStartEvent, sizeof once.toStartEvent, "true");
  once.oneShot = 1;
  run(once, 40);
  EXPECT_EQ(once.state, CPlatform::kAtEnd);
  EXPECT_EQ(once.oneShot, 2);
  run(once, 30);
  EXPECT_EQ(once.state, CPlatform::kAtEnd);
  expectVector(once.position, 3, 0, 0, 1e-3f);
}

TEST_F(Platforms, VelocityFollowsThePathAndTheOwnerMoveIsIgnored) {
  CPlatform p;
  make(p);
  p.param = 1.5f;
  p.currentMovementRate = 2.0f;
  CVector v;
  p.state = CPlatform::kMovingToEnd;
  p.getVelocity(v);
  expectVector(v, 2, 0, 0, 1e-3f);
  p.state = CPlatform::kMovingToStart;
  p.getVelocity(v);
  expectVector(v, -2, 0, 0, 1e-3f);
  p.state = CPlatform::kStopped;
  p.getVelocity(v);
  expectVector(v, 0, 0, 0);
  // Whatever moved it, the platform goes back on its path.
  p.position = CVector(9, 9, 9);
  SOwnerMessage moved{};
  moved.kind = 1;
  p.onOwnerMessage(&moved);
  expectVector(p.position, 1.5f, 0, 0, 1e-3f);
}

TEST_F(Platforms, AFloatingPlatformRipplesTheWaterOnEveryHit) {
  static int ripples;
  ripples = 0;
  const auto savedRipple = gPlatformShared.disturbWater;
  gPlatformShared.disturbWater = [](const CVector&, float amount) {
    EXPECT_FLOAT_EQ(amount, 0.25f);
    ripples++;
  };
  CWater water;
  water.setHeight(-2.0f, 0);
  gSetWater.grid = &water;
  CPlatform p;
  make(p);
  p.groundType = 7;
  auto hit = [&] {
    CCollisionInfo q;
    q.setSegment(CVector(0, 5, 0), CVector(0, -5, 0));
    const bool h = p.hitTest(&q);
    if (h) {
      EXPECT_EQ(q.groundType, 7);
    }
    return h;
  };
  EXPECT_TRUE(hit());
  EXPECT_TRUE(hit());
  EXPECT_EQ(ripples, 2);
  p.state = CPlatform::kStopped;  // a stopped platform leaves the water still
  EXPECT_TRUE(hit());
  EXPECT_EQ(ripples, 2);
  p.state = CPlatform::kAtStart;
  water.setHeight(-10.0f, 0);  // high above the surface
  EXPECT_TRUE(hit());
  EXPECT_EQ(ripples, 2);
  p.enableCollisionFlag = 0;
  EXPECT_FALSE(hit());
  gSetWater.grid = nullptr;
  gPlatformShared.disturbWater = savedRipple;
}

TEST_F(Platforms, WithoutAPathNothingMoves) {
  CPlatform p;
  snprintf(p.name, sizeof p.name, "lift");
  p.model.setModelName("crate");
  char error[256];
  ASSERT_TRUE(p.setup(error, nullptr));
  // The state machine runs all the same.
  snprintf(p.toEndEvent, sizeof p.toEndEvent, "true");
  p.position = CVector(4, 4, 4);
  p.process(kStep);
  EXPECT_EQ(p.state, CPlatform::kAtStart);
  expectVector(p.position, 4, 4, 4);
}

// ---- Blocks

CPlatform* load(const std::string& text, int version) {
  return actortest::loadAtVersion<CPlatform>(text, gPlatformType.loadVersion, version, kPlatformLatestVersion);
}

TEST(PlatformBlocks, TheLatestSavesAsTheWriterWrites) {
  tools::SPlatformBlock b;
  b.name = "lift";
  b.toEndEvent = "goUp";
  b.activeSound = "hum.wav";
  b.param = 0.5f;
  b.forwardMovementRate = 2;
  b.oneShot = 1;
  b.processRadius = 90;
  const std::string text = tools::buildPlatformBlock(b);
  std::unique_ptr<CPlatform> p(load(text, kPlatformLatestVersion));
  EXPECT_STREQ(p->toEndEvent, "goUp");
  EXPECT_FLOAT_EQ(p->forwardMovementRate, 2.0f);
  EXPECT_FLOAT_EQ(p->activeDistance, 90.0f);
  EXPECT_EQ(p->pathActor, nullptr);
  EXPECT_EQ(actortest::saveBlock(p.get()), text);
}

TEST(PlatformBlocks, OldVersionsTakeTheirRatesFromTravelTimes) {
  const std::string head = std::string("{ CPlatform \"old\"\n") + actortest::kBaseLines +
                           "\t\"crate\"    // modelName\n\t\"\"    // toStartEvent\n\t\"up\"    // toEndEvent\n"
                           "\t\"\"    // stopEvent\n\t\"\"    // startSound\n\t\"\"    // stopSound\n"
                           "\t\"\"    // activeSound\n\t\"\"    // courseFilename\n\t1,2,3    // startPos\n"
                           "\t1,0,0,0    // origOrient\n\t4,5,6    // endPos\n\t1,0,0,0    // endOrient\n"
                           "\t1    // state\n\t0.75    // param\n";
  // Version 21: both travel times; every dropped key read past.
  const std::string v21 = head +
                          "\t4    // travelTimeToStart\n\t2    // travelTimeToEnd\n\t3    // groundType\n"
                          "\t1    // oneShot\n\t1    // plotAsBoxInShadow\n\t0.5    // goalParam\n"
                          "\t1.5    // currentMovementRate\n\t0    // plotInShadowFlag\n\t\"moving\"    // movingEvent\n"
                          "\t0    // hasLight\n\t0    // hasLight\n\t0    // lightHaloFlag\n\t0    // lightNoShadowFlag\n"
                          "\t1    // lightZoom\n\t0,0,0    // lightPosOffset\n\t0,0,0    // lightOrientOffset\n"
                          "\t\"light.tif\"    // lightTexture\n\t0    // enableCollisionFlag\n"
                          "\t1    // goTransparentFlag\n\t\"go\"    // startEvent\n\t50    // processRadius\n"
                          "} CPlatform \"old\"\n";
  std::unique_ptr<CPlatform> p(load(v21, 21));
  EXPECT_FLOAT_EQ(p->forwardMovementRate, 1.0f);
  EXPECT_FLOAT_EQ(p->backwardMovementRate, 2.0f);
  EXPECT_EQ(p->state, 1);
  EXPECT_FLOAT_EQ(p->currentMovementRate, 1.5f);
  EXPECT_STREQ(p->movingEvent, "moving");
  EXPECT_EQ(p->enableCollisionFlag, 0);
  EXPECT_EQ(p->getFlagA(), 1);
  EXPECT_STREQ(p->startEvent, "go");
  EXPECT_FLOAT_EQ(p->activeDistance, 50.0f);
  // Version 6: one travel time stands for both; a named course has no poses after it.
  std::string v6 = head + "\t3    // travelTimeToStart\n\t0    // groundType\n\t0    // oneShot\n"
                          "\t0    // blockVirtualDirectorFlag\n\t0    // renderInBackgroundWhenNotMovingFlag\n"
                          "\t\"\"    // cameraWhileMoving\n\t0    // plotAsBoxInShadow\n} CPlatform \"old\"\n";
  std::unique_ptr<CPlatform> six(load(v6, 6));
  EXPECT_FLOAT_EQ(six->backwardMovementRate, 1.0f);
  EXPECT_FLOAT_EQ(six->param, 0.75f);
  const size_t course = v6.find("\t\"\"    // courseFilename\n");
  const size_t poses = v6.find("\t1    // state");
  v6 = v6.substr(0, course) + "\t\"track.crs\"    // courseFilename\n" + v6.substr(poses);
  std::unique_ptr<CPlatform> named(load(v6, 6));
  EXPECT_FLOAT_EQ(named->param, 0.75f);
  // Versions 8 to 13 carried their riders: read and dropped.
  const std::string v8 = head + "\t2    // travelTimeToStart\n\t2    // travelTimeToEnd\n\t0    // groundType\n"
                                "\t0    // oneShot\n\t0    // blockVirtualDirectorFlag\n"
                                "\t0    // renderInBackgroundWhenNotMovingFlag\n\t\"\"    // cameraWhileMoving\n"
                                "\t0    // plotAsBoxInShadow\n\t0    // goalParam\n\t0    // currentMovementRate\n"
                                "\t1    // attachCount\n\t\"(none)\"\t\t// attach actor\n} CPlatform \"old\"\n";
  std::unique_ptr<CPlatform> eight(load(v8, 8));
  EXPECT_FLOAT_EQ(eight->backwardMovementRate, 1.0f);
}

// A mission's rate of 0 or less: the platform told to move arrives at once, at every frame rate,
// rather than moving on the spot (or away from its goal) for ever.
TEST_F(Platforms, ARateOfZeroOrLessArrivesAtOnce) {
  for (float rate : {0.0f, -1.0f}) {
    for (float dt : {1 / 60.0f, 0.25f}) {
      SCOPED_TRACE(testing::Message() << "rate " << rate << ", " << 1 / dt << " frames a second");
      tools::SPlatformBlock b;
      b.name = "lift";
      b.toEndEvent = "true";
      b.modelName = "crate";
      b.forwardMovementRate = rate;
      std::unique_ptr<CPlatform> p(load(tools::buildPlatformBlock(b), kPlatformLatestVersion));
      p->pathActor = &path;  // the mission's link to its path
      char error[256];
      ASSERT_TRUE(p->setup(error, nullptr));
      for (float t = 0; t < 60 && p->state != CPlatform::kAtEnd; t += dt) p->process(dt);
      EXPECT_EQ(p->state, CPlatform::kAtEnd);
      EXPECT_FLOAT_EQ(p->param, 4.0f);
    }
  }
}

}  // namespace
