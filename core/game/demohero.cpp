#include "core/game/demohero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game/demoragdoll.h"
#include "core/game/standinhero.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "engine/model/dfminstance.h"
#include "engine/model/lipsync.h"
#include "platform/window/msgbox.h"
#include "wincore/winrun.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr float kHeading = 1.5707963f;  // walks along +x, across the view
constexpr const char* kLine = "sound\\HERO_HELLO.wav";

CDeformableModelInstance* gHero = nullptr;
CVector gHeroPosition(-5.0f, 0.0f, 0.0f);
int gShownMotion = -1;

// Walk, stand, walk again.
const char* scheduledState(int frame) { return frame < 50 || frame >= 90 ? "walk" : "idle"; }

}  // namespace

bool bindDemoHero() {
  if (getFileSize("models", "HERO.BFM") <= 0) {
    debugPrintf("bindDemoHero: no hero in the demo data\n");
    return false;
  }
  static CDeformableModelInstance hero;
  hero.setModelName("HERO");
  hero.preCache();
  hero.setMotionByName("idle", 0);
  gHero = &hero;
  if (CLipSyncData* lip = getLipSyncData(kLine, true))
    debugPrintf("demo hero: line of %d mouth values, at 0.5 s %d\n", lip->byteCount * 2, lip->getMouthValue(0.5f));
  return true;
}

void stepDemoHero(int frame) {
  if (!gHero) return;
  // Headless runs keep two of the hero's frames (the last one drawn) to compare.
  if (plat::headless() && (frame == 41 || frame == 121)) {
    char path[32];
    snprintf(path, sizeof path, "sshot/hero%03d.tga", frame - 1);
    if (!writeScreenshot(path)) debugPrintf("**WARNING** stepDemoHero - %s not written\n", path);
  }
  if (stepDemoRagdoll(frame, gHero, &gHeroPosition, kHeading, kStep)) return;
  gHero->setDesiredStateByName(scheduledState(frame));
  float step = kStep;
  // Each event ends a call with the rest of the step left; a frame holds only a few.
  for (int calls = 0; calls < 8 && step > 0; calls++) gHero->advance(step);
  gHero->computePose();
  float s = sinf(kHeading), c = cosf(kHeading);
  gHeroPosition.x += gHero->motionDelta.x * c + gHero->motionDelta.z * s;
  gHeroPosition.z += gHero->motionDelta.z * c - gHero->motionDelta.x * s;
  gHero->motionDelta = {0, 0, 0};
  moveStandInHero(gHeroPosition);
  if (gHero->currentMotion != gShownMotion) {
    gShownMotion = gHero->currentMotion;
    debugPrintf("demo hero: frame %d motion %s at x %.2f\n", frame, gHero->getCurrentMotion()->name,
                double(gHeroPosition.x));
  }
}

void drawDemoHero(int) {
  if (!gHero) return;
  // The hero walks in from the left; from the middle on the view trucks along beside him, so he
  // stays in frame to his limp fall at the walk's end.
  CVector eye(std::max(gHeroPosition.x, 0.0f), 3.5f, gHeroPosition.z - 11.0f);
  CEulerAngles look{0.05f, 0.0f, 0.0f};
  CMini3D::setCameraPosition(&eye);
  CMini3D::setCameraAngles(&look);
  CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  CVector light(0.4f, -0.7f, 0.6f);
  CMini3D::setLightDirection(&light, 0);
  CMini3D::setLightColour(1.0f, 0.95f, 0.85f, 0);
  CMini3D::setAmbientLevel(0.4f);
  CEulerAngles turn{0.0f, kHeading, 0.0f};
  CMini3D::setPosition(&gZeroVector);
  CMini3D::pushMatrix(&turn, &gHeroPosition);
  gHero->render(-1, nullptr);
  CMini3D::popMatrix();
}
