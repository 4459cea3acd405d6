// The set's water grid: wrapping, the ring and its hole, the pinned borders of the detailed mesh,
// the step rate and the height ramp; the water actor's blocks, setup, ripples, moves and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actorfixture.h"
#include "core/game/mission.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/demoset.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/game/gamecamera.h"
#include "core/state/heroes.h"
#include "core/world/portalset.h"
#include "core/world/orvexset.h"
#include "core/world/water.h"
#include "core/world/wateractor.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "drawfixture.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "shape/strlist.h"

namespace {

// The grid of a fresh scene at height 10, the hero (when given) standing at x, z.
class WaterGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(7);
    if (textureCacheCapacity() == 0) initTextureCache(64);
    drawfixture::writeSolidTexture("WHITE", 0xFFFFFFFFu);
    gSetWater.state = SWaterState();
    // The grid follows hero 0 from step to step; with none it starts where a fresh program has it.
    gSetWater.water.centreX = gSetWater.water.centreZ = 0;
    const int32_t colour[3] = {2, 136, 130};
    startSetWater(10.0f, colour, 0.75f);
    savedFog_ = {CMini3D::fogColour, CMini3D::fogStart, CMini3D::fogEnd};
    CMini3D::setFog(0, 0, 0, 0, 2550);  // the far clip of the blocks' visibility test
  }
  void TearDown() override {
    // Later drawing fogs by the range it found.
    const uint32_t c = savedFog_.colour;
    CMini3D::setFog(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), savedFog_.start, savedFog_.end);
    endSetWater();
    gHeroes = SHeroTable();
    gReflectionFlag = 0;
    gBumpMapFlag = 0;
  }
  void standHeroAt(float x, float z) {
    hero.position = CVector(x, 0, z);
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
  }
  CCharacter hero;
  setfix::SceneFiles files_;
  struct {
    uint32_t colour;
    float start, end;
  } savedFog_{};
};

TEST_F(WaterGrid, PointsMapToWrappedCells) {
  CWater& w = gSetWater.water;
  w.cellAt(0, 0) = w.calmHeight + 4;     // cell (0, 0)
  w.cellAt(254, 2) = w.calmHeight - 8;   // row 1, column 127
  struct SCase {
    float x, z, height;
  } cases[] = {
      {0.5f, 1.9f, 11.0f},      // inside cell (0, 0)
      {256.0f, 0.0f, 11.0f},    // one grid further: the same cell
      {-256.0f, -256.0f, 11.0f},  // one grid back
      {254.5f, 2.5f, 8.0f},     // row 1, column 127
      {-2.5f, 258.5f, 8.0f},    // column -1 wraps to 127, row 129 to 1
  };
  for (const SCase& c : cases) EXPECT_FLOAT_EQ(w.getHeight(CVector(c.x, 99, c.z)), c.height) << c.x << "," << c.z;
  // Splashes lower the cell they land in and hold off the next random drop.
  gSetWater.state.nextDropTimer = 1;
  w.disturb(CVector(256.5f, 0, 0.5f), 2);
  EXPECT_FLOAT_EQ(w.current[0][0], w.calmHeight + 2);
  EXPECT_FLOAT_EQ(gSetWater.state.nextDropTimer, 10.0f);
}

TEST_F(WaterGrid, RingLeavesAHoleForTheDetailedMesh) {
  const CWater& w = gSetWater.water;
  ASSERT_EQ(w.ringTriangleCount, 256);
  ASSERT_EQ(w.ringVertexCount, 169);
  EXPECT_FLOAT_EQ(w.ringVertices[0].x, -384);
  EXPECT_FLOAT_EQ(w.ringVertices[168].z, 384);
  // Each square of 64 units is covered exactly twice (two triangles), none inside the hole.
  std::map<std::pair<int, int>, int> squares;
  for (int t = 0; t < w.ringTriangleCount; t++) {
    float cx = 0, cz = 0;
    for (int k = 0; k < 3; k++) {
      const SVertex& v = w.ringVertices[w.ringIndices[t * 3 + k]];
      EXPECT_FLOAT_EQ(v.y, w.calmHeight);
      cx += v.x / 3, cz += v.z / 3;
    }
    const int sx = int(std::floor(cx / 64)), sz = int(std::floor(cz / 64));
    EXPECT_FALSE(sx >= -2 && sx <= 1 && sz >= -2 && sz <= 1) << "triangle " << t << " in the hole";
    squares[{sx, sz}]++;
  }
  EXPECT_EQ(squares.size(), 128u);
  for (const auto& s : squares) EXPECT_EQ(s.second, 2);
}

