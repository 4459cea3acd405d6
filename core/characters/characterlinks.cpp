#include "core/characters/characterlinks.h"

#include "core/state/character.h"
#include "core/state/services.h"

namespace characterlinks {

CCharacter* asCharacter(COrvexActor* actor) {
  return static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
}

// A press of the lift's up or down button is one request: reading it consumes it.
bool takeLiftRequest(COrvexActor* actor, int request) {
  CCharacter* character = asCharacter(actor);
  if (!character || (request != kLiftRequestUp && request != kLiftRequestDown)) return false;
  SControlButton& button =
      character->controls.buttons[request == kLiftRequestUp ? kElevatorUpButton : kElevatorDownButton];
  if (button.state != kButtonHeld) return false;
  button.state = kButtonIdle;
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
