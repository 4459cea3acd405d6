#include "core/game/curtaindemo.h"

#include <algorithm>
#include <cstdio>

#include "core/actors/curtain.h"
#include "core/characters/character.h"
#include "core/game/demohero.h"
#include "core/game/mission.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace {

constexpr const char* kCurtainName = "curtain01";
// The drawn hero walks from x -5 along z 0 of its own view; its body takes the same steps along
// the set's doorway line, through the doorway at x 20.
const CVector kRouteOffset(15, 0, 10);
constexpr float kBodyRadius = 1.5f;

struct SCurtainDemo {
  CCurtain* curtain = nullptr;
  CCharacter* body = nullptr;
  int firstTouch = -1;
  int touchedFrames = 0;
  float mostOutOfShape = 0;
};
SCurtainDemo gDemo;

}  // namespace

void startCurtainDemo() {
  gDemo = SCurtainDemo{};
  COrvexActor* found = gMission.findActor(kCurtainName);
  gDemo.curtain = static_cast<CCurtain*>(castActor(found, gCurtainType.hash));
  if (!gDemo.curtain || gOrvexSet.characterCount >= kMaxSetActors) return;
  gDemo.body = new CCharacter;
  snprintf(gDemo.body->name, sizeof gDemo.body->name, "%s", "heroBody");
  gDemo.body->collisionRadius = kBodyRadius;
  gDemo.body->position = CVector(-1000, 0, 0);  // out of the way until the hero is placed
  gOrvexSet.characters[gOrvexSet.characterCount++] = gDemo.body;
}

void stepCurtainDemo(int frame) {
  if (!gDemo.body) return;
  CCurtain& c = *gDemo.curtain;
  bool touched = false;
  for (int i = 0; i < c.pointCount; i++) {
    const SCurtainPoint& p = c.points[i];
    touched |= p.contact != 0;
    gDemo.mostOutOfShape = std::max(gDemo.mostOutOfShape, p.local.subtract(p.rest).length());
  }
  if (touched) {
    if (gDemo.firstTouch < 0) {
      gDemo.firstTouch = frame;
      debugPrintf("CURTAIN: %s touched by the hero at frame %d\n", c.name, frame);
    }
    gDemo.touchedFrames++;
  }
  CVector at;
  if (getDemoHeroPosition(&at)) gDemo.body->position = at.add(kRouteOffset);
}

void endCurtainDemo() {
  if (gDemo.curtain)
    debugPrintf("CURTAIN: %s pushed in %d frames, %.2f at most out of shape\n", gDemo.curtain->name,
                gDemo.touchedFrames, double(gDemo.mostOutOfShape));
  deleteActor(gDemo.body);
  gDemo = SCurtainDemo{};
}
