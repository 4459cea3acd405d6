// The creature AI as most classes run it: the goal machine, the destination for each goal, the
// approach with its strike choice, the locomotion, and the shared pieces the classes reuse.
#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/creatures/creature.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace creaturegoals {
constexpr float kLedgeReach = 2.0f;
constexpr float kLedgeAbove = 5.0f;
constexpr float kLedgeBelow = -3.0f;
constexpr float kHeroAbove = 4.0f;
constexpr float kFacingDegrees = 5.0f;
constexpr float kSweepRadius = 0.5f;
constexpr float kTurnDeadZone = 0.05f;
constexpr float kTurningRatio = 0.1f;
// Both replace controls.forward, which groundStep blends between the crawl and the top speed.
// Without strafe and at a top speed of 12, 0.25 gives 0.75 * 1.8 + 0.25 * 12 = 4.35, and 0.5 gives
// 6.9.
constexpr float kSlowWalk = 0.25f, kBurningWalk = 0.5f;
constexpr float kCrawlSpeed = 1.8f;
constexpr float kEvadeZ = 4.0f;
constexpr float kEvadeLift = 0.25f;
// Compared with a squared distance, so it stands for 30 units.
constexpr float kSearchNear = 900.0f;
// How far inside its attack range a closing creature's walk ends: strictly inside, so that a
// range that needs the victim nearer than it (a lunge, the hunt's own test) is met.
constexpr float kRangeSlack = 0.05f;

}  // namespace creaturegoals

bool CCreature::reached(const CVector& point, float halfHeight) {
  return isPointInReach(point, getGoalReachDistance(), halfHeight);
}

bool CCreature::frozenWithoutScript() const { return gGameState.enemiesFrozen && !scriptVictim; }

void CCreature::refreshVictim() {
  CCharacter* h = hero();
  // Written as "not greater", so a hero exactly at guardDistance is still inside. With no hero, or
  // one farther off, the class's guard choice decides whether the old victim is kept.
  if (h && !(position.distanceSquared(h->position) > guardDistance * guardDistance)) {
    updateVictim();
    return;
  }
  switch (cls.goals.guard) {
    case ECreatureGuard::kClearVictim:
      clearVictim();
      break;
    case ECreatureGuard::kClearVictimAndRelax:
      clearVictim();
      setGoal(kGoalRelaxed);
      break;
    case ECreatureGuard::kKeepVictim:
      break;
  }
}

// --- Goals ----------------------------------------------------------------------------------

void CCreature::updateGoal() {
  // The order matters: the sighting and the goal rule both read victim and victimStatus, so these
  // are refreshed first. The goal rule runs last and judges the goal the sighting may just have
  // set.
  refreshVictim();
  sightVictim();
  goalRule();
}

void CCreature::sightVictim() {
  if (!victim) return;
  switch (cls.goals.sighting) {
    case ECreatureSighting::kChaseWhenLost:
      if (victimStatus == kVictimJustLost) setGoal(kGoalChase);
      break;
    case ECreatureSighting::kChaseOrAttack:
      setGoal(victimStatus == kVictimJustLost ? kGoalChase : kGoalAttack);
      break;
    case ECreatureSighting::kChaseWhenLostAttackSearch:
      if (victimStatus == kVictimJustLost)
        setGoal(kGoalChase);
      else if (goal == kGoalSearch)
        setGoal(kGoalAttack);
      break;
    case ECreatureSighting::kAttack:
      setGoal(kGoalAttack);
      break;
  }
  if (cls.goals.ambientWithVictim) playSoundSetSound(kSoundAmbient);
}

