// The stand-in level's view of the started set, until the game cameras drive the set's views.
#pragma once

// Draws the set from a demo camera that looks down the row of rooms, swaying slowly.
void drawStandInView(int frame);
