// What the game loop calls before its own code is in the program: the room streaming by the view
// cameras' positions, and the fly camera's step while the world is frozen.
#pragma once

void updateRoomStreamingStep();
void updateDebugFlyCamera();
