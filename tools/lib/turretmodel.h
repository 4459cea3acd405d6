// A small skinned sentry turret for tests and the demo: a base, a body on a "swivel" bone that
// turns about y, a barrel on "barrel01" that pitches about x, and a "tip" bone 1.5 ahead of the
// barrel's pivot; the six parts the turret names; an idle motion (state 0) and a short firing
// motion (state 1) that goes back to idling.
#pragma once

#include "tools/lib/bfmwriter.h"
#include "tools/lib/skbwriter.h"

namespace tools {

// The height of the barrel's pivot above the base.
constexpr float kTurretPivotHeight = 2.0f;
constexpr float kTurretTipLength = 1.5f;

SSkbSkeleton makeTurretSkeleton();
SBfmModel makeTurretModel(const char* skeletonName, const char* texture);

}  // namespace tools
