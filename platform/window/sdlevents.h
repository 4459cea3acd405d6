// SDL2's events as the window layer's input, and the one table between SDL scancodes and the
// PC scan codes the program's key codes are made of.
#pragma once

#include <cstdint>

union SDL_Event;

namespace plat {

// Turns one SDL event into input for the message queue.
void handleSdlEvent(const SDL_Event& event);

// The PC scan code (0..255) and extended-key flag of an SDL scancode; false when the key has none.
bool pcScanCodeOfSdl(int sdlScancode, int* scanCode, bool* extended);
// The SDL scancode of a PC scan code, or 0.
int sdlScancodeOfPc(int scanCode, bool extended);

// The name of a key in the player's keyboard layout, for a key message's second parameter
// (scan code in bits 16..23, extended flag in bit 24). Returns the length; 0 without a display
// or for a key with no name.
int keyNameOfParam(intptr_t keyParam, char* out, int size);

}  // namespace plat
