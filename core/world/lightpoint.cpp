/*
 * Works out the light falling on a point and tests volumes against a light's frustum. lightPoint
 * starts from ambient and sun, then lets the lights listed by the point's room add their share
 * through addContribution. Spot lights and the frustum tests share toLightSpace, where z runs
 * along the view axis and the sides lie at |x| = z and |y| = z; lightSpace must be up to date
 * before them.
 */
#include <algorithm>
#include <cmath>

#include "core/world/portalset.h"

CVector CPortalLight::toLightSpace(const CVector& q) const {
  const float* m = lightSpace;
  return CVector(q.x * m[0] + q.y * m[4] + q.z * m[8] + m[12], q.x * m[1] + q.y * m[5] + q.z * m[9] + m[13],
                 q.x * m[2] + q.y * m[6] + q.z * m[10] + m[14]);
}

bool CPortalLight::isSphereInFrustum(const CVector& centre, float radius) const {
  CVector l = toLightSpace(centre);
  float z = std::fabs(l.z);
  return !(l.z + radius < nearDistance || l.z - radius > range || l.x - radius > z || l.x + radius < -z ||
           l.y - radius > z || l.y + radius < -z);
}

// A box whose corners fall outside different planes is kept even if it misses the frustum, so true
// means only that it may be inside.
bool CPortalLight::isBoxInFrustum(const CVector& min, const CVector& max) const {
  // Outside when every corner lies beyond one plane: near, far, or a side of the pyramid.
  int outside[6] = {};
  for (int c = 0; c < 8; c++) {
    CVector corner((c & 1) ? max.x : min.x, (c & 2) ? max.y : min.y, (c & 4) ? max.z : min.z);
    CVector l = toLightSpace(corner);
    outside[0] += l.z < nearDistance;
    outside[1] += l.z > range;
    outside[2] += l.x > l.z;
    outside[3] += l.x < -l.z;
    outside[4] += l.y > l.z;
    outside[5] += l.y < -l.z;
  }
  for (int count : outside)
    if (count == 8) return false;
  return true;
}

// Adds to the three totals without clearing them, so the caller sets them first.
void CPortalLight::addContribution(const SLightSample& s, float* r, float* g, float* b) const {
  // A light without reach lights nothing.
  if (range <= 0) return;
  CVector toLight = position.subtract(s.position);
  float d2 = toLight.x * toLight.x + toLight.y * toLight.y + toLight.z * toLight.z;
  if (d2 > range * range) return;
  float d = std::sqrt(d2);
  float f = 1.0f;
  // A zero normal means no facing: the sample is lit from any side.
  bool hasNormal = s.normal.x != 0 || s.normal.y != 0 || s.normal.z != 0;
  // A sample at the light itself has no direction to it: it takes full facing.
  if (hasNormal && d > 0) {
    f = (s.normal.x * toLight.x + s.normal.y * toLight.y + s.normal.z * toLight.z) / d;
    if (f <= 0) return;
    // Such a marker lifts the facing to full, but only for samples already turned towards the
    // light.
    if (s.marker < -10000.0f) f = 1.0f;
  }
  // Falls off linearly: range 10, distance 4 and facing 0.5 give 0.6 * 0.5 = 0.3.
  float e = (range - d) / range * f;
  if (!omni) {
    CVector l = toLightSpace(s.position);
    // Rejecting z <= 0 first also keeps the divisions below valid.
    if (l.z <= 0 || std::fabs(l.x) > l.z || std::fabs(l.y) > l.z) return;
    float u = l.x / l.z, v = l.y / l.z;
    // Fades from the axis outwards: (3, 4, 10) gives u 0.3, v 0.4 and a factor of 0.5; the corners
    // of the square get nothing.
    e *= 1.0f - std::min(1.0f, std::sqrt(u * u + v * v));
  }
  *r += e * float((colour >> 16) & 255);
  *g += e * float((colour >> 8) & 255);
  *b += e * float(colour & 255);
}

void CPortalSet::lightPoint(const SLightSample& s, float* r, float* g, float* b) const {
  *r = *g = *b = 255.0f * ambient;
  // sunDirection points the way the light travels, so a negative product means the surface faces
  // the sun; -0.5 adds half the sun's colour.
  float t = sunDirection.x * s.normal.x + sunDirection.y * s.normal.y + sunDirection.z * s.normal.z;
  if (t < 0) {
    *r += -t * float(sunColour[0]);
    *g += -t * float(sunColour[1]);
    *b += -t * float(sunColour[2]);
  }
  int room = findRoomAtPoint(s.position);
  if (room < 0 || room >= roomCount) return;
  const CRoom* rm = rooms[room];
  for (int i = 0; i < rm->lightCount; i++) {
    const CPortalLight& light = lights[rm->lights[i]];
    if (light.lightsPoints) light.addContribution(s, r, g, b);
  }
  *r = std::min(*r, 255.0f);
  *g = std::min(*g, 255.0f);
  *b = std::min(*b, 255.0f);
}
