// The stand-in level's view of the started set, drawn through the player's game camera.
#pragma once

// Draws the set from a demo camera that looks down the row of rooms, swaying slowly.
void drawStandInView(int frame);
