/*
 * Answers whether a key is held by turning a virtual-key code into one or two SDL scan codes and
 * looking them up in SDL's keyboard array. Letters, digits and function keys are computed; the
 * rest come from a table searched in order. The array changes as SDL pumps events, so the answer
 * is only as fresh as the last pump.
 */
#include "platform/pads/keystate.h"

#include <SDL.h>

namespace plat {

namespace {

struct SVirtualKey {
  int virtualKey;
  SDL_Scancode scancode;
  // A second key that also counts, as keypad Enter does for 13; SDL_SCANCODE_UNKNOWN means there
  // is none, and the lookup skips it.
  SDL_Scancode alternate;
};

const SVirtualKey kVirtualKeys[] = {
    {8, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN},  {9, SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN},
    {13, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},   {16, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {17, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},       {18, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {19, SDL_SCANCODE_PAUSE, SDL_SCANCODE_UNKNOWN},     {20, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_UNKNOWN},
    {27, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},    {32, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
    {33, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_UNKNOWN},    {34, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_UNKNOWN},
    {35, SDL_SCANCODE_END, SDL_SCANCODE_UNKNOWN},       {36, SDL_SCANCODE_HOME, SDL_SCANCODE_UNKNOWN},
    {37, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},      {38, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {39, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},     {40, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    {45, SDL_SCANCODE_INSERT, SDL_SCANCODE_UNKNOWN},    {46, SDL_SCANCODE_DELETE, SDL_SCANCODE_UNKNOWN},
    {160, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UNKNOWN},   {161, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_UNKNOWN},
    {162, SDL_SCANCODE_LCTRL, SDL_SCANCODE_UNKNOWN},    {163, SDL_SCANCODE_RCTRL, SDL_SCANCODE_UNKNOWN},
    {164, SDL_SCANCODE_LALT, SDL_SCANCODE_UNKNOWN},     {165, SDL_SCANCODE_RALT, SDL_SCANCODE_UNKNOWN},
};

SDL_Scancode scancodeOfCharacterKey(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (virtualKey - 'A'));
  if (virtualKey >= '1' && virtualKey <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (virtualKey - '1'));
  // SDL places 0 after 9, so the digit run above cannot cover it.
  if (virtualKey == '0') return SDL_SCANCODE_0;
  // 0x73 is three past 0x70 and gives F4. Lower-case characters are not taken as letters: 'p' is
  // 0x70 and lands here as F1.
  if (virtualKey >= 0x70 && virtualKey <= 0x7B) return SDL_Scancode(SDL_SCANCODE_F1 + (virtualKey - 0x70));
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

bool isVirtualKeyDown(int virtualKey) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  // The bound by count keeps the index inside SDL's array.
  auto down = [&](SDL_Scancode s) { return s != SDL_SCANCODE_UNKNOWN && s < count && state[s]; };
  if (SDL_Scancode s = scancodeOfCharacterKey(virtualKey); s != SDL_SCANCODE_UNKNOWN) return down(s);
  for (const SVirtualKey& k : kVirtualKeys)
    if (k.virtualKey == virtualKey) return down(k.scancode) || down(k.alternate);
  return false;
}

}  // namespace plat
