// Drawing of the HUD's messages: plain messages that pop in, the wrapped banner between two icons,
// and the powerup stack, newest on top, each notice with its powerup's icon. Icons are composed
// in render texture 1 (picture less mask) and laid over a dark backing.
#include <cstdio>
#include <cstring>

#include "core/hud/chudpoly.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudpanels.h"
#include "core/hud/hudpictures.h"
#include "core/hud/hudtextures.h"
#include "core/state/actortype.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/weapons/powerup.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

namespace hudmessagedraw {

constexpr float kInvByte = 0.003921569f;
constexpr uint32_t kShadow = 0xFF000000u;
constexpr uint32_t kBannerTextColour = 0xFFFAE6D2u;
constexpr uint32_t kBannerIconColour = 0xFFB4503Cu;
constexpr int kIconTarget = 1;
constexpr float kIconPicture = 256.0f;

float screenScale() { return float(gGameState.gamePIXX) * 0.0015625f; }

// The picture a powerup shows for its kind, on its model and beside its notice.
const STextureRef& powerupIcon(COrvexActor* powerup) { return static_cast<CPowerup*>(powerup)->icon; }

// Everything the icon picture shows.
struct SIconKey {
  STextureRef texture;
  float alpha;
};

// The icon picture less its mask, in render texture 1.
void composeIcon(STextureRef texture) {
  beginHudPicture();
  CHUDPoly q;
  q.x = q.y = kIconPicture / 2;
  q.width = q.height = kIconPicture;
  q.texture = &texture;
  q.colour = 0xFF000000u;
  q.draw(kHUDBlendOpaque);
  q.colour = 0xFFFFFFFFu;
  q.draw(kHUDBlendOpaque);
  q.texture = hudTexture(kHUDTexPowerupMask);
  q.draw(kHUDBlendSubtract);
  endHudPicture();
}

// The icon picture less its mask, composed in the render texture, then put on the screen as a
// dark backing and the picture added over it at the given alpha.
void drawIcon(float x, float y, STextureRef texture, uint32_t colour, float alpha) {
  SIconKey key;
  memset(&key, 0, sizeof key);
  key.texture = texture;
  key.alpha = CMini3D::alpha;
  if (needHudPicture(kHudPictureIcon, &key, sizeof key)) composeIcon(texture);

  const float savedAlpha = CMini3D::alpha;
  CMini3D::setAlpha(alpha);
  const float s = screenScale();
  CHUDPoly icon;
  icon.x = x;
  icon.y = y;
  icon.width = icon.height = 24.0f * s;
  icon.texture = hudTexture(kHUDTexPowerupAlpha);
  const uint32_t alphaByte = uint32_t(int(alpha * 254.0f)) << 24;
  icon.colour = alphaByte;
  icon.draw(kHUDBlendAlpha);
  const auto channel = [&](int shift) { return uint32_t(int(float((colour >> shift) & 0xFFu) * alpha)) << shift; };
  icon.colour = alphaByte | channel(16) | channel(8) | channel(0);
  icon.renderTexture = kIconTarget;
  icon.draw(kHUDBlendAdd);
  CMini3D::setAlpha(savedAlpha);
}

}  // namespace hudmessagedraw

void CHUDMessageList::draw() {
  for (int k = 0; k < kHUDMessageKinds; k++) {
    if (k == kHUDMessagePowerup)
      drawPowerupStack();
    else if (message[k].timeLeft > 0.0f)
      k == kHUDMessageBanner ? drawBanner(message[k]) : drawPlain(message[k]);
  }
}

// Plain messages print with the grimace font, the one the HUD calls its message font.
void CHUDMessageList::drawPlain(const CTextMsg& m) {
  if (!gFonts.grimace) return;
  const float savedAlpha = CMini3D::alpha;
  CMini3D::setAlpha(hudMessageAlpha(m, true) * hudmessagedraw::kInvByte);
  const float p = hudMessagePopIn(m.duration - m.timeLeft);
  const float savedScale = gFonts.grimace->scale;
  gFonts.grimace->scale = p * p * 0.7f;
  gFonts.grimace->printCentred(m.x, m.y, m.colour, hudmessagedraw::kShadow, m.text);
  gFonts.grimace->scale = savedScale;
  CMini3D::setAlpha(savedAlpha);
}

void CHUDMessageList::drawBanner(const CTextMsg& m) {
  if (!gFonts.title) return;
  const float s = hudmessagedraw::screenScale();
  const int w = gGameState.gamePIXX;
  char wrapped[128];
  const int lines = gFonts.title->wrapText(m.text, wrapped, sizeof wrapped, int(float(w) * 0.75f));
  const float savedAlpha = CMini3D::alpha;
  CMini3D::setAlpha(hudMessageAlpha(m, false) * hudmessagedraw::kInvByte);
  CMini3D::setAlpha(CMini3D::alpha * 0.8f);
  gFonts.title->scale = float(w) * 0.65f / 640.0f;
  CMini3D::enableAlphaBlend();
  const int h = gFonts.title->charHeight('j');
  const int top = int(float(m.y) - float((lines - 1) * h) * 0.5f);
  gFonts.title->printCentred(m.x, top, hudmessagedraw::kBannerTextColour, hudmessagedraw::kShadow, wrapped);
  const float textWidth = gFonts.title->textWidth(wrapped);
  const float iconY = float(m.y) + float(h) * 0.5f;
  const STextureRef icon = *hudTexture(kHUDTexIconTrain);
  const float alpha = CMini3D::alpha;
  hudmessagedraw::drawIcon(float(m.x) - textWidth * 0.5f - 30.0f * s, iconY, icon, hudmessagedraw::kBannerIconColour,
                           alpha);
  hudmessagedraw::drawIcon(float(m.x) + textWidth * 0.5f + 30.0f * s, iconY, icon, hudmessagedraw::kBannerIconColour,
                           alpha);
  CMini3D::setAlpha(savedAlpha);
}

void CHUDMessageList::drawPowerupStack() {
  if (!gFonts.title) return;
  const float s = hudmessagedraw::screenScale();
  const float textX = 90.0f * s, iconX = 60.0f * s;
  float line = 45.0f * s;
  static const uint32_t powerupHash = hashActorTypeName("CPowerup");
  for (int i = kHUDPowerupSlots - 1; i >= 0; i--) {
    const CTextMsg& m = powerup[i];
    if (!m.text[0]) continue;
    // Longer notices were logged when they came in; the stack shows their start.
    char shown[kHUDPowerupTextShown + 1];
    snprintf(shown, sizeof shown, "%s", m.text);
    const float savedAlpha = CMini3D::alpha;
    CMini3D::setAlpha(hudMessageAlpha(m, false) * hudmessagedraw::kInvByte);
    CMini3D::setAlpha(CMini3D::alpha * 0.9f);
    gFonts.title->scale = float(gGameState.gamePIXX) * 0.5f / 640.0f;
    CMini3D::enableAlphaBlend();
    gFonts.title->printAt(int(textX), int(line), m.colour, hudmessagedraw::kShadow, shown);
    const float iconAlpha = CMini3D::alpha;
    CMini3D::setAlpha(savedAlpha);
    COrvexActor* source = castActor(powerupSource[i], powerupHash);
    if (!source) return;  // the older notices wait for a frame whose newer ones all are powerups
    hudmessagedraw::drawIcon(iconX, line + float(gFonts.title->charHeight('j')) * 0.5f,
                             hudmessagedraw::powerupIcon(source), m.colour, iconAlpha);
    gFonts.title->scale = 1.0f;
    line += 45.0f;
  }
}
