// Cameras, way points and barriers: old blocks read and re-saved, the barrier's box and class
// filter, and the redeemer camera's flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/barrier.h"
#include "core/actors/camera.h"
#include "core/actors/pilotcontrols.h"
#include "core/state/propexchange.h"
#include "core/actors/waypoint.h"
#include "core/physics/collisioninfo.h"
#include "engine/base/scratch.h"

using namespace actortest;
using collide::expectVector;

namespace {

// These lines serve both as input and as expected output, so tabs, spaces and comments must match
// what a save writes. They place an actor at 1,2,3 with location tag 0.
const char kBaseLines[] =
    "\t0,1,2,3    // location\n\t0,0,0    // orient\n\t1    // enabled\n\t\"\"    // group\n"
    "\t0    // selfIlluminated\n\t0    // attachCount\n";

TEST(WayPoint, OldBlockIsReadThroughATemporaryTrigger) {
  // Static because a member of a local class can't use the function's ordinary local variables. It
  // rises in the constructor and falls in the destructor.
  static int liveTriggers = 0;
  struct CCountingTrigger : CTestActor {
    float triggerRadius = 0;
    CCountingTrigger() : CTestActor(&gTriggerType) {
      liveTriggers++;
      // Reads the radius that follows the base properties, the 4.5 line in the block below.
      extra = [this] { exchangeFloat(&triggerRadius, "radius"); };
    }
    ~CCountingTrigger() override { liveTriggers--; }
  };
  ActorCreateFunction savedCreate = gTriggerType.create;
  // The loader makes its trigger through the class's create function, so the counting one is put
  // there; the plus sign turns the lambda into a function pointer.
  gTriggerType.create = +[]() -> COrvexActor* { return new CCountingTrigger; };

  std::string v2 = std::string("{ CWayPoint \"wp1\"\n") + kBaseLines +
                   "\t4.5    // radius\n\t2    // adjCount\n\t\"(none)\"    // adj\n\t\"(none)\"    // adj\n"
                   "} CWayPoint \"wp1\"\n";
  CWayPoint w;
  // The layout version belongs to the class, not to the actor, so it is set just before the load
  // and put back straight after, or later way points would be read in the old layout.
  gWayPointType.loadVersionValue = 2;
  loadBlock(&w, v2);
  gWayPointType.loadVersionValue = kWayPointLatestVersion;
  gTriggerType.create = savedCreate;
  // A trigger created for the load must be deleted again by the time it returns; 1 here would mean
  // it leaked.
  EXPECT_EQ(liveTriggers, 0);
  EXPECT_EQ(w.locationTag, 0);
  expectVector(w.position, 1, 2, 3);
  EXPECT_EQ(w.noCollision, 1);
  EXPECT_EQ(w.dormant, 1);
  // Saved again it is the plain base block.
  EXPECT_EQ(saveBlock(&w), std::string("{ CWayPoint \"wp1\"\n") + kBaseLines + "} CWayPoint \"wp1\"\n");

  // Without a trigger class the old block cannot be read.
  CWayPoint orphan;
  gWayPointType.loadVersionValue = 1;
  // The counting create function has been removed by now, so the load stops with an error naming
  // the class it needed.
  EXPECT_DEATH(loadBlock(&orphan, v2), "CTrigger");
  gWayPointType.loadVersionValue = kWayPointLatestVersion;

  w.setupOrDie();
  EXPECT_EQ(w.drawable, 0);
  // A cube one unit wide, centred in x and z, with its bottom at the actor's height.
  expectVector(w.localBoxMin, -0.5f, 0, -0.5f);
  expectVector(w.localBoxMax, 0.5f, 1, 0.5f);
}

TEST(Barrier, OldBlockDropsThePathGridFlag) {
  std::string head = std::string("{ CBarrier \"bar\"\n") + kBaseLines + "\t2,3,4    // size\n" +
                     "\t\"CCharacter & !CMainCharacter\"    // effectClassNameList\n";
  CBarrier b;
  gBarrierType.loadVersionValue = 2;
  // Version 2 ends with the extra flag, which must be read to reach the trailer. The save below
  // equals the same text without it.
  loadBlock(&b, head + "\t1    // addToPathGrid\n} CBarrier \"bar\"\n");
  gBarrierType.loadVersionValue = kBarrierLatestVersion;
  EXPECT_STREQ(b.effectClassNameList, "CCharacter & !CMainCharacter");
  EXPECT_EQ(saveBlock(&b), head + "} CBarrier \"bar\"\n");

  CBarrier old;
  gBarrierType.loadVersionValue = 1;
  // Version 1 stops after the size, so the class list stays empty.
  loadBlock(&old, std::string("{ CBarrier \"b1\"\n") + kBaseLines + "\t2,3,4    // size\n} CBarrier \"b1\"\n");
  gBarrierType.loadVersionValue = kBarrierLatestVersion;
  expectVector(old.size, 2, 3, 4);
  EXPECT_STREQ(old.effectClassNameList, "");

  b.setupOrDie();
  EXPECT_EQ(b.drawable, 0);
  // Size 2,3,4 is halved to 1 and 2 around the centre in x and z, while the height runs from 0 to
  // 3 with 0.1 added at both ends.
  expectVector(b.localBoxMin, -1, -0.1f, -2);
  expectVector(b.localBoxMax, 1, 3.1f, 2);
}

TEST(Barrier, BlocksOnlyTheChosenClassesWhileTheyMove) {
  CBarrier b;
  strcpy(b.effectClassNameList, "CCharacter & !CMainCharacter");
  b.setupOrDie();
  CTestActor hero(&gMainCharacterType), beast(&gBeastType), crate;
  initScratchMemory();  // the box test works on a scratch copy
  struct Case {
    const char* expression;
    COrvexActor* mover;
    int queryClass;
    bool blocked;
  } cases[] = {
      {"CCharacter & !CMainCharacter", &beast, 0, true}, {"CCharacter & !CMainCharacter", &beast, 7, true},
      {"CCharacter & !CMainCharacter", &hero, 0, false}, {"CCharacter & !CMainCharacter", &crate, 0, false},
      {"CCharacter & !CMainCharacter", nullptr, 0, true}, {"CCharacter & !CMainCharacter", &beast, 1, false},
      {"", &hero, 0, true},                               {"", &crate, 7, true},
      {"", nullptr, 2, false},
  };
  // With the filter set, the beast is stopped, the hero is excluded by name and the crate is no
  // character. Without a mover the filter doesn't apply, and an empty filter stops everyone. Query
  // classes 0 and 7 are blocked, while 1 and 2 pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expression << " class " << c.queryClass);
    strcpy(b.effectClassNameList, c.expression);
    // The barrier learns who is moving from this global rather than from the query.
    gCurrentActor = c.mover;
    CCollisionInfo q;
    // The segment runs along z at height 1, so it enters the box through the face at negative z.
    q.setSegment(CVector(0, 1, -10), CVector(0, 1, 10));
    q.queryClass = c.queryClass;
    EXPECT_EQ(b.hitTest(&q), c.blocked);
    // The caller's query class must come back unchanged, hit or miss.
    EXPECT_EQ(q.queryClass, c.queryClass);
    if (c.blocked) {
      EXPECT_EQ(q.actor, &b);
      EXPECT_NEAR(q.hitPoint.z, -2.5f, 1e-4f);  // the default depth of 5
    }
  }
  // The movers are locals of this test, so the global must let go of them before they are
  // destroyed.
  gCurrentActor = nullptr;
  killScratchMemory();
}

