// The frame's drawing until the full frame drawing is in: each view through its camera, the
// open menu over it, then the fonts' queued text, and the scene ends.
#include "core/game/gameloop.h"
#include "core/menus/menu.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

void drawGameFrame() {
  CMini3D::beginScene();
  for (int i = 0; i < gGameCameras.count; i++)
    if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->renderView();
  if (getMenu() != kMenuNone) drawMenu();
  flushFonts();
  CMini3D::endScene();
  if (gGame.clearFrames > 0) gGame.clearFrames--;  // the first frames after a load are blank
}
