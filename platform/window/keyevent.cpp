/*
 * Packs a key event into the bits of a message parameter and back; releasing scan code 30 gives
 * 0xC01E0001.
 */
#include "platform/window/keyevent.h"

namespace plat {

intptr_t packKeyParam(const SKeyEvent& e) {
  intptr_t param = 1 | (intptr_t(e.scanCode & 255) << 16) | (e.extended ? intptr_t(1) << 24 : 0);
  if (e.altHeld && e.down) param |= intptr_t(1) << 29;
  if (e.down && e.repeat) param |= intptr_t(1) << 30;
  if (!e.down) param |= (intptr_t(1) << 30) | (intptr_t(1) << 31);
  return param;
}

SKeyEvent unpackKeyParam(intptr_t param) {
  SKeyEvent e;
  e.scanCode = int((param >> 16) & 255);
  e.extended = ((param >> 24) & 1) != 0;
  e.down = ((param >> 31) & 1) == 0;
  // Bit 30 is set on each release too, so it means a repeat only for a press.
  e.repeat = e.down && ((param >> 30) & 1) != 0;
  e.altHeld = ((param >> 29) & 1) != 0;
  return e;
}

}  // namespace plat
