#include "core/game/standinview.h"

#include <cmath>

#include "core/game/pathlevel.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace {

// A zoom of 1: a quarter turn across the view.
constexpr float kDemoFieldOfView = 18.0f;

}  // namespace

void drawStandInView(int frame) {
  gOrvexSet.setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CVector eye(3.0f, 5.0f, 10.0f);
  CEulerAngles angles{0.08f, kPi / 2 + 0.25f * std::sin(float(frame) * 0.02f), 0.0f};
  samplePathCamera(frame, &eye, &angles);
  const CVector look(eye.x + 10.0f, eye.y, eye.z);
  gOrvexSet.setCamera(eye, angles, kDemoFieldOfView, &look);
  gOrvexSet.render();
  if (frame % 50 == 49)
    debugPrintf("SET: frame %d, %d room polygons drawn\n", frame + 1, gPortalSet.roomPolygonsDrawn);
}
