// Room visibility on the demo set (hall 0..20, store 20..40, yard 40..60 along x; doorways at
// x = 20 and x = 40, z 8..12, y 0..8): the portal walk, the frustum test, the tree's flags and
// the frame light list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/world/portalset.h"
#include "core/world/setreport.h"
#include "engine/draw/mini3d.h"
#include "setfixture.h"
#include "tools/lib/demoset.h"

using setfixture::loadSet;
using setfixture::lookFrom;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr int32_t kDoor0 = int32_t(0x80000000u);

std::vector<int> visibleRooms() {
  return std::vector<int>(gPortalSet.visibleRooms, gPortalSet.visibleRooms + gPortalSet.visibleRoomCount);
}

std::vector<int> frameLightIndices() {
  std::vector<int> out;
  for (int i = 0; i < gPortalSet.frameLightCount; i++) out.push_back(int(gPortalSet.frameLights[i] - gPortalSet.lights));
  return out;
}

void expectRect(const float* r, float x0, float y0, float x1, float y1, const char* what) {
  EXPECT_FLOAT_EQ(r[0], x0) << what;
  EXPECT_FLOAT_EQ(r[1], y0) << what;
  EXPECT_FLOAT_EQ(r[2], x1) << what;
  EXPECT_FLOAT_EQ(r[3], y1) << what;
}

TEST(RoomVisibility, OnlyWhatTheEyesRoomListsIsEntered) {
  // The demo hall does not list the yard or the far doorway.
  loadSet(tools::makeDemoSet());
  lookFrom({5, 5, 10}, kHalfPi);
  gPortalSet.updateVisibility(nullptr);
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0, 1}));
  EXPECT_EQ(gPortalSet.doorways[1].visibility, 0);
  EXPECT_EQ(gPortalSet.rooms[2]->visibility, 0);
  EXPECT_EQ(frameLightIndices(), (std::vector<int>{0, 1, 2}));
}

TEST(RoomVisibility, LookingDownTheRowSeesEveryRoomThroughTheDoorways) {
  tools::SBstSet set = setfixture::demoSetSeenFromTheHall();
  loadSet(set);
  CPortalSet& s = gPortalSet;
  lookFrom({5, 5, 10}, kHalfPi);
  s.updateVisibility(nullptr);
  EXPECT_EQ(s.cameraRoom, 0);
  EXPECT_STREQ(s.getCurrentRoomName(), "Hall");
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.doorways[0].visibility, 2);
  EXPECT_EQ(s.doorways[1].visibility, 2);

  // The eye's room has the whole view; the store only what the first doorway shows (its edges
  // 15 away at z 8..12 and y 0..8 from an eye at y 5: x 320 -+ 2/15 x 320, y 240 - 3/15 x 320
  // .. 240 + 5/15 x 320 with the 4:3 view's vertical scale).
  expectRect(s.rooms[0]->clipRect, 0, 0, 640, 480, "hall");
  const float* door = s.doorways[0].clipRect;
  EXPECT_NEAR(door[0], 320 - 320 * 2 / 15.0f, 0.01f);
  EXPECT_NEAR(door[2], 320 + 320 * 2 / 15.0f, 0.01f);
  EXPECT_NEAR(door[1], 240 - 240 * 4 / 3.0f * 3 / 15.0f, 0.01f);
  EXPECT_NEAR(door[3], 240 + 240 * 4 / 3.0f * 5 / 15.0f, 0.01f);
  expectRect(s.rooms[1]->clipRect, door[0], door[1], door[2], door[3], "store");
  // The yard through both doorways: the far one is the narrower.
  const float* far = s.doorways[1].clipRect;
  EXPECT_NEAR(far[0], 320 - 320 * 2 / 35.0f, 0.01f);
  expectRect(s.rooms[2]->clipRect, far[0], far[1], far[2], far[3], "yard");

  // Clip planes: the yard's middle passes, a point of the yard off to the side of the doorway
  // does not, and so a sphere there is not in the yard's planes unless it reaches in.
  EXPECT_TRUE(s.rooms[2]->isSphereInClipPlanes({50, 5, 10}, 0.5f));
  EXPECT_FALSE(s.rooms[2]->isSphereInClipPlanes({50, 5, 2}, 0.5f));
  EXPECT_TRUE(s.rooms[2]->isSphereInClipPlanes({50, 5, 2}, 10));
  EXPECT_TRUE(s.rooms[0]->isSphereInClipPlanes({15, 5, 10}, 0.5f));
  EXPECT_FALSE(s.rooms[0]->isSphereInClipPlanes({2, 5, 10}, 0.5f));  // behind the eye

  // Every node of the tree leads to a visible room; all four lights reach them.
  for (int i = 0; i < s.bspNodeCount; i++) EXPECT_EQ(s.bspNodes[i].visible, 1) << i;
  EXPECT_EQ(frameLightIndices(), (std::vector<int>{0, 1, 2, 3}));
  s.lights[2].enabled = 0;
  s.updateVisibility(nullptr);
  EXPECT_EQ(frameLightIndices(), (std::vector<int>{0, 1, 3}));
}

