// Chains: blocks old and new with their counts held, the quick square root, the hanging step with
// its anchors, links, slack and ground, and the crossed strips the second pass draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/chain.h"
#include "core/state/services.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "scenefixture.h"
#include "engine/model/dfminstance.h"
#include "skeletalfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/chainwriter.h"
#include "tools/lib/demoset.h"

using namespace actortest;
using collide::expectVector;

namespace {

constexpr float kStep = 1.0f / 30.0f;

// The ground under it is where the test says; the probes are counted.
class CGroundedChain : public CChain {
 public:
  float collisionProbe() override {
    probes++;
    return ground;
  }
  float ground = -9999.0f;
  int probes = 0;
};

// Setup binds the link texture: into the cache as it is now, as other tests reset it.
class Chain : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CHAINLINK.TIF", "RUSTY.TIF"})
      golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
    savedAmbient_ = gPortalSet.ambient, savedAmbientTarget_ = gPortalSet.ambientTarget;
  }
  // A test here loads the demo's hall: its rooms, lights and ambient level would light what the
  // tests after it draw.
  void TearDown() override {
    gPortalSet.freeMemory();
    gPortalSet.ambient = savedAmbient_, gPortalSet.ambientTarget = savedAmbientTarget_;
  }
  float savedAmbient_ = 0, savedAmbientTarget_ = 0;
};

float linkLength(const CChain& c, int i) {
  const CVector d = c.vertices[i + 1].position.subtract(c.vertices[i].position);
  return d.length();
}

