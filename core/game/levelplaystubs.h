// What level play and the game loop ask of the save data and the quick save: copying the
// player's settings into a save record, and the quick-save checkpoint's capture, restore and
// clear, with the request the game-over menu leaves for a restore at the next level start.
#pragma once

void updateRoomStreamingStep();
void updateDebugFlyCamera();
