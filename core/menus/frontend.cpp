#include "core/menus/frontend.h"

#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "wincore/winrun.h"

// Until the menus exist the front end shows a few empty frames, or stops early on the quit flag.
void runFrontEnd() {
  traceStub("runFrontEnd");
  for (int frame = 0; frame < 3 && !gQuitRequested; frame++) CMini3D::present();
}
