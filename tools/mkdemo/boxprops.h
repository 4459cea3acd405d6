// The demo mission's glass, box and item: a pane that a dropped box's landing breaks, a mirror,
// the weighted box itself and a lit item, with their models and textures.
#pragma once

#include "tools/lib/missionwriter.h"

void addBoxPropDemoActors(tools::SMissionFile& mission);
