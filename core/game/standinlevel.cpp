#include "core/game/standinlevel.h"

#include <cstdlib>

#include "core/actors/alarm.h"
#include "core/actors/boxpropsreport.h"
#include "core/actors/breakable.h"
#include "core/actors/hazardlevel.h"
#include "core/actors/pendulumreport.h"
#include "core/actors/pipe.h"
#include "core/fx/fire.h"
#include "core/fx/fxlevel.h"
#include "core/fx/proplevel.h"
#include "core/game/curtaindemo.h"
#include "core/game/demohero.h"
#include "core/game/effectpropsreport.h"
#include "core/game/levelsavereport.h"
#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/game/pathlevel.h"
#include "core/game/standinhero.h"
#include "core/game/standinmission.h"
#include "core/game/standinset.h"
#include "core/game/standinview.h"
#include "core/sound/levelsound.h"
#include "core/state/game.h"
#include "core/world/wateractor.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenshot.h"
#include "platform/window/msgbox.h"
#include "wincore/winrun.h"

namespace {

constexpr int kHeadlessFrames = 240;
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr uint32_t kSkyColour = 0xFF101828;

void stepLevel(int frame) {
  gEventList.update();  // the last frame's events become what this frame's actors see
  gFire.update();       // projectiles before the actors
  stepCurtainDemo(frame);
  stepStandInSet(frame);
  stepDemoHero(frame);
  stepHazardLevel();
  stepLevelEffects();
  stepPropEffects(float(kFrameSeconds));
  stepPathProps(frame);
}

void drawLevel(int frame) {
  CMini3D::beginScene();
  CMini3D::setColourARGB(kSkyColour);
  CMini3D::clear(0x13);
  CMini3D::fillRect(0, 0, gDisplay.width - 1, gDisplay.height - 1);
  drawStandInView(frame);
  CMini3D::clear(2);
  drawDemoHero(frame);
  drawLevelEffects();
  CMini3D::endScene();
  CMini3D::present();
}

// QUELMAR_HEADLESS_FRAMES asks a headless run for that many frames of game time, stepped without
// pacing; otherwise a headless run plays kHeadlessFrames paced like the game.
int askedHeadlessFrames() {
  const char* text = getenv("QUELMAR_HEADLESS_FRAMES");
  if (!text || !*text) return 0;
  char* end = nullptr;
  long frames = strtol(text, &end, 10);
  return (*end == 0 && frames > 0 && frames <= 100000) ? int(frames) : 0;
}

}  // namespace

namespace standinclock {

// An unpaced headless run steps the same game time every frame: a clock that moves 1/30 s of
// timer ticks each time it is read, once a frame.
constexpr uint32_t kHeadlessFrameTicks = 39322;
uint32_t gHeadlessTicks = 0;
uint32_t headlessClock() { return gHeadlessTicks += kHeadlessFrameTicks; }

}  // namespace standinclock

void runStandInLevel() {
  traceStub("runStandInLevel");
  if (gQuitRequested) {  // closed during the front end: no level to load
    debugPrintf("runStandInLevel: 0 frames\n");
    return;
  }
  startLevelEffects();  // before the actors' setup, which caches their effects
  gEventList.resetGameFlags();
  loadStandInMission();  // the mission's reset loads its set
  if (!beginStandInSet()) {
    debugPrintf("runStandInLevel: no demo set\n");
    return;
  }
  startCurtainDemo();
  bindDemoHero();
  startHazardLevel();
  startLevelSounds(gMission.rootName);
  startPropEffects();
  gFire.reset();
  gFire.clearCounts();
  gFire.cacheTextures();
  const bool headless = plat::headless();
  const int asked = headless ? askedHeadlessFrames() : 0;
  const int lastFrame = asked ? asked : kHeadlessFrames;
  if (asked) setFrameClock(standinclock::headlessClock);
  gGame.resetFrameTimer();
  int frame = 0;
  for (; !gQuitRequested && (!headless || frame < lastFrame); frame++) {
    processMessages();
    stepStandInMission();
    stepLevel(frame);
    stepLevelSounds();
    drawLevel(frame);
    if (!asked) sleepSeconds(kFrameSeconds);  // paced like a game frame; no vertical sync to wait on
    gGame.updateFrameTime();  // the step of the next frame
  }
  setFrameClock(nullptr);
  stopLevelSounds();
  reportPendulumsAndSpinners();
  reportStandInProps();
  reportPathProps();
  reportBreakables();
  reportAlarms();
  reportPipes();
  reportEffectProps();
  endCurtainDemo();
  reportBoxProps();
  reportHazards();
  gFire.printLevelTotals();
  reportLevelSave();
  if (headless && !writeScreenshot("level.tga")) debugPrintf("**WARNING** runStandInLevel - level.tga not written\n");
  reportLevelWater();
  gEventList.forEachDebugLine([](const char* line, void*) { debugPrintf("EVENTS: %s\n", line); }, nullptr);
  endStandInSet();
  debugPrintf("runStandInLevel: %d frames\n", frame);
}
