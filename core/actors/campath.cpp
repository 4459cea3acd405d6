/*
 * Turns timed keys into a smooth camera state at a given time, and wraps one such path in an actor
 * that loads, saves and places it. Lookups read the derived keyStart and logFocal, so updateTimes
 * must run after a change to a duration, a focal length or keyCount. evaluate finds the key span,
 * eases the parameter and blends four keys; getVelocity and sample build on it. Key positions are
 * world coordinates, so moving the actor leaves the path in place.
 */
#include "core/actors/campath.h"

#include <algorithm>
#include <cmath>

#include "core/state/propexchange.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/math/spline.h"

SActorType gCameraPathActorType;

namespace {

const SActorTypeRegistration kCameraPathRegistration(&gCameraPathActorType, "CCameraPathActor",
                                                     createActorOf<CCameraPathActor>, kCameraPathActorLatestVersion,
                                                     &gOrvexActorType, sizeof(CCameraPathActor));

using namespace vecops;

constexpr float kMaxEaseSlope = 10000.0f;
// A focal length of 0 or less has no logarithm; it counts as this.
constexpr float kMinFocalLength = 0.001f;
constexpr float kVelocityStep = 0.05f;
// Far past any curve a path is drawn with: beyond it the spline's weights would carry the keys'
// coordinates past any number.
constexpr float kMaxPathTension = 99999.0f;
// The largest focal length's logarithm a float holds the exponential of: a hard ease sends the
// spline far outside its keys, and the focal length would follow past any number.
constexpr float kMaxLogFocal = 88.0f;

// The eased parameter: E is the slope at the key, both halves meet at (0.5, 0.5).
float ease(float u, float easeOut, float easeIn) {
  // An ease of 0 makes e 1, which cancels the cubic and square terms and leaves u unchanged. A
  // large easeOut takes e towards 0 for a slow start: u = 0.25 then gives about 0.19. Both halves
  // have slope 1 where they meet.
  if (u < 0.5f) {
    const float e = std::min(std::exp(-easeOut), kMaxEaseSlope);
    return (4 * e - 4) * u * u * u + (4 - 4 * e) * u * u + e * u;
  }
  const float e = std::min(std::exp(-easeIn), kMaxEaseSlope);
  return (4 * e - 4) * u * u * u + (8 - 8 * e) * u * u + (5 * e - 4) * u + (1 - e);
}

}  // namespace

// --- The path ------------------------------------------------------------------------------------

void CCameraPath::updateTimes() {
  const int count = std::clamp(keyCount, 0, kMaxKeys);
  float s = 0.0f;
  for (int i = 0; i < count; i++) {
    // Starts are running sums: durations 2 and 3 give starts 0 and 2, and the total 5 goes into
    // the extra slot keyStart[count].
    keyStart[i] = s;
    logFocal[i] = std::log(std::max(keys[i].focalLength, kMinFocalLength));
    s += keys[i].duration;
  }
  keyStart[count] = s;
}

CCameraPath::SKey CCameraPath::evaluate(float t) const {
  if (keyCount < 1) return SKey();
  const float total = getTotalDuration();
  if (keyCount < 2 || total <= 0.0f) return keys[0];
  t = std::clamp(t, 0.0f, total);
  int lo = 0, hi = keyCount;
  // Keeps keyStart[lo] <= t while halving, so lo ends on the last key started by t; of keys
  // sharing a start, the later one wins.
  while (lo + 1 < hi) {
    const int mid = (lo + hi) / 2;
    if (t >= keyStart[mid])
      lo = mid;
    else
      hi = mid;
  }
  // The last key's span pairs that key with itself.
  if (hi == keyCount) hi = keyCount - 1;
  const SKey& a = keys[lo];
  const SKey& b = keys[hi];
  // A key without duration would divide by zero below.
  if (a.duration <= 0.0f) return a;
  const float u = (t - keyStart[lo]) / a.duration;
  const float tension = (1 - u) * a.tension + u * b.tension;
  // At the ends of the path the end key stands in for its missing outer neighbour.
  const int p = lo >= 1 ? lo - 1 : lo;
  const int n = hi + 1 < keyCount ? hi + 1 : hi;
  CSplineBasis basis;
  CSplineBasis::compute(&basis, ease(u, a.easeOut, b.easeIn), tension);
  SKey out;
  CSplineBasis::evalVector(&basis, &out.position, &keys[p].position, &a.position, &b.position, &keys[n].position);
  auto angle = [&](float CEulerAngles::*field) {
    return CSplineBasis::evalAngle(&basis, keys[p].orient.*field, a.orient.*field, b.orient.*field,
                                   keys[n].orient.*field);
  };
  out.orient.heading = angle(&CEulerAngles::heading);
  out.orient.pitch = angle(&CEulerAngles::pitch);
  out.orient.bank = angle(&CEulerAngles::bank);
  // Blending logarithms keeps the focal length above zero and makes zooms proportional: the mean
  // of the logs of 25 and 100 gives 50.
  out.focalLength = std::exp(
      std::min(CSplineBasis::evalFloat(&basis, logFocal[p], logFocal[lo], logFocal[hi], logFocal[n]), kMaxLogFocal));
  out.tension = tension;
  return out;
}

