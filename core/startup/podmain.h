// The game's pod manager.
#pragma once

#include "engine/base/pod.h"

extern CPod gPod;
