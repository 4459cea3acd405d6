// The trace the bosses' thrown and shot things share: when a straight flight first meets the set.
// Game thread only: it asks the world query.
#pragma once

#include "engine/math/vector.h"

// The time a flight from the point at the velocity first meets the set, no later than the limit;
// -1 when it meets nothing by then, or there is no world to meet.
float straightFlightTime(const CVector& from, const CVector& velocity, float limit);
