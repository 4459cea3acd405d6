// One debug-log line per pendulum and spinner of the mission, for the end of a level: how long
// each pendulum has swung and where each spinner faces now.
#pragma once

void reportPendulumsAndSpinners();
