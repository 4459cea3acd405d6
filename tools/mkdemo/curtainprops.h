// The demo mission's curtain: a cloth in the doorway between the hall and the store, on the
// hero's way, with its texture.
#pragma once

#include "tools/lib/missionwriter.h"

void addCurtainDemoActors(tools::SMissionFile& mission);
