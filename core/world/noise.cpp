/*
 * Writes a noise's position and radius to the debug log.
 */
#include "core/world/portalset.h"
#include "engine/base/stub.h"

void CPortalSet::makeNoise(const CVector& point, float radius) {
  debugPrintf("CPortalSet::makeNoise at %.1f %.1f %.1f radius %.1f\n", point.x, point.y, point.z, radius);
}
