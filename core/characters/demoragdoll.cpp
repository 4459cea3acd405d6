#include "core/characters/demoragdoll.h"

#include "engine/base/fatal.h"
#include "engine/draw/screenshot.h"
#include "engine/model/dfminstance.h"
#include "engine/softbody/softbsim.h"
#include "platform/window/msgbox.h"

namespace demoragdoll {

// Where the body lies in the set: over the hall's floor, in the hero's own axes (the hero is
// drawn where it died, turned by its heading).
const CVector kSetSpot(10.0f, 0.0f, 2.0f);

struct SRagdoll {
  CSoftBSimList body;
  CVector setPosition{0, 0, 0};
  CMatrix turn;
  bool fallen = false;
  int frame = 0;  // frames since the fall
  int settledFrame = -1;
};
SRagdoll* gRagdoll = nullptr;

// A fresh body for each fall; it lives to the end of the process, like the hero.
SRagdoll& freshRagdoll() {
  delete gRagdoll;
  gRagdoll = new SRagdoll;
  return *gRagdoll;
}

}  // namespace demoragdoll

void preloadDemoRagdoll() {
  using namespace demoragdoll;
  if (gRagdoll) {
    delete gRagdoll;
    gRagdoll = nullptr;
  }
  if (!getSoftBsimValuesList("HERO.sbs", "dead")) debugPrintf("demo hero: no dead soft-body list\n");
}

bool startDemoRagdoll(CDeformableModelInstance* hero, const CVector& velocity, float heading) {
  using namespace demoragdoll;
  SSoftBsimValuesList* dead = getSoftBsimValuesList("HERO.sbs", "dead");
  if (!dead) {
    debugPrintf("demo hero: no dead soft-body list\n");
    return false;
  }
  SRagdoll& r = freshRagdoll();
  r.body.bindToModel(hero, dead, gSoftBsimBendLimits, nullptr, nullptr, 0);
  CEulerAngles angles{0.0f, heading, 0.0f};
  r.turn.fromEuler(angles);
  CVector local;
  r.turn.transformTransposed(local, velocity);
  CMatrix identity;
  identity.identity();
  CVector taken;
  r.body.startFromPose(&taken, hero, identity, local);
  r.setPosition = kSetSpot.add(taken);
  r.fallen = true;
  debugPrintf("demo hero: falls with %d bodies, %d links, %d spheres\n", r.body.bodyCount, r.body.linkCount,
              r.body.sphereCount + r.body.sphereExtraCount);
  return true;
}

void stepDemoRagdoll(CDeformableModelInstance* hero, CVector* drawPosition, float dt) {
  using namespace demoragdoll;
  if (!gRagdoll || !gRagdoll->fallen) return;
  SRagdoll& r = *gRagdoll;
  const int frame = r.frame++;
  if (r.settledFrame >= 0 && frame == r.settledFrame + 2 && plat::headless() && !writeScreenshot("sshot/herolimp.tga"))
    debugPrintf("**WARNING** stepDemoRagdoll - sshot/herolimp.tga not written\n");
  CVector shift, moved;
  r.body.step(&shift, dt, hero, &r.setPosition, nullptr, 0);
  r.setPosition.addInPlace(shift);
  r.turn.transform(moved, shift);
  drawPosition->addInPlace(moved);
  if (r.body.settled && r.settledFrame < 0) {
    r.settledFrame = frame;
    debugPrintf("demo hero: body settled %d frames after the fall, pelvis %.2f above the floor\n", frame,
                double(r.setPosition.y + r.body.rootOffset.y));
  }
}
