/*
 * Drives a walker that feeds on items lying about while relaxed and, once it has a victim, bites
 * up close or breathes fire from farther off, then draws away. In a frame that leaves it free,
 * runAi settles the goal, the destination and the approach in that order, each step reading what
 * the one before wrote, and locomote turns a pending request into a motion. While a bite or a
 * breath plays, that chain rests and phaseWindows deals the damage at set phases of the motion.
 * Flags such as breathArmed and evadeAfterAttack carry an attack over from the frame that began it
 * to later ones.
 */
#include "core/creatures/roach.h"

#include <cmath>

#include "core/actors/item.h"
#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gRoachType;

namespace roach {
// The roach's bone constants, such as kHead4, index the bones found from this list, so the two
// orders must agree. The counts 12 and 5 in kRoachClass are written by hand and must follow the
// lengths of this list and the next.
const char* const kBones[] = {"Head_1",
                              "Head_2",
                              "Head_4",
                              "R_Leg_Hind_Foot_Toe1_Upper",
                              "L_Leg_Hind_Foot_Toe1_Upper",
                              "R_Leg_Mid_Foot_Toe1_Upper",
                              "L_Leg_Mid_Foot_Toe1_Upper",
                              "Head_5",
                              "Head",
                              "Thorax_Fore",
                              "Spine_Mid",
                              "Tail_2"};
const char* const kBurnBones[] = {"Head_5", "Head", "Thorax_Fore", "Spine_Mid", "Tail_2"};
const char* const kBreathEffect = "fireBreath.fx";
const char* const kBreathSound = "ene_roach-fireattack.wav";
constexpr float kSearchRadius = 25.0f;
constexpr float kItemHeight = 3.0f;
constexpr float kFeedReach = 2.0f;
constexpr float kBiteReach = 4.0f;
constexpr float kTopSpeed = 4.0f;
constexpr float kStrikeRadius = 1.5f;
constexpr float kBreathLength = 13.0f;
constexpr float kBreathFirstTick = 0.7f, kBreathTick = 0.1f;
constexpr int32_t kBreathAmmo = 8;
constexpr float kEvadeDistance = 10.0f;
constexpr float kEvadeLift = 0.25f;
constexpr float kGroundDepth = 5.0f;
constexpr float kIgniteFlee = 10.0f;
constexpr int32_t kFirstDeadPose = 11;

const SActorTypeRegistration kRegistration(&gRoachType, "CRoach", createActorOf<CRoach>, 1,
                                           &gCharacterType, int32_t(sizeof(CRoach)));

}  // namespace roach

// Its dying states 8 to 10 lead to the dead poses 11 to 13.
// clang-format off
const SCreatureClass kRoachClass = {
    .className = "CRoach", .modelName = "ENEMY_ROACH.dfm", .hitPoints = 75, .radius = 1.6f, .height = 3.3f,
    .soundBase = "ene_roach", .footstep = "FOOTSTEP-CLAW-MED", .attackRange = 12.0f,
    .boneNames = roach::kBones, .boneCount = 12, .burnBoneNames = roach::kBurnBones, .burnBoneCount = 5,
    .firstDyingState = 8, .stunState = CRoach::kStateStun, .stunMin = 3.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 10.0f, .knockMax = 20.0f,
    .stopsShots = true, .igniteFleeTime = roach::kIgniteFlee, .scoreKind = 1,
    .goals = {.attack = {.onJustLost = kGoalChase}},
};
// clang-format on

CRoach::CRoach() : CCreature(kRoachClass, &gRoachType) {}

// The mouth is an even blend of one point on kHead1 and one on kHead2, so it follows both bones.
// The two weights must sum to 1.
void CRoach::onModelReady() {
  mouthPoint = SVertexBone{};
  mouthPoint.boneCount = 2;
  const float offsets[2][3] = {{0, -1.0378f, 1.23851f}, {0, -0.10183f, 1.13052f}};
  for (int i = 0; i < 2; i++) {
    mouthPoint.boneIndex[i] = bones[i == 0 ? kHead1 : kHead2];
    mouthPoint.weight[i] = 0.5f;
    for (int k = 0; k < 3; k++) mouthPoint.position[i][k] = offsets[i][k];
  }
}

// Caches the flame ahead of the first breath and clears the breath and evasion state, so that
// setup starts with no attack pending and no old effect handle.
void CRoach::beforeCharacterSetup() {
  cacheEffect(roach::kBreathEffect);
  breathTickTimer = 0;
  breathArmed = evadeAfterAttack = breathClockStarted = 0;
  breathEffect = 0;
}

bool CRoach::breathLive() const { return breathEffect && gCreatureCalls.isEffectActive(breathEffect); }

