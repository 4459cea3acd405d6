// The game's frame time step as the world's actor pass reads it: seconds, 0 while paused.
#pragma once

float getGameTimeStep();
void setGameTimeStep(float seconds);
