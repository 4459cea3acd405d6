/*
 * Keeps a colour clock and blends two colours by it: advanceMenuPulse moves gMenuState.menuPulse
 * on by the frame time, and pulseMenuColour only reads it, so calls between two advances share one
 * phase.
 */
#include <cmath>
#include <initializer_list>

#include "core/menus/menu.h"
#include "core/menus/menustate.h"
#include "core/state/game.h"

namespace menupulse {

uint32_t channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

}  // namespace menupulse

uint32_t pulseMenuColour(uint32_t a, uint32_t b) {
  float p = gMenuState.menuPulse;
  if (p > 1.0f) p = 2.0f - p;  // the clock runs 0..2; its second half runs the blend back
  if (p <= 0.0f) return a;
  if (p >= 1.0f) return b;
  uint32_t d = uint32_t(p * 256.0f);
  // A blended colour gets 0xFF in its top byte; the early returns above keep that of a or b.
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    uint32_t mixed = (d * menupulse::channel(a, shift) + (256 - d) * menupulse::channel(b, shift)) >> 8;
    out |= (mixed & 0xFFu) << shift;
  }
  return out;
}

void advanceMenuPulse() {
  float& p = gMenuState.menuPulse;
  p += gGameState.getFrameTime();
  // Wraps into 0..2 however long the frame was: 2.2 gives floor(1.1) = 1, which leaves 0.2.
  p -= 2.0f * std::floor(p / 2.0f);
}
