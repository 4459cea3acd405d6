#include "core/menus/credits.h"

#include "core/state/game.h"
#include "engine/base/stub.h"

void CGame::rollCredits() { traceStub("CGame::rollCredits"); }

void loadCreditLines() { traceStub("loadCreditLines"); }

void freeCreditLines() { traceStub("freeCreditLines"); }
