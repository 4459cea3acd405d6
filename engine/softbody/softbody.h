// The soft-body simulation.
#pragma once

#include "engine/softbody/softbsimvalues.h"
