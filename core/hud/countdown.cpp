/*
 * Draws the countdown's card picture and the full-screen white-out. The card is composed again
 * only when needHudPicture asks for it, given a key of the text, scale, alpha and font the picture
 * depends on; its drawing runs between beginHudPicture and endHudPicture. The white-out skips the
 * card and goes straight over the screen, its strength taken from the time in gHUDMessages.
 */
#include "core/hud/countdown.h"

#include <cstdio>
#include <cstring>

#include "core/hud/chudpoly.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpictures.h"
#include "core/hud/hudpanels.h"
#include "core/hud/hudtextures.h"
#include "core/hud/overlay.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

namespace countdown {

constexpr float kPicture = 256.0f;
constexpr uint32_t kFrameBlue = 0xFF3C4678u;
constexpr uint32_t kSteelBlue = 0xFF508CC8u;

// Everything the countdown's picture shows.
struct SCountdownKey {
  char text[32];
  float scale;
  float alpha;
  const CFont* font;
};

}  // namespace countdown

// Each part is cut, not rounded: 125.5 seconds give 2 minutes, a rest of 5.5 and so "2:05:50".
// Minutes don't carry into hours.
void formatCountdown(char* out, int size, float seconds) {
  const int minutes = int(seconds * 0.016666668f);
  const float rest = seconds - float(minutes * 60);
  const int wholeSeconds = int(rest);
  const int hundredths = int((rest - float(wholeSeconds)) * 100.0f);
  snprintf(out, size_t(size), "%d:%.2d:%.2d", minutes, wholeSeconds, hundredths);
}

void renderCountdownPanel(float seconds) {
  using namespace countdown;
  SCountdownKey key;
  // Clears the padding and the text's unused tail too, so equal contents give equal bytes when the
  // key is handed over by address and size.
  memset(&key, 0, sizeof key);
  formatCountdown(key.text, sizeof key.text, seconds);
  key.scale = gHud.panelScale;
  key.alpha = CMini3D::alpha;
  key.font = gFonts.title;
  if (!needHudPicture(kHudPictureCountdown, &key, sizeof key)) return;
  const char* text = key.text;
  beginHudPicture();

  CHUDPoly q;
  q.x = q.y = kPicture / 2;
  q.width = q.height = kPicture;
  q.texture = hudTexture(kHUDTexHealthFrames);
  q.colour = 0xFF000000u;
  q.draw(kHUDBlendOpaque);

  // A frame strip turned a quarter turn across the middle of the picture.
  q.x = kPicture + 5.0f;
  // Turned about (261, 170.7), the 90.3 by 256 quad comes to cover x 5 to 261 and y 80.3 to 170.7.
  q.y = kPicture / 3.0f * 2.0f;
  q.width = kPicture * (1.0f / 3.0f) + 5.0f;
  q.height = kPicture;
  q.uLeft = 0.66f, q.vTop = 1.0f, q.uRight = 1.0f, q.vBottom = 0.0f;
  q.colour = kFrameBlue;
  q.align = kPolyAlignBottomLeft;
  q.angle = -1.5707964f;
  q.draw(kHUDBlendOpaque);

  if (gFonts.title) {
    // The title font is shared with other drawings, so its scale is put back after printing.
    const float savedScale = gFonts.title->scale;
    gFonts.title->scale = 1.0f * gHud.panelScale;
    gFonts.title->printAt(int(kPicture * 0.5f - 25.0f), int(kPicture * 0.1f + kPicture * (1.0f / 3.0f)), kSteelBlue, 0,
                          text);
    gFonts.title->scale = savedScale;
  }
  flushFonts();
  endHudPicture();
}

// One second gives 0.5, two or more give 1. There is no lower bound, and drawWhiteOut shifts the
// result into the alpha byte, so the time must not be negative.
float whiteOutAlpha(float seconds) {
  const float a = seconds * 0.5f;
  return a > 1.0f ? 1.0f : a;
}

void COverlay::drawWhiteOut() {
  using namespace countdown;
  const float w = float(gGameState.gamePIXX), h = float(gGameState.gamePIXY);
  const uint32_t colour = (uint32_t(int(whiteOutAlpha(gHUDMessages->whiteOutTime) * 255.0f)) << 24) | 0xFFFFFFu;
  const SD3DTLVertex v[4] = {{0, 0, 1, 1, colour, 0, 0.5f, 0.5f},
                             {w, 0, 1, 1, colour, 0, 0.5f, 0.5f},
                             {w, h, 1, 1, colour, 0, 0.5f, 0.5f},
                             {0, h, 1, 1, colour, 0, 0.5f, 0.5f}};
  setWhiteTexture(0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::polyList(v, 4, kQuadIndices, 2);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}
