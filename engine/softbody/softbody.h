// The soft-body simulation.
#pragma once

#include "engine/softbody/softbsim.h"
