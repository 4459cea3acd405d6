// Places the creature AI walks to (patrol points from the path graph, search points it picks
// itself, cover from a threat), the reach distance per goal, and keeping out of the allies' way:
// no place an ally already heads for, no shot through an ally, the victim handed on to them.
#include <cmath>

#include "core/characters/activecharacters.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/pathsearch.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/math/random.h"

namespace allies {

// Marks an empty point slot. Only x is tested, so y and z of an unset point mean nothing.
constexpr float kUnset = 99999.9f;
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxCandidates = 80;
constexpr int kAllyRelation = 100;
constexpr int kSearchTries = 5;
constexpr float kNextTryGap = 0.1f;
constexpr float kFireCorridorHalfWidth = 2.0f;
constexpr float kFireCorridorHeight = 6.0f;
constexpr float kShareMinDelay = 0.75f, kShareMaxDelay = 1.5f;
constexpr float kLostFarFromLastSeen = 10.0f;
enum : int32_t { kVictimJustLost = 2 };

bool isUnset(const CVector& p) { return p.x >= kUnset; }

// Subtracting the position first and then applying the transposed matrix undoes the character's
// placement. In the result, positive z is ahead of the character and x is sideways.
CVector inOwnFrame(const CCharacter* c, const CVector& world) {
  CVector local;
  c->matrix.transformTransposed(local, world.subtract(c->position));
  return local;
}

float headingOf(const CVector& local) {
  CEulerAngles a;
  return vectorToEuler(a, local).heading;
}

// A character's capsule radius; any other actor's bounding radius.
float radiusOf(COrvexActor* actor) {
  auto* character = static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
  return character ? character->radius : actor->radius;
}

// The characters among the set's first 80 active actors, up to its first empty entry.
template <typename Visit>
void forEachCandidate(Visit visit) {
  for (const SActiveCharacter& entry : activeCharacters())
    if (entry.slot >= kMaxCandidates || !visit(entry.character)) return;
}

// The character when it is a living ally of c; null otherwise.
CCharacter* livingAlly(CCharacter* c, CCharacter* other) {
  if (other == c || c->getRelationTo(other) < kAllyRelation || other->getLifeState() != 0) return nullptr;
  return other;
}

// The comparison is exact, so a place counts as taken only when an ally's destination holds the
// very same coordinates, not merely nearby ones.
bool claimedByAlly(CCharacter* c, const CVector& point) {
  bool claimed = false;
  forEachCandidate([&](CCharacter* actor) {
    const CVector& d = actor->destination;
    if (d.x == point.x && d.y == point.y && d.z == point.z && livingAlly(c, actor)) claimed = true;
    return !claimed;
  });
  return claimed;
}

bool isSearchPoint(const CCharacter* c, const CVector& point) {
  for (const CVector& p : c->searchPoints)
    if (p.x == point.x && p.y == point.y && p.z == point.z) return true;
  return false;
}

}  // namespace allies

float CCharacter::getGoalReachDistance() {
  switch (goal) {
    case kGoalSearch:
      return 2.0f;
    case kGoalChase:
      // The two radii added together: with radii 2 and 3 the chase ends when the centres are 5
      // apart, that is, when the bodies touch.
      return victim ? allies::radiusOf(victim) + radius : 2.0f;
    case kGoalFallBack:
      return 5.0f;
    case kGoalAttack:
      return getAttackRange();
    case kGoalFindWeapon:
      return 3.0f;
    case kGoalComeToAssistance:
      return 6.0f;
    default:
      return 2.0f;
  }
}

float CCharacter::getAttackRange() { return victim ? radius + allies::radiusOf(victim) : radius; }

// Tests an upright box rather than a sphere, so height has its own tolerance. An unset point is
// never in reach.
bool CCharacter::isPointInReach(const CVector& point, float halfWidth, float halfHeight) {
  if (allies::isUnset(point)) return false;
  const CVector d = position.subtract(point);
  return std::fabs(d.x) <= halfWidth && std::fabs(d.z) <= halfWidth && std::fabs(d.y) <= halfHeight;
}

