/*
 * Each function prints one part of the level's closing log from the state it finds at the call,
 * changing nothing itself. Breakables, alarms and pipes are picked out of the mission's actor list
 * by type hash, water comes from the set, and the projectile counts come from gFire. The functions
 * share no state and can be called in any order.
 */
#include "tests/watch/leveltotals.h"

#include "core/actors/alarm.h"
#include "core/actors/breakable.h"
#include "core/actors/pipe.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "core/world/orvexset.h"
#include "core/world/water.h"
#include "core/world/wateractor.h"
#include "engine/base/fatal.h"

void reportBreakables() {
  const int chunks = gFire.count(CFire::kChunk);
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    CBreakable* b = static_cast<CBreakable*>(castActor(a, gBreakableType.hash));
    // Broken means no hit points left, so exactly 0 already counts as broken.
    if (b) debugPrintf("BREAKABLE: '%s' %s\n", b->name, b->hitPoints <= 0.0f ? "broken" : "whole");
  }
  debugPrintf("BREAKABLE: %d chunks thrown\n", chunks);
}

void reportAlarms() {
  // Indexed by alarmState, so the order of the words must follow the state's values 0 to 3.
  static const char* const kStates[4] = {"sounding", "silent", "damaged", "destroyed"};
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    CAlarm* alarm = static_cast<CAlarm*>(castActor(a, gAlarmType.hash));
    if (!alarm) continue;
    // A value outside 0 to 3 gets its own wording instead of reading past the table.
    const int32_t state = alarm->alarmState;
    debugPrintf("ALARM: '%s' %s\n", alarm->name, state >= 0 && state < 4 ? kStates[state] : "in no known state");
  }
}

void reportPipes() {
  static const char* const kStates[] = {"intact", "spraying", "spent"};
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    CPipe* p = static_cast<CPipe*>(castActor(a, gPipeType.hash));
    if (!p) continue;
    // The state is used directly as the index, so the range check must come before the lookup, and
    // the words must keep the order of the pipe states.
    const bool known = p->pipeState >= CPipe::kIntact && p->pipeState <= CPipe::kSpent;
    debugPrintf("PIPES: '%s' type %d %s\n", p->name, int(p->pipeType), known ? kStates[p->pipeState] : "in no state");
  }
}

void reportLevelWater() {
  // The grid may be absent; the water actors are reported either way.
  if (gSetWater.grid)
    debugPrintf("WATER: grid at %.2f around cell (%d, %d)\n", double(gSetWater.grid->currentHeight),
                gSetWater.grid->centreX, gSetWater.grid->centreZ);
  for (int i = 0; i < gOrvexSet.waterActorCount; i++) {
    const auto* w = static_cast<const CWaterActor*>(gOrvexSet.waterActors[i]);
    debugPrintf("WATER: %s state %d param %.2f surface %.2f\n", w->name, w->state, double(w->param),
                double(w->position.y));
  }
}

void reportFireTotals() {
  debugPrintf("CFIRE: level totals: bullets %d, rockets %d, grenades %d, explosions %d, debris %d, chunks %d, "
              "shells %d, bolts %d\n",
              gFire.count(CFire::kBullet), gFire.count(CFire::kRocket), gFire.count(CFire::kGrenade),
              gFire.count(CFire::kExplosion), gFire.count(CFire::kDebris), gFire.count(CFire::kChunk),
              gFire.count(CFire::kShell), gFire.count(CFire::kLightning));
}
