#include "core/characters/characterlinks.h"

#include "core/characters/mainchar.h"
#include "core/characters/character.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"

namespace characterlinks {

CCharacter* asCharacter(COrvexActor* actor) {
  return static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
}

// A press of the lift's up or down button is one request: reading it consumes it. The lifts read
// before the riders step, so the hero's request is told here, where a lift takes it.
bool takeLiftRequest(COrvexActor* actor, int request) {
  CCharacter* character = asCharacter(actor);
  if (!character || (request != kLiftRequestUp && request != kLiftRequestDown)) return false;
  SControlButton& button =
      character->controls.buttons[request == kLiftRequestUp ? kElevatorUpButton : kElevatorDownButton];
  if (button.state != kButtonHeld) return false;
  button.state = kButtonIdle;
  if (castActor(actor, gMainCharacterType.hash))
    debugPrintf("HERO: %s asks the lift %s\n", actor->name, request == kLiftRequestUp ? "up" : "down");
  return true;
}

float getRiderRadius(COrvexActor* actor) {
  CCharacter* character = asCharacter(actor);
  return character ? character->radius : 1.0f;
}

CDeformableModelInstance* getTargetModel(COrvexActor* target) {
  CCharacter* character = asCharacter(target);
  return character && character->hasModel() && character->model.model ? &character->model : nullptr;
}

}  // namespace characterlinks

void linkCharacterServices() {
  gCoreServices.takeLiftRequest = characterlinks::takeLiftRequest;
  gCoreServices.getRiderRadius = characterlinks::getRiderRadius;
  gCoreServices.getTargetModel = characterlinks::getTargetModel;
}