void CRoach::forgetLostItem() {
  COrvexActor* item = targetItem.get();
  // An item that has left the world or been picked up is given up, which lets updateGoal search
  // for another while relaxed.
  if (item && (item->createStatus != CREATE_ACTIVE || item->getCarrier())) targetItem.clear();
}

void CRoach::beforeFire(float) {
  forgetLostItem();
  // The flame is started at a fixed place and has to be moved along with the mouth for as long as
  // it burns.
  if (breathLive()) gCreatureCalls.setEffectPos(breathEffect, vertexBoneWorld(mouthPoint));
}

void CRoach::lowerOwnTimers(float dt) { decrementTimer(this, &breathTickTimer, dt); }

void CRoach::runAi(int m, float dt) {
  aiSuspended = true;
  // Cleared in any other motion, so that the next breath gets its own first wait.
  if (m != kStateBreath) breathClockStarted = 0;
  switch (m) {
    case kStateBite:
    case kStateBreath:
      phaseWindows(m);
      return;
    case kStateStun:
      endStun();
      return;
    // A flinch and the three dying motions play out with no goal, steering or new request.
    case kStateFlinch:
    case 8:
    case 9:
    case 10:
      return;
    case 0:
      // Standing, it may turn a quarter turn a second: 1.8 degrees in a frame of 0.02 s.
      turnBudget = kPi * 0.5f * dt;
      break;
    default:
      break;
  }
  aiSuspended = false;
  updateGoal();
  chooseDestination();
  approachVictim();
  locomote(currentState(), dt);
}

void CRoach::phaseWindows(int m) {
  // The strike is tried on each frame of the window, and all of these tries share the swingId that
  // locomote drew when the bite began.
  if (m == kStateBite && phaseWindowMet(m, 1.0f, 2.0f)) strike(kStateBite);
  if (m == kStateBreath) breathe();
}

// The flame may start between phases 1 and 2, and the damage is tested between 1 and 3. The flame
// is the visible part alone: the tests run on their own clock whether or not it burns.
void CRoach::breathe() {
  using namespace roach;
  const bool playing = currentState() == kStateBreath;
  if (phaseWindowMet(kStateBreath, 1.0f, 2.0f)) {
    if (!breathLive())
      breathEffect = gCreatureCalls.startEffect(kBreathEffect, vertexBoneWorld(mouthPoint), forward(), 1.0f);
    // The first test waits 0.7 s from the moment the breath came into its window, once a breath: a
    // flame that cannot start (every effect slot in use) or ends early would otherwise put it off
    // frame after frame, and a long frame would start it late and let the window close first.
    if (!breathClockStarted && playing) {
      // Time already spent in the window is taken off: entered 0.1 s late, the wait is 0.6 s, and
      // from 0.7 s on it is 0. This must come before the test below, or a timer left at 0 would
      // let the breath hurt on the window's first frame.
      breathTickTimer = std::fmax(0.0f, kBreathFirstTick - timeSincePhase(1.0f));
      breathClockStarted = 1;
    }
  }
  if (breathArmed && breathTickTimer <= 0 && phaseWindowMet(kStateBreath, 1.0f, 3.0f)) {
    // A miss is tried again after 0.1 s; a hit disarms the breath, so one breath hurts at most
    // once.
    if (strike(kStateBreath)) breathArmed = 0;
    breathTickTimer = kBreathTick;
  }
  // The window is open at its low end, so phase 3.0 itself still belongs to the test above.
  if (phaseWindowMet(kStateBreath, 3.0f, kMotionEnd, EPhaseEnds::kOpenLow)) breathArmed = 0;
}

// --- Goals ----------------------------------------------------------------------------------

void CRoach::searchItem() {
  using namespace roach;
  COrvexActor* found[kMaxItemsFound];
  const int count = worldQuery()->findActorsInSphere(position, kSearchRadius, found, kMaxItemsFound, "CItem");
  COrvexActor* taken[kMaxItemsTaken];
  int takenCount = 0;
  for (int i = 0; i < count && takenCount < kMaxItemsTaken; i++) {
    COrvexActor* item = castActor(found[i], gItemType.hash);
    // An item in someone's hand, or taken out of the world, is not lying about to be eaten.
    if (!item || item->createStatus != CREATE_ACTIVE || item->getCarrier() ||
        std::fabs(item->position.y - position.y) > kItemHeight)
      continue;
    taken[takenCount++] = item;
  }
  float best = 1e36f;
  COrvexActor* choice = nullptr;
  for (int i = 0; i < takenCount; i++) {
    const float d = position.distanceSquared(taken[i]->position);
    // Distance is compared first, so a path is sought just for an item nearer than the best so
    // far, and one that cannot be reached leaves the best as it was. With squared distances 9 (no
    // path), 16 and 25, the 16 wins and the 25 costs no search.
    if (d < best && findPathTo(taken[i]->position)) {
      best = d;
      choice = taken[i];
    }
  }
  targetItem = choice;
}

