// Look-at and sight: which actor or point a character turns its head to, how far the head turns,
// and whether a sight line reaches another actor.
#include "core/characters/lookat.h"

#include <cmath>
#include <cstring>

#include "core/actors/trigger.h"
#include "core/characters/characterentry.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/model/skeleton.h"

namespace lookat {

constexpr float kDegree = kPi / 180.0f;
constexpr float kSearchRadius = 70.0f;
constexpr int kMaxCandidates = 512;
// The head's own limit plus 25 degrees. A target at 80 degrees is therefore kept while the head
// waits at 65, instead of being lost as soon as it passes the limit.
constexpr float kSearchHeading = (65.0f + 25.0f) * kDegree;
constexpr float kSearchPitch = (30.0f + 25.0f) * kDegree;
constexpr float kScriptHeading = 95.0f * kDegree;
constexpr float kScriptPitch = 70.0f * kDegree;
constexpr float kMaxHeading = 65.0f * kDegree;
constexpr float kMaxPitch = 30.0f * kDegree;
constexpr float kTiltStart = 30.0f * kDegree;
constexpr float kFadeTime = 0.5f;
constexpr float kDeadFadeTime = 0.2f;
// The share of the remaining angle covered per call, whatever the time step: towards 30 degrees
// the head goes 12, then 19.2.
constexpr float kFollow = 0.4f;
// Base scores of the search, before distance is counted. The victim's is so large that no other
// candidate within the search radius can outweigh it.
constexpr float kVictimScore = 60000.0f;
constexpr float kCharacterScore = 10.0f;
constexpr float kDeadLookerScore = 5.0f;
constexpr float kPointOfInterestScore = 6.0f;
constexpr float kCurrentTargetBonus = 1.1f;

// Brings an angle into the range from -pi to pi, so that differences take the short way round: 350
// degrees becomes -10.
float wrapped(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

float limitAngle(float a, float limit) { return a < -limit ? -limit : (a > limit ? limit : a); }

CCharacter* asCharacter(COrvexActor* actor) { return static_cast<CCharacter*>(castActor(actor, gCharacterType.hash)); }

bool modelBound(CCharacter* c) { return c->hasModel() && c->model.model; }

// The eye is given in the character's own axes, so it is turned by the matrix before the position
// is added.
CVector eyeInWorld(CCharacter* c) {
  CVector local, turned;
  c->getEyePosition(local);
  c->matrix.transform(turned, local);
  return c->position.add(turned);
}

// A point of interest is a trigger whose name begins with "POI", in capitals.
bool isPointOfInterest(COrvexActor* actor) {
  return castActor(actor, gTriggerType.hash) && strncmp(actor->name, "POI", 3) == 0;
}

// The head's frame: the world transform of the head bone's parent (the head's own without one).
CXform worldToHead(CCharacter* c) {
  // A bone's rotation is relative to its parent, so the target's angles are measured there too.
  // Measured in the head's own frame, they would shrink as the head turned towards the target.
  const int parent = c->model.getBoneParent(c->headBone);
  CXform world;
  CXform::fromEuler(world, c->position, c->orientation);
  const CXform frame = CXform::multiply(*c->model.getBoneMatrix(parent >= 0 ? parent : c->headBone), world);
  return CXform::inverse(frame);
}

struct SDirection {
  float heading;
  float pitch;
  float distance;
  bool inFront;
};

// Heading and pitch are relative to the frame's forward axis, z; a negative local z lies behind.
SDirection directionInHead(const CXform& toHead, const CVector& world) {
  CVector local;
  CXform::transformPoint(local, world, toHead);
  CEulerAngles a;
  vectorToEuler(a, local);
  return {a.heading, a.pitch, local.length(), local.z >= 0};
}

// Where the head aims at an actor: a character's eye (its root bone once it is down), the centre
// of a model-less character's box, anything else's position.
CVector aimPointOf(COrvexActor* actor) {
  CCharacter* c = asCharacter(actor);
  if (!c) return actor->position;
  if (modelBound(c)) return c->getLifeState() == 0 ? eyeInWorld(c) : getBoneWorldPoint(c, 0);
  CVector centre((c->localBoxMin.x + c->localBoxMax.x) * 0.5f, (c->localBoxMin.y + c->localBoxMax.y) * 0.5f,
                 (c->localBoxMin.z + c->localBoxMax.z) * 0.5f);
  // The output is the same variable as the input, so the input is passed as a copy.
  c->localToWorld(centre, CVector(centre));
  return centre;
}

// The best visible candidate within reach and the head's search cone.
COrvexActor* searchCandidates(CCharacter* c, const CXform& toHead) {
  // Scores each candidate that passes the filters and returns the best, or null. The sphere is
  // taken around the character's position, while angles are measured in the head's frame and sight
  // runs from the eye.
  const CVector eye = eyeInWorld(c);
  COrvexActor* near[kMaxCandidates];
  const int count = worldQuery()->findActorsInSphere(c->position, kSearchRadius, near, kMaxCandidates, nullptr);
  COrvexActor* best = nullptr;
  float bestScore = 0;
  for (int i = 0; i < count; i++) {
    COrvexActor* actor = near[i];
    if (actor == c) continue;
    CCharacter* other = asCharacter(actor);
    const bool poi = !other && isPointOfInterest(actor);
    if (!other && !poi) continue;
    // Characters that have a victim of their own or are no longer in life state 0 draw no glance.
    if (other && (other->getVictim() || other->getLifeState() != 0)) continue;
    const CVector point = other ? eyeInWorld(other) : actor->position;
    const SDirection d = directionInHead(toHead, point);
    // These comparisons come before the sight line, which costs a query of the world for each
    // candidate.
    if (!d.inFront || d.distance > kSearchRadius || std::fabs(d.heading) > kSearchHeading ||
        std::fabs(d.pitch) > kSearchPitch)
      continue;
    float score = kCharacterScore;
    if (other) score = c->deathDone == 1 ? kDeadLookerScore : (actor == c->victim ? kVictimScore : kCharacterScore);
    if (poi) score = kPointOfInterestScore;
    if (!worldQuery()->lineOfSight(eye, point, c, actor)) continue;
    const float distance = std::sqrt(eye.distanceSquared(point));
    // Nearness counts: the score is whole at distance 0 and halved at 20. A character 20 units
    // away scores 5 and loses to a point of interest right at the eye with 6.
    score *= 20.0f / (distance + 20.0f);
    // Favours the present target by a tenth, so the head does not flick between two candidates of
    // nearly equal score.
    if (actor == c->lookTarget) score *= kCurrentTargetBonus;
    if (score >= bestScore) {
      bestScore = score;
      best = actor;
    }
  }
  return best;
}

// Yaw and pitch are kept while the weight falls, so the head eases back from where it was looking;
// they are cleared once the weight drops below zero.
void fadeOut(CCharacter* c, float step) {
  c->lookWeight -= step;
  if (c->lookWeight < 0) c->lookYaw = c->lookPitch = c->lookWeight = 0;
}

}  // namespace lookat

// Picks the target, then moves lookYaw, lookPitch and lookWeight towards it; applyLookAt later
// puts these on the bone. The first source that applies wins: the script's target, the given
// point, the victim, the preferred actor, then the character's own search.
void updateLookTarget(CCharacter* c, float dt, const CVector* point, COrvexActor* preferred) {
  using namespace lookat;
  // kLookAtNothing is compared as a pointer and its contents are not read. This exit also protects
  // the bone lookups below, which need a model and a head bone.
  if (point == kLookAtNothing || c->getLifeState() != 0 || c->headBone < 0 || !modelBound(c)) {
    c->lookRepickTime = 0;
    c->lookTarget = nullptr;
    fadeOut(c, dt / kDeadFadeTime);
    return;
  }
  const CXform toHead = worldToHead(c);
  COrvexActor* const previous = c->lookTarget;
  COrvexActor* chosen = nullptr;
  // The script's target and a point zero the timer, so a search can follow at once when they end.
  // The victim and the preferred actor leave it as it was.
  if (c->scriptLookTarget) {
    chosen = c->scriptLookTarget;
    c->lookRepickTime = 0;
  } else if (point) {
    c->lookRepickTime = 0;
  } else if (c != gHeroes.heroes[0] && c->victim) {
    chosen = c->victim;
  } else if (preferred) {
    chosen = preferred;
  } else if (c->lookRepickTime <= 0) {
    chosen = searchCandidates(c, toHead);
    // The search is repeated only every 1 to 2 seconds. The random interval also keeps characters
    // from all searching in the same frame.
    c->lookRepickTime = randomFloat(1.0f, 2.0f);
  } else {
    chosen = c->lookTarget;
    c->lookRepickTime -= dt;
  }
  c->lookTarget = chosen;

  SDirection d = {0, 0, 0, true};
  if (chosen) {
    d = directionInHead(toHead, aimPointOf(chosen));
    const bool scripted = c->scriptLookTarget != nullptr;
    const float heading = scripted ? kScriptHeading : kSearchHeading;
    const float pitch = scripted ? kScriptPitch : kSearchPitch;
    // Outside the cone the target is dropped. If it came from the search, the character looks at
    // nothing until the timer runs out, since the branch above then keeps the null target.
    if (std::fabs(d.heading) > heading || std::fabs(d.pitch) > pitch) c->lookTarget = nullptr;
  } else if (point) {
    // A point has no cone test; its angles are only limited below.
    d = directionInHead(toHead, *point);
  }
  if (c->lookTarget && c->lookTarget != previous)
    debugPrintf("CHARACTER: %s looks at %s\n", c->name, c->lookTarget->name);

  // Must return here: d may still hold the angles of a target just dropped.
  if (!c->lookTarget && !point) {
    fadeOut(c, dt / kFadeTime);
    return;
  }
  const float heading = limitAngle(d.heading, kMaxHeading);
  const float pitch = limitAngle(d.pitch, kMaxPitch);
  c->lookWeight += dt / kFadeTime;
  if (c->lookWeight > 1.0f) c->lookWeight = 1.0f;
  // The difference is wrapped before scaling, so the head does not swing the long way round.
  c->lookYaw += kFollow * wrapped(heading - c->lookYaw);
  c->lookPitch += kFollow * wrapped(pitch - c->lookPitch);
}

// Blends the head from its current pose towards the look angles, so it has to run after the
// motions have posed the skeleton. At weight 0.5, a head posed at 10 degrees with a yaw of 40 ends
// at 25.
void applyLookAt(CCharacter* c) {
  using namespace lookat;
  if (c->lookWeight <= 0 || c->lookAxes == 0 || c->headBone < 0 || !modelBound(c)) return;
  CEulerAngles a;
  CQuaternion::toEuler(a, c->model.getBoneRotation(c->headBone));
  const float w = c->lookWeight;
  if (c->lookAxes & kLookHeading) a.heading += wrapped(c->lookYaw - a.heading) * w;
  if (c->lookAxes & kLookPitch) a.pitch += wrapped(c->lookPitch - a.pitch) * w;
  if (c->lookAxes & kLookTilt) {
    float bank = 0;
    // Beyond 30 degrees of yaw the head leans by a tenth of the excess: 50 degrees gives a bank of
    // 2, and -50 gives -2. Without the heading axis the bank eases to 0.
    if ((c->lookAxes & kLookHeading) && std::fabs(c->lookYaw) > kTiltStart)
      bank = 0.1f * (c->lookYaw > 0 ? c->lookYaw - kTiltStart : c->lookYaw + kTiltStart);
    a.bank += wrapped(bank - a.bank) * w;
  }
  c->model.setBoneRotation(c->headBone, CQuaternion::fromEuler(a));
}

// The angle is in degrees to either side of the body's facing, so 45 gives a view 90 degrees wide.
// Only x and z count, so height does not matter here; the turn of the head is not considered
// either.
bool CCharacter::canSee(COrvexActor* other, float angle) {
  using namespace lookat;
  if (!other) return false;
  CVector local;
  matrix.transformTransposed(local, other->position.subtract(position));
  if (std::fabs(std::atan2(local.x, local.z)) > angle * kDegree) return false;
  // The point of the other's box nearest the eye.
  const CVector eye = eyeInWorld(this);
  CVector inOther;
  other->matrix.transformTransposed(inOther, eye.subtract(other->position));
  // Clamping the eye to the box in the other's own axes gives the nearest point even when the box
  // is turned. An eye inside the box gives the eye itself.
  const CVector clamped(std::fmax(other->localBoxMin.x, std::fmin(inOther.x, other->localBoxMax.x)),
                        std::fmax(other->localBoxMin.y, std::fmin(inOther.y, other->localBoxMax.y)),
                        std::fmax(other->localBoxMin.z, std::fmin(inOther.z, other->localBoxMax.z)));
  CVector turned;
  other->matrix.transform(turned, clamped);
  return worldQuery()->lineOfSight(eye, other->position.add(turned), this, other);
}

// Judged by animation, not by speed: the character stands still once the STAND state holds more
// than 0.95 of the pose, so a blend into standing still counts as moving. Without a model, a
// motion list or that state the answer is 1, but a life state above 1 gives 0 first.
int CCharacter::isMoving() {
  if (getLifeState() > 1) return 0;
  if (!hasModel() || !model.model || !model.motionList) return 1;
  const int stand = model.motionList->findState("STAND", false);
  if (stand < 0) return 1;
  return model.getStateWeight(stand) > 0.95f ? 0 : 1;
}
