/*
 * Draws one animated backdrop layer per call, timed by that layer's own clock. drawMenuBackdrop
 * advances the clock and passes its time to one of three painters: quads in a 3D scene, a picture
 * composed in a render texture and then added over the whole screen, or the row of save-slot
 * frames. The 3D render layers sample the same target that the composed layers fill, so what they
 * show depends on what was last rendered there. The painters are picked by position in the layer
 * enum, so its order matters.
 */
#include "core/menus/menubackdrops.h"

#include <cmath>

#include "core/hud/chudpoly.h"
#include "core/menus/menustate.h"
#include "core/menus/menutextures.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

namespace menubackdrops {

constexpr int kTarget = 1;
constexpr float kPicture = 256.0f;
constexpr uint32_t kDustGreen = 0xFF053705u;

struct SLayerClock {
  CHUDTimer timer;
  bool built = false;
};
SLayerClock gClocks[kBackdropLayerCount];

// Sets the timer up on a layer's first use, then advances it. A layer that is not drawn stands
// still, and its motion goes on from the same point later.
float tick(int layer) {
  SLayerClock& c = gClocks[layer];
  if (!c.built) {
    c.timer.set(0.0f, 10000.0f, 1.0f, CHUDTimer::kLoop);
    c.built = true;
  }
  c.timer.update();
  return c.timer.value;
}

// The camera and lights of the scene, put back when it ends.
class CSceneScope {
 public:
  CSceneScope() {
    CMini3D::getCameraPosition(&position_);
    CMini3D::getCameraAngles(&angles_);
    for (int i = 0; i < 3; i++) CMini3D::getLightColour(&lights_[i][0], &lights_[i][1], &lights_[i][2], i);
    CMini3D::getAmbientColour(&ambient_[0], &ambient_[1], &ambient_[2]);
  }
  // Camera, lights and ambient go back to the values the constructor read. Blending is not saved:
  // it is left disabled with the alpha mode selected, whatever it was before.
  ~CSceneScope() {
    CMini3D::setCameraPosition(&position_);
    CMini3D::setCameraAngles(&angles_);
    for (int i = 0; i < 3; i++) CMini3D::setLightColour(lights_[i][0], lights_[i][1], lights_[i][2], i);
    CMini3D::setAmbientColour(ambient_[0], ambient_[1], ambient_[2]);
    CMini3D::disableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  // A copy would put the same saved state back a second time, at the end of its own life.
  CSceneScope(const CSceneScope&) = delete;
  CSceneScope& operator=(const CSceneScope&) = delete;

 private:
  CVector position_;
  CEulerAngles angles_;
  float lights_[3][3];
  float ambient_[3];
};

// A quad of side `size` facing the camera at depth z, its texture shifted by `scroll`.
void worldQuad(float x, float y, float z, float size, float scroll) {
  // The texture's u runs from scroll to scroll + 1, one full width at any shift, so a scrolled
  // quad relies on the texture repeating past 1.
  const float h = size * 0.5f;
  const SVertex v[4] = {{x - h, y + h, z, 0, 0, -1, scroll, 0},
                        {x + h, y + h, z, 0, 0, -1, scroll + 1, 0},
                        {x + h, y - h, z, 0, 0, -1, scroll + 1, 1},
                        {x - h, y - h, z, 0, 0, -1, scroll, 1}};
  CMini3D::polyList(v, 4, kQuadIndices, 2);
}

void lookAhead(float turn) {
  const CVector origin{0.0f, 0.0f, 0.0f};
  const CEulerAngles angles{0.0f, turn, 0.0f};
  CMini3D::setCameraPosition(&origin);
  CMini3D::setCameraAngles(&angles);
}

void draw3D(int layer, float t) {
  // Must come before the first camera or light change, since it saves the state on construction
  // and restores it when the function returns.
  CSceneScope scene;
  const bool lit = layer == kBackdropLit || layer == kBackdropLitRender;
  // The turn swings between -0.1 and 0.1, one full swing taking about 31 seconds (2 pi / 0.2).
  lookAhead(lit ? 0.1f * std::sin(t * 0.2f) : 0.0f);
  if (lit) {
    CMini3D::setLightColour(0.2f, 0.6f, 1.0f, 0);
    CMini3D::setLightColour(0.1f, 1.0f, 0.4f, 1);
    CMini3D::setLightColour(0.6f, 0.2f, 0.8f, 2);
    CMini3D::setAmbientColour(0.1f, 0.1f, 0.1f);
  } else {
    // Full ambient for the unlit layers; their three lights keep the values they had on entry.
    CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  }
  if (layer == kBackdropLit) {
    setWhiteTexture(0);
  } else if (layer == kBackdropGlowStrip) {
    setTexture(getMenuTexture(kMenuTexGlowBlock), 0);
  } else if (layer == kBackdropGlowFluff) {
    setTexture(getMenuTexture(kMenuTexGlowFluff), 0);
  } else {
    setRenderTextureStage(kTarget, 0);
  }
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  // The four render variants differ in height alone: kBackdropRender3 gives variant 2 and raises
  // the quads by 1.0. Other layers use 0.
  const int variant = layer >= kBackdropRender1 && layer <= kBackdropRender4 ? layer - kBackdropRender1 : 0;
  // One texture width every ten seconds: t = 37 gives 3.7, so 0.7. The clock's wrap at 10000 falls
  // on a whole number of widths, so the strip does not jump there.
  const float scroll = layer == kBackdropGlowStrip ? std::fmod(t * 0.1f, 1.0f) : 0.0f;
  // Quads of side 8 stand at x -4, 0 and 4 and at depths 10, 11 and 12, so neighbours overlap by
  // half and differ in depth.
  for (int k = 0; k < 3; k++) worldQuad(float(k - 1) * 4.0f, float(variant) * 0.5f, 10.0f + float(k), 8.0f, scroll);
}

void picture(int texture, float x, float y, float size, uint32_t colour, int blend) {
  CHUDPoly q;
  q.x = x;
  q.y = y;
  q.width = q.height = size;
  q.colour = colour;
  q.texture = getMenuTexture(texture);
  q.draw(blend);
}

// Composes a 256 by 256 picture in the render target, then adds it over the screen. Rendering to
// the target has to end before the last quad is drawn, because that quad samples the target.
void drawIntoTexture(int layer, float t) {
  beginRenderToTexture(kTarget);
  CMini3D::setViewport(0, 0, kPicture, kPicture);
  // Depth testing is off while the flat pictures are layered, so their drawing order decides the
  // result; the saved mode goes back before the target is closed.
  const EDepthMode zMode = CMini3D::getZMode();
  CMini3D::setZMode(kDepthOff);
  const float mid = kPicture * 0.5f;
  // Runs from 0 to 256 in 25.6 seconds and starts again; t = 30 gives 300, so 44. The layers scale
  // it down, for example by 0.25 to a shift of at most 64 pixels.
  const float drift = std::fmod(t * 10.0f, kPicture);
  // The opaque fill has to come first: it replaces what the target held, and the pictures below
  // blend over it.
  if (layer == kBackdropDust || layer == kBackdropMap) picture(kMenuTexWhite, mid, mid, kPicture, kDustGreen, kHUDBlendOpaque);
  switch (layer) {
    case kBackdropFluff:
      // New places are drawn on every call, so the fluff flickers instead of drifting. The centres
      // may lie at the picture's edge, where part of a piece is cut off.
      for (int k = 0; k < 4; k++)
        picture(kMenuTexGlowFluff, randomFloat(0.0f, kPicture), randomFloat(0.0f, kPicture), 64.0f, 0x80FFFFFFu, kHUDBlendAdd);
      break;
    case kBackdropGlowBlocks:
      // The block is added while its inverse, at half strength, is subtracted and moves the
      // opposite way, so the two patterns slide across each other.
      picture(kMenuTexGlowBlock, mid + drift * 0.25f, mid, kPicture, 0xFFFFFFFFu, kHUDBlendAdd);
      picture(kMenuTexGlowBlockInv, mid - drift * 0.25f, mid, kPicture, 0x80FFFFFFu, kHUDBlendSubtract);
      break;
    case kBackdropCircuit:
      picture(kMenuTexCircuitB, mid, mid, kPicture, 0xFFFFFFFFu, kHUDBlendAdd);
      picture(kMenuTexCircuitG, mid, mid + drift * 0.1f, kPicture, 0x80FFFFFFu, kHUDBlendAdd);
      break;
    case kBackdropCloud:
      picture(kMenuTexCloud, mid + drift * 0.1f, mid, kPicture, 0xFFFFFFFFu, kHUDBlendAdd);
      picture(kMenuTexCloudInv, mid - drift * 0.1f, mid, kPicture, 0x80FFFFFFu, kHUDBlendSubtract);
      break;
    case kBackdropDust:
      picture(kMenuTexCircuitG, mid, mid, kPicture, 0x80FFFFFFu, kHUDBlendAdd);
      picture(kMenuTexSpeed, mid, mid + drift * 0.5f, kPicture, 0x60FFFFFFu, kHUDBlendAdd);
      picture(kMenuTexDustLight, mid, mid, kPicture, 0xFFFFFFFFu, kHUDBlendAdd);
      picture(kMenuTexDustLightInv, mid, mid, kPicture, 0x40FFFFFFu, kHUDBlendSubtract);
      break;
    case kBackdropMap:
      picture(kMenuTexCircuitG, mid, mid, kPicture, 0x80FFFFFFu, kHUDBlendAdd);
      picture(kMenuTexLevelMap, mid, mid, kPicture * 0.8f, 0xFFFFFFFFu, kHUDBlendAdd);
      break;
    default: break;
  }
  CMini3D::setZMode(zMode);
  endRenderToTexture();
  // Sets the viewport to the whole display, not to a saved one, so the quad below fills the
  // screen.
  CMini3D::setViewport(0, 0, float(gDisplay.width), float(gDisplay.height));
  CHUDPoly shown;
  shown.x = float(gDisplay.width) * 0.5f;
  shown.y = float(gDisplay.height) * 0.5f;
  shown.width = float(gDisplay.width);
  shown.height = float(gDisplay.height);
  shown.renderTexture = kTarget;
  shown.draw(kHUDBlendAdd);
}

void drawSaveSlots(float t) {
  CHUDPoly q;
  q.texture = getMenuTexture(kMenuTexSaveSlotFrame);
  q.align = kPolyAlignBottomLeft;
  // Screen width / 640. Vertical places use it too, so the frames keep their shape on any display
  // but follow its width, not its height.
  const float s = float(gDisplay.width) * 0.0015625f;
  q.x = 45.0f * s;
  q.width = 204.8f * s;
  q.height = 42.4f * s;
  q.uLeft = 0.01f;
  q.uRight = 0.99f;
  q.vTop = 0.228515625f;
  q.vBottom = 0.435546875f;
  // Swings between 0 and 1 about every 2.1 seconds. The next statement makes it the alpha byte
  // over white: 0.5 gives 127, so 0x7FFFFFFF.
  const float glow = 0.5f + 0.5f * std::sin(t * 3.0f);
  q.colour = uint32_t(glow * 255.0f) << 24 | 0xFFFFFFu;
  for (int j = 0; j < 6; j++) {
    // At a width of 640 the six frames stand at y 108.6, 160.6 and so on to 368.6; a step of 52
    // against a height of 42.4 leaves a gap of 9.6.
    q.y = 85.0f * s + 42.4f * s * 0.5555556f + float(j) * 52.0f * s;
    q.draw(kHUDBlendAlpha);
  }
}

}  // namespace menubackdrops

void drawMenuBackdrop(int layer) {
  using namespace menubackdrops;
  // This check must precede tick, which indexes gClocks with the layer unchecked.
  if (layer < 0 || layer >= kBackdropLayerCount) return;
  const float t = tick(layer);
  if (layer <= kBackdropLitRender)
    draw3D(layer, t);
  else if (layer == kBackdropSaveSlots)
    drawSaveSlots(t);
  else
    drawIntoTexture(layer, t);
}

void resetMenuBackdrops() {
  // Clearing built as well makes the next tick set the timer's range and rate again.
  for (auto& clock : menubackdrops::gClocks) clock = menubackdrops::SLayerClock{};
}