void CRoach::updateGoal() {
  refreshVictim();
  switch (goal) {
    case kGoalRelaxed:
      if (!hasPatrolPoints() && frozenWithoutScript()) break;
      // A victim comes before food: the search runs with no victim and no item chosen yet, so a
      // chosen item is not weighed again.
      if (victim)
        setGoal(victimStatus == kVictimFound ? kGoalAttack : kGoalChase);
      else if (!targetItem)
        searchItem();
      break;
    case kGoalChase:
    case kGoalAttack:
    case kGoalEvading:
      // locomote sets the flag when a bite or breath begins; once the rule returns true it is used
      // up, so one attack does not lead to repeated evasions.
      if (huntAndEvadeRule(evadeAfterAttack, false)) evadeAfterAttack = 0;
      break;
    default:
      break;
  }
}

// Away from hero 0 along the world x axis at the hero's depth, only where a clear line leads and
// there is ground within 5 below; otherwise where it stands.
void CRoach::chooseEvadePoint() {
  using namespace roach;
  CCharacter* h = hero();
  // The direction is a unit vector in space, but just its x part is used. With the roach off by
  // (3, 0, 4), x is 0.6 and the step is 6 units, not 10. Without a hero the point is its own
  // position.
  const CVector away = h ? unit(position - h->position) : CVector(0, 0, 0);
  const CVector point(position.x + kEvadeDistance * away.x, position.y, h ? h->position.z : position.z);
  const CVector lift(0, kEvadeLift, 0);
  SProbe line = SProbe::ray(position + lift, point + lift);
  line.worldOnly = true;
  line.anyHit = true;
  SProbeHit hit;
  if (worldQuery()->sweep(line, &hit)) {
    setDestination(position);
    return;
  }
  // With the lift the ray runs from 0.25 above the point to 4.75 below it.
  SProbe down = SProbe::ray(point + lift, point + lift - CVector(0, kGroundDepth, 0));
  down.worldOnly = true;
  down.anyHit = true;
  setDestination(worldQuery()->sweep(down, &hit) ? point : position);
}

void CRoach::chooseDestination() {
  switch (goal) {
    case kGoalRelaxed:
      setDestination(targetItem ? targetItem.get()->position : position);
      break;
    case kGoalChase:
    case kGoalAttack:
      CCreature::chooseDestination();
      break;
    case kGoalEvading:
      // The point is picked while the destination is unset and then kept, so it does not shift as
      // the hero moves.
      if (isUnsetPoint(destination)) chooseEvadePoint();
      break;
    default:
      break;
  }
}

// --- The approach ---------------------------------------------------------------------------

bool CRoach::steer() {
  pathSearch.destination = destination;
  if (isUnsetPoint(destination)) return false;
  // Once there and standing still it stops steering. Otherwise a result of -1 from the path
  // steering ends the hunt and sends it back to relaxed.
  if (reached(destination, 3.0f) && !isVectorNotTiny(walkStep)) {
    steerVector = CVector(0, 0, 0);
  } else if (steerToDestination(true, 0.1f) == -1) {
    setGoal(kGoalRelaxed);
    return false;
  }
  // Facing the victim gives way to the path: it is applied when steering asked for no turn.
  if (snapVictim && controls.turn == 0) turnToSnapshot();
  return true;
}

void CRoach::relaxedFacing() {
  // Relaxed, it feeds: on to the item it chose, or at it once within reach.
  if (!targetItem) return;
  if (isPointInReach(targetItem.get()->position, roach::kFeedReach, 3.0f))
    setRequest(&controls, kFeedRequest);
  else
    steer();
}

void CRoach::approachVictim() {
  if (!openApproach()) return;
  if ((goal == kGoalChase || goal == kGoalAttack) && snapVictim && snapStatus == kVictimFound) chooseStrike();
  // A false result means no destination or no way to it, and the hunt is given up in both cases.
  if (!steer()) setGoal(kGoalRelaxed);
  if (!isVectorNotTiny(walkStep) && snapVictim) turnTowards(snapVictim->position);
}

// Within 4 a bite whatever the timer; farther, within reach, the breath once the "Attack timer" has
// run out. The level's walls do not stop either: only an actor in the way does.
void CRoach::chooseStrike() {
  if (!facingVictim() || !attackLineClear()) return;
  if (snapDistance <= roach::kBiteReach) {
    setRequest(&controls, kBiteRequest);
    playSoundSetSound(kSoundAttack);
  } else if (snapDistance <= getAttackRange() && aiTimers[kAttackTimer] <= 0) {
    // The attack timer is not restarted here but in locomote, when the request is taken and the
    // breath really begins.
    setRequest(&controls, kBreathRequest);
    breathArmed = 1;
  }
}

