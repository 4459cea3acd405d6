// Entry points the game loop calls until their own code is in the program.
#include "core/game/levelplaystubs.h"

#include "engine/base/stub.h"

// The room streaming by the view cameras' positions.
void updateRoomStreamingStep() { traceStub("CPortalSet::updateRoomStreaming"); }
// The free-flying debug camera, stepped from the hero's position while the world is frozen.
void updateDebugFlyCamera() { traceStub("CDebugCamera::update"); }
