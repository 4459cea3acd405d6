// Golden frames of effects and gore: a software checksum of each scene, and the same scene through
// the back end held against the software frame within a tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "engine/math/random.h"
#include "fxplane.h"
#include "tests/directx/backendgolden.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

// A soft white spot: alpha falls linearly from the centre to 0 at a radius of 8 texels. Texel (7,
// 7) has d of about 0.088 and alpha 232; the corners lie at d 1.33 and are held to 0, which keeps
// the conversion from a negative float out.
uint32_t spotTexel(int x, int y) {
  const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
  const float a = d >= 1.0f ? 0.0f : 1.0f - d;
  return uint32_t(a * 255.0f) << 24 | 0xFFFFFF;
}

// Sets every input that the scenes share: random seed, time step, blood settings, texture, empty
// tables and a floor at y -2. Each scene starts here, so its checksum doesn't depend on which
// scenes ran before it.
void prepare() {
  seedRandom(77);
  gGame.dt = 1.0f / 30.0f;
  gGame.bloodFlag = 1;
  gGame.vextonFlag = 0;
  golden::installTexture("FXSPOT.TIF", golden::trueColourImage(16, spotTexel));
  resetEffects();
  CGore::allocBuffers();
  CGore::reset();
  fxSetGroundPlane(CVector(0, -2, 0), CVector(0, 1, 0), 0);
}

// Looking down onto the floor from above it.
void lookDown() {
  // Replaces the forward view that the fixture set before calling the scene.
  CVector eye(0, 4, 2);
  CMini3D::setCameraPosition(&eye);
  CEulerAngles down{0.7f, 0, 0};
  CMini3D::setCameraAngles(&down);
  CMini3D::setPosition(&gZeroVector);
}

// Effects, gore and the ground plane are global, so they are cleared for whatever runs next.
void finish() {
  resetEffects();
  CGore::reset();
  fxClearGroundPlane();
}

// Registers a one-system effect, starts it, steps it and draws once after the last step. At 1/30 s
// a step, 20 frames show the effect at two thirds of a second.
void runEffect(const SPtclSysInfo& s, const CVector& at, int frames) {
  CEffectInfo info;
  snprintf(info.name, sizeof info.name, "golden");
  info.numSystems = 1;
  info.systems[0] = s;
  setEffectInfo(&info);
  startEffect("golden", at, CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), 0.0f);
  for (int i = 0; i < frames; i++) updateEffects();
  drawEffects();
}

// The life of 2 s outlasts both runs that use it (20 and 15 frames), so no particle dies before
// the frame is drawn.
SPtclSysInfo sparkSystem() {
  SPtclSysInfo s;
  strcpy(s.TextureFilename.name, "FXSPOT.TIF");
  s.Direction = CVector(0, 1, 0);
  s.EmitAngles = CVector(1.2f, 3.1f, 0);
  s.Speed = 6.0f;
  s.Force = CVector(0, -6, 0);
  s.Rate = 60.0f;
  s.Life = 2.0f;
  s.StartSize = 0.4f;
  s.EndSize = 0.1f;
  s.StartColor = 0xFFFFD080;
  s.EndColor = 0x40FF2000;
  return s;
}

void billboardScene() {
  prepare();
  runEffect(sparkSystem(), CVector(0, -1, 12), 20);
  finish();
}

// Varies the sparks into thin beams, alpha blended, that are drawn from the anchor to each
// particle.
void anchoredScene() {
  prepare();
  SPtclSysInfo s = sparkSystem();
  s.Anchored = 1;
  s.AttachFlag = 1;
  s.Origin = CVector(0, -2, 0);
  s.StartSize = 0.15f;
  s.Frequency = CVector(0, 1.0f, 0);
  s.BlendMode = kBlendModeAlpha;
  runEffect(s, CVector(0, 0, 12), 15);
  finish();
}

void prepareFloor() {
  prepare();
  golden::installTexture("BLOOD.TIF", golden::trueColourImage(16, spotTexel));
  golden::installTexture("BLOOD_POOL.TIF", golden::trueColourImage(16, spotTexel));
  lookDown();
}

void splatScene() {
  prepareFloor();
  // Six splats on the floor from x -3 to 3, taking types 0 and 4 in turn.
  for (int i = 0; i < 6; i++) CGore::addSplat(CVector(-3.0f + i * 1.2f, -2, 8.0f + i), CVector(0, 1, 0), i % 2 ? 4 : 0, 1);
  SGoreRenderStats stats;
  CGore::drawSplats(&stats);
  finish();
}

void poolScene() {
  prepareFloor();
  CGore::addBloodPool(CVector(0, 0, 9), 1);
  // Two seconds of updates, half the time a pool takes to reach full size, so the frame catches it
  // while it is spreading.
  for (int i = 0; i < 60; i++) CGore::update();
  SGoreRenderStats stats;
  CGore::drawSplats(&stats);
  finish();
}

class FxGolden : public golden::SoftFrame {
 protected:
  // The order matters: the view is set before the scene so that floor scenes can replace it, and
  // the texture cache must exist before a scene installs its textures.
  void draw(void (*scene)()) {
    open(96, 72);
    lookForward();
    if (textureCacheCapacity() == 0) initTextureCache(64);
    scene();
  }
};

TEST_F(FxGolden, BillboardSparks) {
  draw(billboardScene);
  expectFrame("fx_billboard", 0x0922ea910a9cf3f0ull);
}

TEST_F(FxGolden, AnchoredBeams) {
  draw(anchoredScene);
  expectFrame("fx_anchored", 0x4088bf9219fc7e11ull);
}

TEST_F(FxGolden, Splats) {
  draw(splatScene);
  expectFrame("fx_splats", 0x6de10394eea5866dull);
}

TEST_F(FxGolden, Pool) {
  draw(poolScene);
  expectFrame("fx_pool", 0xe0d248274201bb71ull);
}

using golden::BackendGolden;

// Runs the same scene functions again with checksums of their own, so a deliberate change to a
// scene needs new values both here and in the tests above.
TEST_F(BackendGolden, EffectsAndGore) {
  compare("fx_billboard", billboardScene, 0x68c0d1565650267aull, golden::kFiltered);
  compare("fx_anchored", anchoredScene, 0x4cd8f9c42746defaull, golden::kFiltered);
  compare("fx_splats", splatScene, 0xbe39631e19f2a8d4ull, golden::kFiltered);
  compare("fx_pool", poolScene, 0xf7d4a166371f4d70ull, golden::kFiltered);
}

}  // namespace
