#include "core/actors/pilotcontrols.h"

SPilotHooks gPilotHooks;

SPilotAnalogue readPilotAnalogue(COrvexActor* pilot) {
  SPilotAnalogue a{0, 0, 0};
  if (!pilot || !gPilotHooks.getAnalogue || !gPilotHooks.getAnalogue(pilot, &a)) a = {0, 0, 0};
  return a;
}

CVector readPilotEyePosition(COrvexActor* pilot) {
  CVector eye(0, 0, 0);
  if (!pilot || !gPilotHooks.getEyePosition || !gPilotHooks.getEyePosition(pilot, &eye)) eye = CVector(0, 0, 0);
  return eye;
}
