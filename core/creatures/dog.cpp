/*
 * Runs the dog's three attacks and the single shot it can have in flight. chooseStrike turns the
 * victim's distance and height into a request, locomote turns the request into a motion state, and
 * the motion then strikes by its phase, on each frame of a leap, or through a signal that fires
 * the shot. All hits go through strike. The shot lives in the dog's own fields: fireShot fills
 * them, afterControl moves it each frame, and a new one is chosen only once shotLife and
 * shotCooldown have run out.
 */
#include "core/creatures/dog.h"

#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gDogType;

namespace dog {
// The order is fixed by the indices in the header: kThoraxMid is 3 and kHead6 is 9.
const char* const kBones[] = {"Shoulder_Fore",     "Shoulder_Hind",     "Hip_Mid",         "Thorax_Mid",
                              "R_Arm_Mid_Forearm", "L_Arm_Mid_Forearm", "R_Arm_Fore_Foot", "L_Arm_Fore_Foot",
                              "Head_1",            "Head_6"};
const char* const kBurnBones[] = {"Hip_Mid", "Shoulder_Fore", "Shoulder_Hind", "R_Arm_Mid_Forearm",
                                  "L_Arm_Mid_Forearm"};
const char* const kShotEffect = "dogBullet.fx";
constexpr float kStrikeRadius = 2.0f;
// A multiple of the attack range: with a reach of 5, shots are chosen up to 17.5.
constexpr float kFarShare = 3.5f;
constexpr float kLeapNear = 2.0f, kLeapFar = 10.0f;
constexpr float kLeapRise = 90.0f;
constexpr float kLeapPause = 3.0f;
constexpr float kBounceLife = 4.0f;
constexpr float kShotQueryTime = 999.0f;
constexpr float kShotLight = 10.0f;
constexpr uint32_t kShotColour = 0xF9D81E;

const SActorTypeRegistration kRegistration(&gDogType, "CDog", createActorOf<CDog>, 1,
                                           &gCharacterType, int32_t(sizeof(CDog)));
}  // namespace dog

// clang-format off
const SCreatureClass kDogClass = {
    .className = "CDog", .modelName = "enemy_dog.dfm", .hitPoints = 150, .radius = 2.75f, .height = 2.0f,
    .soundBase = "ene_dog", .footstep = "Footstep-claw-med", .attackRange = 5.0f,
    .boneNames = dog::kBones, .boneCount = 10, .burnBoneNames = dog::kBurnBones, .burnBoneCount = 5,
    .firstDyingState = 8, .stunState = 7, .stunMin = 3.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 10.0f, .knockMax = 20.0f,
    .stopsShots = true, .scoreKind = 1,
    .attackSounds = {{1, 2}, {3, 4}, {5, 6}},
    .dyingStill = true,
    .goals = {.sighting = ECreatureSighting::kChaseOrAttack, .searchNotFound = kGoalChase, .resetPatrolOnLoss = false,
              .ledgeRule = false},
};
// clang-format on

CDog::CDog() : CCreature(kDogClass, &gDogType) { shotModel.setModelName("dog_bullet.smf"); }

void CDog::clearShot() {
  leapCooldown = shotCooldown = 0;
  shotPosition = shotVelocity = CVector(0, 0, 0);
  endShot();
}

void CDog::endShot() {
  shotAlive = 0;
  shotLife = 0;
}

void CDog::onModelReady() { muzzlePoint = singleBonePoint(bones[kThoraxMid], CVector(0, -0.0806f, -1.06393f)); }

void CDog::beforeCharacterSetup() {
  char error[256] = "";
  // A missing model is only logged; renderThirdPass tests for it before drawing.
  if (!shotModel.tryCache(error)) debugPrintf("CDog::setup - %s\n", error);
  clearShot();
  aimPoint = leapVelocity = CVector(0, 0, 0);
}

void CDog::afterSetup() { cacheEffect(dog::kShotEffect); }

void CDog::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  CCreature::respawn(newPosition, newOrientation);
  clearShot();
}

void CDog::beforeFire(float) {
  // A shot whose life ran out leaves its effect running, since afterControl only clears the flag;
  // this stops it.
  if (!shotAlive && shotEffect && gCreatureCalls.isEffectActive(shotEffect)) gCreatureCalls.stopEffect(shotEffect);
}

void CDog::lowerOwnTimers(float dt) {
  decrementTimer(this, &shotCooldown, dt);
  decrementTimer(this, &leapCooldown, dt);
}

