/*
 * Both reads return zeros for a null pilot or a failed service call, dropping anything partly
 * written.
 */
#include "core/actors/pilotcontrols.h"

SPilotAnalogue readPilotAnalogue(COrvexActor* pilot) {
  SPilotAnalogue a{0, 0, 0};
  if (!pilot || !gCoreServices.getPilotAnalogue(pilot, &a)) a = {0, 0, 0};
  return a;
}

CVector readPilotEyePosition(COrvexActor* pilot) {
  CVector eye(0, 0, 0);
  if (!pilot || !gCoreServices.getPilotEyePosition(pilot, &eye)) eye = CVector(0, 0, 0);
  return eye;
}
