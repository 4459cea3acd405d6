// The drawing half of every frame of play, in its fixed order: the views, the screen wobble, the
// HUD or the open menu, the script's cinematic layer, the on-screen message, the debug overlay,
// the black first frames of a level and the dimming of an idle screen.
#include "core/game/framedraw.h"

#include <algorithm>
#include <cmath>

#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/script.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "shape/edtools.h"
#include "wincore/keyboard.h"

SFrameDrawState gFrameDrawState;

namespace framedraw {

constexpr float kIdleSeconds = 300.0f;
// At this rate the dimming takes three seconds to reach its cap of 0.75.
constexpr float kDimRate = 0.25f;
constexpr float kDimCap = 0.75f;

void zeroFrameCounts() {
  gFrameDrawState.stats = SFrameDrawStats{};
  gFire.drawnStats[0] = gFire.drawnStats[1] = 0;
  // The per-class counts cost a walk of the table, so only the page that shows them pays for it.
  if (gGame.overlayPage == 2)
    for (SClassDrawStat& c : gClassDrawStats.entries) c.count = SDrawCount{};
  CMini3D::statDrawCalls = 0;
  CMini3D::statTriangles = 0;
  CMini3D::statVertices = 0;
}

void setUp2D(float w, float h) {
  CMini3D::setViewport(0, 0, w, h);
  const CVector origin(0, 0, 0);
  CMini3D::setCameraPosition(&origin);
  CMini3D::setZoom(1.0f);
  const CEulerAngles level{0, 0, 0};
  CMini3D::setCameraAngles(&level);
}

}  // namespace framedraw

