#include "core/game/creaturereport.h"

#include "core/creatures/creature.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace {

// The creature's life state as its own query gives it, without the query's corpse registration:
// the report tells what the level did, and a corpse asleep in its dead pose stays unregistered.
int lifeStateOf(CCreature* c) {
  if (c->createStatus != CREATE_ACTIVE) return 2;
  if (c->hitPoints > 0) return 0;
  return c->isDeadPose(c->currentState()) ? 2 : 1;
}

}  // namespace

void reportCreatures() {
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    auto* c = dynamic_cast<CCreature*>(gOrvexSet.setActors[i]);
    if (!c) continue;
    debugPrintf("CREATURE: '%s' %s life state %d, hit points %g, hits dealt %d, hits taken %d, corpse %s\n", c->name,
                c->cls.className, lifeStateOf(c), double(c->hitPoints), c->hitsDealt, c->hitsTaken,
                c->poolMe ? "registered" : "none");
  }
}
