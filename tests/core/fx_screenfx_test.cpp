// The target reticle and light rays: the pulse and scroll, the cone's rings and triangles, the
// reticle's corner marks and its cache-step check.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actorfixture.h"
#include "core/fx/reticle.h"
#include "core/fx/screenfx.h"
#include "core/state/services.h"
#include "engine/draw/mini3d.h"
#include "renderentry.h"
#include "tests/engine/golden/softframe_fixture.h"

using namespace actortest;

namespace {

struct SLitDraw {
  std::vector<SDX8LVertex> vertices;
  std::vector<uint16_t> indices;
  int blend, zMode, cull;
};
std::vector<SLitDraw> gLitDraws;

// The states are read inside the call because the draw code puts zMode back before it returns;
// read afterwards, they would show kDepthTestAndWrite.
int recordLit(const SDX8LVertex* v, int n, const uint16_t* idx, int triangles, int) {
  gLitDraws.push_back({std::vector<SDX8LVertex>(v, v + n), std::vector<uint16_t>(idx, idx + 3 * triangles),
                       CMini3D::state.destBlendMode, CMini3D::state.zMode, CMini3D::state.cullMode});
  return 0;
}

// Runs a draw function or lambda with the lit-vertex entry pointing at recordLit. The list is
// cleared first, so what a test then finds in gLitDraws comes from this one draw.
template <class F>
void recording(F draw) {
  gLitDraws.clear();
  CRenderEntryScope renderer;
  gRenderApi.APIDLLdrawLitVertices = recordLit;
  draw();
}

// Into the texture cache as it is now: other tests reset it.
void installTextures() {
  for (const char* name : {"targeted.tif", "leftupperborder.tif", "temp_rays.tif"})
    golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
}

TEST(LightRays, PulseAndScroll) {
  SLightRays rays;
  initLightRays(&rays);
  EXPECT_STREQ(rays.texture.name, "temp_rays.tif");
  EXPECT_EQ(rays.maxLength, 1.0f);
  rays.minLength = 0.2f;
  struct Case {
    float phase, length;
  } cases[] = {{0, 0.2f}, {kHalfPi, 1.0f}, {-kHalfPi, -0.6f}};
  // The expected lengths follow minLength + (maxLength - minLength) * sin(phase). At -kHalfPi that
  // is 0.2 - 0.8 = -0.6, so minLength is the middle of the pulse and no lower limit.
  for (const Case& c : cases) {
    rays.phase = c.phase;
    updateLightRays(&rays, 0);
    EXPECT_NEAR(rays.length, c.length, 1e-5f);
  }
  rays.scroll = 2.5f;
  updateLightRays(&rays, 0);
  // The scroll wraps at 1 and keeps its fraction.
  EXPECT_NEAR(rays.scroll, 0.5f, 1e-6f);
  rays.pulseRate = 2;
  rays.phase = 3;
  updateLightRays(&rays, 0.5f);
  // The phase advances by pulseRate times the step, 3 + 2 * 0.5 = 4; being past pi, it wraps down
  // a full turn to about -2.28.
  EXPECT_NEAR(rays.phase, 4 - 2 * kPi, 1e-5f);
}

TEST(LightRays, ConeRingsAndTriangles) {
  installTextures();
  SLightRays rays;
  initLightRays(&rays);
  rays.start = CVector(0, 5, 0);
  rays.end = CVector(0, 5, 10);
  rays.startRadius = 0.5f;
  rays.endRadius = 3;
  rays.colour = 0x80FFEE00;
  rays.length = 0.5f;
  rays.scroll = 0.25f;
  recording([&] { drawLightRays(&rays); });
  ASSERT_EQ(gLitDraws.size(), 1u);
  const SLitDraw& d = gLitDraws[0];
  // Two rings of 14 vertices, the near one first; 14 sides of two triangles each make 84 indices.
  ASSERT_EQ(d.vertices.size(), 28u);
  ASSERT_EQ(d.indices.size(), 84u);
  EXPECT_EQ(d.blend, 1);
  EXPECT_EQ(d.zMode, kDepthTestOnly);
  for (int i = 0; i < 14; i++) {
    const SDX8LVertex& a = d.vertices[i];
    const SDX8LVertex& b = d.vertices[i + 14];
    EXPECT_NEAR(std::hypot(a.x, a.y - 5), 0.5f, 1e-5f);
    EXPECT_NEAR(a.z, 0, 1e-5f);
    // The far ring has the full endRadius although the beam reaches only half way: length shortens
    // the cone without narrowing it.
    EXPECT_NEAR(std::hypot(b.x, b.y - 5), 3, 1e-5f);
    EXPECT_NEAR(b.z, 5, 1e-5f);  // the far ring at half the beam
    EXPECT_NEAR(a.u, i / 14.0f + 0.25f, 1e-6f);
    EXPECT_EQ(a.v, 0.9921875f);
    EXPECT_EQ(b.v, 0.0078125f);
    EXPECT_EQ(a.colour, 0x80FFEE00u);
  }
  // Side 0 joins vertex 0 to the one before it, which wraps round to 13; 14 and 27 are the same
  // two on the far ring.
  EXPECT_EQ((std::vector<uint16_t>(d.indices.begin(), d.indices.begin() + 6)),
            (std::vector<uint16_t>{0, 13, 27, 0, 27, 14}));
  EXPECT_EQ((std::vector<uint16_t>(d.indices.begin() + 6, d.indices.begin() + 12)),
            (std::vector<uint16_t>{1, 0, 14, 1, 14, 15}));
  EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);
}