// Global because the service hook is a plain function pointer and its lambda can't capture
// anything; a test writes the input here before calling process().
SPilotAnalogue gTestInput;

TEST(RedeemerCam, FliesForwardUnderThePilotsSteering) {
  gCoreServices.getPilotAnalogue = +[](COrvexActor*, SPilotAnalogue* out) {
    *out = gTestInput;
    return true;
  };
  gCoreServices.getPilotEyePosition = +[](COrvexActor*, CVector* out) {
    *out = CVector(0, 1.5f, 0);
    return true;
  };
  struct Case {
    SPilotAnalogue input;
    float speed;
  } cases[] = {{{0, 0, 0}, 15}, {{0, -1, 0}, 15}, {{0, 0.5f, 0}, 25}, {{0, 1, 0}, 50}, {{0, 3, 0}, 50}};
  CTestActor pilot;
  pilot.position = CVector(10, 0, 0);
  // The expected speeds fit 50 times the second input, held between 15 and 50: 0.5 gives 25, 3 is
  // capped at 50, and 0 or -1 still flies at 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    gTestInput = c.input;
    // A new camera per case, so neither position nor turn carries over.
    CRedeemerCam cam;
    cam.process(1);  // no pilot: nothing moves
    expectVector(cam.position, 0, 0, 0);
    cam.follow(&pilot);
    // The eye position from the hook is added to the pilot's: 10,0,0 plus 0,1.5,0.
    expectVector(cam.position, 10, 1.5f, 0);
    cam.process(0.5f);
    // Half a second at speed 25, for instance, moves it 12.5 along z and leaves x and y alone.
    expectVector(cam.position, 10, 1.5f, c.speed * 0.5f);
    EXPECT_EQ(cam.hitWorld, 0);
    EXPECT_EQ(cam.hitActor, nullptr);
  }

  // Turning: heading follows the turn input, pitch goes against the look input, bank is levelled.
  gTestInput = {0.2f, 0, 1};
  CRedeemerCam cam;
  cam.follow(&pilot);
  cam.orientation.bank = 0.3f;
  cam.process(0.5f);
  // Full turn for half a second gives 0.75, a rate of 1.5 per second. The look input of 0.2 at
  // that rate gives 0.15, with the sign reversed.
  EXPECT_NEAR(cam.orientation.heading, 0.75f, 1e-5f);
  EXPECT_NEAR(cam.orientation.pitch, -0.15f, 1e-5f);
  EXPECT_EQ(cam.orientation.bank, 0);
  // Removes both pilot hooks, so later tests start with the default services.
  gCoreServices = SCoreServices();
}

TEST(Camera, PlacedCameraKeepsTheBaseBlock) {
  CCamera* cam = static_cast<CCamera*>(createActorByName("CCamera"));
  ASSERT_NE(cam, nullptr);
  strcpy(cam->name, "cam1");
  cam->position = CVector(1, 2, 3);
  // A placed camera has nothing to follow, so processing must leave it where it was put.
  cam->process(1);
  expectVector(cam->position, 1, 2, 3);
  EXPECT_EQ(saveBlock(cam), std::string("{ CCamera \"cam1\"\n") + kBaseLines + "} CCamera \"cam1\"\n");
  deleteActor(cam);
  COrvexActor* redeemer = createActorByName("CRedeemerCam");
  ASSERT_NE(redeemer, nullptr);
  // The redeemer camera can be cast to the plain camera class, so code looking for cameras by type
  // finds it too.
  EXPECT_TRUE(castActor(redeemer, gCameraType.hash));
  deleteActor(redeemer);
}

}  // namespace
