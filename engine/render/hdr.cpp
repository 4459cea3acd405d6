/*
 * Adds a glow and film grain over the finished frame. The frame goes into a small square texture,
 * a grey subtraction leaves its bright parts, and many shifted, dimmed copies are added up into a
 * blurred image that is drawn back over the screen. Two render textures take turns as source and
 * target, and the blur type decides which one holds the result. Grain is drawn afterwards and does
 * not depend on the glow. The pass expects an open scene, since it ends and begins scenes around
 * its target changes.
 */
#include "engine/render/hdr.h"

#include <cmath>

#include "engine/base/globvar.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/statesaver.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "engine/base/settings.h"

CHDR gHDR;

namespace {

constexpr float kTarget = 256.0f;
STextureRef gGrainTexture = {13, 0, "grain.tif"};

void applyDisplayCamera() {
  CMini3D::setClipPlanes(0.25f, 2550.0f);
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
}

void copyFrameAndApplyCamera() {
  CMini3D::endScene();
  drawToRenderTexture(0);
  CMini3D::beginScene();
  applyDisplayCamera();
}

// One multiplication copies the level into all three colour channels: 128 gives 0xFF808080. Levels
// must stay within 0 to 255, as a larger one would carry into the next channel.
uint32_t grey(int level) { return 0xFF000000u + uint32_t(level) * 0x010101u; }

// A screen-space quad, corners top-left to bottom-right, with its texture corners.
void drawQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour) {
  SD3DTLVertex q[4];
  setQuadCorners(q, SD3DTLVertex{0, 0, 1.0f, 1.0f, colour, 0, 0, 0}, {x0, y0, x1, y1}, {u0, v0, u1, v1});
  CMini3D::polyList(q, 4, kQuadIndices, 2);
}

void blended(EBlendMode mode) {
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(mode);
}

// Undoes blended, and also puts the alpha mode back so that the next user of blending does not
// inherit add or subtract.
void unblended() {
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}

void beginTarget(int n) {
  beginRenderToTexture(n);
  CMini3D::setViewport(0.0f, 0.0f, kTarget, kTarget);
  CMini3D::beginScene();
}

void endTarget() {
  CMini3D::endScene();
  endRenderToTexture();
}

// The low three bits of the generator: a little noise in every glow sample.
int noise() { return randomDraw() & 7; }

void sampleQuad(float x, float y, int c, bool clears) {
  // The clearing quad is drawn black and unblended, replacing the target's old content so that the
  // later additions start from zero. It has to be unshifted to cover the whole target.
  if (clears) {
    drawQuad(x, y, x + kTarget, y + kTarget, 0, 0, 1, 1, 0xFF000000u);
    return;
  }
  blended(kBlendModeAdd);
  drawQuad(x, y, x + kTarget, y + kTarget, 0, 0, 1, 1, grey(c));
  unblended();
}

const int kCross[16][2] = {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {1, 0},  {2, 0},  {3, 0},  {4, 0},
                           {0, -4}, {0, -3}, {0, -2}, {0, -1}, {0, 1},  {0, 2},  {0, 3},  {0, 4}};
const int kX[16][2] = {{-4, -4}, {-3, -3}, {-2, -2}, {-1, -1}, {1, 1},  {2, 2},  {3, 3},  {4, 4},
                       {-4, 4},  {-3, 3},  {-2, 2},  {-1, 1},  {1, -1}, {2, -2}, {3, -3}, {4, -4}};

}  // namespace

SHDRCameraSteps gHDRCameraSteps = {copyFrameAndApplyCamera, applyDisplayCamera};

void CHDR::horizontalSample(int offset, float weight) {
  // Halved so that many overlapping samples do not saturate at once: weight 0.75 gives 191, then
  // 95, and with noise 95 to 102.
  int c = int(weight * 255.0f) / 2 + noise();
  if (c > 255) c = 255;
  // Offset 0 clears instead of adding, so it must be the first sample of a pass; later it would
  // wipe the ones before it.
  sampleQuad(float(offset) * 1.333f, 0.0f, c, offset == 0);
}

void CHDR::verticalSample(int offset, float weight) {
  int c = int(weight * 255.0f) / 2 + noise();
  if (c > 255) c = 255;
  sampleQuad(0.0f, float(offset) * 1.5f, c, offset == 0);
}

void CHDR::sample2D(int dx, int dy, int divisor) {
  float d = std::sqrt(float(dx * dx + dy * dy));
  int k = int(4.0f - d);
  // The corner (4, 4) lies about 5.66 away and gives -1 here; unclamped, that would push the level
  // above 256 before the division.
  if (k < 0) k = 0;
  int c = (256 - 51 * k) / divisor + noise();
  if (c > 255) c = 255;
  sampleQuad(float(dx), float(dy), c, dx == 0 && dy == 0);
}

void CHDR::renderGrain(EBlendMode blendMode) {
  // A grainSize of 1 gives 6 rows of 8 cells. A size too small for one row or column draws
  // nothing, and the divisions by rows and columns inside the loops are then not reached.
  int rows = int(grainSize * 6.0f), columns = int(grainSize * 8.0f);
  uint32_t colour = grey(int(grainValue * 255.0f));
  int width = gDisplay.width, height = gDisplay.height;
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < columns; x++) {
      // Each cell starts at its own random point of the texture and spans one full repeat, so the
      // pattern changes from cell to cell and from call to call.
      float su = randomFloat(0.0f, 1.0f), sv = randomFloat(0.0f, 1.0f);
      float x0 = float(width * x / columns), y0 = float(height * y / rows);
      setTextureAddressMode(0, 0);
      setTexture(&gGrainTexture, 0);
      blended(blendMode);
      drawQuad(x0, y0, x0 + float(width / columns), y0 + float(height / rows), su, sv, su + 1.0f, sv + 1.0f, colour);
      unblended();
    }
}

