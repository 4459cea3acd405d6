// Drawing one view through its game camera.
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gamecamerahero.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"

namespace cameraview {

constexpr uint32_t kOutlineColour = 0xFF000000;  // opaque black

// The hero's reticle over the view.
void drawWeaponOverlay(CMainCharacter& hero) { hero.drawWeaponOverlay(); }

}  // namespace cameraview

void CGameCamera::renderView() {
  gDrawingCamera = this;
  gOrvexSet.setViewport(viewLeft, viewTop, viewRight, viewBottom);

  // The wobble moves a letterboxed cinematic more; a wide view shows it less.
  float positionScale = jitter + (gGame.letterboxMode ? 0.4f : 0.25f);
  float angleScale = jitter * 0.2f + (gGame.letterboxMode ? 0.6f : 0.4f);
  if (fieldOfView > kDefaultFieldOfView) {
    positionScale *= kDefaultFieldOfView / fieldOfView;
    angleScale *= kDefaultFieldOfView / fieldOfView;
  }
  const CVector eye = position.add(wobble.scaled(positionScale));
  const CEulerAngles angles{orientation.pitch + wobble.x * angleScale, orientation.heading + wobble.y * angleScale,
                            orientation.bank + wobble.z * angleScale};
  gOrvexSet.setCamera(eye, angles, fieldOfView, &drawPosition);
  gOrvexSet.render();

  if (CMainCharacter* hero = mainHero())
    if (readCameraHero(*hero).heroMode == 0) cameraview::drawWeaponOverlay(*hero);

  // The world's models hand the fog back switched on; the outline's screen quads carry no fog
  // factor of their own, so fogged they would come out in the fog colour instead of black.
  {
    CRenderStateSaver saver(kSaveFog);
    CMini3D::disableFog();
    CMini3D::setColourARGB(cameraview::kOutlineColour);
    CMini3D::drawRect(int(viewLeft), int(viewTop), int(viewRight) - 1, int(viewBottom) - 1);
  }

  gDrawingCamera = getPlayerCamera();
}
