// The editing-view drawings of the invisible volumes: triggers, teleporters and spawn triggers show
// while the developer menu's trigger display or debug view is on, spawn markers only while the
// mission is edited; the set's second pass draws them, never into a texture and never out of view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "core/actors/spawn.h"
#include "core/actors/trigger.h"
#include "core/game/game.h"
#include "core/menus/menuids.h"
#include "core/menus/menuupdate.h"
#include "core/state/editingflag.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "setfixture.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace editviewtest {

struct SDraw {
  uint32_t colour;
  int triangles;
  std::vector<SDX8LVertex> vertices;
};
std::vector<SDraw> gDraws;

int recordLit(const SDX8LVertex* v, int n, const uint16_t*, int triangles, int) {
  gDraws.push_back({v[0].colour, triangles, std::vector<SDX8LVertex>(v, v + n)});
  return 1;
}

COrvexActor* gHero = nullptr;
int oneHero(COrvexActor** out, int capacity) {
  if (!gHero || capacity < 1) return 0;
  out[0] = gHero;
  return 1;
}

class EditView : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGame_ = gGame;
    savedEditing_ = gMissionEditing;
    savedToTexture_ = gOrvexSet.renderToTexture;
    savedHeroes_ = gCoreServices.findTriggerHeroes;
    gGame.showTriggers = gGame.setDebugView = 0;
    gMissionEditing = 0;
    gOrvexSet.renderToTexture = 0;
    golden::installWhite();
    setfixture::lookFrom(CVector(0, 2, -20), 0);
    gRenderApi.APIDLLdrawLitVertices = recordLit;
    hero.createStatus = CREATE_ACTIVE;
    hero.locationTag = 0;
    hero.position = CVector(0, 0, 40);  // far outside every volume
    hero.boundsCentre = CVector(0, 1, 40);
    gHero = &hero;
    gCoreServices.findTriggerHeroes = oneHero;
  }
  void TearDown() override {
    gGame = savedGame_;
    gMissionEditing = savedEditing_;
    gOrvexSet.renderToTexture = savedToTexture_;
    gOrvexSet.visibleActorCount = 0;
    gCoreServices.findTriggerHeroes = savedHeroes_;
    gHero = nullptr;
    killScratchMemory();
  }
  // The actor placed in front of the camera and set up as a mission sets it up.
  static void place(COrvexActor& actor, const CVector& at) {
    snprintf(actor.name, sizeof actor.name, "volume");
    actor.createStatus = CREATE_ACTIVE;
    actor.position = at;
    actor.orientation = CEulerAngles{0, 0, 0};
    actor.updateMatrix();
    char error[256] = "";
    ASSERT_TRUE(actor.setup(error, nullptr)) << error;
  }
  // One frame of the set's share: the actor's step, then the actor drawing pass over it.
  static void frame(COrvexActor& actor) {
    if (!actor.dormant) actor.process(1.0f / 30.0f);
    gDraws.clear();
    gOrvexSet.visibleActors[0] = &actor;
    gOrvexSet.visibleActorCount = 1;
    CMini3D::setPosition(&gZeroVector);
    gOrvexSet.renderActors();
    gOrvexSet.visibleActorCount = 0;
  }

  CRenderEntryScope renderer;
  actortest::CTestActor hero{&actortest::gMainCharacterType};
  CGame savedGame_;
  int32_t savedEditing_ = 0;
  int32_t savedToTexture_ = 0;
  int (*savedHeroes_)(COrvexActor**, int) = nullptr;
};

// Both developer switches show every kind of trigger volume, in its own colour, brighter while on.
TEST_F(EditView, TheDeveloperSwitchesShowTheVolumes) {
  for (EMenuAction which : {EMenuAction::kShowTriggers, EMenuAction::kDebugView}) {
    CTrigger trigger;
    trigger.whoTriggers = 1;  // magenta
    snprintf(trigger.onName, sizeof trigger.onName, "nothing");
    CTeleporter teleporter;
    snprintf(teleporter.onName, sizeof teleporter.onName, "nothing");
    CSpawnTrigger spawner;
    place(trigger, CVector(0, 0, 0));
    place(teleporter, CVector(0, 0, 0));
    place(spawner, CVector(0, 0, 0));
    for (COrvexActor* a : {static_cast<COrvexActor*>(&trigger), static_cast<COrvexActor*>(&teleporter),
                           static_cast<COrvexActor*>(&spawner)}) {
      frame(*a);
      EXPECT_TRUE(gDraws.empty()) << a->getActorTypeName() << " with the switches off";
    }
    runMenuAction(which, kMenuCmdNext);
    frame(trigger);
    ASSERT_EQ(gDraws.size(), 1u) << int(which);
    EXPECT_EQ(gDraws[0].colour, 0x40FF00FFu);
    EXPECT_EQ(gDraws[0].triangles, 12);
    frame(teleporter);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].colour, 0x40FF33CCu);
    frame(spawner);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].colour, 0x40FFFF00u);

    // The hero steps in: the level trigger is on and drawn at alpha 128.
    CTrigger level;
    snprintf(level.onName, sizeof level.onName, "nothing");
    place(level, CVector(0, 0, 0));
    hero.position = CVector(0, 0, 0);
    hero.boundsCentre = CVector(0, 1, 0);
    frame(level);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].colour, 0x8000FF00u);
    hero.position = CVector(0, 0, 40);
    hero.boundsCentre = CVector(0, 1, 40);

    runMenuAction(which, kMenuCmdPrevious);
    frame(trigger);
    EXPECT_TRUE(gDraws.empty()) << "switched off again";
  }
}