void CHDR::render(int x, int y, int width, int height) {
  view[0] = x;
  view[1] = y;
  view[2] = width;
  view[3] = height;
  // The flag is global and is put back on the last line, so an early return added in between would
  // leave bump mapping off.
  int32_t savedBump = gBumpMapFlag;
  gBumpMapFlag = 0;
  // The render textures' depth is never cleared by the pass: its quads are not depth tested.
  // The effects drawn before the pass leave the world's fog on; the pass's screen quads carry no
  // fog factor, so fogged they would add the fog's colour over the whole frame, not the glow.
  CRenderStateSaver saver(kSaveDepthMode | kSaveFog);
  CMini3D::setZMode(kDepthOff);
  CMini3D::disableFog();

  if (enableHDR) {
    CMini3D::endScene();
    gHDRCameraSteps.applyCameraToBackBuffer();
    beginTarget(0);
    setWhiteTexture(0);
    blended(kBlendModeSubtract);
    // Only what is brighter than the exposure survives. At 0.5 the grey level is 127, so a channel
    // of 200 leaves 73 and one of 100 ends at 0.
    drawQuad(0, 0, kTarget, kTarget, 0, 0, 1, 1, grey(int(exposure * 255.0f)));
    unblended();
    endTarget();

    int r = blurRadius;
    // Type 0 blurs in two passes, texture 0 into 1 and then 1 back into 0. The other types make a
    // single pass from 0 into 1.
    switch (hdrType) {
      case 0:
        beginTarget(1);
        setRenderTextureStage(0, 0);
        horizontalSample(0, 0.0f);
        // Weights fall off evenly: with a radius of 3, offsets of 1, 2 and 3 get 0.75, 0.5 and
        // 0.25. Offset 0 is left out because it would clear the target again.
        for (int i = -r; i <= r; i++)
          if (i) horizontalSample(i, 1.0f - float(std::abs(i)) / float(r + 1));
        endTarget();
        beginTarget(0);
        setRenderTextureStage(1, 0);
        verticalSample(0, 0.0f);
        for (int i = -r; i <= r; i++)
          if (i) verticalSample(i, 1.0f - float(std::abs(i)) / float(r + 1));
        break;
      case 1:
      case 2:
      case 3: {
        beginTarget(1);
        setRenderTextureStage(0, 0);
        // Type 3 adds both patterns, 32 samples instead of 16, so each one is made half as strong.
        int divisor = hdrType == 3 ? 4 : 2;
        sample2D(0, 0, divisor);
        if (hdrType != 2)
          for (const auto& s : kCross) sample2D(s[0], s[1], divisor);
        if (hdrType != 1)
          for (const auto& s : kX) sample2D(s[0], s[1], divisor);
        break;
      }
      default:
        // Nothing is drawn, but the target must still be begun because the shared endTarget below
        // closes it.
        beginTarget(1);
        break;
    }
    endTarget();
    CMini3D::beginScene();
    gHDRCameraSteps.applyCamera();

    float w = float(gDisplay.width), h = float(gDisplay.height);
    if (darkFilter != 0.0f) {
      setWhiteTexture(0);
      blended(kBlendModeSubtract);
      // The filter strength goes into the alpha byte over white: 0.25 gives 63, so the colour is
      // 0x3FFFFFFF.
      drawQuad(0, 0, w, h, 0.5f, 0.5f, 0.5f, 0.5f, 0x00FFFFFFu | uint32_t(int(darkFilter * 255.0f)) << 24);
      unblended();
    }
    // Picks the texture the blur finished in: 0 after the two-pass type, 1 after the rest.
    setRenderTextureStage(hdrType == 0 ? 0 : 1, 0);
    blended(kBlendModeAdd);
    // One texel of the 256-wide target, used to shift the glow image as it is stretched over the
    // screen.
    const float t = 1.0f / kTarget;
    drawQuad(0, 0, w, h, t, t, 1.0f + t, 1.0f + t, 0xFFFFFFFFu);
    unblended();
  }
  if (enableFilmGrain) {
    // The two calls draw their own random offsets, so the brightening and darkening grain do not
    // line up and cancel out.
    renderGrain(kBlendModeAdd);
    renderGrain(kBlendModeSubtract);
  }
  gBumpMapFlag = savedBump;
}

void CHDR::cacheTextures() { setTexture(&gGrainTexture, 0); }

void CHDR::registerTweaks() {
  gVarTable->addBool("HDR FX", "Enable HDR", &enableHDR);
  gVarTable->addBool("HDR FX", "Enable Film Grain", &enableFilmGrain);
  gVarTable->addFloat("HDR FX", "Exposure", &exposure);
  gVarTable->addFloat("HDR FX", "Grain Size", &grainSize);
  gVarTable->addFloat("HDR FX", "Grain Value", &grainValue);
  gVarTable->addFloat("HDR FX", "Dark Filter", &darkFilter);
  // The limits 0 to 3 match the cases that render handles.
  gVarTable->addVariable("HDR FX", "HDR Type", &hdrType, kGlobalVarInt, 0.0f, 3.0f, 1.0f);
}