// Forward difference, in units per second. evaluate clamps the time, so from the path's end on
// both samples coincide and the result is zero.
CVector CCameraPath::getVelocity(float time) const {
  return (evaluate(time + kVelocityStep).position - evaluate(time).position) * (1.0f / kVelocityStep);
}

// With starts 0 and 2 and a total of 5, time 3.5 gives 1 + 1.5 / 3 = 1.5. The last key has a span
// of its own, so the end is keyCount, not keyCount - 1.
float CCameraPath::getKeyIndexAtTime(float time) const {
  if (keyCount <= 0 || time <= 0.0f) return 0.0f;
  if (time >= getTotalDuration()) return float(keyCount);
  int i = 0;
  while (i + 1 < keyCount && time >= keyStart[i + 1]) i++;
  const float span = keyStart[i + 1] - keyStart[i];
  return span != 0.0f ? float(i) + (time - keyStart[i]) / span : float(i);
}

float CCameraPath::getTimeAtKeyIndex(float index) const {
  if (index < 0.0f || keyCount <= 0) return 0.0f;
  if (index >= float(keyCount)) return getTotalDuration();
  const int i = int(index);
  return keyStart[i] + (index - float(i)) * (keyStart[i + 1] - keyStart[i]);
}

// --- The actor -----------------------------------------------------------------------------------

CCameraPathActor::CCameraPathActor() : COrvexActor(&gCameraPathActorType) {
  path.keyCount = 2;
  path.keys[1].position.y = 2.0f;
  path.updateTimes();
  dormant = 1;
}

bool CCameraPathActor::hitTest(CCollisionInfo*) { return false; }

void CCameraPathActor::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t oldCount = path.keyCount;
  int32_t count = path.keyCount;
  exchangeInt(&count, "keyCount");
  int keep = count;
  if (loading) {
    // The key array holds 40: keys past it are read and dropped so the block still reads whole.
    keep = std::clamp(count, 0, CCameraPath::kMaxKeys);
    for (int i = oldCount; i < keep; i++) path.keys[i] = CCameraPath::SKey();
    path.keyCount = keep;
  }
  for (int i = 0; i < count; i++) {
    CCameraPath::SKey dropped;
    CCameraPath::SKey& key = i < keep ? path.keys[i] : dropped;
    exchangeFloat(&key.duration, "duration");
    exchangeVector(&key.position, "position");
    exchangeOrientation(&key.orient, "orient");
    exchangeFloat(&key.focalLength, "focalLength");
    exchangeFloat(&key.tension, "tension");
    // The negated test also catches a tension that is not a number, since such a value fails every
    // <=.
    if (loading && !(std::fabs(key.tension) <= kMaxPathTension)) {
      debugPrintf("%s: tension of CCameraPathActor \"%s\" cannot take \"%g\": beyond %g, 0 is used\n",
                  gExchangeSource ? gExchangeSource : "(no file)", name, double(key.tension), double(kMaxPathTension));
      key.tension = 0;
    }
    exchangeFloat(&key.easeIn, "easeIn");
    exchangeFloat(&key.easeOut, "easeOut");
    if (loading) path.updateTimes();
  }
}

bool CCameraPathActor::setup(char* errorText, CStrList* messages) {
  CBoundingBox3D box;
  if (path.keyCount > 0) {
    setBoxEmpty(&box);
    for (int i = 0; i < path.keyCount; i++) {
      CVector local;
      // Bounds are in the actor's own axes, hence the offset from position and the inverse turn.
      matrix.transformTransposed(local, path.evaluate(path.keyStart[i]).position - position);
      extendBoxByPoint(&box, &local);
    }
  } else {
    setBoxHalfSize(&box, 1.0f);
  }
  setBounds(&box);
  // The actor sits in the middle of its path; the keys are world positions and stay.
  const CVector centre = (box.min + box.max) * 0.5f;
  // centre is in the actor's axes, so it is turned before being added to position. Without
  // rotation, local heights 0 to 2 move the actor up by 1 and leave a box from -1 to 1 over the
  // same keys.
  CVector turned;
  matrix.transform(turned, centre);
  const CVector middle = position + turned;
  setLocation(&middle, nullptr);
  box.min = box.min - centre;
  box.max = box.max - centre;
  setBounds(&box);
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  return true;
}

// Null outputs are skipped; times outside the path hold at its ends.
void CCameraPathActor::sample(float time, CVector* outPosition, CEulerAngles* outOrientation,
                              float* outFocalLength) const {
  const CCameraPath::SKey key = path.evaluate(time);
  if (outPosition) *outPosition = key.position;
  if (outOrientation) *outOrientation = key.orient;
  if (outFocalLength) *outFocalLength = key.focalLength;
}
