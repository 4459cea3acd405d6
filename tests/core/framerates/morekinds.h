// Kinds that join the table through moreBodyKinds(): the menus' moves, kept in their own file.
#pragma once

#include <vector>

#include "kinds.h"

namespace framerates {

std::vector<SKind> moreActorKinds();

}  // namespace framerates