// Builds a grid of square cells, sized from the width alone, and sways it sideways. With a width
// of 1600 the step is 100, x runs from -1600 to 1600 and u from -1 to 1, with column 16 and row 12
// at zero.
void drawWobbleGrid() {
  const int width = gGame.gamePIXX, height = gGame.gamePIXY;
  if (width < 0 || height < 0) FATAL("This Point isn't on the screen!!!");
  // The buffers are static and refilled on every call, so two calls must not overlap.
  static SD3DTLVertex vertices[kWobbleVertices];
  static uint16_t indices[kWobbleTriangles * 3];
  const int step = width / 16;
  const float amount = gGame.wobbleAmount, t = gFrameDrawState.wobbleTime;
  int n = 0;
  for (int row = 0; row < kWobbleRows; row++) {
    const int y = (row - 12) * step;
    for (int column = 0; column < kWobbleColumns; column++, n++) {
      const int x = (column - 16) * step;
      SD3DTLVertex& v = vertices[n];
      // The sway makes five cycles a second and reaches twice the amount in pixels. Its phase
      // depends on x alone, so a column moves as one. The texture coordinates below use the
      // unswayed x, which is what bends the picture.
      v.x = float(x) + 2.0f * amount * std::sin(10.0f * float(M_PI) * t + float(x));
      v.y = float(y);
      v.z = 1.0f;
      v.rhw = 1.0f;
      v.specular = 0;
      v.u = width ? float(x) / float(width) : 0.0f;
      v.v = height ? float(y) / float(height) : 0.0f;
      // The last column and row have zero alpha, so the outermost right and bottom cells fade out.
      const bool edge = column == kWobbleColumns - 1 || row == kWobbleRows - 1;
      v.colour = edge ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
  }
  int i = 0;
  for (int row = 0; row < kWobbleRows - 1; row++)
    for (int column = 0; column < kWobbleColumns - 1; column++) {
      const int v = row * kWobbleColumns + column;
      // Two triangles share the cell's diagonal: the first cell gives 0, 1, 34 and 0, 34, 33. The
      // highest index, 824, fits in 16 bits.
      const uint16_t cell[6] = {uint16_t(v),      uint16_t(v + 1),  uint16_t(v + kWobbleColumns + 1),
                                uint16_t(v),      uint16_t(v + kWobbleColumns + 1), uint16_t(v + kWobbleColumns)};
      for (uint16_t index : cell) indices[i++] = index;
    }
  CMini3D::polyList(vertices, kWobbleVertices, indices, kWobbleTriangles);
}

void CGame::drawFrame() {
  using namespace framedraw;
  // Lives until the function returns, so it spans all the drawing below.
  const CDrawingRandomScope drawing;
  const float w = float(gamePIXX), h = float(gamePIXY);
  zeroFrameCounts();

  if (scriptDebugView) CMini3D::clear(1);
  if (scriptDebugView)
    getGameViewCamera(0)->setViewRect(0, 0, w / 2, h / 2);
  else
    getGameViewCamera(0)->setViewRect(0, 0, w, h);
  rebuildViews();

  // The world is skipped only under a menu that has finished fading; during the fade both the
  // views and the menu are drawn.
  if (!isMenuOpen() || gMenuFade != 0.0f) {
    for (int i = 0; i < viewCount; i++) {
      const SDrawCount fire{gFire.drawnStats[0], gFire.drawnStats[1]};
      gameCamera(views[i])->renderView();
      // The fire counters keep running across views, so each view adds only its own growth: from
      // 40 to 100 adds 60.
      gFrameDrawState.stats.fire.polygons += gFire.drawnStats[0] - fire.polygons;
      gFrameDrawState.stats.fire.vertices += gFire.drawnStats[1] - fire.vertices;
    }
  } else {
    // endScene below runs on both paths, so the path without views has to open a scene itself.
    CMini3D::beginScene();
  }
  CMini3D::setAlpha(1.0f);

  if (wobbleActive) {
    gOrvexSet.applyCameraToBackBuffer();
    gFrameDrawState.wobbleTime += dt;
    if (wobbleAmount <= 0.0f) wobbleActive = 0;  // this frame still sways
    drawWobbleGrid();
  }
  if (showExitPrompt) drawPressStartPrompt();
  if (getMenu() != EMenuId::kLevelMap && letterboxMode == 0 && !hudOff) gOverlay.draw();

  // The views leave their own camera and viewport behind, so these are reset before the flat
  // layers are drawn.
  setUp2D(w, h);
  if (isMenuOpen()) {
    CMini3D::clear(2);
    drawMenu();
  } else {
    if (gScript) gScript->draw();
    drawGameMessage();
  }

  CMini3D::setAlpha(1.0f);
  if (debugPause) CEditorTools::drawMousePointer();
  if (overlayPage != 0) {
    drawStatsOverlay();
  } else {
    // Closing the overlay restarts its average, so reopening it does not mix in old frames.
    gFrameDrawState.frameRateSum = 0.0;
    gFrameDrawState.frameRateCount = 0;
  }
  // Tested after the overlay is drawn, so page 8 can be drawn once with debugActor already null.
  if (overlayPage == 8 && !debugActor) overlayPage = 0;
  // Text goes out before the black clear below; flushed later, it would show on top of the black
  // frames.
  flushFonts();
  // A level's first frames are drawn in full but shown black.
  if (clearFrames > 0) {
    CMini3D::clear(1);
    clearFrames--;
  }
  drawIdleDim();
  CMini3D::endScene();
}

void CGame::drawIdleDim() {
  using namespace framedraw;
  // Once the idle time falls below the limit, the dimming disappears at once instead of fading
  // back.
  if (getIdleTime() < kIdleSeconds) {
    gFrameDrawState.idleDim = 0.0f;
    return;
  }
  gFrameDrawState.idleDim = std::min(gFrameDrawState.idleDim + rawDt * kDimRate, kDimCap);
  CMini3D::enableAlphaBlend();
  // The fraction becomes the top alpha byte over black: 0.75 gives 192. The cap matters here,
  // since 1.0 would give 256, which the shift pushes out of the 32 bits, leaving alpha 0.
  CMini3D::setColourARGB(uint32_t(gFrameDrawState.idleDim * 256.0f) << 24);
  CMini3D::fillRect(0, 0, gamePIXX - 1, gamePIXY - 1);
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
}
