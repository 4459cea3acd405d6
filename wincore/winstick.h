// Game pads, the mouse and controller slots.
#pragma once

void initControls();
void shutdownControls();
