/*
 * Measures how one named curtain is pushed about during a level. The start call finds it, each
 * step gathers contact and displacement from its points, and the end call prints the totals and
 * clears the state. All share gDemo, where a null curtain means nothing is gathered or printed.
 */
#include "core/game/curtaindemo.h"

#include <algorithm>

#include "core/actors/curtain.h"
#include "core/state/mission.h"
#include "engine/base/fatal.h"

namespace {

constexpr const char* kCurtainName = "curtain01";

struct SCurtainDemo {
  CCurtain* curtain = nullptr;
  int firstTouch = -1;
  int touchedFrames = 0;
  float mostOutOfShape = 0;
};
SCurtainDemo gDemo;

}  // namespace

void startCurtainDemo() {
  gDemo = SCurtainDemo{};
  gDemo.curtain = static_cast<CCurtain*>(castActor(gMission.findActor(kCurtainName), gCurtainType.hash));
}

void stepCurtainDemo(int frame) {
  if (!gDemo.curtain) return;
  CCurtain& c = *gDemo.curtain;
  bool touched = false;
  for (int i = 0; i < c.pointCount; i++) {
    const SCurtainPoint& p = c.points[i];
    touched |= p.contact != 0;
    // Updated on frames without contact too, so cloth still out of place after a touch counts
    // towards the maximum.
    gDemo.mostOutOfShape = std::max(gDemo.mostOutOfShape, p.local.subtract(p.rest).length());
  }
  if (!touched) return;
  if (gDemo.firstTouch < 0) {
    gDemo.firstTouch = frame;
    debugPrintf("CURTAIN: %s touched by the hero at frame %d\n", c.name, frame);
  }
  gDemo.touchedFrames++;
}

void endCurtainDemo() {
  if (gDemo.curtain)
    debugPrintf("CURTAIN: %s pushed in %d frames, %.2f at most out of shape\n", gDemo.curtain->name,
                gDemo.touchedFrames, double(gDemo.mostOutOfShape));
  gDemo = SCurtainDemo{};
}
