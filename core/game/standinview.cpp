#include "core/game/standinview.h"

#include <cmath>

#include "core/game/pathlevel.h"
#include "core/state/gamecamera.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace standinview {

// A zoom of 1: a quarter turn across the view.
constexpr float kDemoFieldOfView = 18.0f;

// Drawn through when the stand-in set has not put its own camera in the list.
CGameCamera gFallbackCamera;

}  // namespace standinview

void drawStandInView(int frame) {
  CGameCamera* camera = getPlayerCamera();
  if (!camera) camera = &standinview::gFallbackCamera;
  camera->setViewRect(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CVector eye(3.0f, 5.0f, 10.0f);
  CEulerAngles angles{0.08f, kPi / 2 + 0.25f * std::sin(float(frame) * 0.02f), 0.0f};
  samplePathCamera(frame, &eye, &angles);
  // The demo places the camera itself each frame: no follow, no shake and no wobble.
  camera->position = eye;
  camera->orientation = angles;
  camera->fieldOfView = standinview::kDemoFieldOfView;
  camera->drawPosition = CVector(eye.x + 10.0f, eye.y, eye.z);
  camera->wobble = CVector(0, 0, 0);
  camera->jitter = 0.0f;
  camera->renderView();
  if (frame % 50 == 49)
    debugPrintf("SET: frame %d, %d room polygons drawn\n", frame + 1, gPortalSet.roomPolygonsDrawn);
}