void CDog::phaseWindows(int m) {
  if ((m == 3 || m == 4) && phaseWindowMet(m, 1.0f, 2.0f, EPhaseEnds::kOpenLow)) strike(m, false);
}

bool CDog::stepMotion(int m, float dt) {
  // Suspended by default; only the states listed below give control back to the AI, and only they
  // return true.
  aiSuspended = true;
  if (m == 0 || m == 1 || m == 9 || m == 11 || m >= 13) {
    // Half a turn a second: 18 degrees in a frame of 0.1 seconds.
    if (m == 0) turnBudget = kPi * dt;
    aiSuspended = false;
    return true;
  }
  if (m == 3 || m == 4) {
    phaseWindows(m);
  } else if (m == 5) {
    leapStep(dt);
  } else if (m == 7) {
    endStun();
  }
  return false;
}

void CDog::chooseDestination() {
  if (goal == kGoalEvading)
    evadingDestination(false);
  else
    CCreature::chooseDestination();
}

void CDog::chooseStrike() {
  if (onFire) return;
  const float reach = getAttackRange();
  bool requested = false;
  CCharacter* h = hero();
  // Far beyond both leap limits, so unless the hero is raised the leap branches are skipped.
  float dx = 1e20f;
  if (heroRaised()) dx = std::fabs(h->position.x - position.x);
  if (dx < dog::kLeapNear) {
    // Almost straight above: too close for a leap, so the dog makes a short evade without
    // striking.
    evadeTimer() = 0.5f;
    return;
  }
  if (dx <= dog::kLeapFar) {
    // A raised hero in leap range gets a leap or nothing; the cooldown does not fall back to a
    // bite or a shot.
    if (leapCooldown > 0) return;
    setRequest(&controls, kLeapRequest);
    playSoundSetSound(kSoundAttack);
    requested = true;
  } else if (!facingVictim()) {
    return;
  } else if (snapDistance <= reach) {
    // Unlike the shot, the bite needs a clear line and no ally in the way.
    if (!attackLineClear() || isAllyInLineOfFire(2)) return;
    setRequest(&controls, kBiteRequest);
    playSoundSetSound(kSoundBite);
    requested = true;
  } else if (shotCooldown <= 0 && shotLife <= 0 && snapDistance <= reach * dog::kFarShare) {
    setRequest(&controls, kShotRequest);
    playSoundSetSound(kSoundAttackFar);
    requested = true;
  }
  if (requested) startSwing(1.0f * evasiveness, 1.5f * evasiveness);
}

void CDog::locomote(int, float dt) {
  const bool turning = driveAndStep(12.0f, dt);
  const int state = takeRequestedState({{kBiteRequest, 4}, {kShotRequest, 2}, {kLeapRequest, 5}});
  if (state == 5) {
    // The launch speed is set once here; leapStep only carries it on.
    leapVelocity = CVector(0, dog::kLeapRise, 0);
    leapCooldown = dog::kLeapPause;
  }
  requestState(state >= 0 ? state : walkOrStand(turning, 1));
}

void CDog::leapStep(float dt) {
  // Added without closingStep, so a leap is not cut short at the attack range.
  walkStep = walkStep + groundStep(12.0f, dt);
  // Gravity is taken off before the move, so even the first frame rises at less than the launch
  // speed.
  leapVelocity.y -= gGameState.gravity * dt;
  walkStep = walkStep + leapVelocity * dt;
  strike(5, false);
}

bool CDog::clawStrike(int m, int) { return strike(m, false); }