TEST(RoomVisibility, DoorwaysOutsideTheViewCloseTheRoomsBehindThem) {
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  struct SCase {
    const char* what;
    CVector eye;
    float heading;
  } cases[] = {
      {"looking away from the doorway: every point behind the eye", {5, 5, 10}, -kHalfPi},
      // Looking along -z from x = 12: the doorway at x = 20 lies left of the view.
      {"every point left of the view", {12, 5, 14}, 2 * kHalfPi},
  };
  for (const SCase& c : cases) {
    lookFrom(c.eye, c.heading);
    s.updateVisibility(nullptr);
    EXPECT_EQ(visibleRooms(), (std::vector<int>{0})) << c.what;
    EXPECT_EQ(s.doorways[0].visibility, 0) << c.what;
    EXPECT_EQ(s.rooms[1]->visibility, 1) << c.what;  // in the hall's list, never entered
    EXPECT_FALSE(s.isRoomVisible(1)) << c.what;
    EXPECT_FALSE(s.rooms[1]->isSphereInClipPlanes({30, 5, 10}, 100)) << c.what;
    // The tree: the hall's leaf and the root only.
    const uint8_t expected[5] = {1, 0, 1, 0, 0};
    for (int i = 0; i < 5; i++) EXPECT_EQ(s.bspNodes[i].visible, expected[i]) << c.what << " node " << i;
    EXPECT_EQ(frameLightIndices(), (std::vector<int>{0, 1})) << c.what;
  }
}

TEST(RoomVisibility, ADoorwayHalfBehindTheEyeOpensTheWholeView) {
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  // Standing in the hall just short of the doorway, looking along it (+z): half its points are
  // behind the eye.
  lookFrom({19.5f, 4, 10}, 0);
  s.updateVisibility(nullptr);
  EXPECT_EQ(s.cameraRoom, 0);
  EXPECT_EQ(s.doorways[0].visibility, 2);
  expectRect(s.doorways[0].projected, 0, 0, 640, 480, "doorway bounds");
  expectRect(s.rooms[1]->clipRect, 0, 0, 640, 480, "store");
  EXPECT_TRUE(s.isRoomVisible(1));
}

TEST(RoomVisibility, ARoomReachedThroughTwoDoorwaysTakesTheUnion) {
  tools::SBstSet set = setfixture::demoSetSeenFromTheHall();
  tools::SBstDoorway side;
  side.points = {{20, 0, 14}, {20, 8, 14}, {20, 8, 17}, {20, 0, 17}};
  side.roomA = 0;
  side.roomB = 1;
  set.doorways.push_back(side);
  set.rooms[0].visible.push_back(int32_t(0x80000002u));
  loadSet(set);
  CPortalSet& s = gPortalSet;
  lookFrom({5, 5, 10}, kHalfPi);
  s.updateVisibility(nullptr);
  const float* a = s.doorways[0].clipRect;
  const float* b = s.doorways[2].clipRect;
  ASSERT_EQ(s.doorways[2].visibility, 2);
  EXPECT_LT(b[2], a[0]);  // the side doorway is further left on screen (+z is screen left)
  expectRect(s.rooms[1]->clipRect, b[0], std::fmin(a[1], b[1]), a[2], std::fmax(a[3], b[3]), "store");
  // The planes follow the union: a point between the two doorways' pictures passes.
  SPortalNode fresh = *s.rooms[1];
  fresh.computeClipPlanes();
  for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(fresh.clipDistances[k], s.rooms[1]->clipDistances[k]) << k;
  EXPECT_TRUE(s.rooms[1]->isSphereInClipPlanes({30, 4, 13}, 0.1f));
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0, 1, 2}));
}