// The detailed mesh as drawn: every vertex of every block, by world x and z.
struct SDrawnSurface {
  std::vector<SVertex> vertices;
  int blocks = 0, rings = 0;
};
SDrawnSurface* gDrawn = nullptr;
int recordVertices(const SVertex* v, int count, const uint16_t*, int triangles, int) {
  if (count == 81 && triangles == 128) {
    gDrawn->blocks++;
    gDrawn->vertices.insert(gDrawn->vertices.end(), v, v + count);
  } else if (count == 169) {
    gDrawn->rings++;
  }
  return 1;
}

SDrawnSurface drawFromAbove(const CVector& eye) {
  SDrawnSurface drawn;
  gDrawn = &drawn;
  CRenderEntryScope scope;
  gRenderApi.APIDLLdrawVertices = recordVertices;
  CMini3D::setViewport(0, 0, 640, 480);
  CMini3D::setClipPlanes(0.25f, 2550);
  CMini3D::setCameraPosition(&eye);
  const CEulerAngles down{kPi / 2, 0, 0};
  CMini3D::setZoom(0.05f);  // wide enough to see every block
  CMini3D::setCameraAngles(&down);
  gSetWater.water.render();
  gDrawn = nullptr;
  return drawn;
}

TEST_F(WaterGrid, TheSurfaceIsSeamlessAcrossTheWrap) {
  // The hero in the last column of the grid, so the mesh runs on across column 127 into 128.
  standHeroAt(255.0f, 3.0f);
  for (int i = 0; i < 40; i++) gSetWater.water.update(1.0f / 30);
  ASSERT_EQ(gSetWater.water.centreX, 127);
  gSetWater.water.disturb(CVector(256.5f, 0, 3.5f), 6);  // column 128, which is column 0
  gSetWater.water.simulationStep();
  const SDrawnSurface drawn = drawFromAbove(CVector(254, 300, 3));
  EXPECT_EQ(drawn.blocks, 256);
  EXPECT_EQ(drawn.rings, 1);
  std::map<std::pair<float, float>, float> heights;
  int pinned = 0, moving = 0;
  for (const SVertex& v : drawn.vertices) {
    const int k = int(std::lround(v.x / 2)), j = int(std::lround(v.z / 2));
    const bool border = k == 127 - 64 || k == 127 + 64 || j == 1 - 64 || j == 1 + 64;
    if (border) {
      EXPECT_FLOAT_EQ(v.y, gSetWater.water.currentHeight) << k << "," << j;
      pinned++;
    } else {
      // What is drawn is what the height query answers, on both sides of the wrap.
      EXPECT_FLOAT_EQ(v.y, gSetWater.water.getHeight(CVector(v.x, 0, v.z))) << k << "," << j;
      moving += v.y != gSetWater.water.currentHeight;
    }
    // Blocks that share an edge agree on it.
    auto [it, fresh] = heights.try_emplace({v.x, v.z}, v.y);
    if (!fresh) {
      EXPECT_EQ(it->second, v.y);
    }
  }
  EXPECT_EQ(pinned, 4 * 16 * 9 - 4);  // 9 a block along each border line; the corners once
  EXPECT_GT(moving, 1000);
  EXPECT_EQ(heights.size(), 129u * 129u);
}

