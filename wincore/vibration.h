// Controller vibration by game event: a kind and a strength become two motor strengths and a
// duration for the game's vibrating controller slot.
#pragma once

#include <cstdint>

// The player's vibration option (1 on, 0 off); set by the options menus.
extern uint8_t gVibrationOption;
// Set by enableRumble, cleared by stopRumble.
extern uint8_t gRumbleArmed;

void enableRumble();
void stopRumble();
void updateRumble();
// motors: 0 both, 1 only the first, 2 only the second.
void rumbleController(int kind, int motors, float strength, float duration);
