/*
 * Exercises the static state of CMini3D: projection, camera, matrix stack, lights, colour, fog,
 * visibility and its aligned vertex arrays. Because that state outlives a test, the fixture resets
 * it before each one and leaves no renderer in place. Most geometry tests set the camera or push a
 * frame, send a point through project() and compare the screen position with one worked out
 * another way. Tests that need a renderer put their own functions into gRenderApi, raise
 * gRenderReady and read back what those functions recorded in a global.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <cstring>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

// The drawing defaults at 640 x 480 with no renderer, as after opening it.
class Mini3D : public testing::Test {
 protected:
  // The function table and the ready flag are cleared first, so that the two resets run with no
  // renderer to call into.
  void SetUp() override {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    gDisplay = SDisplay{};
    CMini3D::resetAllState();
    CMini3D::resetState();
  }
  void TearDown() override {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
  }
};

SVertexClip project(float x, float y, float z) {
  SVertexClip v;
  memset(&v, 0x55, sizeof v);  // marks the words that must stay untouched
  CVector p(x, y, z);
  CMini3D::projectPoint(&p, &v);
  return v;
}

// The float made of four 0x55 bytes, which is what project() leaves in a field the projection
// skipped. It is an ordinary number, not a NaN, so EXPECT_EQ can compare it.
float untouched() {
  float f;
  memset(&f, 0x55, 4);
  return f;
}

TEST_F(Mini3D, DefaultProjection) {
  EXPECT_FLOAT_EQ(CMini3D::xScale, 1.0f);
  // The y scale makes up for the picture's shape: 640 / 480 = 4/3. The clip rectangle below is
  // inclusive, so its far corner is 639, 479.
  EXPECT_FLOAT_EQ(CMini3D::yScale, 4.0f / 3.0f);
  EXPECT_EQ(CMini3D::clipRect[0], 0);
  EXPECT_EQ(CMini3D::clipRect[1], 0);
  EXPECT_EQ(CMini3D::clipRect[2], 639);
  EXPECT_EQ(CMini3D::clipRect[3], 479);
  EXPECT_FLOAT_EQ(CMini3D::farDistance, 2550.0f);
  EXPECT_FLOAT_EQ(CMini3D::fogEnd, 1000.0f);

  SVertexClip v = project(0, 0, 10);
  EXPECT_EQ(v.clipFlags, 0);
  EXPECT_FLOAT_EQ(v.rz, 0.1f);
  EXPECT_FLOAT_EQ(v.sx, 320.0f);
  EXPECT_FLOAT_EQ(v.sy, 240.0f);

  // sx = 320 + 20 * 320 / 10 = 960, past the right edge. A point clipped at the side still gets
  // its screen position; only the near plane stops the projection, as the next case shows.
  v = project(20, 0, 10);
  EXPECT_EQ(v.clipFlags, kClipRight);
  EXPECT_FLOAT_EQ(v.sx, 960.0f);

  // Too close to the eye to be divided by its depth: the flag is set and the screen fields keep
  // their fill.
  v = project(0, 0, 0.5f);
  EXPECT_EQ(v.clipFlags, kClipNear);
  EXPECT_EQ(v.rz, untouched());
  EXPECT_EQ(v.sx, untouched());

  // Camera y up is screen y up.
  v = project(0, 3, 10);
  EXPECT_FLOAT_EQ(v.sy, 240.0f - 3 * (4.0f / 3.0f) * 240.0f / 10.0f);

  // transformVertex sets the clip flags but does not go on to the screen, so sx keeps its fill
  // even for a point in front of the eye.
  SVertexClip t;
  memset(&t, 0x55, sizeof t);
  CVector p(20, 0, 10);
  CMini3D::transformVertex(&p, &t);
  EXPECT_EQ(t.clipFlags, kClipRight);
  EXPECT_EQ(t.sx, untouched());
}

// setZoom only stores the value; the scales are worked out again when the camera angles are set.
// Zoom 2 then doubles both: 1 becomes 2 and 4/3 becomes 8/3. The scaled form counts in
// eighteenths, so 18 is a zoom of 1.
TEST_F(Mini3D, ZoomTakesEffectWithTheNextOrientation) {
  CMini3D::setZoom(2);
  EXPECT_FLOAT_EQ(CMini3D::xScale, 1.0f);
  CEulerAngles zero{0, 0, 0};
  CMini3D::setCameraAngles(&zero);
  EXPECT_FLOAT_EQ(CMini3D::xScale, 2.0f);
  EXPECT_FLOAT_EQ(CMini3D::yScale, 8.0f / 3.0f);
  CMini3D::setZoomScaled(18);
  EXPECT_FLOAT_EQ(CMini3D::zoom, 1.0f);
  EXPECT_FLOAT_EQ(CMini3D::getZoomScaled(), 18.0f);
}

TEST_F(Mini3D, ScreenToWorldUndoesTheProjection) {
  CEulerAngles a{0.2f, 0.9f, -0.1f};
  CVector eye(10, 5, -20);
  CMini3D::setCameraPosition(&eye);
  CMini3D::setCameraAngles(&a);
  // With the position at zero, the points given to project() are world coordinates.
  CMini3D::setPosition(&gZeroVector);
  CVector world(14, 2, -3), back;
  SVertexClip v = project(world.x, world.y, world.z);
  ASSERT_EQ(v.clipFlags, 0);
  // The third value is the depth in camera space, z, not its reciprocal rz.
  float screen[3] = {v.sx, v.sy, v.z};
  CMini3D::screenToWorld(screen, &back);
  EXPECT_NEAR(back.x, world.x, 1e-3);
  EXPECT_NEAR(back.y, world.y, 1e-3);
  EXPECT_NEAR(back.z, world.z, 1e-3);
  // The ray is a unit vector from the eye through the pixel, so it is compared with the normalized
  // way from the eye to the point.
  CVector ray, expected = world.subtract(eye);
  CMini3D::screenRay(&ray, v.sx, v.sy);
  expected.normalize();
  EXPECT_NEAR(ray.x, expected.x, 1e-4);
  EXPECT_NEAR(ray.z, expected.z, 1e-4);
  CEulerAngles got;
  CMini3D::getCameraAngles(&got);
  EXPECT_NEAR(got.heading, 0.9f, 1e-5);
}

TEST_F(Mini3D, MatrixStackPlacesGeometry) {
  CVector eye(1, 2, -30);
  CMini3D::setCameraPosition(&eye);
  CMini3D::setPosition(&gZeroVector);
  // The relative position is the eye as seen from the current position; with that at zero it is
  // the eye itself.
  CVector rel;
  CMini3D::getRelativePosition(&rel);
  EXPECT_FLOAT_EQ(rel.x, 1);
  EXPECT_FLOAT_EQ(rel.z, -30);

  // A point given in a pushed frame lands where the transform puts it in the world.
  CEulerAngles a{0.4f, -0.7f, 0.2f};
  CVector at(3, -1, 5), local(2, 1, -1), world;
  CXform x;
  CXform::fromEuler(x, at, a);
  CXform::transformPoint(world, local, x);
  SVertexClip direct = project(world.x, world.y, world.z);
  // The same frame is pushed first as angles and a position, then as a ready transform; both must
  // put the local point where the world point was drawn.
  CMini3D::pushMatrix(&a, &at);
  SVertexClip placed = project(local.x, local.y, local.z);
  EXPECT_NEAR(placed.sx, direct.sx, 1e-3);
  EXPECT_NEAR(placed.sy, direct.sy, 1e-3);
  CMini3D::popMatrix();
  CMini3D::pushTransform(&x);
  placed = project(local.x, local.y, local.z);
  EXPECT_NEAR(placed.sx, direct.sx, 1e-3);
  CMini3D::popMatrix();
  // A translation alone turns nothing, so the local point must land where local + at does.
  CMini3D::pushTranslation(&at);
  placed = project(local.x, local.y, local.z);
  EXPECT_EQ(CMini3D::stackDepth, 1);
  CMini3D::popMatrix();
  SVertexClip shifted = project(local.x + at.x, local.y + at.y, local.z + at.z);
  EXPECT_NEAR(placed.sx, shifted.sx, 1e-3);
}

TEST_F(Mini3D, PushOfNothingCopiesTheTopAndPopRestoresIt) {
  // A copy, not the pointer: the entry at the top changes with each push, and the pop is checked
  // against this one.
  SMatrixStackEntry before = *CMini3D::topEntry();
  CMini3D::transformChanged = 0;
  CEulerAngles zero{0, 0, 0};
  CMini3D::pushMatrix(&zero, &gZeroVector);
  EXPECT_EQ(CMini3D::transformChanged, 1);
  const SMatrixStackEntry* top = CMini3D::topEntry();
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(top->projected[i][j], before.projected[i][j]) << i << j;  // +0 and -0 alike
      EXPECT_EQ(top->view[i][j], before.view[i][j]) << i << j;
    }
  for (int i = 0; i < 3; i++) EXPECT_EQ(top->eye[i], before.eye[i]);
  CMini3D::popMatrix();
  // Here the bytes themselves must match, since a pop goes back to the entry that was there. The
  // pushed entry was computed, so it could only be compared by value.
  EXPECT_EQ(memcmp(CMini3D::topEntry(), &before, sizeof before), 0);
  CMini3D::transformChanged = 0;
  // A plain copy leaves the transform as it was, so the changed flag stays 0, where pushMatrix
  // raises it even for a zero turn and move.
  CMini3D::pushMatrixCopy();
  EXPECT_EQ(CMini3D::transformChanged, 0);
  CMini3D::popTranslation();
  EXPECT_EQ(CMini3D::stackDepth, 0);
}

// Four pushes fit above the base entry and a fifth is fatal, as is a pop at depth 0. Each death
// runs in a child process, so the depth here is still 4 after the failed push.
TEST_F(Mini3D, MatrixStackLimits) {
  testutil::WorkFolder here;
  for (int i = 0; i < 4; i++) CMini3D::pushTranslation(&gZeroVector);
  EXPECT_DEATH(CMini3D::pushMatrixCopy(), "Matrix overflow");
  EXPECT_EQ(CMini3D::stackDepth, 4);
  for (int i = 0; i < 4; i++) CMini3D::popMatrix();
  EXPECT_DEATH(CMini3D::popMatrix(), "Matrix underflow");
  EXPECT_DEATH(CMini3D::isLightActive(3), "CMini3D::isLightActive - Bad index");
}

TEST_F(Mini3D, LightsFollowTheFrame) {
  EXPECT_EQ(CMini3D::isLightActive(0), 1);
  EXPECT_EQ(CMini3D::isLightActive(1), 0);
  // The direction is stored normalized: (0, 0, 2) comes back as (0, 0, 1) with length 1.
  CVector d(0, 0, 2), out;
  CMini3D::setLightDirection(&d, 5);  // any other index is light 2
  float len;
  CMini3D::getLightDirection(&out, &len, 2);
  EXPECT_FLOAT_EQ(out.z, 1.0f);
  EXPECT_FLOAT_EQ(len, 1.0f);
  // A turned frame sees the light turned the other way; the pop brings it back.
  CEulerAngles turn{0, kHalfPi, 0};
  CMini3D::pushMatrix(&turn, &gZeroVector);
  CMini3D::getLightDirection(&out, nullptr, 2);
  EXPECT_NEAR(out.x, -1.0f, 1e-6);  // world +z is the turned frame's -x
  EXPECT_NEAR(out.z, 0.0f, 1e-6);
  CMini3D::popMatrix();
  CMini3D::getLightDirection(&out, nullptr, 2);
  EXPECT_FLOAT_EQ(out.z, 1.0f);
  // A zero direction is how a light is switched off.
  CMini3D::setLightDirection(&gZeroVector, 2);
  EXPECT_EQ(CMini3D::isLightActive(2), 0);

  CMini3D::setAmbientColour(0.3f, 0.6f, 0.9f);
  EXPECT_NEAR(CMini3D::getAmbientLevel(), 0.6f, 1e-6);
}

// The result is in the order blue, green, red, alpha. With both lights on, red adds up to 0.1 + 1
// + 1 = 2.1 and is clamped to 1; with both off, only the ambient colour is left, 0.3 in blue and
// 0.1 in red.
TEST_F(Mini3D, SoftwareVertexLight) {
  SVertex v{0, 0, 0, 0, 1, 0, 0, 0};
  float out[4];
  CVector down(0, -1, 0);
  CMini3D::setAmbientColour(0.1f, 0.2f, 0.3f);
  CMini3D::setLightDirection(&down, 0);
  CMini3D::setLightDirection(&down, 1);
  CMini3D::setLightColour(1, 1, 1, 0);
  CMini3D::setLightColour(1, 0, 0, 1);
  CMini3D::setAlpha(0.5f);
  CMini3D::computeVertexLight(&v, out);
  EXPECT_FLOAT_EQ(out[2], 1.0f);  // red from two lights, clamped
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 0.5f);
  CMini3D::setLightDirection(&gZeroVector, 0);
  CMini3D::setLightDirection(&gZeroVector, 1);
  CMini3D::computeVertexLight(&v, out);
  EXPECT_FLOAT_EQ(out[0], 0.3f);
  EXPECT_FLOAT_EQ(out[2], 0.1f);
  // Without lighting the result's alpha is 1, although setAlpha(0.5) still stands.
  CMini3D::setLighting(0);
  CMini3D::computeVertexLight(&v, out);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
  CMini3D::setLighting(1);
}

// Alpha is clamped to 0 to 1 and its byte is cut, not rounded: 0.5 * 255 = 127.5 gives 127.
TEST_F(Mini3D, AlphaAndColour) {
  struct Case {
    float in, stored;
    int byte;
  } cases[] = {{1.5f, 1.0f, 255}, {-1.0f, 0.0f, 0}, {0.5f, 0.5f, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    CMini3D::setAlpha(c.in);
    EXPECT_FLOAT_EQ(CMini3D::alpha, c.stored);
    EXPECT_EQ(CMini3D::intAlpha, c.byte);
    EXPECT_EQ(CMini3D::getColour() >> 24, uint32_t(c.byte));
  }
  CMini3D::setAlpha(0.5f);
  // setColour replaces only the colour; the top byte still comes from setAlpha, 0x7F.
  CMini3D::setColour(0xFF0000);
  EXPECT_EQ(CMini3D::getColour(), 0x7FFF0000u);
  float a, r, g, b;
  CMini3D::getColourFloat(&a, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1);
  EXPECT_FLOAT_EQ(g, 0);

  CMini3D::setColourARGB(0x80FF0000);
  EXPECT_FLOAT_EQ(CMini3D::alpha, 128.0f / 255.0f);
  EXPECT_EQ(CMini3D::intAlpha, 127);  // not changed by the ARGB setter
  EXPECT_EQ(CMini3D::softwareColour, 0xFF0000u);

  // The arguments run alpha, red, green, blue: 0.5 becomes 0x7F in red and 0.25 becomes 0x3F in
  // green, cut as above.
  CMini3D::setColourFloat(1.0f, 0.5f, 0.25f, 1.0f);
  EXPECT_EQ(CMini3D::getColour(), 0xFF7F3FFFu);
}

// Records what the fake renderer was asked.
struct SCalls {
  int clears = 0, clearFlags = 0;
  uint32_t clearColour = 0;
  int clipFlags = -1, fog = 0;
};
// The fake renderer's functions capture nothing, so they record here; the test empties it before
// it starts.
SCalls gCalls;

TEST_F(Mini3D, ClearsAndRendererForwarding) {
  gCalls = {};
  gRenderApi.APIDLLclear = [](int flags, uint32_t colour) {
    gCalls.clears++, gCalls.clearFlags = flags, gCalls.clearColour = colour;
    return 1;
  };
  gRenderReady = 1;
  // Neither of these two flag values asks for anything the renderer clears, so no call may reach
  // it.
  CMini3D::clear(0);
  CMini3D::clear(0x20);
  EXPECT_EQ(gCalls.clears, 0);
  CMini3D::setColourARGB(0xFF112233);
  CMini3D::clear(0x13);
  EXPECT_EQ(gCalls.clearColour, 0xFF112233u);
  // The two clears differ only in bit 0x10: with it the renderer gets the current colour, without
  // it 0.
  CMini3D::clear(0x3);
  EXPECT_EQ(gCalls.clearColour, 0u);
  EXPECT_EQ(gCalls.clears, 2);

  // Fog switches on with no renderer, or with a renderer that has fog.
  CMini3D::enableFog();
  // The renderer is ready, but its table holds nothing except the clear, so fog stays off.
  EXPECT_EQ(CMini3D::isFogEnabled(), 0);
  gRenderReady = 0;
  CMini3D::enableFog();
  EXPECT_EQ(CMini3D::isFogEnabled(), 1);
  CMini3D::disableFog();

  // No renderer ready: the lock is a no-op.
  EXPECT_EQ(CMini3D::lockFrameBuffer(), 1);
  EXPECT_FALSE(CMini3D::frameBufferLocked);
  CMini3D::unlockFrameBuffer();
  EXPECT_EQ(gRenderReady, 0);
}

// What the renderer was last told about shading and texture addressing.
struct STextureStateCalls {
  int shaderType = -1, shaderCalls = 0;
  int addressBits = -1, addressSlot = -1;
  int matrixCalls = 0;
  bool lastMatrixNone = false;
};
STextureStateCalls gTexCalls;

// Starting to draw into another window sets the defaults again, the renderer's shading type,
// texture addressing and texture transform included.
TEST_F(Mini3D, ResetStateTellsTheRendererItsTextureDefaults) {
  gTexCalls = {};
  gRenderApi.APIDLLsetShaderType = [](int type) { return ++gTexCalls.shaderCalls, gTexCalls.shaderType = type, 1; };
  gRenderApi.APIDLLsetTextureAddress = [](int bits, int slot) {
    gTexCalls.addressBits = bits, gTexCalls.addressSlot = slot;
    return 1;
  };
  gRenderApi.APIDLLsetTextureMatrix = [](const float* m) {
    ++gTexCalls.matrixCalls, gTexCalls.lastMatrixNone = m == nullptr;
    return 1;
  };
  gRenderReady = 1;
  // A frame left a bump-mapping shading type, clamped addressing and a texture transform behind.
  setShaderType(EShadingType(29));
  setTextureAddressMode(7, 0);
  const float scroll[8] = {1, 0, 0, 1, 0.5f, 0, 0, 0};
  setTextureMatrix(scroll);
  // The calls above went to the renderer too. Counting from 0 again makes the counts of 1 below
  // belong to resetState alone.
  gTexCalls.shaderCalls = gTexCalls.matrixCalls = 0;

  CMini3D::resetState();
  EXPECT_EQ(CMini3D::shadingType, kShadePlain);
  EXPECT_EQ(gTexCalls.shaderCalls, 1);
  EXPECT_EQ(gTexCalls.shaderType, 0);
  EXPECT_EQ(gTexCalls.addressBits, 0);
  EXPECT_EQ(gTexCalls.addressSlot, 0);
  EXPECT_EQ(gTexCalls.matrixCalls, 1);
  // A null matrix tells the renderer to use no texture transform.
  EXPECT_TRUE(gTexCalls.lastMatrixNone);
}

// The counter is global and runs on across tests, so only its difference is checked. Presenting
// also puts the 2D depth back to 3.
TEST_F(Mini3D, PresentWithoutRendererCountsTheFrame) {
  int before = gFrameCounter;
  CMini3D::depth2D = 7.0f;
  CMini3D::present();
  EXPECT_EQ(gFrameCounter, before + 1);
  EXPECT_FLOAT_EQ(CMini3D::depth2D, 3.0f);
}

TEST_F(Mini3D, VisibilityTests) {
  CVector far(0, 0, 1200);
  EXPECT_EQ(CMini3D::getClipFlags(&far) & kClipFar, kClipFar);  // fog end, fog on or off
  EXPECT_EQ(CMini3D::getNearClipFlags(&far), 0);
  CVector behind(0, 0, -5);
  EXPECT_EQ(CMini3D::getEyePlaneFlag(&behind), kClipNear);

  // This box lies wholly behind the eye. The next one surrounds the eye, so it is visible but has
  // to be clipped at the near plane.
  float bmin[3] = {-1, -1, -20}, bmax[3] = {1, 1, -10};
  EXPECT_EQ(CMini3D::isBoxVisible(bmin, bmax), 0);
  float amin[3] = {-1, -1, -1}, amax[3] = {1, 1, 1};
  EXPECT_EQ(CMini3D::isBoxVisible(amin, amax), 1);
  // The mask tells what the last box test found, so it must be read before the next one.
  EXPECT_TRUE(CMini3D::getClipMask() & kClipNear);
  float fmin[3] = {-1, -1, 1100}, fmax[3] = {1, 1, 1200};
  EXPECT_EQ(CMini3D::isBoxVisible(fmin, fmax), 0);
  EXPECT_EQ(CMini3D::isBoxVisibleIgnoringFar(fmin, fmax), 1);
  float smin[3] = {-5, -1, 50}, smax[3] = {5, 1, 60};
  EXPECT_EQ(CMini3D::isBoxVisible(smin, smax), 1);
  EXPECT_EQ(CMini3D::getClipMask(), 0);  // well inside the guard band

  // At depth 50 the view reaches 50 to each side, so a sphere of radius 10 at x = 500 is far
  // outside it. The nearest point of the sphere at 1100 is at 1050, still past the fog end of
  // 1000.
  CVector beyond(0, 0, 1100), near(0, 0, 50), side(500, 0, 50);
  EXPECT_EQ(CMini3D::isSphereVisible(&beyond, 50), 0);  // past the fog end though the far plane is 2550
  EXPECT_EQ(CMini3D::isSphereVisibleIgnoringFar(&beyond, 50), 1);
  EXPECT_EQ(CMini3D::isSphereVisible(&near, 1), 1);
  EXPECT_EQ(CMini3D::isSphereVisible(&side, 10), 0);

  CVector half(0, 0, 0.5f), at240(0, 0, 240);
  // Both sizes fit 240 * size / depth: 240 / 0.5 = 480 and 240 / 240 = 1.
  EXPECT_FLOAT_EQ(CMini3D::projectedSize(1, &half), 480.0f);
  EXPECT_FLOAT_EQ(CMini3D::projectedSize(1, &at240), 1.0f);

  // Fog grows evenly from depth 100 to 1000: at 550 it is 450 / 900 = 0.5. Beyond the end it stays
  // at 1.
  CVector start(0, 0, 100), mid(0, 0, 550), end(0, 0, 1000);
  EXPECT_EQ(CMini3D::fogAmount(&start), 0.0f);
  EXPECT_FLOAT_EQ(CMini3D::fogAmount(&mid), 0.5f);
  EXPECT_EQ(CMini3D::fogAmount(&end), 1.0f);
  SVertexClip v{};
  v.z = 550;
  CMini3D::fog = 1;
  CMini3D::computeVertexFog(&v);
  EXPECT_FLOAT_EQ(v.fog, 0.5f);
  v.z = 5000;
  CMini3D::computeVertexFog(&v);
  EXPECT_EQ(v.fog, 1.0f);
  CMini3D::fog = 0;
}

// Depth does not divide here: x = 10 lands at 320 + 10 = 330 whatever z is, and y is only scaled
// by 4/3. x = 400 would be column 720, so it is clipped on the right.
TEST_F(Mini3D, ParallelProjection) {
  CMini3D::setOrthographic(1);
  SVertexClip v = project(10, 20, 5);
  EXPECT_EQ(v.clipFlags, 0);
  EXPECT_FLOAT_EQ(v.sx, 330.0f);
  EXPECT_FLOAT_EQ(v.sy, 240.0f - 20 * 4.0f / 3.0f);
  v = project(400, 0, 5);
  EXPECT_EQ(v.clipFlags, kClipRight);
  CMini3D::setOrthographic(0);
}

// Counts are in vertices of 32 bytes. The count is kept in the four bytes just before the returned
// pointer.
TEST_F(Mini3D, AlignedArrays) {
  testutil::WorkFolder here;
  auto* p = static_cast<uint8_t*>(CMini3D::alloc32(1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
  int32_t n;
  memcpy(&n, p - 4, 4);
  EXPECT_EQ(n, 1);
  p = static_cast<uint8_t*>(CMini3D::realloc32(p, 40));
  memset(p, 7, 40 * 32);
  p = static_cast<uint8_t*>(CMini3D::realloc32(p, 20));
  // The last byte of vertex 20 is still there after the array shrank from 40.
  EXPECT_EQ(p[20 * 32 - 1], 7);
  // A count of 0 gives null, and a null array is allocated afresh, as realloc does.
  EXPECT_EQ(CMini3D::realloc32(p, 0), nullptr);
  void* q = CMini3D::realloc32(nullptr, 10);
  EXPECT_NE(q, nullptr);
  CMini3D::free32(q);
  CMini3D::free32(nullptr);
  EXPECT_DEATH(CMini3D::alloc32(0), "CMini3D::alloc32 - vertexCount=0");
  EXPECT_DEATH(CMini3D::alloc32(500001), "CMini3D::alloc32 - vertexCount=500001");
  // The byte just below the stored count is the one reported as diff. With 99 in it free32 stops
  // with a message, while the count beside it still reads 2.
  EXPECT_DEATH(
      {
        auto* r = static_cast<uint8_t*>(CMini3D::alloc32(2));
        r[-5] = 99;
        CMini3D::free32(r);
      },
      "CMini3D::free32 - memory corrupt \\(diff=99, sz=2\\)");
}

}  // namespace