// The switch reads the goal once, so a goal set inside a case gets its own rule only at the next
// update.
void CCreature::goalRule() {
  const SCreatureGoals& g = cls.goals;
  switch (goal) {
    case kGoalSearch:
    case kGoalSearchArea:
      // A searchNotFound of kGoalNone keeps the creature searching.
      if (victimStatus == kVictimFound)
        setGoal(g.searchFound);
      else if (g.searchNotFound != kGoalNone)
        setGoal(g.searchNotFound);
      break;
    case kGoalRelaxed:
      relaxedRule();
      break;
    case kGoalPatrol:
    case kGoalReturnToPost:
      if (g.patrolChasesVictim && victimStatus != kVictimNone) {
        resetPatrolIndex();
        setGoal(kGoalChase);
      } else {
        setGoal(kGoalRelaxed);
      }
      break;
    case kGoalChase:
      huntRule(g.chaseIsAttack ? g.attack : g.chase, g.chaseIsAttack ? "attacking" : "chasing");
      break;
    case kGoalFallBack:
    case kGoalEvading:
      if (!g.evades) {
        setGoal(kGoalRelaxed);
      } else if (evadeTimer() <= 0) {
        setGoal(kGoalRelaxed);
        if (g.ambientAfterEvade) playSoundSetSound(kSoundAmbient);
      }
      break;
    case kGoalAttack:
      // A true result means that the goal stands and that there is a victim, which ledgeRule
      // dereferences without a test of its own.
      if (huntRule(g.attack, "attacking") && g.ledgeRule) ledgeRule();
      break;
    default:
      break;
  }
}

void CCreature::relaxedRule() {
  const SCreatureGoals& g = cls.goals;
  // Frozen enemies stop here, before the ambient sound and the sighting, unless the class has
  // patrolWakes and the creature has patrol points.
  if ((!g.patrolWakes || !hasPatrolPoints()) && frozenWithoutScript()) return;
  if (g.ambientSound) playSoundSetSound(kSoundAmbient);
  switch (g.relaxedSighting) {
    case ERelaxedSighting::kChaseLostAttackFound:
      if (victimStatus == kVictimJustLost) {
        if (g.resetPatrolOnLoss) resetPatrolIndex();
        setGoal(kGoalChase);
      } else if (victim && victimStatus == kVictimFound) {
        setGoal(kGoalAttack);
      }
      break;
    case ERelaxedSighting::kAttack:
      if (victim) setGoal(kGoalAttack);
      break;
  }
}

// The first condition that fits names the next goal. Returns true when the present goal stands and
// false when another was set, so a caller must not go on with the old goal after false.
bool CCreature::huntRule(const SCreatureHuntRule& rule, const char* doing) {
  int32_t next = kGoalNone;
  if (rule.fallBackWhileEvading && evadeTimer() > 0) {
    // Marks the destination as unset, which is how the fall-back case of chooseDestination knows
    // to pick a fresh point.
    destination.x = kNoPoint;
    next = kGoalFallBack;
  } else if (!victim) {
    debugPrintf("%s is %s, but he's got no victim!\n", name, doing);
    next = kGoalRelaxed;
  } else if (victimStatus == kVictimJustLost && rule.onJustLost != kGoalNone) {
    // With onJustLost at kGoalNone, a victim just lost falls through to the tests for a found one.
    next = rule.onJustLost;
  } else if (victimStatus == kVictimNone) {
    next = kGoalRelaxed;
  } else if (rule.onFound != kGoalNone) {
    next = rule.onFound;
  } else {
    const float range = getAttackRange();
    // With a range of 5, a victim at 4 gives withinRange and one at 6 gives beyondRange. At
    // exactly 5 neither applies and the goal stands.
    next = range > victimDistance ? rule.withinRange : range < victimDistance ? rule.beyondRange : kGoalNone;
  }
  if (next == kGoalNone) return true;
  setGoal(next);
  return false;
}

void CCreature::wakeToVictim() {
  if (!victim) return;
  resetPatrolIndex();
  setGoal(victimStatus == kVictimFound ? kGoalAttack : kGoalChase);
}

