// Pictures over the whole screen: loading screens and the event action that shows a bitmap hold
// one for a time or until a key; the front end draws one behind its menus.
#include <cstdio>

#include "core/game/game.h"
#include "core/menus/menu.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "wincore/keyboard.h"
#include "wincore/winrun.h"

namespace gamebitmap {

STextureRef gPicture{13, 0, ""};

constexpr int kFirstFrames = 5;  // drawn at once, before any time is counted

void drawFrame() {
  CMini3D::beginScene();
  gGame.drawFullScreenBitmap(nullptr);
  CMini3D::endScene();
  CMini3D::present();
}

bool wantsToLeave() {
  // A closed window ends the picture as it ends every other loop: no key will come any more.
  if (gQuitRequested) return true;
  if (!gKeyboard) return false;
  return gKeyboard->isKeyDown(kKeyEnter) || gKeyboard->isKeyDown(kKeyEsc) || gKeyboard->isKeyDown(kKeyMouseMiddle);
}

}  // namespace gamebitmap

void CGame::drawFullScreenBitmap(const char* name) {
  using gamebitmap::gPicture;
  if (name) {
    snprintf(gPicture.name, sizeof gPicture.name, "%s", name);
    gPicture.index = 0;
    setTexture(&gPicture, 0);
  }
  const float w = float(gamePIXX), h = float(gamePIXY);
  CMini3D::setViewport(0, 0, w, h);
  CMini3D::clear(2);
  CMini3D::setZMode(kDepthOff);
  SD3DTLVertex base{};
  base.z = 1.5f;
  base.rhw = 0.6666667f;
  base.colour = 0xFFFFFFFFu;
  SD3DTLVertex quad[4];
  setQuadCorners(quad, base, SQuadRect{0, 0, w, h}, SQuadRect{0, 0, 1, 1});
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  CMini3D::setZMode(kDepthTestAndWrite);
}

void CGame::showBitmap(const char* name, float seconds) {
  if (!gRenderReady || !isRenderApiBound()) return;
  // The name comes from mission and script data: it must stay a file name inside the data tree.
  if (!name || !isSafeDataName(name)) {
    debugPrintf("CGame::showBitmap - refused picture name '%s'\n", name ? name : "");
    return;
  }
  freeMenuTextures();
  STextureRef picture{13, 0, ""};
  snprintf(picture.name, sizeof picture.name, "%s", name);
  // This load is expected, so it is kept out of the warnings about disk access during play.
  const uint8_t warned = gWarnSyncDiskAccess;
  gWarnSyncDiskAccess = 0;
  setTexture(&picture, 0);
  gWarnSyncDiskAccess = warned;

  const bool untilKey = seconds == 0.0f;
  setPadArrowKeys(1);
  for (int i = 0; i < gamebitmap::kFirstFrames; i++) {
    setTexture(&picture, 0);
    gamebitmap::drawFrame();
  }
  float remaining = seconds;
  for (;;) {
    if (!untilKey && remaining < 0.0f) break;
    updateFrameTime();
    remaining -= dt;
    if (gamebitmap::wantsToLeave()) break;
    setTexture(&picture, 0);
    gamebitmap::drawFrame();
  }
  setPadArrowKeys(0);
  unloadTexture(&picture);
  ::resetInput();
  resetInput(false);
  resetFrameTimer();
}
