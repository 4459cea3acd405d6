// Scene start, the fog and ambient ramps and the per-frame step of the portal set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/world/portalset.h"
#include "core/world/scene.h"
#include "engine/render/rendpkt.h"
#include "engine/draw/vertex.h"
#include "scenefixture.h"
#include "tools/lib/smbcrate.h"

namespace {

CRoom::CRenderPart* findPart(const char* name) {
  for (int r = 0; r < gPortalSet.roomCount; r++)
    for (int i = 0; i < gPortalSet.rooms[r]->renderPartCount; i++)
      if (!strcmp(gPortalSet.rooms[r]->renderParts[i].name, name)) return &gPortalSet.rooms[r]->renderParts[i];
  return nullptr;
}

TEST(SceneStart, ClampsFogParticlesBakesBrushesAndLogs) {
  setfix::SceneFiles files;
  setfix::loadSet(tools::makeDemoSet());
  CPortalSet& set = gPortalSet;
  set.volumetricFog = 1;
  set.volumetricFogCount = 5000;
  const CRenderPacket& brush = set.brushes[0].packet;
  const auto* source = static_cast<const SVertex*>(brush.vertices);
  const SVertex first = source[0];
  const int brushVertices = brush.vertexCount, brushFaces = brush.faceCount;
  setfix::LogCapture log;
  set.initScene();
  EXPECT_EQ(set.volumetricFogCount, 4000);
  ASSERT_NE(set.fogParticles, nullptr);
  for (int i = 0; i < 4000; i += 397) {
    EXPECT_GE(set.fogParticles[i].x, set.bounds.min.x);
    EXPECT_LE(set.fogParticles[i].x, set.bounds.max.x);
  }
  CRoom::CRenderPart* rock = findPart("rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->brush, -1);
  EXPECT_EQ(rock->flags & kPartBrushInstance, 0);
  EXPECT_EQ(rock->mesh.packet.vertexCount, brushVertices);
  EXPECT_EQ(rock->mesh.packet.faceCount, brushFaces);
  EXPECT_EQ(0, memcmp(rock->mesh.packet.faces, brush.faces, size_t(brushFaces) * 6));
  // The quarter turn about y takes (x, y, z) to (z, y, -x), then the part moves to (50, 0, 10).
  const SVertex& baked = static_cast<const SVertex*>(rock->mesh.packet.vertices)[0];
  EXPECT_FLOAT_EQ(baked.x, first.z + 50);
  EXPECT_FLOAT_EQ(baked.y, first.y);
  EXPECT_FLOAT_EQ(baked.z, -first.x + 10);
  EXPECT_FLOAT_EQ(baked.nx, first.nz);
  EXPECT_FLOAT_EQ(baked.u, first.u);
  // Stars lie on the sphere of radius fog far - 1 above the horizon.
  const SDX8LVertex& star = gStars.vertices[5];
  EXPECT_NEAR(std::sqrt(star.x * star.x + star.y * star.y + star.z * star.z), set.fogFar - 1, 0.01f);
  EXPECT_GT(star.y, 0);
  EXPECT_EQ(gStars.indices[6 * 199 + 5], 199 * 4 + 3);
  const std::string text = log.text();
  EXPECT_NE(text.find("CPortalSet::cache() {\n"), std::string::npos);
  EXPECT_NE(text.find("} CPortalSet::cache()\n"), std::string::npos);
  EXPECT_NE(text.find("PORTAL: initted scene OK\n"), std::string::npos);
  // Drift: a particle that leaves one side comes back on the other.
  set.volumetricFogDrift = CVector(1000, 0, 0);
  const float before = set.fogParticles[0].x;
  set.step(0.001f);
  EXPECT_NEAR(set.fogParticles[0].x, before + 1 > set.bounds.max.x ? before + 1 - (set.bounds.max.x - set.bounds.min.x) : before + 1, 1e-3f);
  set.endScene();
  EXPECT_EQ(set.fogParticles, nullptr);
}

// A brush of bump-map vertices bakes exactly as the same brush of plain vertices: each vertex is
// read from its own 80-byte record, whatever its basis, second coordinates and colour hold.
TEST(SceneStart, BakesABrushOfBumpMapVerticesFromItsOwnRecords) {
  setfix::SceneFiles files;
  auto bakedRock = [](const tools::SBstSet& set) {
    setfix::loadSet(set);
    gPortalSet.initScene();
    std::vector<SVertex> out;
    const CRoom::CRenderPart* rock = findPart("rock");
    EXPECT_NE(rock, nullptr);
    if (rock) {
      EXPECT_EQ(rock->mesh.packet.type, CRenderPacket::kVertex);
      const auto* v = static_cast<const SVertex*>(rock->mesh.packet.vertices);
      out.assign(v, v + rock->mesh.packet.vertexCount);
    }
    gPortalSet.endScene();
    return out;
  };
  tools::SBstSet set = tools::makeDemoSet();
  const std::vector<SVertex> plain = bakedRock(set);
  tools::SSmbPart& brush = set.brushes[0];
  ASSERT_EQ(brush.packetType, 1);
  std::vector<SVertexBasis> records(size_t(brush.vertexCount));
  for (size_t i = 0; i < records.size(); i++) {
    SVertex v;
    memcpy(&v, brush.vertexBytes.data() + i * sizeof v, sizeof v);
    SVertexBasis& b = records[i];
    b = SVertexBasis{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.25f, {7, 8, 9}, 0xFF808080u};
  }
  brush.setBasisVertices(records);
  const std::vector<SVertex> bump = bakedRock(set);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(bump.size(), plain.size());
  for (size_t i = 0; i < plain.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0, memcmp(&bump[i], &plain[i], sizeof(SVertex)));
  }
  gPortalSet.freeMemory();
}

TEST(SceneStart, NegativeFogCountGivesNoParticles) {
  setfix::SceneFiles files;
  setfix::loadSet(tools::makeDemoSet());
  gPortalSet.volumetricFog = 1;
  gPortalSet.volumetricFogCount = -5;
  gPortalSet.initScene();
  EXPECT_EQ(gPortalSet.volumetricFogCount, 0);
  gPortalSet.step(0.1f);
  gPortalSet.endScene();
}

TEST(SceneStart, HeaderFogIsCurrentAndTargetAfterLoad) {
  tools::SBstSet demo = tools::makeDemoSet();
  demo.fogColour[0] = 40;
  demo.fogNear = 5;
  demo.fogFar = 300;
  setfix::loadSet(demo);
  gPortalSet.step(1.0f);
  int r, g, b;
  float n, f;
  gPortalSet.getFog(&r, &g, &b, &n, &f);
  EXPECT_EQ(r, 40);
  EXPECT_FLOAT_EQ(n, 5);
  EXPECT_FLOAT_EQ(f, 300);
}

TEST(FogAndAmbient, RampsStepAndClamp) {
  setfix::loadSet(tools::makeDemoSet());
  CPortalSet& set = gPortalSet;
  int r, g, b;
  float n, f;
  set.setFog(0, 0, 0, 0, 200, 0);
  set.setFog(-1, -1, -1, 10, 500, 0);
  set.getFog(&r, &g, &b, &n, &f);
  EXPECT_FLOAT_EQ(n, 10);
  EXPECT_FLOAT_EQ(f, 500);
  EXPECT_EQ(set.fogRampTime, 0);

  set.setFog(255, 0, 0, -1, -1, 2.0f);
  for (int i = 0; i < 30; i++) set.step(1.0f / 30.0f);
  set.getFog(&r, &g, &b, &n, &f);
  EXPECT_GE(r, 100);  // truncation each step leaves it somewhat short of half way
  EXPECT_LE(r, 128);
  EXPECT_FLOAT_EQ(n, 10);
  for (int i = 0; i < 31; i++) set.step(1.0f / 30.0f);
  set.getFog(&r, &g, &b, &n, &f);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(set.fogRampTime, 0);

  set.setFog(-1, -1, -1, -1, 3, 0);
  set.step(0.01f);
  set.getFog(&r, &g, &b, &n, &f);
  EXPECT_FLOAT_EQ(f, n);

  set.setGroupAmbient(1.0f, 0);
  EXPECT_FLOAT_EQ(set.ambient, 1.0f);
  set.setGroupAmbient(0.0f, 1.0f);
  set.step(0.25f);
  EXPECT_FLOAT_EQ(set.ambient, 0.75f);
  EXPECT_FLOAT_EQ(set.ambientRampTime, 0.75f);
  set.setGroupAmbient(-2.0f, 0);
  set.step(0.01f);
  EXPECT_FLOAT_EQ(set.ambient, 0.0f);
}

// A fade of 40 units over 4 seconds moves less than one unit a frame at 30 and 60 frames a
// second: the colour still fades, half way at half time, at every frame rate, and ends on it.
TEST(FogAndAmbient, ASlowColourFadeMovesAtEveryFrameRate) {
  for (int fps : {5, 8, 30, 60}) {
    setfix::loadSet(tools::makeDemoSet());
    CPortalSet& set = gPortalSet;
    set.setFog(0, 0, 0, -1, -1, 0);
    set.setFog(40, 20, 0, -1, -1, 4.0f);
    const float dt = 1.0f / float(fps);
    int r, g, b;
    float n, f;
    for (int i = 0; i < 2 * fps; i++) set.step(dt);
    set.getFog(&r, &g, &b, &n, &f);
    EXPECT_NEAR(r, 20, 2) << fps;
    EXPECT_NEAR(g, 10, 2) << fps;
    for (int i = 0; i < 2 * fps + 1; i++) set.step(dt);
    set.getFog(&r, &g, &b, &n, &f);
    EXPECT_EQ(r, 40) << fps;
    EXPECT_EQ(g, 20) << fps;
    // and back down as slowly
    set.setFog(0, 0, 0, -1, -1, 4.0f);
    for (int i = 0; i < 2 * fps; i++) set.step(dt);
    set.getFog(&r, &g, &b, &n, &f);
    EXPECT_NEAR(r, 20, 2) << fps;
  }
}

TEST(FogAndAmbient, NoWaterGridAnswersTheMarker) {
  setfix::loadSet(tools::makeDemoSet());
  EXPECT_FLOAT_EQ(gPortalSet.getWaterGridHeight(CVector(10, 0, 10)), -999.9f);
}

}  // namespace