// Returns true only on the call that ends an evade and goes back to the attack.
bool CCreature::huntAndEvadeRule(bool evadeAfterAttack, bool timedEvade) {
  if (goal == kGoalEvading) {
    playSoundSetSound(kSoundAmbient);
    // An untimed evade ends only on arrival; a timed one also ends when its timer runs out.
    if (!reached(destination, 3.0f) && (!timedEvade || evadeTimer() > 0)) return false;
    setGoal(kGoalAttack);
    return true;
  }
  if (!huntRule(cls.goals.attack, "attacking")) return false;
  if (evadeAfterAttack) {
    setGoal(kGoalEvading);
    setDestination(CVector(kNoPoint, kNoPoint, kNoPoint));
  } else {
    setGoal(kGoalAttack);
  }
  return false;
}

void CCreature::ledgeRule() {
  using namespace creaturegoals;
  const CVector d = victim->position - position;
  // A victim 1 away in x and z but 6 higher cannot be closed on by walking, so the creature backs
  // off; the same goes for one 4 lower. At 4 higher the attack goes on.
  if (std::fabs(d.x) <= kLedgeReach && std::fabs(d.z) <= kLedgeReach && (d.y > kLedgeAbove || d.y < kLedgeBelow)) {
    destination.x = kNoPoint;
    setGoal(kGoalFallBack);
  }
}

// --- Destinations ---------------------------------------------------------------------------

void CCreature::searchDestination() {
  using namespace creaturegoals;
  // Copied before setDestination replaces it: the path and arrival tests below judge the point
  // walked to so far, not the target chosen now.
  const CVector entry = destination;
  const bool lastSeen = searchMode == 2 || victimStatus == kVictimJustLost;
  const CVector target = lastSeen ? victimLastPosition : rememberedPoint;
  setDestination(isUnsetPoint(target) ? position : target);
  if (isUnsetPoint(entry)) {
    setDestination(position);
    setGoal(kGoalRelaxed);
    return;
  }
  if (findPathTo(entry) && !reached(entry, 3.0f)) {
    setGoal(kGoalSearch);
    return;
  }
  const float t = randomFloat(30.0f, 60.0f);
  // One draw sets all three. The timer counts down while searchAreaDuration keeps the full length,
  // so searchAreaDestination can tell the second half: a draw of 40 has it begin at 20.
  aiTimers[kSearchAreaTimer] = searchAreaDuration = alertTimer() = t;
  clearSearchPoints();
  setGoal(kGoalSearchArea);
}

void CCreature::searchAreaDestination() {
  using namespace creaturegoals;
  if (aiTimers[kSearchAreaTimer] <= 0) {
    clearVictim();
    setGoal(kGoalRelaxed);
    setDestination(!isUnsetPoint(destination) ? currentSearchPoint : position);
    return;
  }
  if (!isUnsetPoint(destination) && !reached(destination, 3.0f)) return;
  // Only in the second half of the search does a victim within 30 units draw the creature straight
  // to it.
  if (victim && aiTimers[kSearchAreaTimer] <= searchAreaDuration * 0.5f &&
      position.distanceSquared(victim->position) < kSearchNear) {
    setDestination(victim->position);
    return;
  }
  CVector d;
  findSearchPoint(d, 0, 5.0f, 20.0f, pathSearch.getWalkFlags());
  // An unset point means that none was found, and the search ends early.
  if (isUnsetPoint(d)) {
    currentSearchPoint.x = kNoPoint;
    clearVictim();
    setDestination(position);
    setGoal(kGoalRelaxed);
    return;
  }
  currentSearchPoint = position;
  setDestination(d);
}

void CCreature::chooseEvadePoint(float distance, float lift, bool halveWhenBlocked) {
  using namespace creaturegoals;
  CCharacter* h = hero();
  const float away = h ? position.x - h->position.x : 0.0f;
  // The point lies on the side away from the hero along x. A creature at x 12 with the hero at 10
  // and a distance of 8 gets x 20. With no hero, or at the same x, the sign is 0 and x does not
  // change.
  const float sign = away > 0 ? 1.0f : away < 0 ? -1.0f : 0.0f;
  const CVector point(position.x + distance * sign, collisionProbe() + lift, kEvadeZ);
  SProbe line = SProbe::ray(position + CVector(0, kEvadeLift, 0), point + CVector(0, kEvadeLift, 0));
  line.worldOnly = true;
  line.anyHit = true;
  SProbeHit hit;
  if (worldQuery()->sweep(line, &hit)) {
    // A blocked way still counts as evading, but on the spot; halving the timer shortens that
    // wait, from 2 seconds to 1.
    setDestination(position);
    if (halveWhenBlocked) evadeTimer() *= 0.5f;
  } else {
    setDestination(point);
  }
  setGoal(kGoalEvading);
}