TEST_F(WaterGrid, StepsThirtyTimesASecondAtMostOncePerFrame) {
  // A cell just outside the wave's reach (row 64 with the centre at row 0) only decays: its
  // distance from calm tells how many steps ran.
  struct SCase {
    float dt;
    int frames;
    int steps;
  } cases[] = {{0.01f, 100, 30}, {1.0f / 30, 30, 30}, {0.1f, 10, 10}, {0.5f, 4, 4}};
  for (const SCase& c : cases) {
    gSetWater.state.stepTimer = 0;
    gSetWater.water.cellAt(0, 128) = gSetWater.water.calmHeight - 100;
    const float before = gSetWater.water.cellAt(0, 128) - gSetWater.water.calmHeight;
    for (int f = 0; f < c.frames; f++) gSetWater.water.update(c.dt);
    const float after = gSetWater.water.cellAt(0, 128) - gSetWater.water.calmHeight;
    const double steps = std::log(double(after) / before) / std::log(0.9999);
    EXPECT_NEAR(steps, c.steps, 1.01) << "dt " << c.dt;
  }
  // Under -900 the water is gone and nothing moves.
  gSetWater.water.setHeight(-950, 0);
  const float held = gSetWater.water.cellAt(0, 128);
  gSetWater.water.update(0.1f);
  EXPECT_EQ(gSetWater.water.cellAt(0, 128), held);
}

// A slow spell must not leave the ripples a debt of steps that they run off at double speed once
// the frames come fast again.
TEST_F(WaterGrid, AMinuteAtFiveFramesLeavesNoDebtOfSteps) {
  for (int f = 0; f < 5 * 60; f++) gSetWater.water.update(0.2f);
  gSetWater.water.update(0.25f);
  gSetWater.water.cellAt(0, 128) = gSetWater.water.calmHeight - 100;
  const float before = gSetWater.water.cellAt(0, 128) - gSetWater.water.calmHeight;
  for (int f = 0; f < 60; f++) gSetWater.water.update(1.0f / 60);
  const float after = gSetWater.water.cellAt(0, 128) - gSetWater.water.calmHeight;
  const double steps = std::log(double(after) / before) / std::log(0.9999);
  EXPECT_NEAR(steps, 30, 1.01);
}

TEST_F(WaterGrid, SetHeightJumpsOrRamps) {
  gSetWater.water.setHeight(4.0f, 0);
  EXPECT_FLOAT_EQ(gSetWater.water.currentHeight, 4.0f);
  EXPECT_NEAR(gSetWater.water.getHeight(CVector(1000, 0, 1000)) - 4.0f,
              0.25f * (gSetWater.water.cellAt(1000, 1000) - gSetWater.water.calmHeight), 1e-5f);
  gSetWater.water.setHeight(14.0f, 2.0f);
  for (int f = 0; f < 30; f++) gSetWater.water.update(1.0f / 30);
  EXPECT_NEAR(gSetWater.water.currentHeight, 9.0f, 1e-3f);
  for (int f = 0; f < 30; f++) gSetWater.water.update(1.0f / 30);
  EXPECT_NEAR(gSetWater.water.currentHeight, 14.0f, 1e-3f);
  gSetWater.water.update(1.0f / 30);
  EXPECT_FLOAT_EQ(gSetWater.water.currentHeight, 14.0f);
  EXPECT_FLOAT_EQ(gSetWater.water.rampTime, 0.0f);
}

TEST_F(WaterGrid, BumpPassRestoresTheFog) {
  gBumpMapFlag = 1;
  CMini3D::setFog(10, 20, 30, 40, 2000);
  const SDrawnSurface drawn = drawFromAbove(CVector(0, 300, 0));
  EXPECT_EQ(drawn.blocks, 512);  // the detailed blocks twice, the second time additive
  EXPECT_EQ(CMini3D::getFogColour() & 0xFFFFFF, 0x0A141Eu);
  EXPECT_FLOAT_EQ(CMini3D::fogStart, 40);
  EXPECT_FLOAT_EQ(CMini3D::fogEnd, 2000);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
  EXPECT_EQ(CMini3D::zMode, kDepthTestAndWrite);
}