TEST_F(Chain, BlocksOldAndNew) {
  tools::SChainBlock block;
  block.name = "hook";
  block.x = 1, block.y = 9, block.z = -2;
  block.vertexCount = 7;
  block.chainLength = 3;
  block.weight = 2;
  block.dampen = 0.8f;
  block.textureName = "RUSTY.TIF";
  block.groundCollideFlag = 0;
  const std::string v4 = tools::buildChainBlock(block);
  CChain c;
  loadBlock(&c, v4);
  EXPECT_EQ(c.vertexCount, 7);
  EXPECT_FLOAT_EQ(c.weight, 2);
  EXPECT_STREQ(c.texture.name, "RUSTY.TIF");
  EXPECT_EQ(c.groundCollideFlag, 0);
  EXPECT_EQ(c.target, nullptr);
  EXPECT_EQ(saveBlock(&c), v4);

  // Version 1 has neither texture, sounds nor the ground switch: they keep their defaults.
  CChain old;
  gChainType.loadVersionValue = 1;
  loadBlock(&old, tools::buildChainBlock(block, 1));
  gChainType.loadVersionValue = kChainLatestVersion;
  EXPECT_STREQ(old.texture.name, "CHAINLINK.TIF");
  EXPECT_STREQ(old.pullWavName, "chain-pull.wav");
  EXPECT_EQ(old.groundCollideFlag, 1);
  tools::SChainBlock resaved = block;
  resaved.textureName = "CHAINLINK.TIF";
  resaved.groundCollideFlag = 1;
  EXPECT_EQ(saveBlock(&old), tools::buildChainBlock(resaved));

  // Counts beyond the vertex array and a weight of 0 are held.
  struct Case {
    int count;
    float weight;
    int heldCount;
    float heldWeight;
  } cases[] = {{40, 0, 25, 1}, {1, -3, 2, -3}, {-5, 0.5f, 2, 0.5f}, {25, 1, 25, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    block.vertexCount = k.count;
    block.weight = k.weight;
    CChain held;
    loadBlock(&held, tools::buildChainBlock(block));
    EXPECT_EQ(held.vertexCount, k.heldCount);
    EXPECT_FLOAT_EQ(held.weight, k.heldWeight);
    held.setupOrDie();
    held.process(kStep);
    for (int i = 0; i < held.vertexCount; i++) EXPECT_TRUE(std::isfinite(held.vertices[i].position.y));
  }
}

TEST_F(Chain, QuickSquareRoot) {
  for (float x : {1.0f, 4.0f, 16.0f, 0.25f, 1024.0f}) EXPECT_FLOAT_EQ(approxSqrt(x), std::sqrt(x)) << x;
  EXPECT_FLOAT_EQ(approxSqrt(2), 1.5f);
  float worst = 0;
  for (float x = 0.01f; x < 100; x *= 1.013f) worst = std::max(worst, std::fabs(approxSqrt(x) / std::sqrt(x) - 1));
  EXPECT_LT(worst, 0.062f);
  EXPECT_GT(worst, 0.05f);
}

float longestLink(const CChain& c) {
  float longest = 0;
  for (int i = 0; i + 1 < c.vertexCount; i++) longest = std::max(longest, linkLength(c, i));
  return longest;
}

// Drawn tight between ends five apart, three relaxations a step cannot straighten what gravity
// bends in it: the links stretch a little and then hold steady.
TEST_F(Chain, HangsTautToATargetFiveAway) {
  CCharacter hero;
  hero.position = CVector(5, 6, 0);
  CGroundedChain c;
  c.ground = -50;
  c.position = CVector(0, 6, 0);
  c.target = &hero;
  c.setupOrDie();
  expectVector(c.vertices[5].position, 2.5f, 6, 0);  // laid out on the line
  c.process(kStep);
  EXPECT_LE(longestLink(c), 0.502f);
  for (int frame = 1; frame < 90; frame++) {
    c.process(kStep);
    ASSERT_LE(longestLink(c), 0.6f) << frame;
    if (frame >= 60) {
      ASSERT_LE(longestLink(c), 0.56f) << frame;
    }
  }
  expectVector(c.vertices[0].position, 0, 6, 0);
  expectVector(c.vertices[10].position, 5, 6, 0);
  EXPECT_EQ(c.probes, 1);  // the ground is measured once
  EXPECT_LT(c.localBoxMin.y, -0.5f);
  EXPECT_NEAR(c.localBoxMax.x, 5, 1e-5f);

  // The target comes closer: the chain sags into a hanging loop of links about as long as they
  // may be.
  hero.position = CVector(2, 6, 0);
  for (int frame = 0; frame < 60; frame++) c.process(kStep);
  EXPECT_LE(longestLink(c), 0.53f);
  float lowest = 6;
  for (int i = 0; i < c.vertexCount; i++) lowest = std::min(lowest, c.vertices[i].position.y);
  EXPECT_LT(lowest, 4.5f);
  expectVector(c.vertices[10].position, 2, 6, 0);
}

// A chain from the writer's block as the mission hands it over, placed and set up in the world.
void loadPlaced(CChain& c, const tools::SChainBlock& block) {
  loadBlock(&c, tools::buildChainBlock(block));
  c.createStatus = CREATE_ACTIVE;
  c.setLocation(&c.position, &c.orientation);
  c.setupOrDie();
}

// The demo's hook chain: five units hanging free in the hall from a hook 6.5 up.
tools::SChainBlock hookChain() {
  tools::SChainBlock block;
  block.name = "hookChain";
  block.x = 12, block.y = 6.5f, block.z = 6;
  return block;
}

// The length of the chain's links laid end to end.
float fullLength(const CChain& c) { return float(c.vertexCount - 1) * c.linkLength; }

// How far the chain reaches from its hook, and its longest link.
struct SChainReach {
  float span, longestLink;
};
SChainReach reachOf(const CChain& c) {
  SChainReach r{0, longestLink(c)};
  for (int i = 1; i < c.vertexCount; i++)
    r.span = std::max(r.span, c.vertices[i].position.subtract(c.vertices[0].position).length());
  return r;
}

// The demo's hook chain and a free chain of six units, in the demo's hall: at any frame rate and
// through one frame of a quarter second, a link stands no longer than the relaxation leaves it
// at thirty frames a second (the quick square root and three passes leave some stretch), and
// the chain reaches no farther from its hook than about its length.
TEST_F(Chain, KeepsItsLengthAtEveryFrameRate) {
  setfix::loadSet(tools::makeDemoSet());
  tools::SChainBlock six = hookChain();
  six.name = "longChain";
  six.x = 20, six.y = 9, six.z = 8;
  six.vertexCount = 13, six.chainLength = 6;
  const struct {
    const char* what;
    float frameTime;
    float longFrameAt;  // seconds into play of one quarter-second frame; never when negative
  } kRates[] = {{"60 fps", 1 / 60.0f, -1}, {"30 fps", 1 / 30.0f, -1},  {"8 fps", 1 / 8.0f, -1},
                {"5 fps", 1 / 5.0f, -1},   {"4 fps", 0.25f, -1},       {"30 fps, one long frame", 1 / 30.0f, 3}};
  for (const tools::SChainBlock& block : {hookChain(), six})
    for (const auto& rate : kRates) {
      SCOPED_TRACE(testing::Message() << block.name << " at " << rate.what);
      CChain c;
      loadPlaced(c, block);
      const float length = fullLength(c);
      SChainReach most{0, 0};
      bool longFrameDone = false;
      for (float played = 0; played < 8;) {
        const bool longFrame = rate.longFrameAt >= 0 && played >= rate.longFrameAt && !longFrameDone;
        const float dt = longFrame ? 0.25f : rate.frameTime;
        longFrameDone |= longFrame;
        c.process(dt);
        played += dt;
        const SChainReach now = reachOf(c);
        // Dropped from the straight line of setup, the chain swings in for its first second.
        if (played > 1 || longFrame) most = {std::max(most.span, now.span), std::max(most.longestLink, now.longestLink)};
        for (int i = 0; i < c.vertexCount; i++) ASSERT_GE(c.vertices[i].position.y, c.groundHeight);
      }
      EXPECT_LT(most.longestLink, 0.65f);
      EXPECT_LT(most.span, 1.15f * length);
      expectVector(c.vertices[0].position, block.x, block.y, block.z);
    }
}

// A dampen above 1 would feed every swing, one below 0 reverse it: the file's value is held to
// 0..1 as it is read, and the chain stays finite and within its length at any frame rate.
TEST_F(Chain, DampenIsHeldToOneAndZero) {
  setfix::loadSet(tools::makeDemoSet());
  const struct {
    float given, held;
  } kDampens[] = {{1.5f, 1}, {4, 1}, {1e30f, 1}, {-2, 0}, {-1e30f, 0}, {0.5f, 0.5f}};
  for (const auto& d : kDampens)
    for (float dt : {1 / 60.0f, 1 / 30.0f, 1 / 8.0f}) {
      SCOPED_TRACE(testing::Message() << "dampen " << d.given << " at " << std::lround(1 / dt) << " fps");
      tools::SChainBlock block = hookChain();
      block.dampen = d.given;
      CChain c;
      loadPlaced(c, block);
      EXPECT_FLOAT_EQ(c.dampen, d.held);
      float fastest = 0, farthest = 0;
      for (float played = 0; played < 60; played += dt) {
        c.process(dt);
        for (int i = 0; i < c.vertexCount; i++) fastest = std::max(fastest, c.vertices[i].velocity.length());
        // The first drop from the hook, undamped, overshoots the chain's length for a moment.
        if (played > 1) farthest = std::max(farthest, reachOf(c).span);
      }
      EXPECT_TRUE(std::isfinite(fastest) && std::isfinite(farthest));
      EXPECT_LT(farthest, 1.15f * fullLength(c));
      EXPECT_LT(fastest, 50.0f);
    }
}

TEST_F(Chain, SlackLinksAreLeftAlone) {
  CChain c;
  c.setupOrDie();
  c.invTimeStep = 30;
  c.vertices[0] = {CVector(0, 0, 0), CVector(0, 0, 0)};
  c.vertices[1] = {CVector(0.3f, 0, 0), CVector(1, 0, 0)};
  c.groundCollideFlag = 0;
  c.constrain(1, 0);
  expectVector(c.vertices[1].position, 0.3f, 0, 0);
  expectVector(c.vertices[1].velocity, 1, 0, 0);
  // Stretched to 1 (the square root is exact at 1): both move by the whole excess.
  c.vertices[1] = {CVector(1, 0, 0), CVector(0, 0, 0)};
  c.constrain(1, 0);
  expectVector(c.vertices[1].position, 0.5f, 0, 0);
  expectVector(c.vertices[0].position, 0.5f, 0, 0);
  expectVector(c.vertices[1].velocity, -15, 0, 0);
  expectVector(c.vertices[0].velocity, 15, 0, 0);
}

TEST_F(Chain, NeverBelowTheGround) {
  // Without a target the far end hangs free and falls until the ground holds it.
  CGroundedChain c;
  c.position = CVector(0, 4, 0);
  c.ground = 2;
  c.setupOrDie();
  for (int frame = 0; frame < 120; frame++) {
    c.process(kStep);
    for (int i = 0; i < c.vertexCount; i++) ASSERT_GE(c.vertices[i].position.y, 2.0f) << frame << " " << i;
  }
  EXPECT_EQ(c.probes, 1);
  EXPECT_FLOAT_EQ(c.groundHeight, 2);
  EXPECT_FLOAT_EQ(c.vertices[10].position.y, 2);
  expectVector(c.vertices[0].position, 0, 4, 0);

  // With the switch off the chain hangs straight down its full length.
  CGroundedChain free;
  free.position = CVector(0, 4, 0);
  free.ground = 2;
  free.groundCollideFlag = 0;
  free.setupOrDie();
  for (int frame = 0; frame < 120; frame++) free.process(kStep);
  EXPECT_EQ(free.probes, 0);
  EXPECT_LT(free.vertices[10].position.y, 0.0f);
}

TEST_F(Chain, DampingKeepsOrStopsTheSwing) {
  for (float dampen : {0.0f, 1.0f}) {
    SCOPED_TRACE(dampen);
    CChain c;
    c.vertexCount = 3;
    c.groundCollideFlag = 0;
    c.linkLength = 100;  // no link pulls
    c.dampen = dampen;
    c.setupOrDie();
    c.vertices[1].velocity = CVector(3, 0, 0);
    c.process(kStep);
    // Gravity adds 32 units a second per second, whatever the weight.
    expectVector(c.vertices[1].velocity, 3 * dampen, -32 * kStep, 0);
    // A long frame is a run of such steps: all the swing kept or none, and a fall of 32 a second.
    c.process(0.5f);
    expectVector(c.vertices[1].velocity, 3 * dampen, dampen == 1 ? -32 * (0.5f + kStep) : -32 * kStep, 0);
    // A step of no time changes nothing.
    const SChainVertex before = c.vertices[1];
    c.process(0);
    expectVector(c.vertices[1].position, before.position.x, before.position.y, before.position.z);
    expectVector(c.vertices[1].velocity, before.velocity.x, before.velocity.y, before.velocity.z);
  }
}

TEST_F(Chain, WithoutATargetTheChainHangsFromItsPosition) {
  CChain c;
  snprintf(c.name, sizeof c.name, "chain01");
  c.setupOrDie();
  expectVector(c.vertices[10].position, 0, 0, 0);
}

// The far end hangs on the target's bone, through the target's turn and place; a bone the
// skeleton lacks leaves it at the target's position.
TEST_F(Chain, FarEndOnTheTargetsBone) {
  testutil::SkeletalFolder folder;
  folder.writeHero();
  static CDeformableModelInstance hero;
  hero.setModelName("hero");
  hero.preCache();
  CCharacter holder;
  holder.position = CVector(10, 0, 0);
  holder.orientation = CEulerAngles{0, kHalfPi, 0};
  holder.updateMatrix();
  auto* const saved = gCoreServices.getTargetModel;
  gCoreServices.getTargetModel = [](COrvexActor*) { return &hero; };
  constexpr int kLeftHand = 8;
  const CXform* bone = hero.getBoneMatrix(kLeftHand);
  // A quarter turn about y takes the bone's (x, z) to (z, -x).
  const CVector expected(10 + bone->m[2][3], bone->m[1][3], -bone->m[0][3]);
  CChain c;
  c.position = CVector(0, 8, 0);
  c.target = &holder;
  c.targetBone = kLeftHand;
  c.setupOrDie();
  expectVector(c.vertices[10].position, expected.x, expected.y, expected.z);
  EXPECT_GT(expected.y, 1.0f);
  c.targetBone = 99;
  c.setupOrDie();
  expectVector(c.vertices[10].position, 10, 0, 0);
  gCoreServices.getTargetModel = saved;
  hero.freeMemory();
}

struct SChainDraw {
  std::vector<SVertex> vertices;
  std::vector<uint16_t> indices;
  int blendMode, cullMode, alphaBlend;
};
std::vector<SChainDraw> gChainDraws;

int recordChain(const SVertex* v, int n, const uint16_t* indices, int triangles, int) {
  gChainDraws.push_back({std::vector<SVertex>(v, v + n), std::vector<uint16_t>(indices, indices + 3 * triangles),
                         CMini3D::state.destBlendMode, CMini3D::state.cullMode, CMini3D::isAlphaBlendEnabled()});
  return 0;
}

class ChainDraw : public Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    // The angles rebuild the view from the position: position first.
    CVector eye(0, 0, -10);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles level{0, 0, 0};
    CMini3D::setCameraAngles(&level);
  }
  int draw(CChain& c) {
    gChainDraws.clear();
    CRenderEntryScope renderer;
    gRenderApi.APIDLLdrawVertices = recordChain;
    return c.renderSecondPass();
  }
};

