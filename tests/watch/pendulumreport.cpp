/*
 * Walks the mission's actor list and prints each pendulum's motion, timer, bank and solidity, or
 * each spinner's three orientation angles, as they stand at the call. Other actors are skipped,
 * and nothing is kept between calls.
 */
#include "tests/watch/pendulumreport.h"

#include "core/actors/pendulum.h"
#include "core/actors/spinner.h"
#include "core/game/mission.h"
#include "engine/base/fatal.h"

void reportPendulumsAndSpinners() {
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (auto* p = static_cast<CPendulum*>(castActor(a, gPendulumType.hash)))
      debugPrintf("PROPS: pendulum '%s' %s for %.1f s, bank %.3f, %s\n", p->name, p->moving ? "swinging" : "resting",
                  double(p->decayTimer), double(p->orientation.bank), p->solid ? "solid" : "not solid");
    else if (auto* s = static_cast<CSpinner*>(castActor(a, gSpinnerType.hash)))
      debugPrintf("PROPS: spinner '%s' faces pitch %.3f heading %.3f bank %.3f\n", s->name,
                  double(s->orientation.pitch), double(s->orientation.heading), double(s->orientation.bank));
  }
}