TEST_F(WaterGrid, TheSubBayStopsWhereItsWaterRoomsAreOutOfSight) {
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "ar_gh_subbay");
  gPortalSet.visibleRoomCount = 1;
  gPortalSet.visibleRooms[0] = 5;
  gSetWater.water.cellAt(0, 128) = gSetWater.water.calmHeight - 10;
  gSetWater.state.stepTimer = 0;
  gSetWater.water.update(0.1f);
  EXPECT_EQ(gSetWater.state.paused, 1);
  EXPECT_FLOAT_EQ(gSetWater.water.cellAt(0, 128), gSetWater.water.calmHeight - 10);  // no step, not even damping
  EXPECT_EQ(drawFromAbove(CVector(0, 300, 0)).blocks, 0);
  gPortalSet.visibleRooms[0] = 2;
  gSetWater.water.update(0.1f);
  EXPECT_EQ(gSetWater.state.paused, 0);
  EXPECT_GT(gSetWater.water.cellAt(0, 128), gSetWater.water.calmHeight - 10);
  gPortalSet.visibleRoomCount = 0;
  gMission.rootName[0] = 0;
}

TEST(WaterWithoutGrid, AnswersItsHeightAndIgnoresSplashes) {
  CWater w;
  w.setHeight(3, 0);
  w.disturb(CVector(0, 0, 0), 5);
  EXPECT_FLOAT_EQ(w.getHeight(CVector(5, 0, 5)), 3);
  w.render();  // no ring: nothing drawn
}

// ---- The water actor

using actortest::kBaseLines;

std::string block(const std::string& body) {
  return std::string("{ CWaterActor \"pool\"\n") + kBaseLines + body + "} CWaterActor \"pool\"\n";
}

const char* const kV8Lines =
    "\t32,1,16    // size\n"
    "\t0.75    // opacity\n"
    "\t5    // maxWaterX\n"
    "\t4    // maxWaterZ\n"
    "\t0.98    // dampen\n"
    "\t300    // waterV\n"
    "\t64    // calmH\n"
    "\t0    // initRandDH\n";
const char* const kV11Lines =
    "\t4    // tileScale\n"
    "\t1    // isRefractive\n"
    "\t10    // waterR\n"
    "\t20    // waterG\n"
    "\t30    // waterB\n";
const char* const kV12Lines =
    "\t2    // heightDelta\n"
    "\t0.5    // timeToMoveUp\n"
    "\t2    // timeToMoveDown\n"
    "\t\"flood\"    // moveUpEvent\n"
    "\t\"drain\"    // moveDownEvent\n"
    "\t0.25    // param\n"
    "\t1    // state\n";

CWaterActor* load(const std::string& text, int version) {
  auto* water = new CWaterActor;
  gWaterActorType.loadVersionValue = version;
  actortest::loadBlock(water, text);
  gWaterActorType.loadVersionValue = kWaterActorLatestVersion;
  return water;
}

TEST(WaterActorBlocks, EachVersionReadsItsKeys) {
  // Version 12: every key, and saved back to the same text.
  const std::string latest = block(std::string(kV8Lines) + kV11Lines + kV12Lines);
  std::unique_ptr<CWaterActor> v12(load(latest, 12));
  EXPECT_EQ(actortest::saveBlock(v12.get()), latest);
  EXPECT_EQ(v12->gridX, 5);
  EXPECT_EQ(v12->refractive, 1);
  EXPECT_STREQ(v12->moveDownEvent, "drain");
  EXPECT_EQ(v12->state, CWaterActor::kMovingUp);
  // Version 8: the later keys keep their defaults, and a save writes them all.
  std::unique_ptr<CWaterActor> v8(load(block(kV8Lines), 8));
  EXPECT_FLOAT_EQ(v8->calmHeight, 64);
  EXPECT_FLOAT_EQ(v8->textureScale, 8);
  EXPECT_EQ(v8->colour[2], 255);
  EXPECT_STREQ(v8->moveUpEvent, "none");
  const std::string resaved = actortest::saveBlock(v8.get());
  EXPECT_NE(resaved.find("\t8    // tileScale\n\t0    // isRefractive\n"), std::string::npos) << resaved;
  EXPECT_NE(resaved.find("\t\"none\"    // moveDownEvent\n"), std::string::npos) << resaved;
  // Version 11: colours and refraction, no moves.
  std::unique_ptr<CWaterActor> v11(load(block(std::string(kV8Lines) + kV11Lines), 11));
  EXPECT_EQ(v11->colour[1], 20);
  EXPECT_FLOAT_EQ(v11->heightDelta, 0);
}