TEST_F(ChainDraw, TwoCrossedStripsALink) {
  CChain c;
  c.vertexCount = 3;
  c.setupOrDie();
  c.vertices[1].position = CVector(1, 0, 0);
  c.vertices[2].position = CVector(2, -1, 0);
  const CBoundingBox3D around{{0, -1, 0}, {2, 0, 0}};
  c.setBounds(&around);
  gWorldFrame += 10;  // only this frame's box test lets it draw
  ASSERT_EQ(draw(c), 1);
  ASSERT_EQ(gChainDraws.size(), 1u);
  const SChainDraw& d = gChainDraws[0];
  ASSERT_EQ(d.vertices.size(), 16u);
  EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6,  //
                                              8, 9, 13, 8, 13, 12, 10, 11, 15, 10, 15, 14}));
  EXPECT_EQ(d.blendMode, 1);
  EXPECT_EQ(d.cullMode, 2);
  EXPECT_EQ(d.alphaBlend, 1);
  // Looking down +z: up is +y, right is +x, 0.075 each way.
  const struct {
    int index;
    float x, y, u, v;
  } expected[] = {{0, 0, 0.075f, 0.03125f, 0.03125f},  {1, 0, -0.075f, 0.03125f, 0.96875f},
                  {2, 0.075f, 0, 0.03125f, 0.03125f},  {3, -0.075f, 0, 0.03125f, 0.96875f},
                  {5, 1, -0.075f, 0.96875f, 0.96875f}, {14, 2.075f, -1, 0.96875f, 0.03125f}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    const SVertex& v = d.vertices[size_t(e.index)];
    expectVector(CVector(v.x, v.y, v.z), e.x, e.y, 0);
    expectVector(CVector(v.nx, v.ny, v.nz), 0, 1, 0);
    EXPECT_FLOAT_EQ(v.u, e.u);
    EXPECT_FLOAT_EQ(v.v, e.v);
  }
  EXPECT_EQ(CMini3D::state.cullMode, 0);
  EXPECT_EQ(CMini3D::state.destBlendMode, 0);
  EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
}

TEST_F(ChainDraw, SeenLastFrameStillDrawn) {
  CChain c;
  c.position = CVector(0, 0, 5);
  c.setupOrDie();
  c.process(kStep);
  EXPECT_EQ(draw(c), 1);
  // Turned away: drawn in the next frame still, not in the one after.
  CEulerAngles back{0, kPi, 0};
  CMini3D::setCameraAngles(&back);
  gWorldFrame++;
  EXPECT_EQ(draw(c), 1);
  EXPECT_EQ(gChainDraws.size(), 1u);
  gWorldFrame++;
  EXPECT_EQ(draw(c), 0);
  EXPECT_TRUE(gChainDraws.empty());
}

}  // namespace