void CCreature::fallBackPoint() { chooseEvadePoint(randomFloat(7.0f, 10.0f), 0.0f, true); }

void CCreature::evadingDestination(bool standStill) {
  // Both conditions must hold to end an evade that has a destination: arriving early means waiting
  // for the timer, and a spent timer still lets the walk finish.
  if (isUnsetPoint(destination) ||
      (evadeTimer() <= 0 && isPointInReach(destination, getGoalReachDistance(), height))) {
    if (standStill) setDestination(position);
    setGoal(kGoalRelaxed);
  }
}

CVector CCreature::chasePoint(COrvexActor* target) {
  return CVector(target->position.x, target->collisionProbe(), target->position.z);
}

void CCreature::chooseDestination() {
  using namespace creaturegoals;
  const CVector entry = destination;
  switch (goal) {
    case kGoalSearch:
      searchDestination();
      break;
    case kGoalRelaxed:
      setDestination(position);
      break;
    case kGoalReturnToPost:
      if (ourPost) setDestination(ourPost->position);
      break;
    case kGoalPatrol: {
      if (isUnsetPoint(entry) || reached(entry, 3.0f)) {
        CVector next;
        getNextPatrolPoint(next);
        setDestination(isUnsetPoint(next) ? position : next);
      }
      break;
    }
    case kGoalSearchArea:
      searchAreaDestination();
      break;
    case kGoalChase:
    case kGoalAttack:
      if (!victim) {
        setDestination(position);
        setGoal(kGoalRelaxed);
      } else if (victimDistance > getAttackRange()) {
        // Beyond its range the creature heads for the victim; otherwise its own position becomes
        // the destination, which holds it in place.
        setDestination(chasePoint(victim));
      } else {
        setDestination(position);
      }
      break;
    case kGoalFallBack:
      playSoundSetSound(kSoundAmbient);
      // chooseEvadePoint, called through fallBackPoint, also changes the goal to evading, so
      // falling back lasts only until a point is picked.
      if (isUnsetPoint(entry)) fallBackPoint();
      break;
    case kGoalEvading:
      evadingDestination(true);
      break;
    default:
      break;
  }
}

// --- The approach ---------------------------------------------------------------------------

void CCreature::clearAiControls() { clearCharacterControls(&controls); }

// Facing and strike choice read this copy, so a freeze can blank it for the approach without
// touching the victim itself.
void CCreature::takeVictimSnapshot() {
  snapVictim = victim;
  snapDistance = victimDistance;
  snapLastPosition = victimLastPosition;
  snapStatus = victimStatus;
}

void CCreature::takeAttackSnapshot() {
  clearAiControls();
  takeVictimSnapshot();
  if (!frozenWithoutScript()) return;
  snapVictim = nullptr;
  snapStatus = kVictimNone;
  setDestination(position);
  setGoal(kGoalRelaxed);
}

void CCreature::turnToSnapshot() {
  if (!snapVictim) return;
  turnTowards(snapVictim->position);
  // Drops tiny corrections: a turn of 0.03 becomes 0, while 0.05 stays.
  if (std::fabs(controls.turn) < creaturegoals::kTurnDeadZone) controls.turn = 0;
}

// snapVictim must be set. The sphere sweeps from the creature to the victim, and anything it meets
// outside the ignored classes blocks the attack.
bool CCreature::attackLineClear(int32_t queryClass) {
  SProbe sweep = SProbe::movingSphere(position, creaturegoals::kSweepRadius, snapVictim->position);
  sweep.actorsOnly = true;
  sweep.queryClass = queryClass;
  sweep.ignored = this;
  sweep.ignoredClasses = "CCharacter|CElevator|CBreakable";  // a collision query holds 31 characters
  SProbeHit hit;
  return !worldQuery()->sweep(sweep, &hit);
}

