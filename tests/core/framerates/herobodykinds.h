// The demo hero with his model and soft body (going limp, carrying): rows the hero kinds'
// table takes in.
#pragma once

#include <vector>

#include "kinds.h"

namespace framerates {

std::vector<SKind> heroBodyKinds();

}  // namespace framerates
