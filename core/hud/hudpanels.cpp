#include "core/hud/hudpanels.h"

#include "core/hud/chudpoly.h"
#include "core/state/game.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

namespace hudpanels {

constexpr int kTarget = 1;
constexpr float kPicture = 256.0f;
constexpr float kInsetTexel = 0.01f;
constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace hudpanels

void renderBlankPanel() {
  beginRenderToTexture(hudpanels::kTarget);
  CMini3D::setViewport(0, 0, hudpanels::kPicture, hudpanels::kPicture);
  CHUDPoly q;
  q.x = q.y = hudpanels::kPicture / 2;
  q.width = q.height = hudpanels::kPicture;
  q.colour = 0xFF000000u;
  setWhiteTexture(0);
  q.draw(kHUDBlendOpaque);
  endRenderToTexture();
  CMini3D::setViewport(0, 0, float(gGame.gamePIXX), float(gGame.gamePIXY));
}

void drawWeaponPanel(SGunInfo info) {
  renderWeaponPanel(info);
  drawPanelCard({-1.9f, -1.3f, 4.0f}, {0.9f, -0.9f, -0.3f}, 0xFFFFFFFFu, false);
}

void renderWeaponPanel(SGunInfo) {
  traceStub("renderWeaponPanel");
  renderBlankPanel();
}

void drawHealthPanel(float health) {
  renderHealthPanel(health);
  drawPanelCard({1.9f, -1.3f, 4.0f}, {0.9f, 0.9f, 0.3f}, 0xFFFFFFFFu, false);
}

void renderHealthPanel(float) {
  traceStub("renderHealthPanel");
  renderBlankPanel();
}

void renderEnemyHealthBars(int) {
  traceStub("renderEnemyHealthBars");
  renderBlankPanel();
}

void drawPanelCard(const CVector& position, const CEulerAngles& angles, uint32_t colour, bool inset) {
  using namespace hudpanels;
  CEulerAngles savedAngles;
  CVector savedPosition;
  CMini3D::getCameraAngles(&savedAngles);
  CMini3D::getCameraPosition(&savedPosition);
  const CVector origin{0.0f, 0.0f, 0.0f};
  const CEulerAngles level{0.0f, 0.0f, 0.0f};
  CMini3D::setCameraAngles(&level);
  CMini3D::setCameraPosition(&origin);
  setRenderTextureStage(kTarget, 0);

  const float lo = inset ? kInsetTexel : 0.0f;
  const SDX8LVertex v[4] = {{-0.5f, -0.5f, 0, 0, colour, 0, lo, 1},
                            {0.5f, -0.5f, 0, 0, colour, 0, 1, 1},
                            {0.5f, 0.5f, 0, 0, colour, 0, 1, lo},
                            {-0.5f, 0.5f, 0, 0, colour, 0, lo, lo}};
  CMini3D::setZMode(kDepthOff);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setCullMode(2);
  CMini3D::setPosition(&position);
  CMini3D::pushMatrix(&angles, &origin);
  CMini3D::polyList(v, 4, kQuad, 2);
  CMini3D::popMatrix();

  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCameraAngles(&savedAngles);
  CMini3D::setCameraPosition(&savedPosition);
  CMini3D::setCullMode(0);
  CMini3D::setFillMode(2);
}

float enemyBarFraction(float hitPoints, float maxHitPoints) {
  if (!(maxHitPoints > 0.0f)) return 0.0f;
  return hudpanels::clamp01(hitPoints / maxHitPoints);
}

float healthBarValue(float health) { return hudpanels::clamp01(health > 1.0f ? health - 1.0f : health); }
