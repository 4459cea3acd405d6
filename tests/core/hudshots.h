// The HUD's read-outs in a played campaign's screenshots: each value a player reads off a card
// (the ammunition count, the credits, the health bar) stands out from the card around it, and the
// first mission's open yard is not washed out toward white.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace hudshots {

// How far a value's ink must stand above its card: three eighths of the brightness range.
constexpr int kThreeEighthsRange = 96;

enum EHudValue { kAmmoValue, kCreditsValue, kHealthValue };

struct SContrast {
  int ink;   // the brightest fiftieth of the value's box
  int card;  // the middle of the box; for the count, the middle of what lies around its ink
};

// A value's ink and card in a 640 x 480 frame; `pixel` gives 0x..RRGGBB at (x, y), y downward.
SContrast valueContrast(const std::function<uint32_t(int, int)>& pixel, EHudValue value);
const char* valueName(EHudValue value);

// Checks the mission shots in `shotFolder` (the sshot folder of a headless run of the demo
// campaign at 640 x 480): in each, every value's ink differs from its card's background by at
// least three eighths of the brightness range, and each shot of the first mission has a mean
// grey of at most 120.
void expectLegibleHud(const std::string& shotFolder);

}  // namespace hudshots
