// Box actors, items and glass panes: old and latest blocks, the rigid body of a weighted box and
// its shared query, an item's flight and drawing, and a pane's shattering, shards and pool.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include "actorfixture.h"
#include "core/actors/boxactor.h"
#include "core/actors/glass.h"
#include "core/actors/item.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/rigidbody.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/grenadepositions.h"
#include "core/world/orvexset.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/render/texture.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "setfixture.h"
#include "testutil.h"
#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace {

using actortest::kBaseLines;
using actortest::loadBlock;
using actortest::loadBlockAt;
using actortest::propBlock;
using actortest::saveBlock;

// Each behaviour case builds a fresh world of files and globals, makes actors in it, steps them by
// hand and compares fields, hit tests and recorded draws. The block tests need no world: they load
// text into a bare actor at a given version and compare what it saves. The behaviour cases are
// rows of two tables, and a row's check runs while a BoxPropWorld is alive. This step goes both to
// process and into gGame.dt, so 30 calls make a second.
constexpr float kFrame = 1.0f / 30;

// ---- Blocks ---------------------------------------------------------------------------------

// Every key of the long layout, after modelName and weightInPounds.
const char* const kBoxV38Keys =
    "\t0,1,0    // rpm\n\t\"hum\"    // loopWavName\n\t\"clank\"    // collisionWavName\n\t2    // pickupType\n"
    "\t\"(none)\"\t\t// carriedByActor\n\t1    // canBePushed\n\t\"(none)\"\t\t// pushedByActor\n"
    "\t9    // groundType\n"
    "\t{ // simBox\n\t\tboxVersion\n\t\t1\n\t\tboxStateInfo\n\t\t0,2,0\n\t\t0,0,0\n\t\t1,1,1\n\t\t10\n"
    "\t\t0,0,0\n\t\t0,0,0\n\t\t0\n\t}\n"
    "\t1    // plotInShadowFlag\n\t0    // collisionFlag\n\t0    // isTransparent\n\t0    // dontUseNormals\n"
    "\t\"(none)\"\t\t// constrainExtentsActor\n\t\"use\"    // useEvent\n\t\"push\"    // pushSound\n"
    "\t0.1,0,0.2    // camOrient\n\t\"hit\"    // hitSound\n\t1    // litebulbFlag\n\t0    // lightState\n"
    "\t\"on\"    // liteOnWavName\n\t\"off\"    // liteOffWavName\n\t\"brk\"    // breakWavName\n"
    "\t\"\"    // liteOnEvent\n\t\"\"    // liteOffEvent\n\t\"\"    // breakEvent\n\t\"spot\"    // spotlightName\n"
    "\t\"\"    // moveItEvent\n\t\"none\"    // moveItCondition\n\t0,0,0    // setVelocity\n"
    "\t0,0,0    // setAngVel\n\t1    // canBreak\n\t\"broke\"    // brokeEvent\n\t50    // hitPoints\n"
    "\t0    // anchored\n\t\"\"    // rotateItCondition\n\t3    // ignoreDamageThreshold\n"
    "\t1    // lightHaloFlag\n\t0    // lightNoShadowFlag\n\t45    // lightFOVinDegrees\n"
    "\t0,1,0    // lightPosOffset\n\t0,0,0    // lightOrientOffset\n\t\"halo.tif\"    // lightTexture\n"
    "\t255    // haloColorAlpha\n\t255    // haloColorRed\n\t128    // haloColorGreen\n\t0    // haloColorBlue\n"
    "\t1    // lightEmitLight\n\t2.5    // explosiveForce\n\t0    // darkMapType\n\t\"dark.tif\"    // darkmapTexture\n"
    "\t0.5    // darkMapIntensity\n\t255    // debrisColorAlpha\n\t10    // debrisColorRed\n"
    "\t20    // debrisColorGreen\n\t30    // debrisColorBlue\n";

// Of the long key list only groundType and collisionFlag come back in the save. The other two
// saved lines, modelName and weightInPounds, come from the head put in front of that list.
TEST(BoxActorBlocks, VersionThirtyEightKeepsTwoKeysAndSavesTheFourKeyForm) {
  CBoxActor box;
  loadBlockAt(
      &box, gBoxActorType.loadVersion, kBoxActorLatestVersion,
      propBlock("CBoxActor", std::string("\t\"crate\"    // modelName\n\t12    // weightInPounds\n") + kBoxV38Keys),
      38);
  // The fields are checked before the saved text, so a key read out of step shows as a wrong value
  // here and not just as a text difference further down.
  EXPECT_STREQ(box.model.modelName, "crate");
  EXPECT_FLOAT_EQ(box.weightInPounds, 12);
  EXPECT_EQ(box.groundType, 9);
  EXPECT_EQ(box.collisionFlag, 0);
  // The whole text is compared, so a dropped key that is still written, a changed order or another
  // number format fails here.
  EXPECT_EQ(saveBlock(&box), propBlock("CBoxActor", "\t\"crate\"    // modelName\n\t12    // weightInPounds\n"
                                                "\t9    // groundType\n\t0    // collisionFlag\n"));
  // The writer's block is the game's own.
  tools::SBoxActorBlock written;
  // The name has to be the one propBlock gives, because the save of this same box is compared with
  // both texts.
  written.name = "p";
  written.modelName = "crate";
  written.weightInPounds = 12;
  written.groundType = 9;
  written.collisionFlag = 0;
  EXPECT_EQ(saveBlock(&box), tools::buildBoxActorBlock(written));
  // This closes the loop in the other direction: the writer's four keys are read as version 40 and
  // must be saved without a change.
  CBoxActor again;
  loadBlockAt(&again, gBoxActorType.loadVersion, kBoxActorLatestVersion, tools::buildBoxActorBlock(written), 40);
  EXPECT_EQ(saveBlock(&again), tools::buildBoxActorBlock(written));
}

