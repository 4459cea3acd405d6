/*
 * Walks the mission's actor list and writes one debug log line for each pane of glass, box and
 * item, skipping other actors. The casts are tried in that order and the first match decides the
 * line. Nothing in the world is changed.
 */
#include "tests/watch/boxpropsreport.h"

#include <cmath>

#include "core/actors/boxactor.h"
#include "core/actors/glass.h"
#include "core/actors/item.h"
#include "core/game/mission.h"
#include "core/physics/rigidbody.h"
#include "engine/base/fatal.h"

namespace {

// Shards lying within a quarter unit of their floor.
int shardsOnFloor(const CGlass* pane) {
  // A pane without a shard array counts as none on the floor.
  if (!pane->shards) return 0;
  int count = 0;
  // The distance counts both ways: over a floor at 2.0, shards at 1.8 and 2.2 count, and one at
  // 2.25 does not.
  for (int i = 0; i < kShardsPerPane; i++)
    if (std::fabs(pane->shards[i].position.y - pane->shards[i].floorHeight) < 0.25f) count++;
  return count;
}

}  // namespace

void reportBoxProps() {
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (auto* g = static_cast<CGlass*>(castActor(a, gGlassType.hash))) {
      debugPrintf("PROPS: glass '%s' %s, %d shards on the floor, %d kept, %s\n", g->name,
                  g->isBroken() ? "shattered" : "intact", shardsOnFloor(g), int(g->keptShardCount),
                  g->mirrorFlag ? "mirror" : "pane");
    } else if (auto* b = static_cast<CBoxActor*>(castActor(a, gBoxActorType.hash))) {
      // A box without a rigid body gets speed 0 and so reads as at rest.
      const float speed = b->rigidBody ? b->rigidBody->state.velocity.length() : 0.0f;
      debugPrintf("PROPS: box '%s' at %.2f %.2f %.2f, speed %.3f, %s\n", b->name, double(b->position.x),
                  double(b->position.y), double(b->position.z), double(speed), speed < 0.01f ? "at rest" : "moving");
    } else if (auto* item = static_cast<CItem*>(castActor(a, gItemType.hash))) {
      debugPrintf("PROPS: item '%s' at %.2f %.2f %.2f, %s, %s\n", item->name, double(item->position.x),
                  double(item->position.y), double(item->position.z), item->carriedByActor ? "carried" : "loose",
                  item->isLit ? "lit" : "unlit");
    }
  }
}