void CCreature::startSwing(float evadeMin, float evadeMax) {
  // One id per swing: swingDamage stamps it on each hit, so repeated touches in one swing share
  // it.
  swingId = nextDamageId();
  evadeTimer() = randomFloat(evadeMin, evadeMax);
}

void CCreature::steerAndFace() {
  pathSearch.destination = destination;
  bool steered = true;
  if (isUnsetPoint(destination)) {
    setGoal(kGoalRelaxed);
    steered = false;
  } else if (reached(destination, 3.0f) && !isVectorNotTiny(walkStep)) {
    steerVector = CVector(0, 0, 0);
  } else {
    const bool fleeing = !cls.neverFlees && (goal == kGoalFallBack || goal == kGoalEvading);
    // A result of -1 means that no steering was possible, and the creature gives up its goal.
    if (steerToDestination(fleeing, 0.1f) == -1) {
      setGoal(kGoalRelaxed);
      steered = false;
    }
  }
  // Steering has first claim on the turn; the victim is faced only where it left none.
  if (steered && snapVictim && goal != kGoalSearchArea && controls.turn == 0) turnToSnapshot();
  if (!isVectorNotTiny(walkStep) && snapVictim) turnTowards(snapVictim->position);
}

bool CCreature::openApproach() {
  clearAiControls();
  takeVictimSnapshot();
  if (frozenWithoutScript()) {
    snapVictim = nullptr;
    snapStatus = kVictimNone;
    // Runs before the goal test below because a class's own version may pick a goal other than
    // relaxed, in which case the approach goes on.
    onFrozenApproach();
  }
  if (goal != kGoalRelaxed) return true;
  relaxedFacing();
  return false;
}

void CCreature::approachVictim() {
  if (!openApproach()) return;
  // These tests are what lets chooseStrike use snapVictim without checking it.
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) chooseStrike();
  steerAndFace();
}

void CCreature::relaxFromTheHunt() {
  if (goal != kGoalChase && goal != kGoalAttack) return;
  setDestination(position);
  setGoal(kGoalRelaxed);
}

void CCreature::onFrozenApproach() {
  setDestination(position);
  setGoal(kGoalRelaxed);
}

void CCreature::frozenBackToPatrol() {
  if (goal != kGoalSearch && goal != kGoalSearchArea && goal != kGoalChase && goal != kGoalAttack &&
      goal != kGoalReturnToPost)
    return;
  if (hasPatrolPoints()) {
    setGoal(kGoalPatrol);
  } else {
    setDestination(position);
    setGoal(kGoalRelaxed);
  }
}

void CCreature::relaxedFacing() { turnToSnapshot(); }

bool CCreature::heroRaised() {
  CCharacter* h = hero();
  // True also guarantees that there is a hero, which callers may rely on.
  return h && h->position.y - position.y > creaturegoals::kHeroAbove;
}

bool CCreature::facingVictim() { return isFacingPoint(snapVictim->position, creaturegoals::kFacingDegrees); }

// With a range of 5, a victim at 2 is struck, one at 4 is leapt at, and one at 6 is left alone
// without a new hit id or evade time. A raised hero is leapt at whatever the distance.
void CCreature::chooseStrike() {
  if (!facingVictim() || !attackLineClear()) return;
  const float range = getAttackRange();
  if (heroRaised()) {
    setRequest(&controls, kLeapRequest);
    playSoundSetSound(kSoundAttackFar);
  } else if (snapDistance < range * 0.5f) {
    setRequest(&controls, kStrikeRequest);
    playSoundSetSound(kSoundAttack);
  } else if (snapDistance <= range) {
    setRequest(&controls, kLeapRequest);
    playSoundSetSound(kSoundAttackFar);
  } else {
    return;
  }
  startSwing(1.5f, 2.0f);
}

// --- Locomotion -----------------------------------------------------------------------------

