/*
 * Walks the mission's actor list once, sorts each actor by type hash and gathers totals that are
 * printed after the walk. Barriers are the exception: each is tested and logged as the walk meets
 * it, so their lines come before the totals. That test makes a temporary character the current
 * actor while the barrier's own hit test runs.
 */
#include "tests/watch/effectpropsreport.h"

#include <algorithm>

#include "core/actors/barrier.h"
#include "core/actors/chain.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/fx/decal.h"
#include "core/fx/flame.h"
#include "core/fx/flies.h"
#include "core/fx/trash.h"
#include "core/physics/collisioninfo.h"
#include "engine/base/fatal.h"

namespace {

// A character walking the hero's route, along x through the origin at knee height.
bool characterPasses(CBarrier* barrier) {
  CCharacter walker;
  // The walker is a local, so the former current actor must be put back before returning, or the
  // global would point at a dead object.
  COrvexActor* const mover = gCurrentActor;
  gCurrentActor = &walker;
  CCollisionInfo query;
  query.queryClass = 7;
  // Ten units long and centred on the barrier: one at x 20 is tested from x 15 to x 25.
  query.setSegment(CVector(barrier->position.x - 5, barrier->position.y + 1, barrier->position.z),
                   CVector(barrier->position.x + 5, barrier->position.y + 1, barrier->position.z));
  const bool blocked = barrier->hitTest(&query);
  gCurrentActor = mover;
  return !blocked;
}

}  // namespace

void reportEffectProps() {
  int chains = 0, chainsDrawn = 0, flames = 0, burning = 0, decals = 0, swarms = 0, flies = 0;
  // Opposite extremes, so that the first chain's values replace both; they are printed only when a
  // chain was found.
  float lowest = 1e30f, ground = -1e30f;
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (auto* chain = static_cast<CChain*>(castActor(a, gChainType.hash))) {
      chains++;
      chainsDrawn += chain->wasProcessedRecently() ? 1 : 0;
      for (int i = 0; i < chain->vertexCount; i++) lowest = std::min(lowest, chain->vertices[i].position.y);
      // The highest ground of all the chains, which may belong to another chain than the lowest
      // link end does.
      ground = std::max(ground, chain->groundHeight);
    } else if (auto* flame = static_cast<CFlame*>(castActor(a, gFlameType.hash))) {
      flames++;
      burning += flame->flameState ? 1 : 0;
    } else if (castActor(a, gDecalType.hash)) {
      decals++;
    } else if (auto* swarm = static_cast<CFlies*>(castActor(a, gFliesType.hash))) {
      swarms++;
      flies += swarm->flyCount;
    } else if (auto* barrier = static_cast<CBarrier*>(castActor(a, gBarrierType.hash))) {
      debugPrintf("EFFECT PROPS: barrier '%s' lets a walking character through: %s\n", barrier->name,
                  characterPasses(barrier) ? "yes" : "no");
    }
  }
  if (chains)
    debugPrintf("EFFECT PROPS: %d chains (%d drawn), lowest link end %.2f, ground %.2f\n", chains, chainsDrawn,
                double(lowest), double(ground));
  debugPrintf("EFFECT PROPS: %d of %d flames burning, %d decals, %d flies in %d swarms, %d pieces of litter\n",
              burning, flames, decals, flies, swarms, getTrashCount());
}
