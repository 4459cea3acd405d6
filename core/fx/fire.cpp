#include "core/fx/fire.h"

#include "engine/base/stub.h"

CFire gFire;

void CFire::createExplosion(const CVector& p, float, float, int, int, const CVector&) {
  debugPrintf("CFire::createExplosion at %.1f %.1f %.1f\n", p.x, p.y, p.z);
}
