// Mirrors in the demo hall on the software path: the mirrored eye draws the actors of the mirror's
// room with the faces' winding turned, the camera comes back afterwards, and a mirror seen from
// behind, edge on or out of view draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/actors/glass.h"
#include "core/state/orvexactor.h"
#include "core/world/mirror.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "scenefixture.h"
#include "softframe.h"

namespace {


// An actor that notes the eye, the winding and the mirror of every draw.
class Witness : public COrvexActor {
 public:
  explicit Witness(int inRoom) {
    room = inRoom;
    drawable = 1;
    position = CVector(12, 1, 6);
  }
  int render() override {
    eyes.push_back(CMini3D::cameraPosition);
    forward.push_back(gOrvexSet.cameraMatrix.m[2][2]);
    culls.push_back(CMini3D::cullMode);
    mirrors.push_back(gMirrors.current);
    return 1;
  }
  SActorType* getActorType() override { return &gOrvexActorType; }
  std::vector<CVector> eyes;
  std::vector<float> forward;
  std::vector<int> culls;
  std::vector<CGlass*> mirrors;
};

class Mirror : public ::testing::Test {
 protected:
  void SetUp() override {
    drawfixture::writeSolidTexture("WHITE", 0xFFFFFFFFu);
    setfix::loadSet(tools::makeDemoSet());
    // A 4 x 4 mirror on the hall's far side, facing back along -z.
    glass.mirrorFlag = 1;
    glass.room = 0;
    glass.position = CVector(10, 4, 10);
    glass.matrix.identity();
    glass.matrix.m[0][0] = -1;
    glass.matrix.m[2][2] = -1;
    const CBoundingBox3D box{{-2, -2, -0.05f}, {2, 2, 0.05f}};
    glass.setBounds(&box);
    gOrvexSet.clearSetActors();
    gOrvexSet.addSetActor(&glass, "mirror test");
    gOrvexSet.addSetActor(&hallWitness, "mirror test");
    gOrvexSet.addSetActor(&storeWitness, "mirror test");
    gOrvexSet.setViewport(0, 0, 640, 480);
  }
  void TearDown() override {
    gOrvexSet.clearSetActors();
    gOrvexSet.visibleActorCount = 0;
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;
    gMirrors.missionDrawState = 0;
  }
  void look(const CVector& eye, float heading) {
    gOrvexSet.setCamera(eye, CEulerAngles{0, heading, 0}, 18, nullptr);
    gOrvexSet.applyCamera();
  }

  setfix::SceneFiles files_;
  testutil::SoftFrame frame_{640, 480};
  CGlass glass;
  Witness hallWitness{0};
  Witness storeWitness{1};
};

TEST_F(Mirror, DrawsOnlyWhenItFacesTheCameraInView) {
  const struct {
    CVector eye;
    float heading;
    bool drawn;
  } cases[] = {
      {{10, 4, 2}, 0, true},    // in front, looking at it
      {{10, 4, 10}, 0, false},  // in its plane
      {{10, 4, 14}, kPi, false},  // behind, looking at its back
      {{10, 4, 2}, kPi, false},   // in front, looking away
  };
  for (const auto& c : cases) {
    look(c.eye, c.heading);
    const CMatrix axes = gOrvexSet.cameraMatrix;
    hallWitness.eyes.clear();
    EXPECT_EQ(renderMirror(&gOrvexSet, &glass), c.drawn) << c.eye.z << " " << c.heading;
    EXPECT_EQ(hallWitness.eyes.size(), c.drawn ? 1u : 0u);
    // The camera is the set's again, whatever happened.
    EXPECT_EQ(gOrvexSet.cameraPosition.z, c.eye.z);
    EXPECT_TRUE(gOrvexSet.cameraMatrix.equals(axes));
    EXPECT_EQ(gOrvexSet.lookPoint.z, c.eye.z);
    EXPECT_EQ(CMini3D::cameraPosition.z, c.eye.z);
    EXPECT_EQ(CMini3D::cullMode, 0);
    EXPECT_EQ(gMirrors.current, nullptr);
  }
}

TEST_F(Mirror, TheMirroredEyeDrawsTheActorsOfTheMirrorsRoom) {
  look(CVector(10, 4, 2), 0);
  ASSERT_TRUE(renderMirror(&gOrvexSet, &glass));
  ASSERT_EQ(hallWitness.eyes.size(), 1u);
  EXPECT_NEAR(hallWitness.eyes[0].x, 10, 1e-4f);
  EXPECT_NEAR(hallWitness.eyes[0].y, 4, 1e-4f);
  EXPECT_NEAR(hallWitness.eyes[0].z, 18, 1e-4f);
  EXPECT_NEAR(hallWitness.forward[0], -1, 1e-4f);  // looking back toward the mirror
  EXPECT_EQ(hallWitness.culls[0], 1);
  EXPECT_EQ(hallWitness.mirrors[0], &glass);
  // The store's actor is not in the mirror's room.
  EXPECT_TRUE(storeWitness.eyes.empty());
}

TEST_F(Mirror, TheWorldPassStepPicksMirrorsByTheirFlags) {
  CGlass pane;  // plain glass: never a mirror
  const CBoundingBox3D box{{-2, -2, -0.05f}, {2, 2, 0.05f}};
  pane.setBounds(&box);
  pane.position = glass.position;
  pane.matrix = glass.matrix;
  look(CVector(10, 4, 2), 0);
  const struct {
    int drawState, secondFlag;
    bool drawn;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}};
  for (const auto& c : cases) {
    gMirrors.missionDrawState = c.drawState;
    glass.reflectInEditor = c.secondFlag;
    gOrvexSet.visibleActorCount = 2;
    gOrvexSet.visibleActors[0] = &pane;
    gOrvexSet.visibleActors[1] = &glass;
    hallWitness.eyes.clear();
    renderMirrors(&gOrvexSet);
    EXPECT_EQ(hallWitness.eyes.size(), c.drawn ? 1u : 0u) << c.drawState << c.secondFlag;
    if (c.drawn) {
      // Visibility and the visible actors were taken again from the real eye.
      COrvexActor* fresh[kMaxSetActors];
      EXPECT_EQ(gOrvexSet.visibleActorCount, gPortalSet.collectVisibleActors(fresh));
    } else {
      EXPECT_EQ(gOrvexSet.visibleActorCount, 2);
    }
  }
}

}  // namespace
