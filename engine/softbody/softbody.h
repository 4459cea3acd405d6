// The soft-body simulation.
#pragma once

void resetSoftBsimValuesCache();
