// Stepping what a target loaded: a few frames at 8, 30 and 60 frames a second, as play would step
// it. A value that leaves the finite range, or a frame that takes longer than a second, is a
// finding: the process aborts with what it saw, and libFuzzer keeps the input. A frame that never
// ends is caught by libFuzzer's own timeout.
#pragma once

#include <cmath>
#include <functional>

#include "engine/math/vector.h"

namespace fuzz {

inline bool isFinite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// step: one frame of the given length; finite: whether everything the step moves is finite.
// Frames per rate: 3 unless given.
void stepFrames(const char* what, const std::function<void(float dt)>& step, const std::function<bool()>& finite,
                int framesPerRate = 3);

}  // namespace fuzz