bool CCharacter::isFacingPoint(const CVector& point, float halfAngleDegrees) {
  // Only the heading counts, so height differences are ignored. The angle is measured to either
  // side: 30 degrees accepts a wedge 60 degrees wide.
  return halfAngleDegrees * allies::kPi / 180.0f >= std::fabs(allies::headingOf(allies::inOwnFrame(this, point)));
}

void CCharacter::collectPatrolPoints(int32_t flagMask) {
  // Every slot is emptied first because the first unset slot marks the end of the list for
  // getNextPatrolPoint.
  for (CVector& p : patrolPoints) p = CVector(allies::kUnset, 0, 0);
  gOrvexSet.collectPatrolPoints(patrolPoints, patrolNamePattern, kPatrolPointCount, flagMask);
}

// With an index of -1 the patrol starts at the nearest point; after that each call steps to the
// next slot and wraps around.
void CCharacter::getNextPatrolPoint(CVector& out) {
  out.x = allies::kUnset;
  if (currentPatrolPointIndex != -1) {
    currentPatrolPointIndex++;
    if (currentPatrolPointIndex >= kPatrolPointCount) currentPatrolPointIndex = 0;
    // Wraps a list that is not full: with three points, index 2 steps to 3, finds it unset and
    // returns to 0. If slot 0 is unset too, the caller gets an unset point.
    if (allies::isUnset(patrolPoints[currentPatrolPointIndex])) currentPatrolPointIndex = 0;
    out = patrolPoints[currentPatrolPointIndex];
    return;
  }
  float best = 1e20f;
  // With no points at all the index stays -1 and out stays unset, so the next call looks for the
  // nearest point again.
  for (int i = 0; i < kPatrolPointCount && !allies::isUnset(patrolPoints[i]); i++) {
    const float d = position.distanceSquared(patrolPoints[i]);
    if (d < best) {
      best = d;
      out = patrolPoints[i];
      currentPatrolPointIndex = i;
    }
  }
}

void CCharacter::clearSearchPoints() {
  for (CVector& p : searchPoints) p = CVector(0, 0, 0);
}

// Asks for up to five path points, each farther away than the last, and filters them by allies'
// claims, goal and reachability. When searching an area the farthest point that passes wins; for
// other goals the first one does. An unset out means nothing was found.
void CCharacter::findSearchPoint(CVector& out, int32_t flagsA, float minDistance, float maxDistance, int32_t flagsB) {
  using namespace allies;
  out.x = kUnset;
  float best = 1.0f;
  bool firstTaken = false;
  const bool searchArea = goal == kGoalSearchArea;
  for (int attempt = 0; attempt < kSearchTries; attempt++) {
    SPathNode* node = gOrvexSet.findClosestPathPoint(position, flagsA, flagsB, 0, 0, minDistance, maxDistance);
    if (!node) break;
    const CVector at = node->position;
    const float distanceSq = position.distanceSquared(at);
    // Raised before any test can skip the candidate, otherwise the next query could return the
    // same node. A node 12 units away makes the next search start at 12.1.
    minDistance = std::sqrt(distanceSq) + kNextTryGap;
    if (claimedByAlly(this, at)) continue;
    if (searchArea) {
      // The first unclaimed point is kept as a fallback, so an area search still has somewhere to
      // go when each candidate fails the stricter tests below.
      if (!firstTaken) {
        out = at;
        firstTaken = true;
      }
      if (victim && std::sqrt(at.distanceSquared(victim->position)) > victimDistance) continue;
      if (isSearchPoint(this, at)) continue;
    }
    // Cover must not lie nearer to the threat than to the character: a node 10 units from the
    // character but 8 from the threat is rejected.
    if (goal == kGoalTakeCover && at.distanceSquared(threatPoint) < distanceSq) continue;
    if (!findPathTo(at)) continue;
    if (searchArea) {
      // Distances grow from try to try, so later passes replace earlier ones: of reachable points
      // at 6, 9 and 14 units, the one at 14 remains. Any point more than one unit away also
      // replaces the fallback.
      if (isUnset(out) || distanceSq > best) {
        out = at;
        best = distanceSq;
      }
    } else if (isUnset(out)) {
      out = at;
    }
  }
  if (!isUnset(out) && searchArea) {
    // Shifted from the back so that no entry is overwritten before it is copied. The newest point
    // sits in slot 0 and the oldest drops out, which keeps recent places from being chosen again.
    for (int i = kSearchPointCount - 1; i > 0; i--) searchPoints[i] = searchPoints[i - 1];
    searchPoints[0] = out;
  }
}

