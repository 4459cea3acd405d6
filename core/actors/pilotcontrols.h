// What a camera steered by a character needs of it: the analogue words of its control block and
// its eye point. Characters live above the actor framework's props, so they answer through the
// services record; left at its defaults, a pilot gives no input and looks from its own origin.
#pragma once

#include "core/state/services.h"
#include "engine/math/vector.h"

class COrvexActor;

SPilotAnalogue readPilotAnalogue(COrvexActor* pilot);
CVector readPilotEyePosition(COrvexActor* pilot);
