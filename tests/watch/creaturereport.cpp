#include "tests/watch/creaturereport.h"

#include "core/characters/charsoftbody.h"
#include "core/creatures/bat.h"
#include "core/creatures/creature.h"
#include "core/creatures/parasite.h"
#include "core/creatures/parasiteboss.h"
#include "core/creatures/roach.h"
#include "core/creatures/swarm.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace {

// The parasite dies through its soft body: dying until the body has settled and its one probe
// for an actor underneath has run.
int parasiteLifeState(const CParasite* p) {
  if (p->hitPoints <= 0 && p->diedWithoutBody) return 2;
  const bool deadBody = p->appliedSoftBodyState == kSoftBodyDead || p->appliedSoftBodyState == kSoftBodySettled;
  if (p->hitPoints > 0 || !deadBody) return 0;
  return p->poolMe && !p->groundProbeArmed ? 2 : 1;
}

// The creature's life state as its own query gives it, without the query's corpse registration
// (nor the parasite's probe): the report tells what the level did, and a corpse asleep in its dead
// pose stays unregistered.
int lifeStateOf(CCreature* c) {
  if (c->createStatus != CREATE_ACTIVE) return 2;
  if (auto* p = dynamic_cast<CParasite*>(c)) return parasiteLifeState(p);
  // The parasite boss's final death ends in the dead pose of its motion set.
  if (auto* b = dynamic_cast<CParasiteBoss*>(c)) return b->hitPoints > 0 ? 0 : CParasiteBoss::isAtDeadPose(b->currentState()) ? 2 : 1;
  if (auto* s = dynamic_cast<CSwarm*>(c)) {
    if (s->hitPoints > 0 && s->flyingCount() > 0) return 0;
    return s->poolMe ? 2 : 1;
  }
  if (c->hitPoints > 0) return 0;
  const int m = c->currentState();
  // The roach's dead poses follow its three dying states.
  if (dynamic_cast<CRoach*>(c)) return m >= c->cls.firstDyingState + 3 && m <= c->cls.firstDyingState + 5 ? 2 : 1;
  return c->isDeadPose(m) ? 2 : 1;
}

}  // namespace

void reportCreatures() {
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    // The bat is a character of its own, with no strikes and no corpse.
    if (auto* bat = dynamic_cast<CTVBat*>(a)) {
      debugPrintf("CREATURE: '%s' CTVBat life state %d, hit points %g, hits dealt 0, hits taken %d, corpse none\n",
                  bat->name, bat->getLifeState(), double(bat->hitPoints), bat->hitsTaken);
      continue;
    }
    auto* c = dynamic_cast<CCreature*>(a);
    if (!c) continue;
    debugPrintf("CREATURE: '%s' %s life state %d, hit points %g, hits dealt %d, hits taken %d, corpse %s\n", c->name,
                c->cls.className, lifeStateOf(c), double(c->hitPoints), c->hitsDealt, c->hitsTaken,
                c->poolMe ? "registered" : "none");
  }
}
