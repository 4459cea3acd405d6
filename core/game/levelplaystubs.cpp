// Entry points the game loop calls until their own code is in the program.
#include "core/game/levelplaystubs.h"

#include "engine/base/stub.h"

// The room streaming by the view cameras' positions.
void updateRoomStreamingStep() { traceStub("CPortalSet::updateRoomStreaming"); }