TEST(WaterActorBlocks, LongEventTextsAreCutAndOldVersionsRefused) {
  const std::string longName(150, 'e');
  std::string body = std::string(kV8Lines) + kV11Lines + kV12Lines;
  body.replace(body.find("\"flood\""), 7, "\"" + longName + "\"");
  std::unique_ptr<CWaterActor> water(load(block(body), 12));
  EXPECT_EQ(std::string(water->moveUpEvent), longName.substr(0, 99));
  EXPECT_DEATH(load(block(kV8Lines), 7), "Legacy CWaterActor version 7 not supported");
}

// A water actor at the origin, in view of a camera above it, with the event list empty.
class WaterActors : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(3);
    if (textureCacheCapacity() == 0) initTextureCache(64);  // the actor binds its textures at setup
    char name[24];
    for (int i = 0; i < kWaterTextureCount; i++) {
      snprintf(name, sizeof name, "water%02d", i);
      drawfixture::writeSolidTexture(name, 0x80336699u);
    }
    gEventList.reset();
    CMini3D::setFog(0, 0, 0, 0, 2550);
    gOrvexSet.setViewport(0, 0, 640, 480);
    gOrvexSet.setCamera(CVector(0, 40, -60), CEulerAngles{0.6f, 0, 0}, 18, nullptr);
    gOrvexSet.applyCamera();
    // Applying a camera keeps the placement made under the last one; the world pass places
    // geometry at the origin before the actors draw, and so does this frame.
    CMini3D::setPosition(&gZeroVector);
  }
  void TearDown() override { gEventList.reset(); }
  // Set up with the given grid; seen this frame.
  bool setUp(CWaterActor& w, int gx, int gz, float calm = 128) {
    w.gridX = gx, w.gridZ = gz, w.calmHeight = calm;
    char error[256] = "";
    CStrList messages;
    const bool ok = w.setup(error, &messages);
    lastError = error;
    w.stampFrame();
    return ok;
  }
  std::string lastError;
  setfix::SceneFiles files_;
};

TEST_F(WaterActors, BadGridsFailSetupWithoutAllocating) {
  struct SCase {
    int gx, gz;
    float calm;
  } cases[] = {{1, 8, 128}, {8, 0, 128}, {300, 300, 128}, {8, 8, 0}};
  for (const SCase& c : cases) {
    CWaterActor w;
    EXPECT_FALSE(setUp(w, c.gx, c.gz, c.calm)) << c.gx << "x" << c.gz;
    EXPECT_NE(lastError.find("bad water grid"), std::string::npos);
    EXPECT_EQ(w.current, nullptr);
    EXPECT_EQ(w.vertices, nullptr);
  }
  CWaterActor edge;  // 256 x 256 is the most 16-bit indices reach
  EXPECT_TRUE(setUp(edge, 256, 256));
  EXPECT_EQ(edge.triangleCount, 255 * 255 * 2);
}

TEST_F(WaterActors, SetupBuildsTheGridAndItsBox) {
  CWaterActor w;
  w.size = CVector(200, 2, 100);
  w.opacity = 0.5f;
  w.colour[0] = 255, w.colour[1] = 128, w.colour[2] = 0;
  ASSERT_TRUE(setUp(w, 5, 3));
  EXPECT_EQ(w.vertexCount, 15);
  EXPECT_EQ(w.triangleCount, 4 * 2 * 2);
  EXPECT_FLOAT_EQ(w.cellSizeX, 50);
  EXPECT_FLOAT_EQ(w.cellSizeZ, 50);
  EXPECT_FLOAT_EQ(w.textureScale, 12.5f);  // 100 / 8 would tile more than 8 times: widened
  EXPECT_FLOAT_EQ(w.localBoxMin.x, -100);
  EXPECT_FLOAT_EQ(w.localBoxMax.y, 2.1f);
  // Border vertices stay calm; inner ones start within the random height.
  for (int i = 0; i < 15; i++) {
    const bool border = i % 5 == 0 || i % 5 == 4 || i / 5 == 0 || i / 5 == 2;
    if (border) {
      EXPECT_FLOAT_EQ(w.current[i], 128);
    }
    EXPECT_NEAR(w.current[i], 128, 0.25f);
    EXPECT_EQ(w.current[i], w.beforePrevious[i]);
  }
  EXPECT_EQ(w.vertices[0].colour >> 24, 127u);
  EXPECT_FLOAT_EQ(w.vertices[6].x, -50);
  EXPECT_FLOAT_EQ(w.vertices[6].u, -50 / 12.5f);
  EXPECT_EQ(w.indices[0], 0);
  EXPECT_EQ(w.indices[1], 5);
  EXPECT_EQ(w.indices[2], 6);
}

