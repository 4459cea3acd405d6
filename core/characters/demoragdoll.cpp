#include "core/characters/demoragdoll.h"

#include <cmath>

#include "engine/base/fatal.h"
#include "engine/draw/screenshot.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "platform/window/msgbox.h"

namespace {

constexpr int kDropFrame = 540;  // after the walk past the props, within a 20 s headless run
// Where the body lies in the set: over the hall's floor, in the hero's own axes (the hero is
// drawn where it walked, turned by its heading).
const CVector kSetSpot(15.0f, 0.0f, 15.0f);

struct SRagdoll {
  CSoftBSimList body;
  CVector setPosition{0, 0, 0};
  CVector lastDraw{0, 0, 0};
  CMatrix turn;
  bool limp = false;
  bool bindFailed = false;
  int settledFrame = -1;
};
SRagdoll* gRagdoll = nullptr;

bool fallLimp(SRagdoll& r, int frame, CDeformableModelInstance* hero, const CVector& drawPosition, float heading,
              float dt) {
  SSoftBsimValuesList* dead = getSoftBsimValuesList("HERO.sbs", "dead");
  if (!dead) {
    debugPrintf("demo hero: no dead soft-body list\n");
    return false;
  }
  r.body.bindToModel(hero, dead, gSoftBsimBendLimits, nullptr, nullptr, 0);
  CEulerAngles angles{0.0f, heading, 0.0f};
  r.turn.fromEuler(angles);
  // The walk's speed goes with it into the fall.
  CVector walked = drawPosition.subtract(r.lastDraw).scaled(1 / dt), velocity;
  r.turn.transformTransposed(velocity, walked);
  CMatrix identity;
  identity.identity();
  CVector taken;
  r.body.startFromPose(&taken, hero, identity, velocity);
  r.setPosition = kSetSpot.add(taken);
  debugPrintf("demo hero: falls limp at frame %d with %d bodies, %d links, %d spheres\n", frame, r.body.bodyCount,
              r.body.linkCount, r.body.sphereCount + r.body.sphereExtraCount);
  return true;
}

}  // namespace

void preloadDemoRagdoll() {
  if (!getSoftBsimValuesList("HERO.sbs", "dead")) debugPrintf("demo hero: no dead soft-body list\n");
}

bool stepDemoRagdoll(int frame, CDeformableModelInstance* hero, CVector* drawPosition, float heading, float dt) {
  if (!gRagdoll) gRagdoll = new SRagdoll;  // lives to the end of the process, like the hero
  SRagdoll& r = *gRagdoll;
  if (!r.limp) {
    if (frame < kDropFrame || r.bindFailed) {
      r.lastDraw = *drawPosition;
      return false;
    }
    if (!fallLimp(r, frame, hero, *drawPosition, heading, dt)) {
      r.bindFailed = true;
      return false;
    }
    r.limp = true;
  }
  if (r.settledFrame >= 0 && frame == r.settledFrame + 2 && plat::headless() && !writeScreenshot("sshot/herolimp.tga"))
    debugPrintf("**WARNING** stepDemoRagdoll - sshot/herolimp.tga not written\n");
  CVector shift, moved;
  r.body.step(&shift, dt, hero, &r.setPosition, nullptr, 0);
  r.setPosition.addInPlace(shift);
  r.turn.transform(moved, shift);
  drawPosition->addInPlace(moved);
  if (r.body.settled && r.settledFrame < 0) {
    r.settledFrame = frame;
    debugPrintf("demo hero: limp body settled at frame %d, pelvis %.2f above the floor\n", frame,
                double(r.setPosition.y + r.body.rootOffset.y));
  }
  return true;
}
