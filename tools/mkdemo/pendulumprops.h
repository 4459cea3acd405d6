// The demo mission's pendulum and spinner beacon, with their models and the beacon's light.
#pragma once

#include "tools/lib/missionwriter.h"

void addPendulumDemoActors(tools::SMissionFile& mission);