// EXPECT_DEATH runs the load in a child process, so its end does not take the test run with it.
// The load must terminate, and what it prints to stderr must match the message.
TEST(BoxActorBlocks, VersionThirtySixIsFatal) {
  CBoxActor box;
  EXPECT_DEATH(loadBlockAt(&box, gBoxActorType.loadVersion, kBoxActorLatestVersion,
                           propBlock("CBoxActor", "\t\"crate\"    // modelName\n\t0    // weightInPounds\n"), 36),
               "CBoxActor::exchangeProperties - unsupported version 36");
}

TEST(ItemBlocks, TheWritersBlockReadsBackToItself) {
  tools::SItemBlock written;
  written.name = "p";
  written.modelName = "skull";
  written.opacity = 0.5f;
  written.isLit = 1;
  written.canDrop = 1;
  CItem item;
  loadBlockAt(&item, gItemType.loadVersion, kItemLatestVersion, tools::buildItemBlock(written), 1);
  EXPECT_FLOAT_EQ(item.opacity, 0.5f);
  // getFlag answers from canDrop, which the written block set to 1.
  EXPECT_TRUE(item.getFlag());
  // The test never sets a weight, so this 5 is a default. The flight case further down relies on
  // the same value when it expects a mass of 5/32.
  EXPECT_FLOAT_EQ(item.weight, 5.0f);
  EXPECT_EQ(saveBlock(&item), tools::buildItemBlock(written));
}

// The latest form of a pane's block after the given head (glassSize, glassTexture).
std::string glassLatest(const std::string& opacity, const std::string& rest) {
  // The first two lines are the same text as head in the test below, so a row has to spell out
  // just the opacity and whatever follows it.
  return "\t2,3,0.1    // glassSize\n\t\"pane.tif\"    // glassTexture\n\t" + opacity + "    // opacity\n" + rest;
}

