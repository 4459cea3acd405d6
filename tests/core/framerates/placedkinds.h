// The placed things that run on the clock (emitters, flames, lamps, the open water, the menus'
// pulse): rows the timed kinds' table takes in.
#pragma once

#include <vector>

#include "kinds.h"

namespace framerates {

std::vector<SKind> placedKinds();

}  // namespace framerates
