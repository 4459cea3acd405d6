/*
 * Hunts a victim with short-range bites and slips away between them, moving by its motions' root
 * displacement. The goal set in updateGoal decides the destination, approachVictim steers there
 * and may have chooseStrike raise a bite request, and locomote takes that request and turns it
 * into a motion state. While that state plays, stepMotion tests the mouth's sphere through strike.
 * evadeAfterAttack links the two halves: locomote sets it when a bite starts, updateGoal hands it
 * to the hunt-and-evade rule, and chooseEvadePoint clears it.
 */
#include "core/creatures/piranha.h"

#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/lookat.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gPiranhaType;

namespace piranha {
// kPiranhaClass gives the lengths of both bone lists by hand, 7 and 2, so a name added or removed
// here needs its count changed there.
const char* const kBones[] = {"Hip_Mid",          "Head_3",          "Head_2",         "R_Leg_Fore_Lower",
                              "L_Leg_Fore_Lower", "R_Leg_Mid_Lower", "L_Leg_Mid_Lower"};
const char* const kBurnBones[] = {"Hip_Mid", "Head_3"};
const char* const kBiteSound = "ene_piranha-bite-attack.wav";
constexpr float kBiteRadius = 3.0f;
constexpr float kMostAbove = 1.0f;
constexpr float kWritheTime = 3.0f;
constexpr float kShareRadius = 30.0f;
constexpr float kEvadeMin = 7.0f, kEvadeMax = 12.0f;
constexpr float kEvadeRise = 0.1f;
constexpr float kEvadeLift = 0.25f;
constexpr float kIgniteFlee = 10.0f;

const SActorTypeRegistration kRegistration(&gPiranhaType, "CPiranha", createActorOf<CPiranha>, 1,
                                           &gCharacterType, int32_t(sizeof(CPiranha)));

}  // namespace piranha

// clang-format off
const SCreatureClass kPiranhaClass = {
    .className = "CPiranha", .modelName = "enemy_piranha.dfm", .hitPoints = 10, .radius = 1.25f, .height = 2.6f,
    .soundBase = "ene_piranha", .footstep = "FOOTSTEP-CLAW-SMALL", .attackRange = 15.0f,
    .boneNames = piranha::kBones, .boneCount = 7, .burnBoneNames = piranha::kBurnBones, .burnBoneCount = 2,
    .firstDyingState = 6, .stunState = CPiranha::kStateWrithe, .stunMin = 3.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 20.0f, .knockMax = 25.0f,
    .knockbackOnFire = true, .stopsShots = true, .igniteFleeTime = piranha::kIgniteFlee,
    .dyingStill = true,
    .goals = {.attack = {.onJustLost = kGoalChase}},
};
// clang-format on

CPiranha::CPiranha() : CCreature(kPiranhaClass, &gPiranhaType) {}

// The point is tied to a head bone, so the sphere that strike tests follows the animated head.
void CPiranha::onModelReady() {
  mouthPoint = singleBonePoint(bones[kHead2], CVector(-0.0243508f, -0.911055f, 1.38404f));
}

// The mission's maximum hit points stand; the piranha starts each life with 10.
bool CPiranha::setup(char* errorText, CStrList* messages) {
  const float maximum = maxHitPoints;
  evadeAfterAttack = 0;
  writheTimer = 0;
  if (!CCreature::setup(errorText, messages)) return false;
  maxHitPoints = maximum;
  // A home that is already set survives setup, whereas respawn always moves it to the new
  // position.
  if (isUnsetPoint(homePosition)) homePosition = position;
  return true;
}

void CPiranha::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  CCreature::respawn(newPosition, newOrientation);
  homePosition = newPosition;
}

void CPiranha::lowerOwnTimers(float dt) { decrementTimer(this, &writheTimer, dt); }

void CPiranha::afterControl(float dt) {
  lookAtVictim(dt);
}

// The bite strikes only while its phase window is met; the chomp has no window and is tested on
// each step.
void CPiranha::phaseWindows(int m) {
  if (m == kStateBite && phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenLow)) strike(m);
}

bool CPiranha::stepMotion(int m, float dt) {
  aiSuspended = true;
  // A burning piranha keeps its fire going and hands its victim on.
  if (onFire) {
    ignite();
    shareVictimWithAllies(piranha::kShareRadius);
  }
  if (m == 0 || m == 1 || m == 7 || m == 9 || m > 10) {
    // The turn allowance scales with the step: at 60 steps a second it is about 0.052, which adds
    // up to pi over a second.
    if (m == 0) turnBudget = kPi * dt;
    aiSuspended = false;
    return true;
  }
  if (m == kStateBite) {
    phaseWindows(m);
  } else if (m == kStateChomp) {
    strike(m);
  } else if (m == kStateWrithe && writheTimer <= 0) {
    // A sonic hit kills here, not in onDamage: that starts the writhing and its timer,
    // lowerOwnTimers runs it down, and the death follows once it is spent.
    hitPoints = 0;
    dieWithType(EDamageType::kSonic);
  }
  return false;
}

void CPiranha::updateGoal() {
  refreshVictim();
  // After bumping a door the piranha drops its victim and skips the goal rules until
  // chooseDestination has made home its destination. The flag stays up until the hunt-and-evade
  // rule returns true.
  if (doorBumped &&
      (destination.x != homePosition.x || destination.y != homePosition.y || destination.z != homePosition.z)) {
    setGoal(kGoalEvading);
    clearVictim();
    return;
  }
  switch (goal) {
    case kGoalRelaxed:
      if (!hasPatrolPoints() && frozenWithoutScript()) break;
      playSoundSetSound(kSoundAmbient);
      wakeToVictim();
      break;
    case kGoalChase:
    case kGoalAttack:
    case kGoalEvading:
      if (huntAndEvadeRule(evadeAfterAttack, true)) doorBumped = false;
      break;
    default:
      break;
  }
}

