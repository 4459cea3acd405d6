/*
 * Gives the core services table three queries: a pilot's analogue controls, a pilot's eye point
 * and the first hero's captive. linkPilotServices stores them as function pointers, so it has to
 * run before anything calls them through gCoreServices.
 */
#include "core/startup/pilotlinks.h"

#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/services.h"

namespace pilotlinks {

CCharacter* asCharacter(COrvexActor* actor) {
  return static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
}

// A null actor or one that is no character gives false and leaves out untouched.
bool pilotAnalogue(COrvexActor* pilot, SPilotAnalogue* out) {
  CCharacter* character = asCharacter(pilot);
  if (!character) return false;
  *out = {character->controls.look, character->controls.forward, character->controls.turn};
  return true;
}

bool pilotEyePosition(COrvexActor* pilot, CVector* out) {
  CCharacter* character = asCharacter(pilot);
  if (!character) return false;
  character->getEyePosition(*out);
  return true;
}

COrvexActor* heroCaptive() {
  CCharacterBase* hero = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
  return hero ? hero->captive : nullptr;
}

}  // namespace pilotlinks

void linkPilotServices() {
  gCoreServices.getPilotAnalogue = pilotlinks::pilotAnalogue;
  gCoreServices.getPilotEyePosition = pilotlinks::pilotEyePosition;
  gCoreServices.getHeroCaptive = pilotlinks::heroCaptive;
}
