// Entry points of the save data, the quick save, the game textures and the room streaming that
// level play and the game loop call, until their own code is in the program.
#include "core/game/levelplaystubs.h"

#include "core/state/game.h"
#include "engine/base/stub.h"


// The room streaming by the view cameras' positions.
void updateRoomStreamingStep() { traceStub("CPortalSet::updateRoomStreaming"); }
// The free-flying debug camera, stepped from the hero's position while the world is frozen.
void updateDebugFlyCamera() { traceStub("CDebugCamera::update"); }
