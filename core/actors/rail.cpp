/*
 * Loads, prepares and queries rails, which are lists of points in the actor's own frame. Loading
 * limits the point count to the array; setup then generates the points of a spiral, or centres the
 * points of the other types on the actor, and derives the bounds. The queries rely on that
 * preparation: nearestPoint walks the segments of a polyline and searches splines and spirals
 * through splinePoint. findNearestRail asks each rail near a point and keeps the best answer. The
 * debug display switch is shared by all rails.
 */
#include "core/actors/rail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/state/editingflag.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/spline.h"

SActorType gRailType;
int32_t CRail::debugDisplay = 0;

namespace {
const SActorTypeRegistration kRailRegistration(&gRailType, "CRail", createActorOf<CRail>, kRailLatestVersion,
                                               &gOrvexActorType, sizeof(CRail));

constexpr float kGravity = 32.152229f;
// The reach of the world: no actor lies farther from the origin.
constexpr float kMaxSpiralRise = 99999.0f;
constexpr float kDefaultSpiralRise = 5.0f;
constexpr int kMaxNearbyRails = 100;

// Keeps a null source name out of the %s of the messages below.
const char* exchangeSourceName() { return gExchangeSource ? gExchangeSource : "(no file)"; }

// A zero vector stays zero instead of being divided by its length, so callers may pass coincident
// points.
CVector unitOrZero(const CVector& v) {
  const float l = v.length();
  return l > 0 ? v.scaled(1 / l) : CVector(0, 0, 0);
}

// Horizontal squared distance, plus a softened vertical term beyond one unit.
float railDistance(const CVector& a, const CVector& b) {
  // The result is a squared measure, not a length, and height differences of up to one unit cost
  // nothing. For offsets of 3, 3 and 4 in x, y and z it is 9 + 16 + 0.5 * 2 * 2 = 27.
  const float dx = a.x - b.x, dz = a.z - b.z, dy = std::fabs(a.y - b.y);
  float d = dx * dx + dz * dz;
  if (dy > 1) d += 0.5f * (dy - 1) * (dy - 1);
  return d;
}
}  // namespace

CRail::CRail() : COrvexActor(&gRailType) {
  dormant = 1;
  snprintf(material.base.name, sizeof material.base.name, "%s", "white.tif");
}

int CRail::getFlagA() { return 0; }
bool CRail::hitTest(CCollisionInfo*) { return false; }
void CRail::toggleDebugDisplay() { debugDisplay = !debugDisplay; }

void CRail::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t version = loading ? gRailType.loadVersionValue : kRailLatestVersion;
  exchangeInt(&type, "type");
  exchangeInt(&pointCount, "pointCount");
  // The point array holds 96: points past it are read and dropped so the block still reads whole.
  int32_t listed = pointCount;
  if (loading && pointCount > kMaxPoints)
    debugPrintf("%s: pointCount of CRail \"%s\" cannot take \"%d\": a rail holds %d points, the rest are dropped\n",
                exchangeSourceName(), name, pointCount, kMaxPoints);
  // Must come after listed has kept the original count and before the loop that fills the array. A
  // count of 120 stores 96 points and reads 24 more to drop; a negative count stores none.
  if (loading) pointCount = std::clamp(pointCount, 0, kMaxPoints);
  // The points carry no key; on load the errors still say what was being read.
  const char* pointKey = loading ? "point" : nullptr;
  for (int i = 0; i < pointCount; i++) exchangeVector(&points[i].p, pointKey);
  for (int i = pointCount; i < listed; i++) {
    CVector dropped;
    exchangeVector(&dropped, pointKey);
  }
  if (version >= 2) exchangeFloat(&friction, "friction");
  if (version >= 3) {
    exchangeFloat(&spiralRadius, "spiralRadius");
    exchangeFloat(&spiralUnitHeight, "spiralUnitHeight");
    exchangeFloat(&spiralUnitCount, "spiralUnitCount");
    // A spiral rises by this each turn for up to 11.75 turns: a rise past the world's reach would
    // put its top beyond any number.
    if (loading && type == kSpiral && !(std::fabs(spiralUnitHeight) <= kMaxSpiralRise)) {
      // The negated comparison above also catches a value that is not a number, since every
      // comparison with it is false.
      debugPrintf("%s: spiralUnitHeight of CRail \"%s\" cannot take \"%g\": beyond %g, %g is used\n",
                  exchangeSourceName(), name, double(spiralUnitHeight), double(kMaxSpiralRise),
                  double(kDefaultSpiralRise));
      spiralUnitHeight = kDefaultSpiralRise;
    }
    exchangeInt(&spiralClockwise, "spiralClockwise");
    exchangeFloat(&splineTension, "splineTension");
  }
  if (version >= 4) {
    exchangeInt(&renderMe, "renderMe");
    // The texture name is in the block only when renderMe is set, so renderMe has to be exchanged
    // first.
    if (renderMe) exchangeString(material.base.name, "renderTexture");
  }
  if (version >= 5) {
    exchangeInt(&interactType, "interactType");
  } else if (loading) {
    // Older blocks carry no interaction type, so it is derived from the slope of a rail with
    // exactly two points. A unit direction with a height part of 0.95 gives 2, one of 0.05 gives
    // 1, and one of 0.8 stays 0.
    interactType = 0;
    if (pointCount == 2) {
      const CVector d = unitOrZero(points[0].p.subtract(points[1].p));
      if (std::fabs(d.y) > 0.9f)
        interactType = 2;
      else if (std::fabs(d.y) <= 0.1f)
        interactType = 1;
    }
  }
}