TEST_F(WaterActors, RipplesOnlyInsideAndOnlyWhileSeen) {
  CWaterActor tiny, pool;
  tiny.initialRandomHeight = 0;
  ASSERT_TRUE(setUp(tiny, 2, 2));
  ASSERT_TRUE(setUp(pool, 8, 8));
  pool.current[3 * 8 + 3] = 120;  // a splash
  for (int f = 0; f < 20; f++) {
    tiny.process(1.0f / 30);
    pool.process(1.0f / 30);
  }
  for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(tiny.current[i], 128);  // no inner vertices
  EXPECT_NE(pool.current[3 * 8 + 4], pool.previous[3 * 8 + 4]);
  EXPECT_FLOAT_EQ(pool.current[0], 128);
  // Out of view for two frames: nothing moves, not even the clock.
  gWorldFrame += 2;
  const std::vector<float> held(pool.current, pool.current + 64);
  const float clock = pool.textureClock;
  pool.state = CWaterActor::kMovingUp;
  pool.process(1.0f / 30);
  EXPECT_EQ(std::vector<float>(pool.current, pool.current + 64), held);
  EXPECT_EQ(pool.textureClock, clock);
  EXPECT_EQ(pool.param, 0);
}

TEST_F(WaterActors, MovesByEventsAShareASecond) {
  CWaterActor w;
  w.position = CVector(0, 5, 0);
  w.heightDelta = 4;
  w.timeToMoveUp = 0.5f;
  w.timeToMoveDown = 1;
  snprintf(w.moveUpEvent, sizeof w.moveUpEvent, "%s", "flood");
  snprintf(w.moveDownEvent, sizeof w.moveDownEvent, "%s", "drain");
  ASSERT_TRUE(setUp(w, 4, 4));
  gEventList.raiseEvent("flood");
  gEventList.update();  // seen from the next frame on
  w.process(1.0f / 30);
  EXPECT_EQ(w.state, CWaterActor::kMovingUp);
  EXPECT_FLOAT_EQ(w.param, 0.02f);
  EXPECT_FLOAT_EQ(w.position.y, 5.08f);
  // Both events in one frame: down wins.
  gEventList.raiseEvent("flood");
  gEventList.raiseEvent("drain");
  gEventList.update();  // seen from the next frame on
  w.process(1.0f / 30);
  EXPECT_EQ(w.state, CWaterActor::kMovingDown);
  EXPECT_FLOAT_EQ(w.param, 0.01f);
  gEventList.reset();
  w.process(1.0f / 30);
  w.process(1.0f / 30);
  EXPECT_EQ(w.state, CWaterActor::kDown);
  EXPECT_FLOAT_EQ(w.position.y, 5);
  // Up to the top takes 50 thirtieths of a second at 0.5 "seconds", whatever the frame time: 1.67 s,
  // the seventh frame of 0.25 s.
  w.state = CWaterActor::kMovingUp;
  int frames = 0;
  for (; frames < 60 && w.state == CWaterActor::kMovingUp; frames++) w.process(0.25f);
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(w.state, CWaterActor::kUp);
  EXPECT_FLOAT_EQ(w.position.y, 9);
  w.state = 7;
  EXPECT_DEATH(w.process(0.1f), "CWaterActor::process - Bad state");
}

int gLitDraws = 0;
int countLit(const SDX8LVertex*, int, const uint16_t*, int, int) {
  gLitDraws++;
  return 1;
}

