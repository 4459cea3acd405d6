/*
 * Sweeps a world-only ray over the whole limit and scales the hit fraction to time: 0.25 of a
 * limit of 4 gives 1.
 */
#include "core/creatures/flighttrace.h"

#include "core/physics/vecops.h"
#include "core/state/worldquery.h"

using namespace vecops;

float straightFlightTime(const CVector& from, const CVector& velocity, float limit) {
  SProbe flight = SProbe::ray(from, from + velocity * limit);
  flight.worldOnly = true;
  flight.anyHit = true;
  SProbeHit hit;
  if (!worldQuery() || !worldQuery()->sweep(flight, &hit)) return -1.0f;
  return hit.fraction * limit;
}