void CRoach::locomote(int m, float dt) {
  walkPace(false);
  if (aiActive && m == kStateBreath) controls.forward = 0;
  const bool turning = std::fabs(controls.turn) > 0.1f;
  walkStep = walkStep + groundStep(roach::kTopSpeed, dt);
  // The motion's own root displacement is dropped because walkStep already carries the movement;
  // keeping both would add them together.
  model.motionDelta = CVector(0, 0, 0);
  int state;
  // One request is taken a call, feeding before the bite and the bite before the breath; a lower
  // one stays set for a later call.
  if (takeRequest(&controls, kFeedRequest)) {
    state = kStateFeed;
  } else if (takeRequest(&controls, kBiteRequest)) {
    swingId = nextDamageId();
    evadeAfterAttack = 1;
    state = kStateBite;
  } else if (takeRequest(&controls, kBreathRequest)) {
    swingId = nextDamageId();
    attackSound = gCreatureCalls.playSound(this, roach::kBreathSound);
    // The next breath has to wait 1.5 to 2 seconds from the start of this one. A bite leaves the
    // timer alone.
    aiTimers[kAttackTimer] = randomFloat(1.5f, 2.0f);
    evadeAfterAttack = 1;
    state = kStateBreath;
  } else if (turning) {
    state = kStateTurn;
  } else {
    state = isPointInReach(destination, getGoalReachDistance(), height) ? 0 : 1;
  }
  // Compares states by number, so the order of the state constants decides which of them play the
  // ambient sound.
  if (state <= kStateFeed) playSoundSetSound(kSoundAmbient);
  requestState(state);
}

// --- Strikes, damage and death ----------------------------------------------------------------

bool CRoach::strike(int m) {
  using namespace roach;
  if (m == kStateBite) {
    return strikeSphere(boneWorldPosition(bones[kHead4]), kStrikeRadius, EDamageType::kGeneric, randomFloat(3.0f, 7.0f));
  }
  if (m != kStateBreath) return false;
  // The far end is measured from the roach's position, not from its mouth: 13 ahead, a little
  // beyond the attack range of 12 at which a breath is chosen.
  const CVector from = vertexBoneWorld(mouthPoint), to = position + forward() * kBreathLength;
  SProbe area = SProbe::movingSphere(from, kStrikeRadius, to);
  area.queryClass = 2;
  area.ignored = this;
  // The leading exclamation mark turns the list round: all classes but the hero's are ignored.
  area.ignoredClasses = "!CMainCharacter";
  SDamage d = swingDamage(EDamageType::kFire, randomFloat(8.0f, 12.0f), to - from, 0.4f);
  d.subType = kBreathAmmo;
  return worldQuery()->damageActors(area, d) > 0;
}

void CRoach::onDamage(SDamage* d) {
  // A roach that has not been processed recently takes no hits except explosions, stakes and sonic
  // ones.
  if (!wasProcessedRecently() && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kStake && d->damageType != EDamageType::kSonic) return;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  if (d->damageType == EDamageType::kSonic) {
    // A sonic hit stuns without taking hit points, and one that lands during a stun does not
    // lengthen it.
    if (currentState() != kStateStun) {
      requestState(kStateStun);
      stunTimer = cls.stunMin;
    }
    return;
  }
  d->flagA = 1;
  d->dealtAmount = d->amount;
  d->notifySource(this);
  emitHitGore(d);
  float& hurt = aiTimers[kHurtTimer];
  // Settled before sufferHit, so the push and the flinch agree. Fire, a hit during the breath and
  // a hit while the hurt timer still runs cause neither, so quick hits cannot hold it in a flinch
  // or break off its breath.
  const bool flinches = currentState() != kStateBreath && hurt <= 0 && d->damageType != EDamageType::kFire;
  if (flinches) knockBack(d->push, randomFloat(cls.knockMin, cls.knockMax));
  // Leaves before the flinch is requested, which would otherwise replace the dying motion after a
  // fatal hit.
  if (!sufferHit(d)) return;
  if (flinches) {
    requestState(kStateFlinch);
    hurt = randomFloat(cls.hurtMin, cls.hurtMax);
  }
}

void CRoach::die(SDamage* d) {
  // Without this the flame would burn on at the mouth of the dying roach until its own time ran
  // out.
  if (breathLive()) gCreatureCalls.stopEffect(breathEffect);
  if (d->damageType == EDamageType::kFire) burnedToDeath = true;
  if (speechSound && isSpeaking()) stopSpeech(this);
  playSoundSetSound(kSoundDie);
  // randomInt gives 1 to 3, so the state is 8, 9 or 10.
  requestState(cls.firstDyingState + randomInt(1, 3) - 1);
}

bool CRoach::isCorpsePose(int state) const {
  // Accepts 11 to 13, the poses in which the three dying motions end.
  return state >= roach::kFirstDeadPose && state <= roach::kFirstDeadPose + 2;
}
