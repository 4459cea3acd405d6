// Values shared by the gore code's files (gore.cpp, goresplats.cpp, goredraw.cpp) and nothing else.
#pragma once

#include "core/fx/gore.h"

namespace gore {

constexpr float kPoolLift = 0.1f;

}  // namespace gore