TEST(Reticle, CornerMarksAroundTheTarget) {
  installTextures();
  forgetReticleTexture();  // a set started by an earlier test caches it
  CTestActor target;
  target.localBoxMin = CVector(-1, 0, -2);
  target.localBoxMax = CVector(1, 3, 4);
  gReticle.target = nullptr;
  drawTargetReticle();  // no target: nothing, even before the cache step

  SDX8LVertex v[12];
  buildReticleCorners(&target, v);
  // Top right: the corner, one unit in along x, one unit down along y.
  EXPECT_EQ(v[0].x, 1);
  EXPECT_EQ(v[0].y, 3);
  // The marks lie at the middle of the box's depth, (-2 + 4) / 2 = 1.
  EXPECT_EQ(v[0].z, 1);
  EXPECT_EQ(v[1].x, 0);
  EXPECT_EQ(v[1].u, 1);
  EXPECT_EQ(v[2].y, 2);
  EXPECT_EQ(v[2].v, 1);
  // Bottom left.
  EXPECT_EQ(v[6].x, -1);
  EXPECT_EQ(v[6].y, 0);
  EXPECT_EQ(v[7].x, 0);
  EXPECT_EQ(v[8].y, 1);
  for (const SDX8LVertex& p : v) EXPECT_EQ(p.colour, 0xFFFF0000u);

  setReticleTarget(&target);
  // A death test runs its statement in a child process, so here the target stays set and the
  // texture uncached.
  EXPECT_DEATH(drawTargetReticle(), "You must call call BEFORE calling render.");
  cacheReticleTexture();
  // Caching drops the target, so a target has to be set after the cache step, as is done again
  // below.
  EXPECT_EQ(gReticle.target, nullptr);
  gReticle.spinTime = 3;
  setReticleTarget(&target);
  EXPECT_EQ(gReticle.spinTime, 0);
  gReticle.spinAngle = 6.2f;
  updateReticle(0.1f);
  // A step of 0.1 turns it by 10 degrees, 0.1745 radians; 6.2 + 0.1745 passes a full turn and
  // leaves about 0.091.
  EXPECT_NEAR(gReticle.spinAngle, 6.2f + 0.17453292f - 2 * kPi, 1e-5f);
  recording(drawTargetReticle);
  ASSERT_EQ(gLitDraws.size(), 1u);
  EXPECT_EQ(gLitDraws[0].vertices.size(), 12u);
  EXPECT_EQ(gLitDraws[0].blend, 1);
  EXPECT_EQ(gLitDraws[0].zMode, 0);
  EXPECT_EQ(gLitDraws[0].cull, 2);
  EXPECT_EQ(CMini3D::state.zMode, kDepthTestAndWrite);

  // The hero's captive is never marked.
  gCoreServices.getHeroCaptive = +[]() -> COrvexActor* { return gReticle.target; };
  recording(drawTargetReticle);
  EXPECT_TRUE(gLitDraws.empty());
  // Both are globals: the captive lambda must not stay for later tests, and the target points at
  // an actor local to this one.
  gCoreServices = SCoreServices();
  gReticle.target = nullptr;
}

}  // namespace
