// The actor base class: defaults, location, set-up, owned and attached actors, the set pass and
// destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "setfixture.h"

using namespace actortest;
using collide::expectVector;

namespace {

TEST(ActorBase, FreshActorDefaults) {
  CTestActor a;
  EXPECT_NEAR(a.radius, 6.928f, 1e-3f);
  expectVector(a.boundsCentre, 0, 4, 0);
  EXPECT_EQ(a.createStatus, CREATE_ACTIVE);
  EXPECT_EQ(a.processOrder, 100);
  EXPECT_FLOAT_EQ(a.activeDistance, 70.0f);
  EXPECT_EQ(a.bspNode, -1);
  EXPECT_EQ(a.room, -1);
  EXPECT_EQ(a.drawable, 1);

  // The centre turns with the actor: a quarter bank lays the box on its side.
  CEulerAngles banked{0, 0, kHalfPi};
  a.setLocation(nullptr, &banked);
  expectVector(a.boundsCentre, -4, 0, 0);

  CTestActor hidden;
  hidden.drawable = 0;
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_DEATH(COrvexActor().getActorType(),
               "COrvexActor::getActorType called for .  Should never be called for this base class!");
}

TEST(ActorBase, SetLocationIfChangedPassesOnlyWhatChanged) {
  CTestActor a;
  CVector p = a.position;
  CEulerAngles o = a.orientation;
  a.setLocationIfChanged(&p, &o);
  EXPECT_TRUE(a.locationCalls.empty());
  o.heading = 1.0f;
  a.setLocationIfChanged(&p, &o);
  ASSERT_EQ(a.locationCalls.size(), 1u);
  EXPECT_EQ(a.locationCalls[0], std::make_pair(false, true));
  p.x = 5;
  a.setLocationIfChanged(&p, nullptr);
  EXPECT_EQ(a.locationCalls[1], std::make_pair(true, false));
  expectVector(a.boundsCentre, 5, 4, 0);
  // Angles are wrapped into [-pi, pi].
  CEulerAngles wide{0, 3 * kPi / 2, 0};
  a.setLocation(nullptr, &wide);
  EXPECT_NEAR(a.orientation.heading, -kHalfPi, 1e-5f);
}

TEST(ActorBase, SetupOrDie) {
  CTestActor a;
  strcpy(a.name, "lamp1");
  a.setupOrDie();
  EXPECT_EQ(a.setupState, 2);
  CTestActor broken;
  strcpy(broken.name, "crate7");
  broken.failSetup = true;
  char error[256] = "";
  EXPECT_FALSE(broken.trySetup(error, nullptr));
  EXPECT_EQ(broken.setupState, -1);
  EXPECT_STREQ(error, "no model");
  EXPECT_DEATH(broken.setupOrDie(), "Cant' setup actor crate7.  no model");
}

TEST(ActorBase, AttachmentFollowsAndRefusesCircles) {
  CTestActor parent, child, grandchild;
  strcpy(parent.name, "A");
  strcpy(child.name, "B");
  child.position = CVector(10, 0, 0);
  COrvexActor::attachActor(&parent, &child);
  COrvexActor::attachActor(&parent, &child);  // twice: still once in the list
  EXPECT_EQ(parent.firstAttached, &child);
  EXPECT_EQ(child.nextAttached, nullptr);
  EXPECT_DEATH(COrvexActor::attachActor(&child, &parent), "COrvexActor::attachActor - circular involving 'B' and 'A'");
  COrvexActor::attachActor(&child, &grandchild);

  // Turning the parent a quarter about y swings the child from +x to -z; its own child follows.
  CEulerAngles turn{0, kHalfPi, 0};
  parent.setLocation(nullptr, &turn);
  expectVector(child.position, 0, 0, -10);
  EXPECT_NEAR(child.orientation.heading, kHalfPi, 1e-5f);
  expectVector(grandchild.position, 0, 0, 0, 1e-4f);
  COrvexActor::detachActor(&child);
  EXPECT_EQ(parent.firstAttached, nullptr);
  EXPECT_EQ(child.attachedTo, nullptr);
}

TEST(ActorBase, OwnedActorsFollowATurnedOwnerAndHearOfItsEnd) {
  auto* owner = new CTestActor;
  CTestActor rider, second;
  rider.position = CVector(0, 0, 5);
  rider.setOwner(owner);
  second.setOwner(owner);
  second.setOwner(owner);  // already the owner: nothing changes
  EXPECT_EQ(owner->firstOwned, &second);
  EXPECT_EQ(second.nextOwned, &rider);

  CVector oldPosition = owner->position;
  CEulerAngles oldOrientation = owner->orientation;
  owner->orientation.heading = kHalfPi;
  owner->position = CVector(1, 0, 0);
  owner->updateMatrix();
  owner->moveOwnedActors(oldPosition, oldOrientation);
  expectVector(rider.position, 6, 0, 0);  // (0,0,5) turned to (5,0,0), then moved by 1
  EXPECT_NEAR(rider.orientation.heading, kHalfPi, 1e-5f);
  EXPECT_EQ(rider.ownerMessages, std::vector<int>{1});

  deleteActor(owner);
  EXPECT_EQ(rider.owner, nullptr);
  EXPECT_EQ(second.owner, nullptr);
  EXPECT_EQ(rider.ownerMessages.back(), 0);
  EXPECT_EQ(second.ownerMessages, (std::vector<int>{1, 0}));
}

TEST(ActorBase, EventScriptBindsThisAndRestoresIt) {
  gEventList.reset();
  auto* outer = new CTestActor;
  auto* inner = new CTestActor;
  snprintf(outer->name, sizeof outer->name, "%s", "outer");
  snprintf(inner->name, sizeof inner->name, "%s", "inner");
  gMission.addActor(outer);
  gMission.addActor(inner);
  gEventList.setActorVariable("@this", outer);
  inner->runEventScript("");
  inner->runEventScript(nullptr);
  EXPECT_EQ(gEventList.eventCount, 0);
  inner->runEventScript(" doorOpened ; none;  alarm ");
  EXPECT_TRUE(gEventList.isEventRaised("doorOpened"));
  EXPECT_TRUE(gEventList.isEventRaised("ALARM"));
  EXPECT_EQ(gEventList.eventCount, 2);
  EXPECT_EQ(gEventList.getActorVariable("@this"), outer);
  gEventList.reset();
  gMission.freeMemory();
}

// The set's actor pass over actors linked into the demo set's hall, which a game camera keeps
// awake (no heroes are needed).
class ActorPass : public ::testing::Test {
 protected:
  void SetUp() override {
    setfixture::loadSet(tools::makeDemoSet());
    camera_.roomCount = 1;
    camera_.rooms[0] = 0;
    gGameCameras.count = 1;
    gGameCameras.cameras[0] = &camera_;
    gOrvexSet.clearSetActors();
    gGame.dt = 1.0f / 30;
    gWorldFrame += 10;  // no actor passed in the last frame
  }
  void TearDown() override {
    gGameCameras.count = 0;
    gOrvexSet.clearSetActors();
    gGame.dt = 1.0f / 30;
    gPortalSet.freeMemory();
  }
  // An actor in the set's list, linked into the hall.
  static void place(CTestActor* a) {
    a->roomCount = 1;
    a->rooms[0] = 0;
    gOrvexSet.addSetActor(a, "too many");
  }
  CGameCamera camera_;
};

TEST_F(ActorPass, OrderWakeUnlinkedAndOutOfWorld) {
  std::vector<int> order;
  CTestActor late, early, outside, dormant, unlinked;
  late.processOrder = 100;
  early.processOrder = 50;
  late.onProcess = [&](CTestActor*) { order.push_back(100); };
  early.onProcess = [&](CTestActor* a) {
    order.push_back(50);
    EXPECT_EQ(gCurrentActor, a);
  };
  outside.onProcess = dormant.onProcess = unlinked.onProcess = [&](CTestActor*) { order.push_back(-1); };
  dormant.dormant = 1;
  for (CTestActor* a : {&late, &outside, &early, &dormant}) place(a);
  gOrvexSet.addSetActor(&unlinked, "too many");
  // Leaving the world unlinks it at once, before the mission rebuilds the list.
  gMission.setActorActive(&outside, false);

  gGame.dt = 0;  // paused: woken, not processed
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(early.wakes, 1);
  gGame.dt = 1.0f / 30;
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_EQ(order, (std::vector<int>{50, 100}));
  EXPECT_EQ(gCurrentActor, nullptr);
  EXPECT_EQ(outside.wakes + dormant.wakes + unlinked.wakes, 0);
  EXPECT_EQ(outside.sleeps, std::vector<int>{0});  // only the mission's own

  // Deleting an actor takes it out of the list and keeps the others in order.
  auto* doomed = new CTestActor;
  place(doomed);
  deleteActor(doomed);
  ASSERT_EQ(gOrvexSet.setActorCount, 5);
  EXPECT_EQ(gOrvexSet.setActors[2], &early);
  EXPECT_EQ(gOrvexSet.setActors[4], &unlinked);
}

TEST_F(ActorPass, ActorsDeletedDuringThePassAreNotProcessed) {
  auto* victim = new CTestActor;
  auto* suicidal = new CTestActor;
  CTestActor killer, last;
  killer.processOrder = 10;
  suicidal->processOrder = 20;
  int victimRan = 0, lastRan = 0;
  killer.onProcess = [&](CTestActor*) { deleteActor(victim); };
  victim->onProcess = [&](CTestActor*) { victimRan++; };
  suicidal->onProcess = [](CTestActor* a) { deleteActor(a); };
  last.onProcess = [&](CTestActor*) { lastRan++; };
  for (CTestActor* a : {&last, victim, suicidal, &killer}) place(a);
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_EQ(victimRan, 0);
  EXPECT_EQ(lastRan, 1);
  EXPECT_EQ(gCurrentActor, nullptr);
  // Both left every list: the processed one too, without a gap.
  EXPECT_EQ(gOrvexSet.setActorCount, 2);
  ASSERT_EQ(gOrvexSet.activeActorCount, 2);
  EXPECT_EQ(gOrvexSet.activeActors[0], &killer);
  EXPECT_EQ(gOrvexSet.activeActors[1], &last);
}

// What was seen and passed stays recent however many frames a menu stands over the world: the
// stamps count the world's steps. A draw into a texture (a shadow, a reflection, a HUD picture,
// which the back end alone draws) does not count as seen.
TEST_F(ActorPass, StampsCountStepsOfPlayAndDrawsIntoTheScreen) {
  CTestActor crate;
  place(&crate);
  gWorldFrame++;
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  crate.stampFrame();
  gFrameCounter += 45;  // the map open over the world
  EXPECT_TRUE(crate.wasPassedRecently());
  EXPECT_TRUE(crate.wasProcessedRecently());
  gWorldFrame += 2;
  EXPECT_FALSE(crate.wasProcessedRecently()) << "two steps of play unseen";

  const SRenderApi savedApi = gRenderApi;
  gRenderApi.APIDLLbeginRenderTexture = [](int) { return 1; };
  gRenderApi.APIDLLendRenderTexture = [] { return 1; };
  beginRenderToTexture(0);
  crate.stampFrame();
  endRenderToTexture();
  gRenderApi = savedApi;
  EXPECT_FALSE(crate.wasProcessedRecently()) << "drawn into a texture only";
  crate.stampFrame();
  EXPECT_TRUE(crate.wasProcessedRecently());
}

TEST_F(ActorPass, AMoveUpdatesTheCentreAndCarriesOwnedActors) {
  CTestActor lift, rider;
  rider.setOwner(&lift);
  lift.onProcess = [](CTestActor* a) { a->position.y += 2; };
  place(&lift);
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  expectVector(lift.boundsCentre, 0, 6, 0);
  expectVector(rider.position, 0, 2, 0);
  EXPECT_EQ(lift.passFrame, gWorldFrame);
  EXPECT_TRUE(lift.wasPassedRecently());
}

}  // namespace
