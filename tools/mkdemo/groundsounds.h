// The demo's sounds of things meeting the ground and each other: every footstep sound set on
// every ground, bullets hitting bodies, shattering props and the alarm's prod.
#pragma once

#include <vector>

#include "tools/lib/samplelistwriter.h"

void addGroundDemoSounds(std::vector<tools::SSampleListEntry>* list);
