// Curtains: old blocks, the grid and its limits, letting go and settling, characters pushing and
// carrying the cloth, tears, the rest test and the unseen reset, and the two draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "actorfixture.h"
#include "core/actors/curtain.h"
#include "core/state/damage.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/curtainwriter.h"
#include "tools/lib/demoset.h"

using namespace actortest;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Gives each test an empty world: no raised events, no floor and no characters. A test then places
// a curtain, optionally adds characters or loads a floor, and drives it with seenStep or
// unseenStep, reading the points directly afterwards. The event list, portal set, character set
// and frame counter are globals, so whatever a test leaves in them would reach the next one.
class CurtainTest : public testing::Test {
 protected:
  void SetUp() override {
    golden::installTexture("SGLASS.RAW", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
    gEventList.reset();
    gPortalSet.freeMemory();  // no ground unless a test loads a floor
    gOrvexSet.characterCount = 0;
  }
  void TearDown() override {
    // The set holds bare pointers to characters that live on the test's stack or in its vectors,
    // so the count goes back to zero before another test can walk the list.
    gOrvexSet.characterCount = 0;
    gPortalSet.freeMemory();
  }
  // One frame in which the curtain counts as seen.
  static void seenStep(CCurtain& c) {
    // The frame number moves on before the stamp is taken, so the stamp belongs to the same frame
    // that process then steps. With the two swapped, the stamp would already be one frame old.
    gWorldFrame++;
    c.stampFrame();
    c.process(kFrame);
  }
  // Advances the frame without stamping, so the curtain's last stamp grows one frame older with
  // each call.
  static void unseenStep(CCurtain& c) {
    gWorldFrame++;
    c.process(kFrame);
  }
  // Looking along +z from the eye; actors draw from the world's origin.
  static void view(const CVector& eye) {
    setfixture::lookFrom(eye, 0);
    CMini3D::setPosition(&gZeroVector);
  }
  // Largest distance between a point's current local position and its place in the flat grid.
  // Exactly 0 means that no point has moved, which the tests use both as a check and as a loop
  // condition.
  static float maxDisplacement(const CCurtain& c) {
    float most = 0;
    for (int i = 0; i < c.pointCount; i++)
      most = std::max(most, c.points[i].local.subtract(c.points[i].rest).length());
    return most;
  }
  // Stores the address of the caller's object, not a copy: the character must stay alive and in
  // place until characterCount is set back to 0.
  void addCharacter(CCharacter& who, const CVector& at, float radius, float height) {
    who.position = at;
    who.radius = radius;
    who.height = height;
    gOrvexSet.characters[gOrvexSet.characterCount++] = &who;
  }
};

std::string latestBlock(const tools::SCurtainBlock& b) { return tools::buildCurtainBlock(b); }

TEST_F(CurtainTest, OldBlocksReadAndSaveTheLatestForm) {
  // The part both old versions share. What follows differs in order: version 3 puts one cinched
  // bit mask before the physics values, version 6 puts four separate flags after simulateMe.
  const std::string head = std::string("{ CCurtain \"drape\"\n") + kBaseLines +
                           "\t3,5,0.2    // curtainSize\n\t\"DRAPE.TIF\"    // curtainTexture\n";
  const std::string physics =
      "\t2    // weight\n\t0.9    // dampen\n\t0.25    // spring\n\t0.75    // friction\n\t30    // gravity\n"
      "\t1    // hitFloor\n";
  // Each case pairs an old body with the values it must turn into. Version 3's mask 6 is 2 + 4, so
  // bottom and left become 1, top and right 0. Its body has no event or patch size, hence the
  // expected "none" and 1.
  struct Case {
    int version;
    std::string body;
    int top, bottom, left, right;
    const char* letGo;
    float patch;
  } cases[] = {
      // The cinched bits: 2 bottom, 4 left.
      {3, "\t1    // opacity\n\t6    // cinched\n" + physics + "\t0    // simulateMe\n", 0, 1, 1, 0, "none", 1},
      {6,
       "\t1    // opacity\n" + physics +
           "\t0    // simulateMe\n\t1    // cinchedTop\n\t0    // cinchedBottom\n\t0    // cinchedLeft\n"
           "\t1    // cinchedRight\n\t0    // falling\n\t\"dropDrape\"    // letGoEvent\n\t0.5    // patchSize\n"
           "\t1    // blockVirtualDirectorFlag\n",
       1, 0, 0, 1, "dropDrape", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CCurtain curtain;
    gCurtainType.loadVersionValue = c.version;
    loadBlock(&curtain, head + c.body + "} CCurtain \"drape\"\n");
    // Put back before anything else loads: the veil block further down is in the latest form and
    // would otherwise be read as version 6.
    gCurtainType.loadVersionValue = kCurtainLatestVersion;
    tools::SCurtainBlock expected;
    expected.name = "drape";
    expected.width = 3, expected.height = 5, expected.depth = 0.2f;
    expected.texture = "DRAPE.TIF";
    expected.weight = 2, expected.dampen = 0.9f, expected.spring = 0.25f, expected.friction = 0.75f;
    expected.gravity = 30, expected.hitFloor = 1, expected.simulateMe = 0;
    expected.cinchedTop = c.top, expected.cinchedBottom = c.bottom;
    expected.cinchedLeft = c.left, expected.cinchedRight = c.right;
    expected.letGoEvent = c.letGo;
    expected.patchSize = c.patch;
    EXPECT_EQ(saveBlock(&curtain), latestBlock(expected));
  }

  // The latest form goes round unchanged, every key in its place.
  tools::SCurtainBlock full;
  full.name = "veil";
  full.heading = 1.5f;
  full.width = 6, full.height = 8;
  full.texture = "VEIL.TIF";
  full.cinchedLeft = 1;
  full.letGoEvent = "veilDown";
  full.patchSize = 2;
  full.opacity = 0.5f, full.transp = 1, full.twoSided = 1, full.zigZag = 1, full.specFlag = 0.25f;
  const std::string text = latestBlock(full);
  CCurtain veil;
  loadBlock(&veil, text);
  // A round trip alone would still pass if two fields were swapped in both reading and writing, so
  // a few values are also checked in the object itself.
  EXPECT_FLOAT_EQ(veil.orientation.heading, 1.5f);
  EXPECT_EQ(veil.transp, 1);
  EXPECT_FLOAT_EQ(veil.specFlag, 0.25f);
  EXPECT_EQ(saveBlock(&veil), text);
}

TEST_F(CurtainTest, DefaultCurtainIsFiveByFive) {
  CCurtain c;
  // Before setup the box has a margin of 0.1 below and above the 4-high cloth. After setupOrDie it
  // fits the points, so the same test later expects exactly 4 at the top.
  EXPECT_EQ(c.localBoxMin.y, -0.1f);
  EXPECT_FLOAT_EQ(c.localBoxMax.y, 4.1f);
  EXPECT_FLOAT_EQ(c.localBoxMin.z, -0.05f);
  c.setupOrDie();
  EXPECT_EQ(c.cellsX, 4);
  EXPECT_EQ(c.cellsY, 4);
  EXPECT_EQ(c.pointCount, 25);
  // The 25 grid points leave room for 10 more, because each tear adds one point.
  EXPECT_EQ(c.pointCapacity, 35);
  EXPECT_EQ(c.triangleCount, 32);
  int pinned = 0;
  for (int i = 0; i < c.pointCount; i++) pinned += c.points[i].pinned;
  EXPECT_EQ(pinned, 5);
  for (int i = 0; i < 5; i++) EXPECT_TRUE(c.points[i].pinned);
  EXPECT_TRUE(c.points[0].corner && c.points[4].corner && c.points[20].corner && c.points[24].corner);
  EXPECT_FALSE(c.points[12].corner);
  // The top-left point, and the middle with its links left, right and up.
  EXPECT_FLOAT_EQ(c.points[0].rest.x, -2);
  EXPECT_FLOAT_EQ(c.points[0].rest.y, 4);
  // The texture is inset by 1/128 at both ends: 252/256 + 1/128 is 127/128, which is as far from 1
  // as the first point is from 0.
  EXPECT_FLOAT_EQ(c.points[0].u, 1.0f / 128);
  EXPECT_FLOAT_EQ(c.points[24].v, 252.0f / 256 + 1.0f / 128);
  EXPECT_EQ(c.points[12].linkCount, 3);
  EXPECT_EQ(c.points[12].links[0], 11);
  EXPECT_EQ(c.points[12].links[1], 13);
  EXPECT_EQ(c.points[12].links[2], 7);
  EXPECT_FLOAT_EQ(c.points[12].restLengths[2], 1);
  // Point 0 has neighbours to the right and below but links only to the right. A vertical link is
  // held by its lower point alone, as point 12 holds the one to 7.
  EXPECT_EQ(c.points[0].linkCount, 1);
  // Two triangles, 0-5-6 and 0-6-1, share the cell's diagonal. The back list is the same six
  // indices read backwards, which turns the winding round, so it starts with 1.
  const uint16_t firstCell[6] = {0, 5, 6, 0, 6, 1};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(c.frontIndices[i], firstCell[i]);
    EXPECT_EQ(c.backIndices[i], firstCell[5 - i]);
  }
  EXPECT_FLOAT_EQ(c.localBoxMin.x, -2);
  EXPECT_FLOAT_EQ(c.localBoxMax.y, 4);
  EXPECT_EQ(c.drawable, 1);
  EXPECT_EQ(c.alwaysDraw, 0);
}

// The limit is 1000 points, not cells. At patch 1 a 40 x 40 curtain needs 41 * 41 = 1681 points,
// so the patch doubles and 21 * 21 = 441 remain; 39 x 24 needs 40 * 25 = 1000 and is left alone.
TEST_F(CurtainTest, GridSizesAndLimits) {
  struct Case {
    const char* what;
    float width, height, patch;
    int zigZag, twoSided;
    float patchAfter;
    int across, down;
  } cases[] = {
      {"40 x 40 doubles its patch", 40, 40, 1, 0, 0, 2, 20, 20},
      {"exactly 1000 points stays", 39, 24, 1, 0, 0, 1, 39, 24},
      {"patch 0 takes 1", 4, 4, 0, 0, 0, 1, 4, 4},
      {"a negative patch takes 1", 4, 4, -3, 0, 0, 1, 4, 4},
      {"narrower than a patch: one cell", 0.5f, 0.25f, 1, 0, 0, 1, 1, 1},
      {"pleated", 4, 2, 1, 1, 0, 1, 4, 2},
      {"two-sided", 4, 2, 1, 0, 1, 1, 4, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CCurtain c;
    c.curtainSize = CVector(k.width, k.height, 0.1f);
    c.patchSize = k.patch;
    c.zigZag = k.zigZag;
    c.twoSided = k.twoSided;
    c.setupOrDie();
    EXPECT_FLOAT_EQ(c.patchSize, k.patchAfter);
    EXPECT_EQ(c.cellsX, k.across);
    EXPECT_EQ(c.cellsY, k.down);
    EXPECT_EQ(c.pointCount, (k.across + 1) * (k.down + 1));
    EXPECT_LE(c.pointCount, 1000);
    const SCurtainPoint& right = c.points[k.across];
    if (k.zigZag) {
      // Pleats repeat every four columns, alternating between half a unit to the back and half a
      // unit to the front, with a flat column between them.
      const float expected[4] = {0, -0.5f, 0, 0.5f};
      for (int col = 0; col <= k.across; col++) EXPECT_FLOAT_EQ(c.points[col].rest.z, expected[col % 4]) << col;
    }
    // A two-sided curtain gives its front half of the texture's width, so the right edge ends at
    // 127/256, just short of the middle.
    EXPECT_NEAR(right.u, k.twoSided ? (252.0f / 256 + 1.0f / 128) / 2 : 252.0f / 256 + 1.0f / 128, 1e-6f);
  }
}

TEST_F(CurtainTest, LetGoFallsAndSettlesOnTheFloor) {
  setfix::loadSet(setfix::floorSet(0));
  CCurtain c;
  c.position = CVector(0, 2, 0);
  c.cinchedTop = 0;
  c.hitFloor = 1;
  strcpy(c.letGoEvent, "dropDrape");
  c.setupOrDie();
  for (int i = 0; i < 20; i++) seenStep(c);
  EXPECT_EQ(c.falling, 0);
  EXPECT_EQ(maxDisplacement(c), 0) << "hangs still until it is let go";

  gEventList.raiseEvent("dropDrape");
  gEventList.update();  // seen from the next frame on
  seenStep(c);
  EXPECT_EQ(c.falling, 1);
  // With the event gone, the fall below has to go on by the curtain's own state and not because
  // the event is still raised.
  gEventList.reset();
  // Let go, it keeps falling unseen, and stops for good on the floor.
  int frames = 0;
  // The cap of 600 frames, 20 seconds, turns a cloth that never settles into a failed check
  // instead of an endless loop.
  while (c.simulateMe && frames < 600) {
    unseenStep(c);
    frames++;
  }
  EXPECT_EQ(c.simulateMe, 0) << "still moving after " << frames << " frames";
  EXPECT_NEAR(c.floorY, 0.1f, 1e-4f);
  for (int i = 0; i < c.pointCount; i++) EXPECT_LE(c.points[i].world.y, c.floorY) << i;
  const CVector before = c.points[12].world;
  // Even a seen frame must not move it now: simulateMe is 0, and the position is compared exactly.
  seenStep(c);
  EXPECT_EQ(c.points[12].world.x, before.x);
  EXPECT_EQ(c.points[12].world.y, before.y);
}

TEST_F(CurtainTest, CharactersPushTheClothAsideAndCarryItOnTop) {
  // Walking through: the middle column is inside the cylinder and goes out of it, away from the
  // axis (towards -z).
  CCurtain c;
  c.setupOrDie();
  // Sized once and never grown, since the character set keeps pointers to the elements and a
  // reallocation would leave them dangling.
  std::vector<CCharacter> crowd(120);
  // A negative height puts this one's top at -1 - 1 = -2, below the cloth, which spans 0 to 4. The
  // push checked below therefore comes from the others, whose tops are at 5.
  addCharacter(crowd[0], CVector(0, -1, 0.5f), 1, -1);
  // More overlapping characters than the step takes: the rest are left out.
  for (size_t i = 1; i < crowd.size(); i++) addCharacter(crowd[i], CVector(0, -1, 0.5f), 1, 6);
  CCharacter dead;
  dead.lifeState = 2;
  addCharacter(dead, CVector(-1, 0, 0), 3, 6);
  seenStep(c);
  EXPECT_EQ(c.awake, 1);
  for (int r = 1; r <= 4; r++) {
    const SCurtainPoint& p = c.points[r * 5 + 2];
    EXPECT_EQ(p.contact, 1) << r;
    // The axis is at z = 0.5 with radius 1, so the near side of the cylinder is at z = -0.5. The
    // looser bound of -0.3 leaves room for the links pulling the points back.
    EXPECT_LT(p.world.z, -0.3f) << r;
  }
  EXPECT_EQ(c.points[2].world.z, 0) << "pinned";
  // Point 10 hangs at x = -2, about 2.06 from the living characters' axis but only 1 from the dead
  // one's, whose radius is 3. It would be in contact if the dead counted.
  EXPECT_EQ(c.points[10].contact, 0) << "outside the cylinder, by the dead one";
  EXPECT_LT(c.localBoxMin.z, -0.3f);

  // Dropping onto a character: the points over it land on its top and stay there.
  gOrvexSet.characterCount = 0;
  CCurtain drop;
  drop.position = CVector(0, 10, 0);
  drop.cinchedTop = 0;
  drop.setupOrDie();
  drop.points[12].velocity.y = -1;  // a nudge: still cloth rests wherever it hangs
  CCharacter under;
  addCharacter(under, CVector(0, 0, 0), 3, 6);
  for (int i = 0; i < 200; i++) seenStep(drop);
  // The middle column without its bottom point. It hangs at x = 0, directly over the character,
  // whose top is at 0 + 6.
  for (int i : {2, 7, 12, 17}) {
    EXPECT_NEAR(drop.points[i].world.y, 6, 0.01f) << i;
    EXPECT_EQ(drop.points[i].contact, 1) << i;
  }
  float lowest = 1e9f;
  for (int i = 0; i < drop.pointCount; i++) lowest = std::min(lowest, drop.points[i].world.y);
  EXPECT_GT(lowest, 0) << "held up by the character";
}

TEST_F(CurtainTest, TearsRewriteTheIndicesAndEdgesTearNothing) {
  CCurtain c;
  c.setupOrDie();
  SDamage hit;
  hit.init();
  hit.push = CVector(0, 0, 5);
  // Aims slightly off the point, so the damage has to find the nearest one itself. flagA is set
  // before each shot and must come back cleared whether or not the cloth tears.
  auto shoot = [&](int index) {
    hit.hitPointLocal = c.points[index].local.add(CVector(0.1f, -0.1f, 0));
    hit.flagA = 1;
    c.onDamage(&hit);
    EXPECT_EQ(hit.flagA, 0);
  };
  shoot(12);
  // Asserted, because the checks that follow read point 25, which exists only after the tear.
  ASSERT_EQ(c.pointCount, 26);
  EXPECT_TRUE(c.points[12].torn);
  EXPECT_TRUE(c.points[25].torn);
  EXPECT_EQ(c.points[25].linkCount, 2);
  EXPECT_EQ(c.points[25].links[0], 11);
  EXPECT_EQ(c.points[25].links[1], 13);
  // The point below now hangs from the copy. The copy has only its left and right links and none
  // to 7 above, which is what opens the tear.
  EXPECT_EQ(c.points[17].links[2], 25);
  EXPECT_TRUE(c.points[17].torn);
  EXPECT_EQ(c.points[12].velocity.z, 5);
  EXPECT_EQ(c.points[25].velocity.z, 5);
  EXPECT_FLOAT_EQ(c.hitTimer, 0.5f);
  // Rows 0 and 1 still use the point, rows 2 and 3 the copy; both lists alike.
  for (int t = 0; t < c.triangleCount; t++) {
    // Four cells of two triangles make eight triangles to a row.
    const int row = t / 8;
    for (int k = 0; k < 3; k++) {
      const int front = c.frontIndices[t * 3 + k], back = c.backIndices[t * 3 + k];
      if (row >= 2) {
        EXPECT_NE(front, 12);
        EXPECT_NE(back, 12);
      } else {
        EXPECT_NE(front, 25);
        EXPECT_NE(back, 25);
      }
    }
  }
  // Row 2, cell 2, first index: the cell's top-left corner, which was point 12. The next check
  // reads the second index of the cell above, its bottom-left corner, which is still 12.
  EXPECT_EQ(c.frontIndices[2 * 8 * 3 + 2 * 6], 25) << "the cell right of and below the copy";
  EXPECT_EQ(c.frontIndices[1 * 8 * 3 + 2 * 6 + 1], 12) << "the cell above keeps the point";

  // Within half a second of the last tear nothing more tears.
  shoot(8);
  EXPECT_EQ(c.pointCount, 26);

  struct Case {
    const char* what;
    int index;
  } refused[] = {{"top row", 2}, {"left edge", 10}, {"right edge", 14}, {"beside the tear", 13},
                 {"below the tear", 17}, {"the copy", 25}, {"over a torn point", 22}};
  for (const Case& k : refused) {
    // Cleared before each shot, so that a refusal comes from the place hit and not from the
    // half-second wait.
    c.hitTimer = 0;
    shoot(k.index);
    EXPECT_EQ(c.pointCount, 26) << k.what;
  }
  c.hitTimer = 0;
  // The same point was refused earlier, when the timer was still running. It touches the torn
  // point 12 only diagonally, and that does not block a tear.
  shoot(8);
  EXPECT_EQ(c.pointCount, 27) << "far from the first tear";

  // The hit timer runs down with the frames.
  seenStep(c);
  EXPECT_NEAR(c.hitTimer, 0.5f - kFrame, 1e-6f);
}

TEST_F(CurtainTest, AFullGridTakesTenTearsAndDraws) {
  CCurtain c;
  c.curtainSize = CVector(39, 24, 0.1f);
  c.setupOrDie();
  ASSERT_EQ(c.pointCount, 1000);
  SDamage hit;
  hit.init();
  hit.push = CVector(0, 0, 0);
  // Every other point of one row, far enough apart that no tear stands beside another.
  for (int k = 0; k < 11; k++) {
    c.hitTimer = 0;
    // Columns 2, 5, 8 and so on up to 32 of row 10, leaving two whole points between shots. Eleven
    // are fired but only ten spare points exist, so the last one must change nothing.
    hit.hitPointLocal = c.points[10 * 40 + 2 + 3 * k].local;
    c.onDamage(&hit);
  }
  EXPECT_EQ(c.pointCount, 1010);
  view(CVector(0, 12, -60));
  CRenderEntryScope renderer;
  gRenderApi.APIDLLdrawVertices = [](const SVertex*, int, const uint16_t*, int, int) { return 0; };
  EXPECT_EQ(c.render(), 1);
}

TEST_F(CurtainTest, RestsWhenStillAndResetsWhenUnseen) {
  CCurtain c;
  c.setupOrDie();
  seenStep(c);
  EXPECT_EQ(c.awake, 0) << "at rest: nothing to step";
  // Pushed out of shape, it wakes and swings.
  c.points[22].world.z += 1;
  // The previous position moves along too, so the point is out of place but has no distance
  // between its last two positions. The local position is kept in step because maxDisplacement
  // reads that one.
  c.points[22].previous = c.points[22].world;
  c.points[22].local.z += 1;
  seenStep(c);
  EXPECT_EQ(c.awake, 1);
  EXPECT_GT(maxDisplacement(c), 0);

  // Seen once more through the draw, then unseen: back to the flat grid after two seconds of
  // frames, and not before.
  view(CVector(0, 2, -10));
  {
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawVertices = [](const SVertex*, int, const uint16_t*, int, int) { return 0; };
    c.render();
  }
  EXPECT_FLOAT_EQ(c.lingerTimer, 2);
  // Makes the last seen frame two frames old. The loop then calls process without moving the frame
  // number, so the curtain stays unseen throughout.
  gWorldFrame += 2;
  int frames = 0;
  while (maxDisplacement(c) > 0 && frames < 200) {
    c.process(kFrame);
    frames++;
  }
  EXPECT_GE(frames, 119);
  EXPECT_LE(frames, 121);
  EXPECT_EQ(c.lingerTimer, 0);
  EXPECT_EQ(c.points[22].world.z, 0);
}

// dampen, friction and spring are shares (of the speed kept, of the speed kept in contact, of
// a compression pushed back): a file's value beyond 0..1 is held to the nearer end as it is read.
// The weight divides out of the step, however small. So the demo's curtain, with a character
// walking to and fro through it, stays whole and finite for a minute at any frame rate.
TEST_F(CurtainTest, FileValuesOutOfRangeAreHeldAndTheClothStaysWhole) {
  setfix::loadSet(tools::makeDemoSet());
  // Pairs the field written into the block with the field read back from the curtain. The weight
  // is the one value kept as given: 1 / 1e-40 is beyond the largest float, so a step that divided
  // by it would show up as infinite or not a number.
  const struct {
    const char* field;
    float tools::SCurtainBlock::*given;
    float value;
    float CCurtain::*held;
    float heldValue;
  } kValues[] = {
      {"dampen", &tools::SCurtainBlock::dampen, -1, &CCurtain::dampen, 0},
      {"dampen", &tools::SCurtainBlock::dampen, 1.5f, &CCurtain::dampen, 1},
      {"friction", &tools::SCurtainBlock::friction, -3, &CCurtain::friction, 0},
      {"friction", &tools::SCurtainBlock::friction, 5, &CCurtain::friction, 1},
      {"spring", &tools::SCurtainBlock::spring, -5, &CCurtain::spring, 0},
      {"spring", &tools::SCurtainBlock::spring, 3, &CCurtain::spring, 1},
      {"weight", &tools::SCurtainBlock::weight, 1e-40f, &CCurtain::weight, 1e-40f},
  };
  for (const auto& v : kValues)
    for (float dt : {1 / 60.0f, 1 / 30.0f, 1 / 8.0f}) {
      SCOPED_TRACE(testing::Message() << v.field << " " << v.value << " at " << std::lround(1 / dt) << " fps");
      // The demo's curtain: 4 wide and 8 high, across the hero's run.
      tools::SCurtainBlock block;
      block.name = "curtain01";
      block.x = 35, block.z = 4;
      // A quarter turn lays the width along z, so the cloth covers z from 2 to 6 at x = 35, and a
      // walker moving along x at z = 4.5 passes straight through it.
      block.heading = 1.5707964f;
      block.width = 4, block.height = 8;
      block.*v.given = v.value;
      CCurtain c;
      loadBlock(&c, tools::buildCurtainBlock(block));
      EXPECT_FLOAT_EQ(c.*v.held, v.heldValue);
      c.createStatus = CREATE_ACTIVE;
      c.setLocation(&c.position, &c.orientation);
      c.setupOrDie();
      CCharacter walker;
      addCharacter(walker, CVector(35, 0, 4.5f), 1, 6);
      float farthest = 0;
      bool finite = true;
      for (float played = 0; played < 60; played += dt) {
        // Swings between x = 32 and 38, crossing the cloth twice in every 6.28 seconds, which
        // makes about 19 crossings in the minute.
        walker.position.x = 35 + 3 * std::sin(played);
        gWorldFrame++;
        c.stampFrame();
        c.process(dt);
        for (int i = 0; i < c.pointCount; i++) {
          const SCurtainPoint& p = c.points[i];
          // One infinite or NaN component spoils the whole sum, so a single test covers all six.
          // The flag is needed because std::max below would keep the old distance when given a
          // NaN.
          finite = finite && std::isfinite(p.world.x + p.world.y + p.world.z + p.velocity.x + p.velocity.y + p.velocity.z);
          farthest = std::max(farthest, p.world.subtract(c.position).length());
        }
      }
      // The walker dies at the end of this pass of the loop, so its pointer must leave the set
      // first.
      gOrvexSet.characterCount = 0;
      EXPECT_TRUE(finite);
      // At rest the farthest top corner is sqrt(2 * 2 + 8 * 8), about 8.25, from the curtain's
      // position; 9 allows a little stretch.
      EXPECT_LT(farthest, 9.0f) << "the cloth hangs from its top, 8 high and 4 wide";
    }
}

struct SCurtainDraw {
  int triangles;
  int vertexCount;
  CVector normal;  // of the middle point
  uint16_t firstIndex;
  int alphaBlend;
  float alpha;
};
// Global because the draw hook is a plain function pointer and cannot carry a reference to the
// test's own list.
std::vector<SCurtainDraw> gCurtainDraws;

// Stands in for the renderer's draw call. It copies the blend state at the moment of the call,
// since the curtain puts the old values back before the test can look. Reading v[12] needs the 5 x
// 5 grid.
int recordCurtain(const SVertex* v, int n, const uint16_t* indices, int triangles, int) {
  gCurtainDraws.push_back({triangles, n, CVector(v[12].nx, v[12].ny, v[12].nz), indices[0], CMini3D::alphaBlend,
                           CMini3D::alpha});
  return 0;
}

TEST_F(CurtainTest, FrontAndBackDrawsInTheirPasses) {
  view(CVector(0, 2, -10));
  struct Case {
    int transp;
    bool firstPass;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.transp);
    CCurtain c;
    c.transp = k.transp;
    c.opacity = 0.4f;
    c.setupOrDie();
    EXPECT_EQ(c.alwaysDraw, k.transp);
    // A value unlike the curtain's opacity of 0.4. An opaque curtain must draw with this 0.9
    // untouched, and a transparent one must restore it after drawing.
    CMini3D::setAlpha(0.9f);
    CMini3D::setAlphaBlendEnabled(0);
    gCurtainDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawVertices = recordCurtain;
    const int fromRender = c.render();
    // An opaque curtain draws both sides in render and nothing in the second pass; a transparent
    // one does the reverse. The total is therefore two after both calls in either case.
    EXPECT_EQ(gCurtainDraws.size(), k.firstPass ? 2u : 0u);
    const int fromSecond = c.renderSecondPass();
    ASSERT_EQ(gCurtainDraws.size(), 2u);
    EXPECT_EQ(k.firstPass ? fromRender : fromSecond, 1);
    EXPECT_EQ(k.firstPass ? fromSecond : fromRender, 0);
    for (int side = 0; side < 2; side++) {
      const SCurtainDraw& d = gCurtainDraws[side];
      EXPECT_EQ(d.triangles, 32);
      EXPECT_EQ(d.vertexCount, 25);
      EXPECT_NEAR(d.normal.z, side == 0 ? 1 : -1, 1e-6f);
      // The back list is the front list reversed, so its first index is the front's last one in
      // the opening cell order, 1 instead of 0.
      EXPECT_EQ(d.firstIndex, side == 0 ? 0 : 1);
      EXPECT_EQ(d.alphaBlend, k.transp);
      EXPECT_FLOAT_EQ(d.alpha, k.transp ? 0.4f : 0.9f);
    }
    EXPECT_EQ(CMini3D::alphaBlend, 0);
    EXPECT_FLOAT_EQ(CMini3D::alpha, 0.9f);
    EXPECT_FLOAT_EQ(c.lingerTimer, 2);
  }
}

TEST_F(CurtainTest, HitTestAnswersFromItsBox) {
  setfix::ScratchScope scratch;
  CCurtain c;
  c.setupOrDie();
  for (int queryClass : {0, 1, 2, 4, 7}) {
    SCOPED_TRACE(queryClass);
    CCollisionInfo q;
    // A fresh query for each class, so a hit kept from one class cannot decide the next. The
    // segment crosses the middle of the cloth each time, which leaves the class alone to decide
    // the answer.
    q.queryClass = queryClass;
    q.setSegment(CVector(0, 2, -5), CVector(0, 2, 5));
    const bool hits = queryClass == 2 || queryClass == 7;
    EXPECT_EQ(c.hitTest(&q), hits);
    if (hits) {
      EXPECT_EQ(q.groundType, 10);
    }
  }
}

}  // namespace
