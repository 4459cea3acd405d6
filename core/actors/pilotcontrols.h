// What a camera steered by a character needs of it: the analogue words of its control block and
// its eye point. Characters live above the actor framework's props, so the character layer fills
// these hooks; left empty, a pilot gives no input and looks from its own origin.
#pragma once

#include "engine/math/vector.h"

class COrvexActor;

struct SPilotAnalogue {
  float verticalLook;  // the block's fifth word
  float forward;       // sixth
  float turn;          // eighth
};

struct SPilotHooks {
  // False when the actor has no control block.
  bool (*getAnalogue)(COrvexActor* pilot, SPilotAnalogue* out) = nullptr;
  // The eye point in the character's own space.
  bool (*getEyePosition)(COrvexActor* pilot, CVector* out) = nullptr;
};
extern SPilotHooks gPilotHooks;

SPilotAnalogue readPilotAnalogue(COrvexActor* pilot);
CVector readPilotEyePosition(COrvexActor* pilot);