// Without a victim the answer is true. Otherwise the first living ally found in the corridor ahead
// settles it, in active-list order, and an empty corridor gives false.
bool CCharacter::isAllyInLineOfFire(int32_t) {
  using namespace allies;
  if (!victim) return true;
  int verdict = -1;
  forEachCandidate([&](CCharacter* actor) {
    CCharacter* ally = livingAlly(this, actor);
    if (!ally || std::fabs(ally->position.y - position.y) > kFireCorridorHeight) return true;
    const CVector local = inOwnFrame(this, ally->position);
    // The corridor begins at the character, runs forward without an end and is 4 units wide; an
    // ally standing exactly on its edge is outside.
    if (local.z <= 0 || local.x <= -kFireCorridorHalfWidth || local.x >= kFireCorridorHalfWidth) return true;
    // An ally beyond the victim does not block the shot, nor does one that answers sound cues.
    verdict = position.distanceSquared(ally->position) < victimDistance * victimDistance && !ally->answersSoundCues();
    return false;
  });
  return verdict == 1;
}

void CCharacter::shareVictimWithAllies(float shareRadius) {
  using namespace allies;
  float& timer = aiTimers[kShareVictimTimer];
  if (timer > 0 || !victim) return;
  // The random delay spreads the sharing out over time. It restarts even when no ally turns out to
  // be in range.
  timer = randomFloat(kShareMinDelay, kShareMaxDelay);
  forEachCandidate([&](CCharacter* actor) {
    CCharacter* ally = livingAlly(this, actor);
    if (!ally || ally->victim == victim || position.distanceSquared(ally->position) > shareRadius * shareRadius)
      return true;
    // An ally carrying the no-victim marker is not given the victim, yet it is still sent
    // searching below.
    if (ally->scriptVictim != kNoVictimMarker) {
      ally->victim = victim;
      // The ally is told where the victim is now but treats it as just lost, so that spot becomes
      // the last known position.
      ally->victimStatus = kVictimJustLost;
      ally->victimLastPosition = victim->position;
      ally->victimDistance = std::sqrt(ally->position.distanceSquared(victim->position));
    }
    ally->goal = kGoalSearch;
    return true;
  });
}

bool CCharacter::isBehindOrLost(COrvexActor* target) {
  using namespace allies;
  if (!target || goal == kGoalFlee || goal == kGoalRetreat || goal == kGoalFallBack) return false;
  if (!victim) return true;
  // The current victim counts as lost only once it has strayed more than 10 units from where it
  // was last seen; being behind does not matter for it.
  if (target == victim)
    return victimStatus == kVictimJustLost &&
           target->position.distanceSquared(victimLastPosition) > kLostFarFromLastSeen * kLostFarFromLastSeen;
  return inOwnFrame(this, target->position).z < 0;
}

// Gives the eye point in world space, not the actor's origin: the local eye offset is turned by
// the matrix and then added to the position.
void CCharacter::getPosition(CVector& out) {
  CVector local, turned;
  getEyePosition(local);
  matrix.transform(turned, local);
  out = position.add(turned);
}
