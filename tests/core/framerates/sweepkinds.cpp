// Things a frame rate's sweep found stepping by the frame: a grenade's and a dynamite's trail and the
// flame and smoke debris that a level's emitters leave trailing (when a curtain let go comes down
// and settles is held by its row among the bodies).
#include <algorithm>
#include <cmath>

#include "core/fx/fire.h"
#include "core/fx/firekinds.h"
#include "core/game/game.h"
#include "core/world/orvexset.h"
#include "core/state/orvexactor.h"
#include "hall.h"
#include "kinds.h"

namespace framerates {

namespace {

// A grenade (type 0, smoke puffs) or a dynamite (type 1, three sparks a puff) thrown from 10 up
// across the room, its trail counted until it goes off.
void playTrail(CFrameClock& clock, CFigures& f, int grenadeType) {
  CHall hall;
  gFire.reset();
  gFire.clearCounts();
  gFire.logCalls = true;
  gFire.callLog.clear();
  gFire.launchGrenade(CVector(3, 5, 10), CVector(6, 4, 3), 0, 3.0f, grenadeType);
  while (clock.before(4) && gFire.count(CFire::kExplosion) == 0) {
    gGame.dt = clock.next();
    gWorldFrame++;
    gFire.update();
  }
  const int trailKind = grenadeType == 0 ? 23 : 13;
  int puffs = 0;
  float widest = 0;
  CVector last(0, 0, 0);
  for (const CFire::SCall& c : gFire.callLog) {
    if (c.kind == CFire::kExplosion) break;
    if (c.kind != CFire::kDebris || c.type != trailKind) continue;
    if (puffs > 0 && grenadeType == 0) widest = std::max(widest, std::sqrt(c.position.distanceSquared(last)));
    last = c.position;
    puffs++;
    f.sane("a trail puff", c.position);
  }
  f.exact("explosions", gFire.count(CFire::kExplosion));
  // A puff each thirtieth of a second of its three seconds' flight, within a frame or two.
  f.share(grenadeType == 0 ? "smoke puffs" : "sparks", puffs, 0.05, grenadeType == 0 ? 2 : 6);
  if (grenadeType == 0) f.near("widest gap between puffs", widest, 0.35);
  gFire.logCalls = false;
  gFire.reset();
  gFire.clearCounts();
  gGame.dt = kReferenceStep;
}

// A trailing flame (kind 14) and a trailing smoke (kind 18) thrown sideways, as an emitter throws
// them: how high each has risen and how big it has grown at 1.2 s, before their frames run out.
void playRisingDebris(CFrameClock& clock, CFigures& f) {
  CHall hall;
  gFire.reset();
  gFire.clearCounts();
  gFire.spawnDebris(CVector(5, 3, 8), CVector(1, 0, 0), 14, 1.0f, 1, 3.0f, 0xFFFFFFFF, 1.0f, 0);
  gFire.spawnDebris(CVector(12, 3, 8), CVector(1, 0, 0), 18, 1.0f, 1, 3.0f, 0xFF373737, 1.0f, 0);
  // The last frame ends the play at 1.2 s itself: they grow fast then.
  while (clock.before(1.2f)) {
    const float dt = clock.next();
    gGame.dt = dt - std::max(0.0f, clock.time() - 1.2f);
    gWorldFrame++;
    gFire.update();
  }
  for (int kind : {14, 18}) {
    const CDebris* thrown = nullptr;
    for (int i = 0; i < gFire.debrisCount; i++)
      if (gFire.debris[i].kind == kind && gFire.debris[i].trail && gFire.debris[i].life > 0) thrown = &gFire.debris[i];
    const std::string name = kind == 14 ? "flame" : "smoke";
    f.must(name + " still there", thrown ? 1 : 0, 1);
    if (!thrown) continue;
    f.sane(name.c_str(), thrown->position);
    f.near(name + " height", thrown->position.y, 0.3);
    f.share(name + " size", thrown->size, 0.1, 0.05);
  }
  gFire.reset();
  gFire.clearCounts();
  gGame.dt = kReferenceStep;
}

}  // namespace

std::vector<SKind> sweepKinds() {
  std::vector<SKind> kinds;
  kinds.push_back({"grenade's smoke trail", 0, 2.5f, [](CFrameClock& c, CFigures& f) { playTrail(c, f, 0); }});
  kinds.push_back({"dynamite's sparks", 0, 2.5f, [](CFrameClock& c, CFigures& f) { playTrail(c, f, 1); }});
  kinds.push_back({"rising flame and smoke debris", 0, 1, playRisingDebris});
  return kinds;
}

}  // namespace framerates