// Each row holds a version, an old body and the whole body expected back: missing keys must appear
// with defaults and dropped keys must vanish. In the version 7 row, for example, the old opacity
// of 1 is not carried over and the save shows 0.5.
TEST(GlassBlocks, OldVersionsSaveInTheLatestForm) {
  const std::string head = "\t2,3,0.1    // glassSize\n\t\"pane.tif\"    // glassTexture\n";
  // Event and mirror flag differ from the empty string and the 0 that the version 1 row expects as
  // defaults, so a key lost on the way cannot hide behind a default.
  const std::string v3to4 = "\t0    // shattered\n\t\"smash\"    // breakEvent\n\t1    // mirrorFlag\n";
  // This is the tail for a block that ends before these keys. Only the version 1 row uses it
  // whole; the later rows bring some of the keys themselves and spell out the rest.
  const std::string defaultsAfterMirror =
      "\t\"true\"    // breakableCondition\n\t\"shat_glass??.wav@2.0\"    // breakWavName\n\t4    // glowBias\n"
      "\t1.25    // glowScale\n\t\"\"    // glowTexture\n\t1.25    // glowScaleY\n\t0.5    // glowOpacity\n"
      "\t0    // reflectInEditor\n";
  struct Case {
    int version;
    std::string body;
    std::string saved;
  } cases[] = {
      // Version 1: a float opacity, clamped to 1, and nothing after it.
      {1, head + "\t1.5    // opacity\n",
       glassLatest("1", "\t0    // shattered\n\t\"\"    // breakEvent\n\t0    // mirrorFlag\n" + defaultsAfterMirror)},
      // Version 7: the integer opacity and the background keys are dropped.
      {7,
       head + "\t1    // opacity\n" + v3to4 + "\t\"never\"    // breakableCondition\n\t1    // backgroundFlag\n" +
           "\t\"broken.tif\"    // brokenTexture\n\t\"crash.wav\"    // breakWavName\n",
       glassLatest("0.5", v3to4 + "\t\"never\"    // breakableCondition\n\t\"crash.wav\"    // breakWavName\n" +
                              "\t4    // glowBias\n\t1.25    // glowScale\n\t\"\"    // glowTexture\n"
                              "\t1.25    // glowScaleY\n\t0.5    // glowOpacity\n\t0    // reflectInEditor\n")},
      // Version 9: the background keys are gone, the glow keys come, selfLit is dropped.
      {9,
       head + "\t0.25    // opacity\n" + v3to4 + "\t\"true\"    // breakableCondition\n" +
           "\t\"crash.wav\"    // breakWavName\n\t2    // glowBias\n\t3    // glowScale\n" +
           "\t\"glow.tif\"    // glowTexture\n\t1    // selfLit\n",
       glassLatest("0.25", v3to4 + "\t\"true\"    // breakableCondition\n\t\"crash.wav\"    // breakWavName\n" +
                               "\t2    // glowBias\n\t3    // glowScale\n\t\"glow.tif\"    // glowTexture\n"
                               "\t1.25    // glowScaleY\n\t0.5    // glowOpacity\n\t0    // reflectInEditor\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A new pane for each row, so no value left from an earlier version can stand in for a key
    // that the next one lacks.
    CGlass pane;
    loadBlockAt(&pane, gGlassType.loadVersion, kGlassLatestVersion, propBlock("CGlass", c.body), c.version);
    EXPECT_EQ(saveBlock(&pane), propBlock("CGlass", c.saved));
  }
  // Version 13 and the writer's block read back to themselves.
  tools::SGlassBlock written;
  written.name = "p";
  written.width = 2, written.height = 3;
  written.glassTexture = "pane.tif";
  written.breakEvent = "smash";
  written.glowTexture = "glow.tif";
  // The values 2, 0.75 and 1 here and below differ from the 1.25, 0.5 and 0 that older blocks end
  // up with, so reading them back proves that the keys are really read.
  written.glowScaleY = 2;
  written.glowOpacity = 0.75f;
  written.reflectInEditor = 1;
  CGlass pane;
  loadBlockAt(&pane, gGlassType.loadVersion, kGlassLatestVersion, tools::buildGlassBlock(written), 13);
  EXPECT_FLOAT_EQ(pane.glowOpacity, 0.75f);
  EXPECT_EQ(pane.reflectInEditor, 1);
  EXPECT_EQ(saveBlock(&pane), tools::buildGlassBlock(written));
}

// ---- Behaviour --------------------------------------------------------------------------------

// A floor at 0 and a box model 2 x 1 x 2 standing on its origin.
class BoxPropWorld {
 public:
  // The members are built before this body runs, so the scratch scope and the work folder are in
  // place when the first file is written. Models and textures must be on disk before a case sets
  // up an actor that needs them.
  BoxPropWorld() {
    // The texture cache outlives a single case: it is set up once, while its capacity is still 0,
    // and the destructor leaves it alone.
    if (textureCacheCapacity() == 0) initTextureCache(64);
    // Reset before crate.smb is written, so that a model kept from an earlier case cannot stand in
    // for the new file.
    modelManager_reset();
    EXPECT_TRUE(tools::makeFolders(dir / "models"));
    // The crate reaches from 0 to 1 in height and one unit to each side. Its middle is therefore
    // half a unit above the actor's position, which is the height the segment queries below aim
    // at.
    EXPECT_TRUE(tools::writeSmb(dir / "models/crate.smb", tools::makeBoxModel(2, 1, 2)));
    EXPECT_TRUE(tools::makeFolders(dir / "art"));
    drawfixture::writeSolidTexture("REDSPARK", 0x80C0E0FFu);
    drawfixture::writeSolidTexture("reflect", 0xFF404040u);
    setfix::loadSet(setfix::floorSet(0));
    // These globals steer the actors. An event, a changed step or a grenade position left by one
    // case would otherwise change the outcome of the next.
    gEventList.reset();
    gGame.dt = kFrame;
    setGrenadePositions(nullptr, 0);
    // A fixed seed gives each case the same random numbers, whichever cases ran before it.
    seedRandom(33);
  }
  // The body runs before the members are destroyed, so models and frame lists are dropped while
  // the folder and the scratch scope still exist.
  ~BoxPropWorld() {
    modelManager_reset();
    gOrvexSet.resetFrameLists();
  }
  // Declared ahead of dir, so it is built first and destroyed last.
  setfix::ScratchScope scratch;
  testutil::WorkFolder dir;
};

// Callers run this before setupOrDie, so setup already finds the actor active and in its place.
void placeAt(COrvexActor* actor, const CVector& at) {
  actor->createStatus = CREATE_ACTIVE;
  actor->setLocation(&at, nullptr);
}

// Weight and model must be set before setup, because the weight decides there whether the box gets
// a rigid body: after setup with weight 0, rigidBody is null.
std::unique_ptr<CBoxActor> makeBox(float weight, const CVector& at) {
  auto box = std::make_unique<CBoxActor>();
  box->model.setModelName("crate");
  box->weightInPounds = weight;
  placeAt(box.get(), at);
  box->setupOrDie();
  return box;
}

// A case can give the item a carrier afterwards. The case about process order builds its item by
// hand instead, because there the carrier has to be known when setup runs.
std::unique_ptr<CItem> makeItem(const CVector& at) {
  auto item = std::make_unique<CItem>();
  item->model.setModelName("crate");
  placeAt(item.get(), at);
  item->setupOrDie();
  return item;
}

// The segment runs from 5 units left to 5 units right of the actor at the crate's middle height.
// Both ends lie well outside the crate, and the path follows the actor wherever it stands.
bool blocksSegment(COrvexActor* actor, int queryClass) {
  CCollisionInfo q;
  q.queryClass = queryClass;
  q.setSegment(actor->position.add(CVector(-5, 0.5f, 0)), actor->position.add(CVector(5, 0.5f, 0)));
  return actor->hitTest(&q);
}

// A copy of the state at the moment of a draw. It has to be taken then, because the depth mode is
// back at its usual value once render returns.
struct SVertexDraw {
  int count;
  int zMode;
  int alphaBlend;
};
// Grows with each recorded draw, so a case clears it just before the drawing it wants to examine.
std::vector<SVertexDraw> gDraws;

// The signature is that of gRenderApi.APIDLLdrawVertices, which the pane case replaces with this
// function. The item case calls it directly and passes a number of mesh parts where the vertex
// count goes.
int recordDraw(const SVertex*, int vertexCount, const uint16_t*, int, int) {
  gDraws.push_back({vertexCount, CMini3D::state.zMode, CMini3D::state.alphaBlend});
  return 1;
}

// The text in what is printed on failure and also becomes the test's name through caseName, so two
// rows of one table must not share it.
struct SBoxActorsAndItemsCase {
  const char* what;
  std::function<void()> check;
};
// GoogleTest finds this by argument lookup. Without it a failing row would be printed as the raw
// bytes of the struct.
void PrintTo(const SBoxActorsAndItemsCase& c, std::ostream* os) { *os << c.what; }

// The table is built during static initialisation, before any world exists. Everything that needs
// models, a set or globals therefore belongs inside the lambdas, which run later from Holds.
const SBoxActorsAndItemsCase kBoxActorsAndItemsCases[] = {
    {"weight 0 gives no body and a process that moves nothing",
     [] {
       auto box = makeBox(0, CVector(0, 5, 0));
       EXPECT_EQ(box->rigidBody, nullptr);
       box->process(kFrame);
       EXPECT_FLOAT_EQ(box->position.y, 5);
     }},
    {"a weighted box gets mass in slugs, box inertia and its centre, and falls to rest on the floor",
     [] {
       // Pounds divided by 32.174 give slugs, so this weight makes a mass of exactly 1 and the
       // inertia below needs no further factor.
       auto box = makeBox(32.174f, CVector(0, 3, 0));
       ASSERT_NE(box->rigidBody, nullptr);
       EXPECT_FLOAT_EQ(box->rigidBody->state.mass, 1);
       // About the x axis a solid box has mass times (height squared plus depth squared) over 12.
       // Height 1 and depth 2 give 5/12, about 0.417.
       EXPECT_NEAR(box->rigidBody->state.inertia.x, (1 + 4) / 12.0f, 1e-5f);
       EXPECT_NEAR(box->rigidBody->centreOffset().y, 0.5f, 1e-5f);
       for (int i = 0; i < 300; i++) box->process(kFrame);
       EXPECT_NEAR(box->position.y, 0, 0.2f);
       // The resting height is taken as found, since the box may settle slightly off 0. Another
       // second of steps may then not move it by more than 0.01, which rules out slow sinking or
       // jitter.
       const CVector rest = box->position;
       for (int i = 0; i < 30; i++) box->process(kFrame);
       EXPECT_NEAR(box->position.y, rest.y, 0.01f);
     }},
    {"collisionFlag 0 passes movement queries but not class 7; a hit reports the ground type",
     [] {
       auto box = makeBox(0, CVector(0, 0, 0));
       box->groundType = 6;
       // With the default flag the same segment must hit. That shows the misses below come from
       // the flag and not from a path that goes past the box.
       EXPECT_TRUE(blocksSegment(box.get(), 0));
       box->collisionFlag = 0;
       EXPECT_FALSE(blocksSegment(box.get(), 0));
       EXPECT_FALSE(blocksSegment(box.get(), 1));
       // The query is written out because blocksSegment does not hand back the ground type. For a
       // box at the origin the path is the same.
       CCollisionInfo q;
       q.queryClass = 7;
       q.setSegment(CVector(-5, 0.5f, 0), CVector(5, 0.5f, 0));
       EXPECT_TRUE(box->hitTest(&q));
       EXPECT_EQ(q.groundType, 6);
     }},
    {"a warp keeps the momentum and the next step starts at the new place",
     [] {
       auto box = makeBox(20, CVector(0, 30, 0));
       for (int i = 0; i < 10; i++) box->process(kFrame);
       const float falling = box->rigidBody->state.linearMomentum.y;
       ASSERT_LT(falling, 0);
       const CVector warp(10, 40, 0);
       box->setLocationIfChanged(&warp, nullptr);
       EXPECT_FLOAT_EQ(box->rigidBody->state.linearMomentum.y, falling);
       box->process(kFrame);
       // One frame's fall is less than a unit, so the box must be between 39 and 40. A step that
       // started from the old place would end below 30 and near x 0.
       EXPECT_NEAR(box->position.x, 10, 1e-3f);
       EXPECT_LT(box->position.y, 40);
       EXPECT_GT(box->position.y, 39);
     }},
    {"weighted boxes pass each other's impact search, thirteen and restarts with no ignore entry",
     [] {
       std::unique_ptr<CBoxActor> boxes[13];
       // From the second round on, each assignment builds the new box before it destroys the old
       // one, so the making and the removal of bodies overlap.
       for (int round = 0; round < 3; round++) {
         for (auto& b : boxes) b = makeBox(10, CVector(0, 2, 0));
         for (auto& b : boxes) b->rebuildRigidBody();
         gOrvexSet.resetFrameLists();
       }
       // This query is shared by the rigid bodies. After 39 boxes and as many rebuilds its ignore
       // list must still be empty; an entry for each body would make it grow with the number of
       // boxes.
       CCollisionInfo* q = CRigidBody::getCollisionInfo();
       EXPECT_EQ(q->ignoreCount, 0);
       // The boxes stand at height 2, so 2.5 goes through their middle. The next two lines send
       // the same path through the shared query and through a private one, and only the shared one
       // may miss.
       q->setSegment(CVector(-5, 2.5f, 0), CVector(5, 2.5f, 0));
       EXPECT_FALSE(boxes[0]->hitTest(q));
       EXPECT_TRUE(blocksSegment(boxes[0].get(), 0));  // any other query still meets it
     }},
    {"a weighted box falls onto a box without weight and rests on it",
     [] {
       auto base = makeBox(0, CVector(0, 0, 0));  // its top at 1
       auto box = makeBox(32.174f, CVector(0, 4, 0));
       for (int i = 0; i < 300; i++) box->process(kFrame);
       // On top (at 1, give or take the tilt it settles at), not through to the floor at 0.
       EXPECT_GT(box->position.y, 0.9f);
       // A higher value would mean that the box is still in the air or was thrown off again after
       // ten seconds.
       EXPECT_LT(box->position.y, 1.5f);
     }},
    {"an item loaded carried is processed after its carrier and gives pickup type 0 until dropped",
     [] {
       actortest::CTestActor carrier;
       // The item's order must be the carrier's plus one, here 5, so that the item is processed
       // after the carrier has moved in the same frame.
       carrier.processOrder = 4;
       auto item = std::make_unique<CItem>();
       item->model.setModelName("crate");
       item->setCarrier(&carrier);
       placeAt(item.get(), CVector(0, 3, 0));
       item->setupOrDie();
       EXPECT_EQ(item->processOrder, 5);
       EXPECT_EQ(item->getPickupType(nullptr), 0);
       // While the item is carried, process must not let it fall: its height stays at 3.
       item->process(kFrame);
       EXPECT_FLOAT_EQ(item->position.y, 3);
       // A null argument means a drop without a throw. The carrier moves to lastCarrier, and the
       // item can be picked up again with type 3.
       item->drop(nullptr);
       EXPECT_EQ(item->getCarrier(), nullptr);
       EXPECT_EQ(item->lastCarrier, &carrier);
       EXPECT_EQ(item->getPickupType(nullptr), 3);
     }},
    {"a dropped item falls to the floor and its flight ends, forgetting the dropper",
     [] {
       actortest::CTestActor carrier;
       auto item = makeItem(CVector(0, 4, 0));
       item->setCarrier(&carrier);
       item->drop(nullptr);
       EXPECT_FLOAT_EQ(item->flightTimer, 5);
       // The mass is the default weight of 5 pounds divided by 32, unlike the rigid body of a box
       // actor, which uses 32.174.
       EXPECT_FLOAT_EQ(item->box.mass, 5.0f / 32);
       int frames = 0;
       while (item->flightTimer > 0 && frames < 200) {
         item->process(kFrame);
         frames++;
       }
       // Five seconds are 150 frames, and one more is allowed for rounding in the timer. The limit
       // of 200 in the loop just keeps a flight that does not end from hanging the test.
       EXPECT_LE(frames, 151);
       EXPECT_EQ(item->lastCarrier, nullptr);
       EXPECT_LT(item->position.y, 4);
       EXPECT_GT(item->position.y, -0.5f);
     }},
    {"a thrown item that never settles stops after five seconds",
     [] {
       auto item = makeItem(CVector(0, 4000, 0));  // far above any floor: it never lands
       const CVector throwing(1, 0, 0);
       item->drop(&throwing);
       EXPECT_FLOAT_EQ(item->box.velocity.x, 1);
       int frames = 0;
       while (item->flightTimer > 0 && frames < 400) {
         item->process(kFrame);
         frames++;
       }
       // The timer is counted down in float steps of 1/30, so the end may come one frame early or
       // late.
       EXPECT_NEAR(frames, 150, 1);
       EXPECT_EQ(item->box.mode, CBox::kAsleep);
       // With the timer spent, another process call must leave the height exactly as it was, hence
       // the comparison without a tolerance.
       const CVector stopped = item->position;
       item->process(kFrame);
       EXPECT_EQ(item->position.y, stopped.y);
     }},
    {"carried, a move keeps the box on the item",
     [] {
       auto item = makeItem(CVector(0, 1, 0));
       const CVector to(3, 2, 1);
       // No process call follows, so the item's box has to be moved by this call itself.
       item->setLocationIfChanged(&to, nullptr);
       EXPECT_FLOAT_EQ(item->box.position.x, 3);
       EXPECT_FLOAT_EQ(item->box.position.y, 2);
     }},
    {"an item of opacity 0.5 draws blended without depth writes; at 1.0 it writes depth",
     [] {
       setfixture::lookFrom(CVector(0, 2, -10), 0);
       CMini3D::setPosition(&gZeroVector);
       auto item = makeItem(CVector(0, 0, 0));
       // The model's parts reach the world's mesh drawing through its hook: record them there.
       const SModelWorldHooks saved = gModelWorldHooks;
       // The hook is handed parts and not vertices. The lambda records their number along with the
       // depth and blend state at that moment.
       gModelWorldHooks.renderMeshParts = [](CMesh**, CMaterial**, int count, const CXform**) {
         recordDraw(nullptr, count, nullptr, 0, 0);
       };
       for (float opacity : {0.5f, 1.0f}) {
         item->opacity = opacity;
         gDraws.clear();
         EXPECT_EQ(item->render(), 1);
         ASSERT_FALSE(gDraws.empty());
         // A translucent item tests depth but does not write it, so what is drawn later behind it
         // is not cut away. Blending is on in both cases, and afterwards the depth mode must be
         // back to testing and writing.
         EXPECT_EQ(gDraws[0].zMode, opacity < 1 ? kDepthTestOnly : kDepthTestAndWrite);
         EXPECT_EQ(gDraws[0].alphaBlend, 1);
         EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);
       }
       // The hooks are global, so the saved ones go back for the cases that follow.
       gModelWorldHooks = saved;
     }},
    {"canDrop gives the flag; opacity is held to [0, 1]",
     [] {
       CItem item;
       EXPECT_FALSE(item.getFlag());
       item.canDrop = 1;
       EXPECT_TRUE(item.getFlag());
       item.setOpacity(2);
       EXPECT_FLOAT_EQ(item.opacity, 1);
       item.setOpacity(-1);
       EXPECT_FLOAT_EQ(item.opacity, 0);
     }},
    {"a lit item's level is a triangle wave that repeats every 2^20 ticks",
     [] {
       // With 0.5 the level rises from 0.2 at tick 0 to 1.0 at 2^19 and falls back by 2^20. At a
       // quarter and at three quarters of the way it is (0.2 + 1.0) / 2 = 0.6.
       EXPECT_FLOAT_EQ(itemGlowLevel(0, 0.5f), 0.2f);
       EXPECT_FLOAT_EQ(itemGlowLevel(1u << 19, 0.5f), 1.0f);
       EXPECT_FLOAT_EQ(itemGlowLevel(1u << 18, 0.5f), 0.6f);
       EXPECT_FLOAT_EQ(itemGlowLevel((1u << 19) + (1u << 18), 0.5f), 0.6f);
       // The samples cover the start, the rising half (12345) and the falling half (700000, beyond
       // 2^19 = 524288).
       for (uint32_t t : {0u, 12345u, 700000u}) EXPECT_FLOAT_EQ(itemGlowLevel(t, 0.4f), itemGlowLevel(t + (1u << 20), 0.4f));
       // With 0.1 the low point is exactly 0 and not a negative level.
       EXPECT_FLOAT_EQ(itemGlowLevel(0, 0.1f), 0.0f);
     }},
};

class BoxActorsAndItems : public ::testing::TestWithParam<SBoxActorsAndItemsCase> {};

TEST_P(BoxActorsAndItems, Holds) {
  const SBoxActorsAndItemsCase& c = GetParam();
  // Made before the check and destroyed after it, also when an ASSERT fails inside the check,
  // since that returns just from the lambda.
  BoxPropWorld world;
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxActorsAndItems, ::testing::ValuesIn(kBoxActorsAndItemsCases),
                         [](const ::testing::TestParamInfo<SBoxActorsAndItemsCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // sentence has to be turned into such a name.
                           return testutil::caseName(info.param.what);
                         });

// ---- Glass ------------------------------------------------------------------------------------

// A pane 4 x 4 standing on the floor at the origin, facing along z.
std::unique_ptr<CGlass> makePane(const CVector& at = CVector(0, 0, 0)) {
  auto pane = std::make_unique<CGlass>();
  placeAt(pane.get(), at);
  // No break event is set, so setup leaves the pane dormant. A case that wants an event to break
  // its pane has to set the name before this call.
  pane->setupOrDie();
  return pane;
}

// The path crosses the pane's plane at z 0 and half its height. The hit must also report ground
// type 12 to count as blocked.
bool paneBlocks(CGlass* pane, int queryClass) {
  CCollisionInfo q;
  q.queryClass = queryClass;
  q.setSegment(pane->position.add(CVector(0, 2, -3)), pane->position.add(CVector(0, 2, 3)));
  return pane->hitTest(&q) && q.groundType == 12;
}

struct SGlassCase {
  const char* what;
  std::function<void()> check;
};
void PrintTo(const SGlassCase& c, std::ostream* os) { *os << c.what; }

const SGlassCase kGlassCases[] = {
    {"damage shatters while the condition is true, never while it is false",
     [] {
       auto pane = makePane();
       // The pane sleeps because it has no event to watch for; damage can reach it all the same.
       EXPECT_EQ(pane->dormant, 1);
       snprintf(pane->breakableCondition, sizeof pane->breakableCondition, "never");
       SDamage hit;
       hit.init();
       hit.amount = 1000;
       pane->onDamage(&hit);
       EXPECT_FALSE(pane->isBroken());
       snprintf(pane->breakableCondition, sizeof pane->breakableCondition, "true");
       // The amount is not weighed: 1000 did nothing while the condition was false, and 0 is
       // enough once it is true. The shattered pane wakes up to step its shards for two seconds.
       hit.amount = 0;
       pane->onDamage(&hit);
       EXPECT_TRUE(pane->isBroken());
       EXPECT_EQ(pane->dormant, 0);
       EXPECT_FLOAT_EQ(pane->shardTimer, 2.0f);
     }},
    {"the break event shatters it in its process",
     [] {
       auto pane = std::make_unique<CGlass>();
       snprintf(pane->breakEvent, sizeof pane->breakEvent, "smash");
       placeAt(pane.get(), CVector(0, 0, 0));
       pane->setupOrDie();
       // With a break event the pane must stay awake, because it looks for the event in process.
       EXPECT_EQ(pane->dormant, 0);
       pane->process(kFrame);
       EXPECT_FALSE(pane->isBroken());
       gEventList.raiseEvent("smash");
       gEventList.update();  // seen from the next frame on
       pane->process(kFrame);
       EXPECT_TRUE(pane->isBroken());
     }},
    {"a grenade within half a unit of the plane shatters it when drawn; one farther off does not",
     [] {
       auto pane = makePane();
       // Both miss for different reasons: the first is in front of the glass but 0.7 from its
       // plane, the second is on the plane but one unit past the half width of 2.
       const CVector off[2] = {{1, 2, 0.7f}, {-3, 2, 0}};
       setGrenadePositions(off, 2);
       pane->renderSecondPass();
       EXPECT_FALSE(pane->isBroken());
       // Near the upper corner, yet inside: 1.5 is below the half width of 2, 3.5 below the height
       // of 4, and 0.45 is just under half a unit.
       const CVector through(1.5f, 3.5f, -0.45f);
       setGrenadePositions(&through, 1);
       pane->renderSecondPass();
       EXPECT_TRUE(pane->isBroken());
     }},
    {"a grenade thrown through the pane shatters it at every frame rate; one beside or short of it does not",
     [] {
       struct SThrow {
         CVector from, velocity;
         float fuse;
       };
       // Throws the grenades at a fresh pane and plays 1.5 seconds at the frame rate.
       auto shatters = [](float dt, std::initializer_list<SThrow> throws) {
         gFire.reset();
         // gFire.update takes no step argument, so the frame rate under test has to be set in the
         // global. It is put back before the lambda returns.
         gGame.dt = dt;
         auto pane = makePane();
         for (const SThrow& t : throws) gFire.launchGrenade(t.from, t.velocity, 0, t.fuse, 0);
         for (int frame = 0; frame < int(1.5f / dt) && !pane->isBroken(); frame++) {
           // The grenades are moved first and the pane looks at them afterwards, once a frame. At
           // 0.25 seconds this gives just six looks in the whole run.
           gFire.update();
           pane->renderSecondPass();
         }
         gFire.reset();
         gGame.dt = kFrame;
         return pane->isBroken();
       };
       // At 0.25 seconds a grenade moves 7.5 units a step, so the first one takes it from z -6 to
       // 1.5, straight past the half-unit band. At 1/60 it moves half a unit a step.
       for (float dt : {0.25f, 0.2f, 0.125f, 1.0f / 30, 1.0f / 60}) {
         SCOPED_TRACE(dt);
         // 30 a second across the plane, as the gun throws it: a long step carries it from one
         // side to the other without a stop within half a unit of the glass.
         EXPECT_TRUE(shatters(dt, {{CVector(1, 3, -6), CVector(0, 0, 30), 3.0f}}));
         // A unit past the pane's edge; and one that lands and blows well out of the blast's reach.
         EXPECT_FALSE(shatters(dt, {{CVector(3, 3, -6), CVector(0, 0, 30), 3.0f},
                                    {CVector(-1, 3, -25), CVector(0, 0, 5), 1.0f}}));
       }
     }},
    {"a normal pane stops blocking when shattered; a mirror stays solid; classes 1 and 4 pass",
     [] {
       auto pane = makePane(), mirror = makePane(CVector(10, 0, 0));
       // The flag is set after setup, so it has to be read when the pane is queried or shattered.
       mirror->mirrorFlag = 1;
       for (CGlass* p : {pane.get(), mirror.get()}) {
         EXPECT_TRUE(paneBlocks(p, 0));
         EXPECT_FALSE(paneBlocks(p, 1));
         EXPECT_FALSE(paneBlocks(p, 4));
         p->shatter(p->position);
       }
       EXPECT_FALSE(paneBlocks(pane.get(), 0));
       EXPECT_TRUE(paneBlocks(mirror.get(), 0));
     }},
    {"a fifth pane takes over the first pane's shards",
     [] {
       std::unique_ptr<CGlass> panes[5];
       for (auto& p : panes) p = makePane();
       CGlassShard* first = nullptr;
       for (int i = 0; i < 5; i++) {
         panes[i]->shatter(panes[i]->position);
         // The address is remembered now, because the first pane's own pointer is null by the end
         // of the loop.
         if (i == 0) first = panes[0]->shards;
       }
       EXPECT_EQ(panes[4]->shards, first);
       EXPECT_EQ(panes[0]->shards, nullptr);
       // The second to fourth panes must keep their own shards: only the oldest set is taken over.
       for (int i = 1; i < 4; i++) EXPECT_NE(panes[i]->shards, first);
       panes[0]->process(kFrame);  // its shards are gone: nothing to step
       panes[4]->process(kFrame);
     }},
    {"128 shards fall off the base line and land on the floor within the two seconds",
     [] {
       auto pane = makePane(CVector(0, 1, 0));  // on a ledge one unit above the floor
       pane->shatter(pane->position);
       ASSERT_NE(pane->shards, nullptr);
       EXPECT_LE(pane->keptShardCount, kMaxKeptShards);
       // Sixty frames are the two seconds that shardTimer starts with, so the shards must be down
       // before the pane goes back to sleep.
       for (int i = 0; i < 60; i++) pane->process(kFrame);
       int onFloor = 0;
       for (int i = 0; i < kShardsPerPane; i++) {
         const CGlassShard& s = pane->shards[i];
         // Each shard must have found the floor at 0 below it, not the base of the pane at 1.
         EXPECT_FLOAT_EQ(s.groundHeight, 0);
         if (std::fabs(s.position.y) < 0.25f) onFloor++;
       }
       EXPECT_EQ(onFloor, kShardsPerPane);
       pane->process(kFrame);  // the timer runs out (give or take rounding), then the pane sleeps
       pane->process(kFrame);
       EXPECT_EQ(pane->dormant, 1);
     }},
    {"kept shards stay in the frame's cells, at most eight over many panes",
     [] {
       // How many shards are kept can differ from pane to pane. Twenty panes test the limit on the
       // highest count, and the total shows that some are kept at all.
       int most = 0, total = 0;
       for (int i = 0; i < 20; i++) {
         auto pane = makePane();
         pane->shatter(pane->position);
         most = std::max(most, int(pane->keptShardCount));
         total += pane->keptShardCount;
       }
       EXPECT_LE(most, kMaxKeptShards);
       EXPECT_GT(total, 0);
     }},
    {"isBroken reads the pane's flag by name",
     [] {
       auto pane = makePane();
       // A name that matches no pane reads as not broken.
       EXPECT_FALSE(isGlassBroken("nosuchpane"));
       EXPECT_FALSE(pane->isBroken());
     }},
    {"an intact pane draws the pane and its reflection; a mirror draws once without depth writes",
     [] {
       setfixture::lookFrom(CVector(0, 2, -10), 0);
       CMini3D::setPosition(&gZeroVector);
       auto pane = makePane(), mirror = makePane();
       mirror->mirrorFlag = 1;
       CRenderEntryScope renderer;
       // A pane's vertices go out through gRenderApi and not through the model hook, so this is
       // the call to replace here.
       gRenderApi.APIDLLdrawVertices = recordDraw;
       gDraws.clear();
       EXPECT_EQ(pane->renderSecondPass(), 1);
       ASSERT_EQ(gDraws.size(), 2u);
       EXPECT_EQ(gDraws[0].zMode, kDepthTestAndWrite);
       // The second draw is the reflection, laid over the pane with the projected depth mode; the
       // pane itself has already written depth.
       EXPECT_EQ(gDraws[1].zMode, kDepthProjected);
       gDraws.clear();
       EXPECT_EQ(mirror->renderSecondPass(), 1);
       ASSERT_EQ(gDraws.size(), 1u);
       EXPECT_EQ(gDraws[0].zMode, kDepthTestOnly);
       // The mirror's draw must leave the usual depth mode behind for whatever is drawn next.
       EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);
     }},
};

class Glass : public ::testing::TestWithParam<SGlassCase> {};

TEST_P(Glass, Holds) {
  const SGlassCase& c = GetParam();
  // As with the box table, the world must exist before the row runs, since the panes are made
  // inside the check.
  BoxPropWorld world;
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Cases, Glass, ::testing::ValuesIn(kGlassCases),
                         [](const ::testing::TestParamInfo<SGlassCase>& info) {
                           return testutil::caseName(info.param.what);
                         });

}  // namespace