// Away from hero 0 along the world x axis, at the hero's depth; a wall on the way keeps the
// piranha where it is.
void CPiranha::chooseEvadePoint() {
  using namespace piranha;
  evadeAfterAttack = 0;
  CCharacter* h = hero();
  const float heroX = h ? h->position.x : position.x;
  // With the piranha at x 5 and the hero at 2 the sign is 1, so a draw of 7 to 12 gives a point
  // between x 12 and 17. At equal x, or with no hero, the sign is 0 and there is no sideways
  // retreat.
  const float sign = position.x > heroX ? 1.0f : position.x < heroX ? -1.0f : 0.0f;
  const CVector point(position.x + sign * randomFloat(kEvadeMin, kEvadeMax), position.y + kEvadeRise,
                      h ? h->position.z : position.z);
  SProbe line = SProbe::ray(position + CVector(0, kEvadeLift, 0), point + CVector(0, kEvadeLift, 0));
  line.queryClass = 1;
  line.worldOnly = true;
  line.anyHit = true;
  SProbeHit hit;
  setDestination(worldQuery()->sweep(line, &hit) ? position : point);
}

void CPiranha::chooseDestination() {
  switch (goal) {
    case kGoalChase:
    case kGoalAttack:
      CCreature::chooseDestination();
      break;
    case kGoalEvading:
      // Home takes precedence over a random point, and a random point is drawn only while the
      // destination is unset, so the target does not jump about during one retreat.
      if (doorBumped)
        setDestination(homePosition);
      else if (isUnsetPoint(destination))
        chooseEvadePoint();
      break;
    case kGoalRelaxed:
      setDestination(position);
      break;
    default:
      break;
  }
}

void CPiranha::approachVictim() {
  if (!openApproach()) return;
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) chooseStrike();
  pathSearch.destination = destination;
  if (isUnsetPoint(destination)) {
    setGoal(kGoalRelaxed);
    return;
  }
  // Within 3.0 of the destination it still steers while a walking step remains, and the steering
  // is zeroed only once both are done.
  if (!reached(destination, 3.0f) || isVectorNotTiny(walkStep)) {
    if (steerToDestination(goal == kGoalEvading, 0.1f) == -1) {
      setGoal(kGoalRelaxed);
      return;
    }
  } else {
    steerVector = CVector(0, 0, 0);
  }
  // Turning to the victim is left for when steering has asked for no turn, so the two do not
  // compete.
  if (snapVictim && goal != kGoalEvading && controls.turn == 0) turnToSnapshot();
}

// A bite needs the piranha at most 1.0 above its victim (any depth below will do), facing it within
// the attack range with no actor in the way.
void CPiranha::chooseStrike() {
  if (position.y - snapVictim->position.y > piranha::kMostAbove) return;
  if (!facingVictim() || snapDistance > getAttackRange() || !attackLineClear(4)) return;
  setRequest(&controls, kBiteRequest);
  swingId = nextDamageId();
  attackSound = gCreatureCalls.playSound(this, piranha::kBiteSound);
  // This wait of 2 to 3 seconds holds if the bite misses; a strike that lands draws it again in
  // strike.
  evadeTimer() = randomFloat(2.0f, 3.0f);
}

// No ground step of its own: the motions' root displacement moves the piranha.
void CPiranha::locomote(int, float) {
  walkPace(true);
  int state;
  // The chomp is asked for first, so when both requests are pending the bite's is not taken in
  // this call. Only a bite sets evadeAfterAttack.
  if (takeRequest(&controls, kChompRequest)) {
    state = kStateChomp;
    playSoundSetSound(kSoundAttack);
  } else if (takeRequest(&controls, kBiteRequest)) {
    state = kStateBite;
    evadeAfterAttack = 1;
  } else {
    state = reached(destination, 3.0f) ? 0 : 1;
  }
  requestState(state);
}

bool CPiranha::strike(int m) {
  if (m != kStateBite && m != kStateChomp) return false;
  if (!strikeSphere(vertexBoneWorld(mouthPoint), piranha::kBiteRadius, EDamageType::kGeneric, randomFloat(1.0f, 3.0f)))
    return false;
  evadeTimer() = randomFloat(2.0f, 2.5f);
  // A landed strike asks to leave the motion at once; a miss changes nothing, so a later step can
  // test again.
  requestState(0);
  return true;
}

// Every accepted hit knocks the piranha back; there is no hurt cooldown.
void CPiranha::onDamage(SDamage* d) {
  if (!wasProcessedRecently() && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kStake && d->damageType != EDamageType::kSonic) return;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  if (d->damageType == EDamageType::kSonic) {
    // A second sonic hit during the writhing does not restart the 3 seconds, so repeated hits
    // cannot put off the death.
    if (currentState() != kStateWrithe) {
      requestState(kStateWrithe);
      writheTimer = piranha::kWritheTime;
    }
    return;
  }
  // The dealt amount is filled in before the source is notified, so it is already there for the
  // notification to read.
  d->dealtAmount = d->amount;
  d->notifySource(this);
  d->flagA = 1;
  emitHitGore(d);
  knockBack(d->push, randomFloat(cls.knockMin, cls.knockMax));
  // The burn time runs on from where it stood.
  if (sufferHit(d, false)) requestState(kStateHurt);
}
