// What the actors ask of a character that pilots a camera (its analogue controls and eye point)
// and of the first hero's captive, which the reticle never marks.
#pragma once

void linkPilotServices();