TEST_F(EditView, NothingIntoATextureOrOutOfView) {
  gGame.showTriggers = 1;
  CTrigger trigger;
  snprintf(trigger.onName, sizeof trigger.onName, "nothing");
  place(trigger, CVector(0, 0, 0));
  gOrvexSet.renderToTexture = 1;
  frame(trigger);
  EXPECT_TRUE(gDraws.empty());
  gOrvexSet.renderToTexture = 0;
  CTrigger behind;
  snprintf(behind.onName, sizeof behind.onName, "nothing");
  place(behind, CVector(0, 0, -60));  // behind the camera
  frame(behind);
  EXPECT_TRUE(gDraws.empty());
  frame(trigger);
  EXPECT_EQ(gDraws.size(), 1u);
}

// A cylinder trigger draws its cylinder; a type-4 trigger adds the arrow of its flow direction,
// out through the side the direction names.
TEST_F(EditView, CylindersAndFlowArrows) {
  gGame.setDebugView = 1;
  CTrigger round;
  round.shape = 1;
  snprintf(round.onName, sizeof round.onName, "nothing");
  place(round, CVector(0, 0, 0));
  frame(round);
  ASSERT_EQ(gDraws.size(), 1u);
  EXPECT_EQ(gDraws[0].triangles, 12 * 2 + 2 * 10) << "twelve sides and both caps";

  struct SCase {
    int direction;
    CVector axis;
  };
  for (const SCase& t : {SCase{0, {1, 0, 0}}, SCase{3, {0, -1, 0}}, SCase{5, {0, 0, -1}}}) {
    CTrigger flow;
    flow.triggerType = 4;
    flow.flowDirection = t.direction;
    snprintf(flow.offName, sizeof flow.offName, "nothing");
    place(flow, CVector(0, 0, 0));
    frame(flow);
    ASSERT_EQ(gDraws.size(), 3u) << "the box, the shaft and the head";
    // The head's tip reaches past the box's side along the axis.
    float reach = -1e9f;
    for (const SDX8LVertex& v : gDraws[2].vertices) reach = std::fmax(reach, v.x * t.axis.x + (v.y - 4.5f) * t.axis.y + v.z * t.axis.z);
    const float side = std::fabs(t.axis.x) * 2.5f + std::fabs(t.axis.y) * 4.5f + std::fabs(t.axis.z) * 2.5f;
    EXPECT_GT(reach, side + 0.5f) << t.direction;
  }
  CTrigger none;
  none.triggerType = 4;
  none.flowDirection = 9;  // every side runs offName: no arrow
  snprintf(none.offName, sizeof none.offName, "nothing");
  place(none, CVector(0, 0, 0));
  frame(none);
  EXPECT_EQ(gDraws.size(), 1u);
}

// Markers are not processed: only the mission's editing flag, taken at setup, shows them, in the
// colour of their creature kind.
TEST_F(EditView, SpawnMarkersShowOnlyWhileTheMissionIsEdited) {
  gGame.showTriggers = gGame.setDebugView = 1;
  CSpawn dogs;
  dogs.enemySpawnType = 7;
  place(dogs, CVector(0, 0, 0));
  frame(dogs);
  EXPECT_TRUE(gDraws.empty());

  gMissionEditing = 1;
  struct SCase {
    int type;
    uint32_t colour;
  };
  for (const SCase& t : {SCase{7, 0x400000FFu}, SCase{5, 0x40FF00FFu}, SCase{12, 0x40FF8000u}, SCase{1, 0x40FFFFFFu}}) {
    CSpawn marker;
    marker.enemySpawnType = t.type;
    place(marker, CVector(0, 0, 0));
    frame(marker);
    ASSERT_EQ(gDraws.size(), 1u) << t.type;
    EXPECT_EQ(gDraws[0].colour, t.colour) << t.type;
    EXPECT_EQ(gDraws[0].triangles, 12);
  }
}

}  // namespace editviewtest