TEST(RoomVisibility, FrustumTestOutsideTheRoomsOrWhenSwitchedOn) {
  tools::SBstSet set = tools::makeDemoSet();
  set.nodes[0].back = -1;  // the hall's side of the tree is outside every room
  loadSet(set);
  CPortalSet& s = gPortalSet;
  lookFrom({10, 5, 10}, kHalfPi);
  s.updateVisibility(nullptr);
  EXPECT_EQ(s.cameraRoom, -1);
  EXPECT_STREQ(s.getCurrentRoomName(), "(Outside all rooms)");
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0, 1, 2}));
  for (int r = 0; r < 3; r++) expectRect(s.rooms[r]->clipRect, 0, 0, 640, 480, "frustum");
  EXPECT_EQ(s.doorways[0].visibility, 0);  // doorways are left alone in this mode

  // Looking back: only the box around the eye is in view; the others keep inverted rectangles.
  lookFrom({10, 5, 10}, -kHalfPi);
  s.updateVisibility(nullptr);
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0}));
  expectRect(s.rooms[2]->clipRect, 640, 480, 0, 0, "yard");

  // An eye given apart from the camera picks the room; the switch forces the frustum test.
  loadSet(tools::makeDemoSet());
  lookFrom({-10, 5, 10}, kHalfPi);
  CVector inYard(50, 5, 10);
  s.updateVisibility(&inYard);
  EXPECT_EQ(s.cameraRoom, 2);
  s.frustumOnly = 1;
  s.doorways[0].visibility = 2;
  lookFrom({5, 5, 10}, -kHalfPi);
  s.updateVisibility(nullptr);
  EXPECT_EQ(s.cameraRoom, 0);
  EXPECT_EQ(visibleRooms(), (std::vector<int>{0}));
  EXPECT_EQ(s.doorways[0].visibility, 2);  // not touched
  // A set loaded after a room pass (which leaves the switch on) starts with the portal walk again.
  loadSet(tools::makeDemoSet());
  EXPECT_EQ(s.frustumOnly, 0);
}

TEST(RoomVisibility, FrameLightListKeepsTheFirst128) {
  tools::SBstSet set = tools::makeDemoSet();
  set.lights.clear();
  set.rooms[0].lights.clear();
  set.rooms[1].lights.clear();
  set.rooms[2].lights.clear();
  for (int i = 0; i < 130; i++) {
    tools::SBstLight l;
    l.position = CVector(i < 100 ? 10.0f : 30.0f, 8, 10);
    l.rooms = {i < 100 ? 0 : 1};
    set.lights.push_back(l);
    set.rooms[i < 100 ? 0 : 1].lights.push_back(i);
  }
  set.rooms[2].lights = {129, 5};  // already listed
  loadSet(set);
  lookFrom({5, 5, 10}, kHalfPi);
  gPortalSet.updateVisibility(nullptr);
  ASSERT_EQ(gPortalSet.frameLightCount, 128);
  for (int i = 0; i < 128; i++) EXPECT_EQ(gPortalSet.frameLights[i], &gPortalSet.lights[i]) << i;
}

TEST(RoomVisibility, RoomListQueries) {
  loadSet(tools::makeDemoSet());
  CPortalSet& s = gPortalSet;
  s.rooms[2]->visibleCount = 0;
  struct SCase {
    int a, b;
    bool sees, neighbours;
  } cases[] = {
      {0, 1, true, true},    {0, 2, false, false}, {2, 2, true, false},  // a room sees itself
      {-1, 0, false, false}, {3, 0, false, false}, {1, 2, true, true},
      {0, kDoor0, false, false},  // doorway entries never match
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(s.canRoomSee(c.a, c.b), c.sees) << c.a << " " << c.b;
    EXPECT_EQ(s.isRoomInNeighbourList(c.a, c.b), c.neighbours) << c.a << " " << c.b;
  }
  EXPECT_FALSE(s.isRoomVisible(-1));
  EXPECT_FALSE(s.isRoomVisible(300));
}

TEST(RoomVisibility, ReportNamesTheRoomsSeenFromTheFirstRoom) {
  loadSet(tools::makeDemoSet());
  lookFrom({-3, 2, 1}, 0.5f);
  testing::internal::CaptureStdout();
  reportVisibleRooms(&gPortalSet);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Visible from Hall at (10.0, 5.0, 10.0), heading 1.57: 2 rooms, 3 lights\n"
                     "  visible room Hall: clip 0 0 640 480\n"
                     "  visible room Store: clip "),
            std::string::npos)
      << log;
  // The camera is put back.
  CVector at;
  CMini3D::getCameraPosition(&at);
  EXPECT_FLOAT_EQ(at.x, -3);
  CEulerAngles angles;
  CMini3D::getCameraAngles(&angles);
  EXPECT_NEAR(angles.heading, 0.5f, 1e-5f);
}

}  // namespace
