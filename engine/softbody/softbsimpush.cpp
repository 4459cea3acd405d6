// Pushes on a soft body from explosions and hits.
#include <cmath>
#include <initializer_list>

#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimmath.h"

namespace {

// Shortens v in place to the given length without turning it; a vector already at or below that
// length is not touched.
void capSpeed(CVector& v, float most) {
  float l = v.length();
  if (l > most) v.scaleInPlace(most / l);
}

}  // namespace

// Changes velocities directly, so the push shows when the next step integrates them. A base is
// pushed only in mode 1, the mode in which step integrates bases too.
void CSoftBSimList::applyExplosion(const CVector& centre, float strength) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) || !std::isfinite(strength))
    return;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    for (SSoftBsimPoint* p : {&b.tip, b.mode == 1 ? &b.base : nullptr}) {
      if (!p) continue;
      CVector d = p->position.subtract(centre);
      // The floor of 1 keeps a point at the very centre from dividing by zero.
      float q = std::fmax(softbsim::dot(d, d), 1.f);
      // The root undoes the length of d, so the speed gained is 200 times damping times the capped
      // ratio. With strength 400, a point 40 away gets 400 / 1600 = 0.25 of it, and one 10 away
      // the full share.
      float k = std::fmin(strength / q, 1.f) * 200 * b.damping / std::sqrt(q);
      p->velocity.addInPlace(d.scaled(k));
      capSpeed(p->velocity, 150);
    }
  }
}

void CSoftBSimList::applyHit(const CVector& point, const CVector& impulse) {
  float strength = impulse.length();
  if (strength < 0.1f) return;
  SSoftBsimPoint* nearest = nullptr;
  // Also the reach of a hit: a point 9999 or more away is not chosen.
  float best = 9999;
  for (int i = 0; i < bodyCount; i++) {
    SSoftBsim& b = bodies[i];
    for (SSoftBsimPoint* p : {&b.tip, b.mode == 1 ? &b.base : nullptr}) {
      if (!p) continue;
      float d = softbsim::distance(p->position, point);
      if (d < best) {
        best = d;
        nearest = p;
      }
    }
  }
  // A nearest point without mass drops the hit; it is not passed on to the next nearest.
  if (!nearest || !(nearest->mass > 0)) return;
  // Dividing by strength leaves the impulse's direction. Strength 600 on mass 4 adds a speed of
  // 150; on mass 1 it would be 600 and is held at 300.
  nearest->velocity.addInPlace(impulse.scaled(std::fmin(strength / nearest->mass, 300.f) / strength));
  capSpeed(nearest->velocity, 300);
}
