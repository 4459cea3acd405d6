// What the game loop calls before its own code is in the program: the room streaming by the view
// cameras' positions.
#pragma once

void updateRoomStreamingStep();
