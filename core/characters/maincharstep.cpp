// The hero's frame: for now the stand-in walk, and its model drawn where it stands.
#include "core/characters/mainchar.h"
#include "core/characters/standinhero.h"
#include "engine/base/stub.h"

void CMainCharacter::process(float timeStep) {
  traceStub("CMainCharacter::process");
  stepStandInHero(this, timeStep);
}

int CMainCharacter::render() {
  traceStub("CMainCharacter::render");
  if (!hasModel() || !model.model) return 0;
  pushTransform();
  model.render(-1, nullptr);
  popTransform();
  return 1;
}
