// Turning within the frame's turn budget and steering along the path graph toward the path
// destination: allies in the way give way, and the motion's own pace sets the step.
#include <algorithm>
#include <cmath>

#include "core/characters/activecharacters.h"
#include "core/physics/vecops.h"
#include "core/characters/character.h"
#include "core/world/pathsearch.h"
#include "engine/math/random.h"

using namespace vecops;

namespace movementsteer {
constexpr float kSteerPi = 3.14159265358979f;
constexpr float kArrivedHeight = 4.0f;
constexpr float kReachSlack = 0.01f;
constexpr float kFarAway = 99999.9f;
constexpr float kNoHeading = 9999.9f;
// How near a link point the character must be to turn toward its jump.
constexpr float kLinkReachX = 5.0f, kLinkReachY = 3.0f, kLinkReachZ = 5.0f;
constexpr int kMaxSteerActors = 80;
constexpr int kAllyRelation = 99;
constexpr float kAllyReach = 5.0f;
constexpr float kAllyCone = 0.75f * kSteerPi;
constexpr float kNudge = 4.0f;
constexpr float kAllyWeight = 0.2f;
// Nearer its aim point than this after its move, a character keeps the turn it decided before it.
constexpr float kReaimNearest = 0.5f;

float headingOf(const CVector& v) {
  CEulerAngles e;
  return vectorToEuler(e, v).heading;
}

float length(const CVector& v) { return std::sqrt(lengthSquared(v)); }

CVector toOwnFrame(const CMatrix& m, const CVector& world) {
  CVector out;
  m.transformTransposed(out, world);
  return out;
}
}  // namespace movementsteer

bool isVectorNotTiny(const CVector& v) {
  return std::fabs(v.x) > 0.01f || std::fabs(v.y) > 0.01f || std::fabs(v.z) > 0.01f;
}

void CCharacter::aimTurnAt(const CVector& worldPoint, float budget) {
  turnAim = STurnAim{worldPoint, budget, pendingYaw, true};
}

void CCharacter::turnTowards(const CVector& point) {
  if (turnBudget <= 0) return;
  const float heading = movementsteer::headingOf(movementsteer::toOwnFrame(matrix, point - position));
  pendingYaw = clampAngle(heading, turnBudget);
  controls.turn = std::clamp(pendingYaw / turnBudget, -1.0f, 1.0f);
  aimTurnAt(point, turnBudget);
  turnBudget = 0;  // one turn a frame
}

void CCharacter::applyTurn() {
  using namespace movementsteer;
  // A turn aimed at a point faces it from where this frame's move ended, not from where it began,
  // within the same budget. A yaw set since by other means (a fixed facing, a cancelled turn) is
  // kept as it is, and so is the aim once the move has brought the character onto its point.
  if (turnAim.set && pendingYaw == turnAim.yaw) {
    CVector toAim = toOwnFrame(matrix, turnAim.point - position);
    toAim.y = 0;
    if (lengthSquared(toAim) >= kReaimNearest * kReaimNearest)
      pendingYaw = clampAngle(headingOf(toAim), turnAim.budget);
  }
  turnAim.set = false;
  if (pendingYaw == 0) return;
  // The root displacement and the walk step keep their world direction through the turn.
  CVector rootWorld, stepWorld;
  matrix.transform(rootWorld, model.motionDelta);
  matrix.transform(stepWorld, walkStep);
  orientation.heading += pendingYaw;
  pendingYaw = 0;
  updateMatrix();
  model.motionDelta = movementsteer::toOwnFrame(matrix, rootWorld);
  walkStep = movementsteer::toOwnFrame(matrix, stepWorld);
}

bool CCharacter::findPathTo(const CVector& point) {
  pathSearch.position = position;
  pathSearch.destination = point;
  return findPath(&pathSearch) != -1;
}

int CCharacter::steerToPoint(const CVector& point, bool direct, float reachDistance) {
  pathSearch.destination = point;
  return steerToDestination(direct, reachDistance);
}

