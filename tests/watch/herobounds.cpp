#include "tests/watch/herobounds.h"

#include <algorithm>
#include <cstring>

#include "core/characters/mainchar.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/softbody/softbsim.h"

namespace herobounds {

// A floor's top more than this above the hero's position counts as him being under it; the ray
// starts no higher than his waist, so a ceiling over his head is never taken for a floor.
constexpr float kSlack = 0.25f, kWaist = 1.5f;

struct SBounds {
  int framesBelow = 0;
  float deepest = 0, deepestX = 0;
  float gettingUp = 0;  // seconds in the getting-up now running
  float longestGettingUp = 0, longestMotion = 0;
};
SBounds gBounds;

// How far a floor's top lies above a point (0 when none does).
float depthBelowFloorAt(const CVector& p) {
  SProbe ray = SProbe::ray(CVector(p.x, p.y + kWaist, p.z), CVector(p.x, p.y + kSlack, p.z));
  ray.worldOnly = true;
  SProbeHit hit;
  if (!worldQuery()->sweep(ray, &hit) || hit.normal.y < 0.7f) return 0;
  return hit.point.y - p.y;
}

// How far the hero lies under a floor: his position while he stands, and while he lies limp the
// points of his body: his position then follows the pinned pelvis, under the floor by design.
float depthBelowFloor(const CMainCharacter* hero) {
  if (hero->softBodyState < 0 || !hero->softBody) return depthBelowFloorAt(hero->position);
  float deepest = 0;
  for (int i = 0; i < hero->softBody->bodyCount; i++)
    for (const SSoftBsimPoint* p : {&hero->softBody->bodies[i].tip, &hero->softBody->bodies[i].base})
      deepest = std::max(deepest, depthBelowFloorAt(p->position.add(hero->position)));
  return deepest;
}

// The length of the getting-up motion the hero plays, in seconds; 0 when he plays none.
float gettingUpMotion(CMainCharacter* hero) {
  if (!hero->hasModel() || !hero->model.motionList || hero->model.currentMotion < 0) return 0;
  const SMotion* m = hero->model.getCurrentMotion();
  if (!m || strncmp(m->name, "getup", 5) != 0 || m->rate <= 0) return 0;
  return float(m->frameCount) / m->rate;
}

}  // namespace herobounds

void startHeroBounds() { herobounds::gBounds = herobounds::SBounds{}; }

void stepHeroBounds(float dt) {
  using namespace herobounds;
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  SBounds& b = gBounds;
  const float depth = depthBelowFloor(hero);
  if (depth > 0) {
    b.framesBelow++;
    if (depth > b.deepest) b.deepest = depth, b.deepestX = hero->position.x;
  }
  const float motion = gettingUpMotion(hero);
  if (motion > 0) {
    b.gettingUp += dt;
    if (b.gettingUp > b.longestGettingUp) b.longestGettingUp = b.gettingUp, b.longestMotion = motion;
  } else {
    b.gettingUp = 0;
  }
}

void reportHeroBounds() {
  const herobounds::SBounds& b = herobounds::gBounds;
  debugPrintf("hero bounds: below the floor in %d frames (deepest %.2f at x %.2f)\n", b.framesBelow, double(b.deepest),
              double(b.deepestX));
  if (b.longestGettingUp > 0)
    debugPrintf("hero bounds: longest getting-up %.2f s of a %.2f s motion\n", double(b.longestGettingUp),
                double(b.longestMotion));
}
