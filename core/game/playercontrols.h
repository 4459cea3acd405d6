// Player controls: the keyboard, mouse and pad turned into a character's control block. The game
// object's playerControls and readGamepad (declared with CGame) use the two rules here; the input
// recorder's playback uses the button rule too.
#pragma once

#include <cstdint>

#include "core/characters/character.h"

// One request button over one frame: a press starts it held (state 1) with its time at 0, holding
// adds dt, letting go leaves it released (2) until a consumer takes it. A consumer that resets it
// to 0 while the key is still down hears nothing more until the key is pressed anew.
void updateControlButton(SControlButton* button, bool down, bool wasDown, float dt);

// The player actions whose keys or pad buttons hero 0's player held down as the last
// CGame::playerControls read them (bit i for action i); 0 when it read nothing that frame.
uint32_t playerActionsDown();

// A stick value with its dead zone cut out and rescaled to -1..1, then bent by the cube response:
// small moves stay fine, a full push is still 1.
float shapeStick(float value, float deadZone);