CVector CCreature::groundStep(float topSpeed, float dt) {
  // The stronger of the two inputs, capped at 1, sets the blend between crawl and top speed.
  const float e = std::fmin(1.0f, std::fmax(std::fabs(controls.strafe), std::fabs(controls.forward)));
  const float speed = (1 - e) * creaturegoals::kCrawlSpeed + e * topSpeed;
  return unit(CVector(controls.strafe, 0, controls.forward)) * (speed * dt);
}

void CCreature::walkPace(bool slowOnPatrol) {
  using namespace creaturegoals;
  if (!aiActive) return;
  if (isRequestSet(&controls, kWalkRequest) || (slowOnPatrol && goal == kGoalPatrol)) controls.forward = kSlowWalk;
  // Comes last, so burning overrides the slow walk.
  if (onFire) controls.forward = kBurningWalk;
}

bool CCreature::driveAndStep(float topSpeed, float dt) {
  // Must precede groundStep, which reads the forward control changed here.
  walkPace(true);
  walkStep = walkStep + closingStep(groundStep(topSpeed, dt));
  return std::fabs(controls.turn) > creaturegoals::kTurningRatio;
}

CVector CCreature::closingStep(const CVector& step) {
  if ((goal != kGoalChase && goal != kGoalAttack) || !victim) return step;
  const float beyond = victimDistance - getAttackRange();
  const float length = std::sqrt(lengthSquared(step));
  if (beyond <= 0 || length <= beyond + creaturegoals::kRangeSlack) return step;
  // With the victim at 6 and a range of 5, beyond is 1, so a step of 2 is scaled to 1.05 and a
  // straight approach ends at 4.95. The division is sound because length exceeds a positive sum
  // here.
  return step * ((beyond + creaturegoals::kRangeSlack) / length);
}

bool CCreature::destinationReachedForStand() {
  return isPointInReach(destination, getGoalReachDistance(), height);
}

int CCreature::takeRequestedState(std::initializer_list<SRequestState> table) {
  // The table's order is the priority: the first request found wins, and those after it are not
  // taken in this call.
  for (const SRequestState& r : table)
    if (takeRequest(&controls, r.request)) return r.state;
  return -1;
}

void CCreature::locomote(int, float dt) {
  const bool turning = driveAndStep(12.0f, dt);
  const int state = takeRequestedState({{kStrikeRequest, 4}, {kSpecialRequest, 5}, {kLeapRequest, 2}});
  requestState(state >= 0 ? state : walkOrStand(turning, 1));
}

// --- Strikes --------------------------------------------------------------------------------

bool CCreature::clawStrike(int, int) { return false; }

bool CCreature::behindBounceShield(COrvexActor* actor) {
  auto* h = static_cast<CMainCharacter*>(castActor(actor, gMainCharacterType.hash));
  return h && h->bounceShieldTime > 0;
}

CVector CCreature::heroOffset() {
  CCharacter* h = hero();
  return h ? h->position - position : CVector(0, 0, 0);
}

SDamage CCreature::swingDamage(EDamageType damageType, float amount, const CVector& push, float pushScale) {
  SDamage d;
  d.init();
  d.damageType = damageType;
  d.amount = amount;
  // The id comes from the latest startSwing, so a swing must be started before its damage is
  // built.
  d.hitId = swingId;
  d.source = d.attacker = this;
  d.push = d.vectorA = d.vectorB = push;
  d.pushScale = pushScale;
  return d;
}

bool CCreature::strikeSphere(const CVector& centre, float sphereRadius, EDamageType damageType, float amount) {
  return strikeProbe(SProbe::sphere(centre, sphereRadius), damageType, amount, heroOffset());
}

bool CCreature::strikeProbe(SProbe area, EDamageType damageType, float amount, const CVector& push) {
  area.queryClass = 2;
  area.ignored = this;
  // The leading "!" turns the list round: everything but the hero is passed over.
  area.ignoredClasses = "!CMainCharacter";
  SDamage d = swingDamage(damageType, amount, push, 0.4f);
  return worldQuery()->damageActors(area, d) > 0;
}
