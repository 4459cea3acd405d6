/*
 * Measures how far the mission's obstacles move by adding up their steps frame by frame. The start
 * fills a table of actor pointers and positions, each step adds the distance since the last one,
 * and the report looks its obstacles up there by pointer. The start must come first, and the
 * tracked actors must live until the report, which empties the table.
 */
#include "tests/watch/hazardlevel.h"

#include "core/actors/envobstacle.h"
#include "core/actors/envturret.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "engine/base/fatal.h"

namespace {

// Obstacles past the 32nd are still reported, but with a distance of 0.0.
constexpr int kMaxTracked = 32;

struct STravel {
  COrvexActor* actor;
  CVector last;
  float travelled;
  int pointsReached;
};

STravel gTravel[kMaxTracked];
int gTravelCount = 0;

}  // namespace

void startHazardLevel() {
  gTravelCount = 0;
  for (COrvexActor* a = gMission.actorList; a && gTravelCount < kMaxTracked; a = a->missionNext)
    if (castActor(a, gEnvObstacleType.hash)) gTravel[gTravelCount++] = {a, a->position, 0, 0};
}

void stepHazardLevel() {
  for (int i = 0; i < gTravelCount; i++) {
    STravel& t = gTravel[i];
    auto* o = static_cast<CEnvObstacle*>(t.actor);
    // Path length, not displacement: three units out and three back over separate frames add up to
    // 6.
    t.travelled += squareRoot(o->position.distanceSquared(t.last));
    t.last = o->position;
  }
}

void reportHazards() {
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (auto* o = static_cast<CEnvObstacle*>(castActor(a, gEnvObstacleType.hash))) {
      float travelled = 0;
      for (int i = 0; i < gTravelCount; i++)
        if (gTravel[i].actor == a) travelled = gTravel[i].travelled;
      debugPrintf("PROPS: obstacle '%s' kind %d travelled %.1f, heading for point %d, state %d, stunned %.1f s\n",
                  o->name, o->ObstacleType, double(travelled), o->pathIndex, o->obstacleState, double(o->stunTimer));
    } else if (auto* t = static_cast<CEnvTurret*>(castActor(a, gEnvTurretType.hash))) {
      const int shots = gFire.roundsFiredBy(t);
      debugPrintf("PROPS: turret '%s' type %d fired %d rounds, heading %.3f, hit points %.1f\n", t->name,
                  t->turretType, shots, double(t->orientation.heading), double(t->hitPoints));
    }
  }
  // The pointers may outlive their actors after the level, so no later step may follow them.
  gTravelCount = 0;
}
