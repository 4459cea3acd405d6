// The HUD's read-outs in a played campaign's screenshots: each value a player reads off a card
// (the ammunition count, the credits, the health bar) stands out from the card around it, and the
// first mission's open yard is not washed out toward white.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace hudshots {

// Checks the mission shots in `shotFolder` (the sshot folder of a headless run of the demo
// campaign at 640 x 480): in each, every value's ink differs from its card's background by at
// least three eighths of the brightness range, and each shot of the first mission has a mean
// grey of at most 120.
void expectLegibleHud(const std::string& shotFolder);

}  // namespace hudshots