bool CRail::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  const int minimum = type == kPolyline ? 2 : (type == kSpline ? 4 : 0);
  if (type != kSpiral && pointCount < minimum) {
    // With too few points the whole array is zeroed, which leaves a rail of no length that still
    // has the number of points its type needs.
    pointCount = minimum;
    for (SPoint& p : points) p.p = CVector(0, 0, 0);
  }
  if (type == kSpiral) {
    // Limited before it becomes a whole number: a mission's count of turns may be past any int.
    const float eighths = std::fmin(std::fmax(std::floor(spiralUnitCount * 8 + 0.5f), 0.0f), float(kMaxPoints - 2));
    // Turns are rounded to eighths and written back: 4.1 turns become 33 eighths, so 35 points and
    // a spiralUnitCount of 4.125. The upper limit of 94 eighths keeps the count within the array.
    pointCount = int(eighths) + 2;
    spiralUnitCount = float(pointCount - 2) * 0.125f;
    for (int k = 0; k < pointCount; k++) {
      // The first point lies an eighth of a turn before the start: the spline's leading point.
      const float m = float(k - 1) * 0.125f;
      // With radius 5 and a rise of 5, point 3 lies a quarter turn on, at (0, 1.25, 5); clockwise
      // it is at (0, 1.25, -5).
      float a = m * 2 * kPi;
      if (spiralClockwise) a = -a;
      points[k].p = CVector(spiralRadius * std::cos(a), m * spiralUnitHeight, spiralRadius * std::sin(a));
    }
  }
  CBoundingBox3D box{points[0].p, points[0].p};
  // Called again after centring, because moving the points makes the first box stale.
  auto grow = [&] {
    box = CBoundingBox3D{points[0].p, points[0].p};
    for (int i = 1; i < pointCount; i++) {
      const CVector& p = points[i].p;
      box.min = CVector(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
      box.max = CVector(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
    }
  };
  grow();
  // A spiral keeps its axis on the actor. Its points are generated anew at each setup, so centring
  // it would move the actor again every time it is saved and loaded, whereas points that are
  // already centred give a shift of zero.
  if (type != kSpiral) {
    // Centred on the actor; the actor moves so the points keep their place in the world.
    const CVector c = box.min.add(box.max).scaled(0.5f);
    for (int i = 0; i < pointCount; i++) points[i].p = points[i].p.subtract(c);
    CVector shift;
    matrix.transform(shift, c);
    CVector moved = position.add(shift);
    setLocation(&moved, nullptr);
    grow();
  }
  setBounds(&box);
  drawable = 1;
  return true;
}

int CRail::render() {
  if (!renderMe && !isMissionEditing() && !debugDisplay) return 0;
  CMini3D::pushMatrix(&orientation, &position);
  const int visible = CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  CMini3D::popMatrix();
  // The mesh stays empty in this game: nothing more is drawn.
  return visible ? 1 : 0;
}

// The whole part of x picks the segment and the fraction the place on it, with one more point on
// either side shaping the curve. With 6 points x runs from 1 to 4: 2.25 lies a quarter of the way
// from point 2 to point 3. Values outside are held at the ends.
CVector CRail::splinePoint(float x, CVector* tangent) const {
  // The lower limit of 1 keeps the clamp's range valid for rails with fewer than four points.
  const int last = std::max(1, pointCount - 3);
  const int i = std::clamp(int(std::floor(x)), 1, last);
  const float f = std::clamp(x - float(i), 0.0f, 1.0f);
  CSplineBasis basis;
  CSplineBasis::compute(&basis, f, splineTension);
  auto at = [&](int k) { return &points[std::clamp(k, 0, kMaxPoints - 1)].p; };
  CVector out;
  CSplineBasis::evalVector(&basis, &out, at(i - 1), at(i), at(i + 1), at(i + 2));
  if (tangent) CSplineBasis::evalTangentVector(&basis, tangent, at(i - 1), at(i), at(i + 1), at(i + 2));
  return out;
}

// Here x starts at 0, unlike in splinePoint: 2.5 is halfway between points 2 and 3, and values
// beyond the ends are held there.
CVector CRail::polylinePoint(float x, CVector* direction) const {
  if (pointCount < 2) {
    if (direction) *direction = CVector(0, 0, 0);
    return pointCount == 1 ? points[0].p : CVector(0, 0, 0);
  }
  const int i = std::clamp(int(std::floor(x)), 0, pointCount - 2);
  const float f = std::clamp(x - float(i), 0.0f, 1.0f);
  const CVector& a = points[i].p;
  const CVector& b = points[i + 1].p;
  const CVector segment = b.subtract(a);
  if (direction) {
    CVector dir = unitOrZero(segment);
    // At a joint the direction is the mean of the two segments'.
    if (f <= 0 && i > 0) dir = unitOrZero(dir.add(unitOrZero(a.subtract(points[i - 1].p))));
    if (f >= 1 && i + 2 < pointCount) dir = unitOrZero(dir.add(unitOrZero(points[i + 2].p.subtract(b))));
    *direction = dir;
  }
  return a.add(segment.scaled(f));
}

float CRail::nearestPoint(const CVector& worldPoint, CVector* nearest, CVector* direction) const {
  CVector local;
  // The search runs in the rail's frame, so the height term of railDistance follows the rail's own
  // y axis.
  matrix.transformTransposed(local, worldPoint.subtract(position));
  CVector best(0, 0, 0), bestDir(0, 0, 0);
  float bestDistance = 3.4e38f;
  if (type == kPolyline) {
    for (int i = 0; i + 1 < pointCount; i++) {
      const CVector a = points[i].p, seg = points[i + 1].p.subtract(a);
      const float len2 = seg.x * seg.x + seg.y * seg.y + seg.z * seg.z;
      const CVector rel = local.subtract(a);
      // The point is projected onto the segment and held within it: for a segment (10, 0, 0) and
      // an offset of (4, 3, 0), t is 40 / 100 = 0.4. A segment without length uses its first
      // point.
      const float t = len2 > 0 ? std::clamp((rel.x * seg.x + rel.y * seg.y + rel.z * seg.z) / len2, 0.0f, 1.0f) : 0;
      const CVector p = a.add(seg.scaled(t));
      const float d = railDistance(p, local);
      if (d < bestDistance) {
        bestDistance = d;
        best = p;
        bestDir = unitOrZero(seg);
      }
    }
  } else if (pointCount >= 4) {
    // Bisection over the spline parameter from the first segment to the last.
    float lo = 1, hi = float(pointCount - 2);
    // Each round samples the middle of both halves and keeps the nearer half. With 10 points the
    // range is 1 to 8, the first samples are at 2.75 and 6.25, and ten halvings bring it below
    // 0.01.
    while (hi - lo >= 0.01f) {
      const float mid = (lo + hi) / 2;
      const float dLo = railDistance(splinePoint((lo + mid) / 2), local);
      const float dHi = railDistance(splinePoint((mid + hi) / 2), local);
      if (dLo <= dHi)
        hi = mid;
      else
        lo = mid;
    }
    CVector tangent;
    best = splinePoint((lo + hi) / 2, &tangent);
    bestDir = unitOrZero(tangent);
    bestDistance = railDistance(best, local);
  }
  if (nearest) {
    matrix.transform(*nearest, best);
    *nearest = nearest->add(position);
  }
  if (direction) matrix.transform(*direction, bestDir);
  return bestDistance;
}

// For a unit direction, the height part is the sine of the slope and the square root its cosine.
// With friction 0.5, a height part of 0.6 gives (0.6 - 0.8 * 0.5) * 32.15, about 6.4; a level rail
// gives a negative value, a slowing. The max keeps rounding in n from producing the root of a
// negative number.
float CRail::slopeAcceleration(const CVector& n) const {
  return (std::fabs(n.y) - std::sqrt(std::max(0.0f, 1 - n.y * n.y)) * friction) * kGravity;
}

// The radius only selects the candidates, at most 100; they are then ranked by the measure of
// nearestPoint, which is not compared with the radius. When null is returned, nearest and
// direction are left untouched.
CRail* findNearestRail(const CVector& point, float radius, CVector* nearest, CVector* direction) {
  COrvexActor* found[kMaxNearbyRails];
  const int count = worldQuery()->findActorsInSphere(point, radius, found, kMaxNearbyRails, "CRail");
  CRail* best = nullptr;
  float bestDistance = 3.4e38f;
  for (int i = 0; i < count; i++) {
    CRail* rail = static_cast<CRail*>(found[i]);
    CVector p, d;
    const float distance = rail->nearestPoint(point, &p, &d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = rail;
      if (nearest) *nearest = p;
      if (direction) *direction = d;
    }
  }
  return best;
}