TEST_F(WaterActors, RefractiveWaterDrawsTwoLayers) {
  struct SCase {
    int refractive;
    int viewMode;
    int draws;
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {1, 2, 1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "refractive " << c.refractive << ", view mode " << c.viewMode);
    CWaterActor w;
    w.refractive = c.refractive;
    ASSERT_TRUE(setUp(w, 6, 6));
    CGameCamera camera;
    camera.viewMode = c.viewMode;
    gGameCameras.count = 1;
    gGameCameras.cameras[0] = &camera;
    gLitDraws = 0;
    {
      CRenderEntryScope scope;
      gRenderApi.APIDLLdrawLitVertices = countLit;
      EXPECT_EQ(w.renderSecondPass(), 1);
    }
    gGameCameras.count = 0;
    EXPECT_EQ(gLitDraws, c.draws) << c.refractive << " " << c.viewMode;
    if (c.draws == 2) {
      // The refraction layer samples the screen where the calm surface would be.
      for (int i = 0; i < w.vertexCount; i++) {
        EXPECT_GE(w.refractionVertices[i].u, 0.0f);
        EXPECT_LE(w.refractionVertices[i].u, 1.0f);
      }
      // A vertex left of the middle, in front of the camera, samples left of the screen's centre.
      EXPECT_NEAR(w.refractionVertices[14].u, 0.5f, 0.2f);
      EXPECT_LT(w.refractionVertices[14].u, 0.5f);
    }
  }
  // Never blocks a query.
  CWaterActor w;
  EXPECT_FALSE(w.hitTest(nullptr));
  EXPECT_EQ(w.drawable, 0);
  EXPECT_EQ(w.alwaysDraw, 1);
}

}  // namespace

namespace {

// The demo set's open water beyond the yard on the software path.
class WaterGolden : public golden::SoftFrame {
 protected:
  void TearDown() override {
    endSetWater();
    gPortalSet.freeMemory();
    golden::SoftFrame::TearDown();
  }
  // The demo set's water seen from above it, the scene begun and fogged.
  void startTheBay() {
    // Whatever earlier tests left in the drawing layer and the grid's state does not show.
    CMini3D::resetAllState();
    gSetWater.state = SWaterState();
    gHeroes = SHeroTable();
    gSetWater.water.centreX = gSetWater.water.centreZ = 0;
    open(96, 72);
    drawfixture::startWithWhiteTexture();
    setfix::loadSet(tools::makeDemoSet());
    seedRandom(1);
    // The set header's water: its height, colour and opacity start the grid.
    ASSERT_EQ(gPortalSet.waterPresent, 1);
    startSetWater(gPortalSet.waterHeight, gPortalSet.waterParams, gPortalSet.waterParam);
    EXPECT_FLOAT_EQ(gSetWater.water.currentHeight, -0.4f);
    EXPECT_EQ(gSetWater.water.colour[1], 136);
    // The water alone, seen from above it: the world pass draws it only where a room in view shows
    // it, and the rooms' own frames are another test's.
    gOrvexSet.setViewport(0, 0, 96, 72);
    gOrvexSet.setCamera(CVector(70, 6, 10), CEulerAngles{0.3f, 1.5707964f, 0}, 18.0f, nullptr);
    gOrvexSet.applyCamera();
    CMini3D::beginScene();
    CMini3D::clear(2);
    gPortalSet.applyFog();
    CMini3D::setAmbientLevel(gPortalSet.ambient);
  }
  setfix::SceneFiles files_;
};

TEST_F(WaterGolden, TheBayBeyondTheYard) {
  startTheBay();
  gSetWater.water.render();
  CMini3D::endScene();
  // Teal water below the horizon.
  int teal = 0;
  for (uint32_t p : colour) teal += ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 16;
  EXPECT_GT(teal, 96 * 10);
  expectFrame("water_bay", 0x37806848d73d438full);
}

// A settings file that asks for reflections: the software path has no render texture to draw
// them into, so its water shows without one rather than ending the game.
TEST_F(WaterGolden, TheSoftwarePathDrawsTheWaterWithoutAReflection) {
  EXPECT_EXIT(
      {
        startTheBay();
        gReflectionFlag = 2;
        gSetWater.water.render();
        CMini3D::endScene();
        exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