int CCharacter::steerToDestination(bool direct, float reachDistance) {
  using namespace movementsteer;
  const CVector toGoal = pathSearch.destination - position;
  const bool arrived = std::fabs(toGoal.y) < kArrivedHeight && std::fabs(toGoal.x) < reachDistance + kReachSlack &&
                       std::fabs(toGoal.z) < reachDistance + kReachSlack;
  // Steering decides where the motion's displacement goes.
  const CVector root = model.motionDelta;
  model.motionDelta = CVector(0, 0, 0);

  pathSearch.position = position;
  if (findPath(&pathSearch) == -1) {
    steerVector = nudgeVector = CVector(0, 0, 0);
    if (arrived) return 1;
    pathSearch.nextNode = -1;
    pathSearch.linkFlags = 0;
    return -1;
  }
  const CVector toWaypoint = pathSearch.waypoint - position;
  if ((pathSearch.linkFlags & kPathSpecialLink) && length(toWaypoint) < kFarAway &&
      std::fabs(toWaypoint.x) < kLinkReachX && std::fabs(toWaypoint.y) < kLinkReachY &&
      std::fabs(toWaypoint.z) < kLinkReachZ) {
    // At a jump: face its landing point; the jump itself is the creature's own business.
    turnTowards(pathSearch.linkTarget);
    steerVector = nudgeVector = CVector(0, 0, 0);
    return 0;
  }
  // A node reached by a clear flight is flown to straight, without turning first.
  if (pathSearch.nextNodeFlags & kPathFlight) direct = true;

  CVector d = toOwnFrame(matrix, toWaypoint);
  d.y = 0;

  // Allies ahead give way: a standing one is nudged aside, and this one bends round the rest.
  CVector push(0, 0, 0), positions(0, 0, 0), directions(0, 0, 0);
  int counted = 0;
  for (const SActiveCharacter& entry : activeCharacters()) {
    if (entry.slot >= kMaxSteerActors) break;
    CCharacter* ally = entry.character;
    if (ally == this) continue;
    // Nearness first: the relation and the life state are asked only of the few within reach.
    const CVector away = ally->position - position;
    if (lengthSquared(away) > kAllyReach * kAllyReach) continue;
    if (getRelationTo(ally) <= kAllyRelation || ally->getLifeState() != 0) continue;
    if (std::fabs(headingOf(toOwnFrame(matrix, away))) > kAllyCone) continue;
    if (!isVectorNotTiny(ally->steerVector)) ally->nudgeVector = unit(d) * kNudge;
    if (processOrder <= ally->processOrder) {
      const float k = kAllyReach - length(away);
      push = push + unit(position - ally->position);
      positions = positions + ally->position * (kAllyWeight * k);
      directions = directions + ally->steerVector * (kAllyWeight * k);
      counted++;
    }
  }
  if (counted > 0) {
    const float n = float(counted + 1);
    const CVector q = unit((positions + position) * (1 / n));
    const CVector r = unit((directions + steerVector) * (1 / n));
    const float total = length(push + q + r);
    const float f = total > 0 ? 1 - length(push) / total : 0.0f;
    CVector correction = push + q * f + r * f;
    correction.y = 0;
    // Only sideways.
    if (std::fabs(d.z) >= std::fabs(d.x))
      correction.z = 0;
    else
      correction.x = 0;
    d = d + correction;
  }
  d = d + nudgeVector;

  float speed = 1;
  if (direct) {
    const float l = length(d);
    if (l > 0) {
      controls.forward = d.z / l;
      controls.strafe = d.x / l;
    }
  } else {
    const float budget = turnBudget;
    turnBudget = 0;
    float heading = kNoHeading;
    if (budget > 0) {
      heading = headingOf(d);
      pendingYaw = clampAngle(heading, budget);
      controls.turn = pendingYaw / budget;
      CVector ahead;
      matrix.transform(ahead, d);
      aimTurnAt(position + ahead, budget);
    }
    const float off = std::fabs(heading);
    speed = off < kSteerPi / 4 ? 1.0f : off > kSteerPi / 2 ? 0.0f : 1 - (off - kSteerPi / 4) / (kSteerPi / 4);
    controls.forward = speed;
  }

  // The motion sets the pace, and the step never passes the waypoint.
  const float pace = length(root), l = length(d);
  if (pace > 0 && l > 0) {
    if (l > pace) d = d * (pace / l);
    d = d * speed;
    walkStep = walkStep + d;
  }
  steerVector = d;
  nudgeVector = CVector(0, 0, 0);
  return arrived ? 1 : 0;
}