// Only the hero can be struck; a hero behind a bounce shield turns the shot back unhurt.
bool CDog::strike(int m, bool shot, const CVector& shotFrom) {
  EDamageType type;
  float amount;
  if (shot) {
    type = EDamageType::kGeneric;
    amount = randomFloat(3.0f, 7.0f);
  } else if (m == 3) {
    type = EDamageType::kGeneric;
    amount = randomFloat(3.0f, 7.0f);
  } else if (m == 4) {
    type = EDamageType::kClaw;  // a bite
    amount = randomFloat(4.0f, 8.0f);
  } else if (m == 5) {
    type = EDamageType::kClaw;
    amount = randomFloat(5.0f, 10.0f);
  } else {
    return false;
  }
  SDamage d = swingDamage(type, amount, heroOffset(), 0.4f);
  bool struck = false, bounced = false;
  const auto touches = [&](const CVector& centre) {
    // The hero's own hit test decides the touch (a dying hero is not struck).
    SProbe area = SProbe::sphere(centre, dog::kStrikeRadius);
    area.ignored = this;
    area.ignoredClasses = "!CMainCharacter";
    area.ownClass = true;  // a solid touch (class 0): a fallen hero is passed over
    // The callback decides for each actor touched whether the damage goes through; false spares
    // it.
    const int damaged = worldQuery()->damageActors(area, d, [&](COrvexActor* touched) {
      if (!behindBounceShield(touched)) return true;
      // The shield keeps a bite or a leap off him too, but only the shot it turns back: a bite
      // must not hand the shot a life that no flight counts down.
      if (!shot) return false;
      shotVelocity = shotVelocity * -1.0f;
      shotLife = dog::kBounceLife;
      bounced = true;
      return false;
    });
    // Touching the level counts as a strike too, which is what ends a shot at a wall.
    SProbe geometry = SProbe::sphere(centre, dog::kStrikeRadius);
    geometry.worldOnly = true;
    SProbeHit hit;
    struck = damaged || worldQuery()->sweep(geometry, &hit);
    if (bounced && shot) shotPosition = centre;  // turned back where the shield stands
    return struck || bounced;
  };
  if (shot)
    alongShotPath(shotFrom, shotPosition, dog::kStrikeRadius, touches);
  else
    touches(boneWorldPosition(bones[kHead6]));
  // A bounce alone leaves struck false, so the reversed shot flies on.
  if (!struck) return false;
  if (!onFire) evadeTimer() = randomFloat(2.0f * evasiveness, 3.0f * evasiveness);
  if (shot) {
    endShot();
    if (shotEffect) gCreatureCalls.stopEffect(shotEffect);
  }
  return true;
}

void CDog::onMotionSignal(int signal) {
  if (signal == 5000) fireShot();
}

void CDog::fireShot() {
  const float speed = randomFloat(18.0f, 23.0f);
  // Set before the victim test, so a signal without a victim still starts the cooldown.
  shotCooldown = randomFloat(1.5f, 2.0f);
  if (!victim) return;
  aimPoint = victim->boundsCentre;
  shotPosition = vertexBoneWorld(muzzlePoint);
  shotLife = randomFloat(2.0f, 2.5f);
  shotVelocity = unit(aimPoint - shotPosition) * speed;
  // Where the flight first meets the world: no gravity, so a straight line over the query's time.
  SProbe flight = SProbe::ray(shotPosition, shotPosition + shotVelocity * dog::kShotQueryTime);
  flight.worldOnly = true;
  flight.anyHit = true;
  SProbeHit hit;
  if (worldQuery()->sweep(flight, &hit)) {
    // The ray covers 999 seconds of flight, so the fraction converts straight to time. At speed 20
    // a wall 30 away gives t = 1.5 and a life of 1.9; a t of 0.4 stays 0.4.
    const float t = hit.fraction * dog::kShotQueryTime;
    shotLife = t > 0.5f ? t + 0.4f : t;
  }
  shotAlive = 1;
  // An effect still active from the last shot is reused, and afterControl moves it to the new one.
  if (!(shotEffect && gCreatureCalls.isEffectActive(shotEffect)))
    shotEffect = gCreatureCalls.startEffect(dog::kShotEffect, shotPosition, CVector(0, 0, 0), 0);
  if (!onFire) evadeTimer() = randomFloat(1.5f * evasiveness, 2.5f * evasiveness);
}

void CDog::afterControl(float dt) {
  if (!shotAlive) return;
  shotLife -= dt;
  // Only the flag falls here: the shot still moves and can strike in this last frame.
  if (shotLife < 0) shotAlive = 0;
  // Kept so that strike tests the whole stretch flown; at speed 23 a frame of 0.1 seconds covers
  // 2.3 units.
  const CVector from = shotPosition;
  shotPosition = shotPosition + shotVelocity * dt;
  strike(0, true, from);
  if (shotEffect) gCreatureCalls.setEffectPos(shotEffect, shotPosition);
  gCreatureCalls.addLight(shotPosition, dog::kShotLight, dog::kShotColour);
}

int CDog::render() {
  const int drawn = CCreature::render();
  // A shot in flight still counts as drawn when the dog itself is not.
  return drawn || shotAlive ? 1 : 0;
}

int CDog::renderThirdPass() {
  if (!shotAlive) return 0;
  CMini3D::setCullMode(kCullOff);
  // Depth is tested but not written, so the shot does not hide what is drawn after it. Position,
  // depth and cull modes are shared state and must be put back below.
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setPosition(&shotPosition);
  if (shotModel.model) shotModel.render(nullptr);
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
  return 1;
}
