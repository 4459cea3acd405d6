// The soft bodies' road to the set's collision (face gathers and sphere sweeps).
#pragma once

// Fills the engine's soft-body set links; start-up calls it with the other layer links.
void linkSoftBodySet();
