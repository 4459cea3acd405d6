// The parasite alive: creation, setup and respawn, the per-frame order (the needle's flight, the
// soft body's step, the AI by motion state, the look-at, the flight and the bob), the needle and
// its strike, the flight and the goal machine. Its damage and death are in parasitedeath.cpp.
#include "core/creatures/parasite.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/characters/characterentry.h"
#include "core/characters/charsoftbody.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsim.h"
#include "shape/edtools.h"

using namespace vecops;

SActorType gParasiteType;

namespace parasite {
const char* const kBones[] = {"Tail_2", "Head_1"};
const char* const kBurnBones[] = {"Head_1", "Tail_2"};
const char* const kNeedleEffect = "roachshot.fx";
const char* const kNeedleSound = "ene_parasite-needle-attack-0?.wav";
constexpr float kTurnRate = 4 * kPi;
constexpr float kBurnDeathTime = 1.5f;  // a small body burns through quickly
constexpr float kMaxCorpseBurn = 10.0f;
constexpr float kBobRate = 2.0f;
constexpr float kBobHeight = 4.0f;
constexpr float kNeedleRadius = 1.0f;
// The needle's sweep covers this many seconds of flight, so a hit fraction times this is the time
// of impact: 0.002 gives about 2 seconds.
constexpr float kNeedleQueryTime = 999.0f;
constexpr float kDeflectedLife = 4.0f;
constexpr float kFlyLimit = 10.0f;
// Added to the body's radius in the flight sweeps: with the class radius of 0.75 the probing
// sphere is 1.25, so the body keeps some room beside what it passes.
constexpr float kProbeMargin = 0.5f;
constexpr float kWallBackOff = 0.2f;
constexpr float kEvadeSpan = 10.0f;
constexpr float kEvadeNear = 6.0f;
constexpr float kChaseLift = 2.0f;
constexpr int kMaxAdvanceRounds = 16;
constexpr int32_t kShotSignal = 5000;

const SActorTypeRegistration kRegistration(&gParasiteType, "CParasite", createActorOf<CParasite>,
                                           1, &gCharacterType, int32_t(sizeof(CParasite)));

bool finite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float clampTo(float v, float limit) { return std::fmax(-limit, std::fmin(limit, v)); }
}  // namespace parasite

// clang-format off
const SCreatureClass kParasiteClass = {
    .className = "CParasite", .modelName = "ENEMY_PARASITE.dfm", .hitPoints = 20, .radius = 0.75f, .height = 2.5f,
    .soundBase = "ene_parasite", .attackRange = 18.0f,
    .boneNames = parasite::kBones, .boneCount = 2, .burnBoneNames = parasite::kBurnBones, .burnBoneCount = 2,
    // No dying motions: the death runs through the soft body.
    .firstDyingState = 1000, .stunState = CParasite::kWrithe, .stunMin = 2.0f, .stunMax = 3.0f,
    .hurtMin = 0.25f, .hurtMax = 1.0f, .knockMin = 20.0f, .knockMax = 25.0f,
    .knockbackOnFire = true, .stopsShots = true, .igniteFleeTime = 10.0f,
    .idleState = CParasite::kHover,
    .goals = {.attack = {.onJustLost = kGoalChase}},
};
// clang-format on

CParasite::CParasite() : CCreature(kParasiteClass, &gParasiteType) {
  // Scales kFlyLimit in fly, so one parasite's speed limit lies between 9 and 17 and a group
  // doesn't move in step.
  flySpeedScale = randomFloat(0.9f, 1.7f);
  shotModel.setModelName("parasite_bullet.smf");
  softBody = new (std::nothrow) CSoftBSimList;
}

CParasite::~CParasite() { delete softBody; }

// --- Setup ----------------------------------------------------------------------------------

void CParasite::forgetNeedle() {
  // The handles are only dropped here, nothing is stopped. The zero life matters too:
  // approachVictim asks for a new shot only once shotLife is down to 0.
  shotSound = shotEffect = 0;
  shotAlive = 0;
  shotPosition = shotVelocity = CVector(0, 0, 0);
  shotOrientation = CEulerAngles{0, 0, 0};
  shotLife = 0;
}

bool CParasite::setup(char* errorText, CStrList* messages) {
  loadBones();
  char error[256] = "";
  // A needle model that fails to load is logged and set-up goes on; renderThirdPass tests for the
  // model before it draws.
  if (!shotModel.tryCache(error)) debugPrintf("CParasite::setup - %s\n", error);
  awareness = perception = 1.0f;
  guardDistance = 64.0f;
  hitPoints = cls.hitPoints;
  shotCooldown = 0;
  aimPoint = CVector(0, 0, 0);
  // The walk flags must be set before the patrol points are collected, since the collection is
  // given them.
  pathSearch.setWalkFlags(8);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  searchMode = 2;
  courageMeter = courage;
  newSwingAtSetup();
  knockbackSpeed = 0;
  knockbackDirection = CVector(0, 0, 0);
  burnTime = 0;
  writheTimer = 0;
  // Made once and kept through later set-ups. The ramp loops over a full turn, so the sine taken
  // from it has no jump where it wraps.
  if (!bobRamp) {
    bobRamp = std::make_unique<CHUDTimer>();
    bobRamp->set(0, 2 * kPi, parasite::kBobRate, CHUDTimer::kLoop);
  }
  bobRamp->restart(1);
  // The position holds no bob yet, so the first frame must have nothing to take off.
  bobOffset = 0;
  if (!CCharacter::setup(errorText, messages)) return false;
  // Alive again: a new death bleeds once more, through the creatures' blood call rather than the
  // soft body's own.
  deathDone = 0;
  noBloodFlag = true;
  limp = 0;
  burnedToDeath = false;
  diedWithoutBody = false;
  // The constructor's allocation may fail and leave this null, so uses of it are guarded.
  if (softBody) {
    gCharacterSoftBodyCalls.reset(softBody);
    setSoftBodyState(kSoftBodyNone, true);
  }
  if (hasModel()) {
    CSkeleton* skeleton = model.getSkeleton();
    for (int i = 0; i < cls.burnBoneCount; i++) addBurnBone(this, skeleton->findBone(cls.burnBoneNames[i], true));
  }
  burnMaterial.clear();
  snprintf(burnMaterial.base.name, sizeof burnMaterial.base.name, "%s", "inferno.tif");
  burnMaterial.cacheTextures();
  forgetNeedle();
  cacheEffect(parasite::kNeedleEffect);
  return true;
}

// The burn time is whatever set-up left: zero, so a parasite that burned to death comes back
// unburnt rather than dying again in its first frame.
void CParasite::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  CCreature::respawn(newPosition, newOrientation);
  // With the steer point cleared, fly takes the first waypoint as a fresh one, unless that
  // waypoint is itself the origin.
  lastSteerPoint = CVector(0, 0, 0);
}

void CParasite::onSleep(int) {
  if (shotEffect) gCreatureCalls.stopEffect(shotEffect);
}

// --- The frame ------------------------------------------------------------------------------

void CParasite::stopNeedleSounds() {
  // Called in each frame without a flying needle, so it asks whether the effect and the voice
  // still run before it stops them. The handles stay set.
  if (shotEffect && gCreatureCalls.isEffectActive(shotEffect)) gCreatureCalls.stopEffect(shotEffect);
  if (shotSound && gSound.isPlaying(shotSound)) gSound.stopSfx(shotSound);
}

void CParasite::process(float dt) {
  using namespace parasite;
  updateSpeechAndGesture(this, dt);
  const int fireLives = updateFire(this, dt);
  // A flying needle's life is counted down by its flight, once a frame, so that one timed to a
  // wall reaches it and rests there its half second; the timer step counts down what is left of
  // one that has ended.
  const bool flew = shotAlive == 1;
  // The needle is handled before the corpse and soft body returns below, so one already in the air
  // flies on after its parasite dies.
  if (flew)
    flyNeedle(dt);
  else
    stopNeedleSounds();
  settleDeath();
  // A corpse at rest only counts up its burn time, to 10 at most, and skips control, flight and
  // motion. One that died without a soft body needn't be on the ground.
  const bool corpseAtRest = getLifeState() == 2 && softBodyState <= 0 && !fireLives && poolMe;
  if (corpseAtRest && (diedWithoutBody || isOnGround())) {
    burnTime = std::fmin(burnTime + dt, kMaxCorpseBurn);
    return;
  }
  // The turn allowed in this frame, two full turns a second: at 60 frames a second about 0.21
  // radians.
  turnBudget = kTurnRate * dt;
  // Burning through empties the hit points first, so that the next line brings the death in the
  // same frame and by the same way as other deaths.
  if (burnTime >= kBurnDeathTime) hitPoints = 0;
  if (getLifeState() == 0 && hitPoints <= 0) dieWithType(EDamageType::kGeneric);
  if (bobRamp) bobRamp->update();
  decrementTimer(this, &shotCooldown, dt);
  decrementTimer(this, &writheTimer, dt);
  if (!flew) decrementTimer(this, &shotLife, dt);
  updateTimers(this, dt);
  if (softBodyState != appliedSoftBodyState) syncSoftBodyState();
  // While the soft body runs it alone moves the parasite: control, flight and motions are skipped,
  // and the speeds are cleared so that none is left over.
  if (softBodyState > 0) {
    updateSoftBody(dt);
    noteSettledCorpse();
    velocity = walkStep = CVector(0, 0, 0);
    return;
  }
  // A body that died without a soft body rests where it died.
  if (diedWithoutBody) return;
  appliedSoftBodyState = softBodyState;
  // Control comes before the flight because it sets the goal, destination and waypoint that fly
  // steers by in this same frame.
  runControl(dt);
  lookAtVictim(dt);
  decayKnockback(dt);
  fly(dt);
  // The bob: last frame's offset taken off, this frame's put on.
  CVector p = position;
  p.y -= bobOffset;
  bobOffset = std::sin(bobRamp ? bobRamp->value : 0.0f) * kBobHeight * dt;
  p.y += bobOffset;
  const CEulerAngles facing = orientation;
  setLocation(&p, &facing);
  applyTurn();
  // speedFactor scales the motion only; the flight above used plain dt. The rounds go on until the
  // step is used up, answering the shot signal when it comes, and the cap ends the loop even if
  // the step never reaches 0.
  float step = dt * speedFactor;
  openPhaseSpan();
  for (int round = 0; round < kMaxAdvanceRounds && step > 0 && model.getMotionList(); round++)
    if (advanceTracked(step) == kShotSignal) fireNeedle();
  if (model.getMotionList()) model.computePose();
  updatePose(this, dt);
  velocity = walkStep = CVector(0, 0, 0);
}

// The aim is fixed here, while the needle leaves only at the motion's shot signal, so a victim who
// moves in between is shot at where he was. The evade flag makes updateGoal break off to an
// evasion once hunting resumes.
bool CParasite::startShot(bool taken) {
  if (!taken) return false;
  aimPoint = victim ? victim->boundsCentre : aimPoint;
  swingId = nextDamageId();
  playSoundSetSound(kSoundAttack);
  evadeAfterAttack = 1;
  return true;
}

void CParasite::runControl(float dt) { controlStep(currentState(), dt); }

void CParasite::runAi(int m, float) {
  // The shot, hurt, tail and writhe motions leave with the AI suspended, so no goal or destination
  // changes under them.
  aiSuspended = true;
  if (m == kShot || m == kHurt) return;
  if (m == kTailStrike) {
    phaseWindows(m);
    return;
  }
  if (m == kWrithe) {
    updateWrithe();
    return;
  }
  aiSuspended = false;
  // The order carries one decision through a frame: the goal may unset the destination, the next
  // call picks a new one, the approach steers to it and may ask for a shot, and the last line uses
  // up that request at once.
  updateGoal();
  chooseDestination();
  approachVictim();
  requestState(startShot(takeRequest(&controls, kShotRequest)) ? kShot : kHover);
}

void CParasite::phaseWindows(int m) {
  if (m != kTailStrike) return;
  // The tail can strike between phases 1 and 2. After that the evade flag is set, which both makes
  // strike refuse the tail and sends updateGoal into an evasion.
  if (phaseWindowMet(m, 1.0f, 2.0f)) strike(kTailStrikeCode);
  if (phaseWindowMet(m, 2.0f, kMotionEnd, EPhaseEnds::kOpenLow)) evadeAfterAttack = 1;
}

void CParasite::followMotion(int, float, bool led) {
  if (!led) {
    requestState(startShot(takeRequest(&controls, kShotRequest)) ? kShot : kHover);
    return;
  }
  // When led, the request is read and then cleared by hand, so one request starts one shot, as
  // takeRequest does in the other branch.
  const bool asked = isRequestSet(&controls, kShotRequest);
  controls.buttons[kShotRequest].state = kButtonIdle;
  requestState(startShot(asked) ? kShot : kHover);
}

// --- The needle -----------------------------------------------------------------------------

void CParasite::flyNeedle(float dt) {
  // There is no return when the life runs out: the needle still makes this frame's move and strike
  // test, and is gone from the next frame on.
  shotLife -= dt;
  if (shotLife < 0) {
    shotAlive = 0;
    stopNeedleSounds();
  }
  // The strike needs the start of the move as well as its end, to test the path between them: at
  // 23 units a second a needle covers about 0.77 in a thirtieth of a second.
  const CVector from = shotPosition;
  shotPosition = shotPosition + shotVelocity * dt;
  shotOrientation.pitch += 2.5f * kPi * dt;
  shotOrientation.heading += 5.0f * kPi * dt;
  strike(kNeedleStrike, from);
  if (shotEffect && gCreatureCalls.isEffectActive(shotEffect)) gCreatureCalls.setEffectPos(shotEffect, shotPosition);
}

void CParasite::fireNeedle() {
  using namespace parasite;
  // The cooldown and the evade timer are set before the victim is tested, so a shot that finds no
  // victim costs its wait as well.
  shotCooldown = randomFloat(3.0f, 4.0f);
  shotDeflected = 0;
  evadeTimer() = randomFloat(1.5f, 3.0f);
  if (!victim) return;
  const float speed = randomFloat(18.0f, 23.0f);
  shotVelocity = CVector(0, 0, 0);
  shotPosition = boneWorldPosition(bones[kTail2]);
  const CVector direction = unit(aimPoint - shotPosition);
  CEulerAngles e{0, 0, 0};
  // An aim point right at the tail gives no direction to turn to, so the angles stay zero; the
  // sweep below is likewise skipped for a needle without speed.
  if (lengthSquared(direction) > 0) vectorToEuler(e, direction);
  shotOrientation = e;
  shotLife = randomFloat(2.0f, 2.5f);
  shotVelocity = direction * speed;
  // Where the flight first meets the world: no gravity, so a straight line over the query's time.
  SProbe flight = SProbe::ray(shotPosition, shotPosition + shotVelocity * kNeedleQueryTime);
  flight.worldOnly = true;
  flight.anyHit = true;
  flight.queryClass = 1;
  SProbeHit hit;
  if (lengthSquared(shotVelocity) > 0 && worldQuery()->sweep(flight, &hit)) {
    // An impact at 2 seconds gives a life of 2.5, one at 0.4 stays 0.4. The random life set above
    // holds only when the line meets nothing. As a new shot waits for the life to run out, a far
    // wall also delays the next needle.
    const float t = hit.fraction * kNeedleQueryTime;
    shotLife = t > 0.5f ? t + 0.5f : t;
  }
  shotAlive = 1;
  if (shotSound && gSound.isPlaying(shotSound)) gSound.stopSfx(shotSound);
  shotSound = gSound.playSfxFollow(this, kNeedleSound, &shotPosition);
  // An effect still running from the last needle is kept, and flyNeedle moves it to the new one;
  // only a finished effect is started anew.
  if (!(shotEffect && gCreatureCalls.isEffectActive(shotEffect)))
    shotEffect = gCreatureCalls.startEffect(kNeedleEffect, shotPosition, CVector(0, 0, 0), 0);
}

// One routine serves both attacks. The needle is tested along its path from needleFrom, the tail
// at the bone's present place only, and the tail not at all once evadeAfterAttack is set. The
// result is true only for a real strike, not for a bounce.
bool CParasite::strike(int code, const CVector& needleFrom) {
  using namespace parasite;
  CVector centre;
  float amount;
  if (code == kNeedleStrike) {
    centre = shotPosition;
    amount = randomFloat(4.0f, 8.0f);
  } else if (code == kTailStrikeCode && !evadeAfterAttack) {
    centre = boneWorldPosition(bones[kTail2]);
    amount = randomFloat(3.0f, 7.0f);
  } else {
    return false;
  }
  SDamage d = swingDamage(EDamageType::kGeneric, amount, heroOffset(), 1.0f);
  bool struck = false, bounced = false;
  const auto touches = [&](const CVector& at) {
    // Turned back by a bounce shield the needle hits everything but the hero, its parasite too
    // (which ignores its own damage); otherwise only the hero.
    SProbe area = SProbe::sphere(at, kNeedleRadius);
    area.queryClass = 2;
    area.ignored = shotDeflected ? nullptr : this;
    area.ignoredClasses = shotDeflected ? "CMainCharacter" : "!CMainCharacter";
    // The callback decides for each actor touched: true lets the damage through, false spares him.
    // Turning the needle back happens inside it, so the shield is answered before any damage is
    // done.
    const int reached = worldQuery()->damageActors(area, d, [&](COrvexActor* touched) {
      if (!behindBounceShield(touched)) return true;
      // The shield keeps the tail off him too, but only the needle it turns back.
      if (code != kNeedleStrike) return false;
      shotVelocity = shotVelocity * -1.0f;
      shotDeflected = 1;
      shotLife = kDeflectedLife;
      bounced = true;
      return false;
    });
    // The set is tested after the actors, and only when no actor was reached, since either one is
    // enough to end the needle.
    SProbe geometry = SProbe::sphere(at, kNeedleRadius);
    geometry.worldOnly = true;
    geometry.queryClass = 2;
    SProbeHit hit;
    struck = reached || worldQuery()->sweep(geometry, &hit);
    if (bounced && code == kNeedleStrike) shotPosition = at;  // turned back where the shield stands
    return struck || bounced;
  };
  if (code == kNeedleStrike)
    alongShotPath(needleFrom, centre, kNeedleRadius, touches);
  else
    touches(centre);
  // A needle that only bounced goes on, reversed and with 4 seconds of life. If it also touched
  // the set at that point it counts as struck and ends below.
  if (!struck) return false;
  if (code == kNeedleStrike) {
    // shotLife is left as it is: from the next frame the timer step in process counts down the
    // rest, and no new shot is asked for until it is gone.
    shotAlive = 0;
    if (shotEffect) gCreatureCalls.stopEffect(shotEffect);
    if (shotSound) gSound.stopSfx(shotSound);
  }
  return true;
}

// --- Drawing --------------------------------------------------------------------------------

int CParasite::render() {
  const int drawn = CCreature::render();
  if (drawn && gCharacterDebugDisplay && !gOrvexSet.isRenderingToTexture() && softBody) {
    CMini3D::setColourARGB(0xFF0000FF);
    for (int i = 0; i < softBody->sphereCount + softBody->sphereExtraCount; i++) {
      const SSoftBsimSphere& s = softBody->spheres[i];
      if (!s.point || !s.body) continue;
      CVector at;
      // The soft body's points are in the parasite's own space: turned by its matrix first, then
      // moved to its position.
      matrix.transform(at, s.point->position);
      at = at + position;
      const CEulerAngles none{0, 0, 0};
      CMini3D::pushMatrix(&none, &at);
      CEditorTools::drawSphere(s.body->radius, 0);
      CMini3D::popMatrix();
    }
  }
  // A live needle counts as something drawn even when the body itself was not.
  return drawn || shotAlive ? 1 : 0;
}

int CParasite::renderThirdPass() {
  if (shotAlive != 1) return 0;
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  setShaderType(kShadePlain);
  // The needle's place is set as the position and its turn pushed with no offset, so it spins
  // about its own point.
  CMini3D::setPosition(&shotPosition);
  const CVector origin(0, 0, 0);
  CMini3D::pushMatrix(&shotOrientation, &origin);
  if (shotModel.model) shotModel.render(nullptr);
  // Placing the geometry changes the top entry: pop the needle's turn first, so that the entry
  // the frame goes on with is the one put back at the origin.
  CMini3D::popMatrix();
  CMini3D::setPosition(&origin);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
  setShaderType(kShadePlain);
  CMini3D::setBlendMode(kBlendModeAlpha);
  return 1;
}

uint32_t CParasite::playSoundSetSound(int kind) {
  // Only the far attack picks its own recording; other kinds go by the class's sound base. The
  // voice held in attackSound is stopped first, so two needle cries don't overlap.
  if (kind != kSoundAttackFar) return playNamedSoundSetSound(this, cls.soundBase, kind);
  char reference[64];
  snprintf(reference, sizeof reference, "ene_parasite-needle-attack-0%d.wav", randomInt(1, 2));
  if (attackSound) gCreatureCalls.stopSound(attackSound);
  attackSound = gCreatureCalls.playSound(this, reference);
  return attackSound;
}

// --- Flight ---------------------------------------------------------------------------------

bool CParasite::isPathClear(const CVector& a, const CVector& b, float sweepRadius, CVector* hitPoint) {
  // A point that isn't finite counts as blocked and leaves hitPoint untouched; hitPoint is written
  // only when the sweep meets something. Of the actors only doors can block, so the hero and other
  // creatures don't.
  if (!parasite::finite(a) || !parasite::finite(b)) return false;
  SProbe sweep = SProbe::movingSphere(a, sweepRadius, b);
  sweep.queryClass = 4;
  sweep.ignored = this;
  sweep.ignoredClasses = "!CDoor";
  sweep.anyHit = true;
  SProbeHit hit;
  if (!worldQuery()->sweep(sweep, &hit)) return true;
  if (hitPoint) *hitPoint = hit.point;
  return false;
}

bool CParasite::doorInTheWay(const CVector& point) {
  // Here a bad point means no door, the opposite of isPathClear's answer, so callers test the
  // point for themselves before flying to it.
  if (!parasite::finite(position) || !parasite::finite(point)) return false;
  SProbe sweep = SProbe::movingSphere(position, radius + parasite::kProbeMargin, point);
  sweep.actorsOnly = true;
  sweep.anyHit = true;
  sweep.ignored = this;
  sweep.ignoredClasses = "!CDoor";
  SProbeHit hit;
  return worldQuery()->sweep(sweep, &hit);
}

// Picks one velocity for the frame: a push first, else the way to a fresh waypoint, else straight
// to the destination. The offset itself serves as the speed, cut to the limit, so the flight slows
// as it arrives: with a limit of 12, an offset of 30 gives 12 and one of 2 gives 2.
void CParasite::fly(float dt) {
  using namespace parasite;
  const float limit = kFlyLimit * flySpeedScale;
  const float probeRadius = radius + kProbeMargin;
  CVector v(0, 0, 0);
  const CVector waypoint = pathSearch.waypoint;
  const bool pushed = isVectorNotTiny(knockbackDirection);
  if (pushed) {
    CVector push;
    matrix.transform(push, knockbackDirection);
    const CVector target = position + push;
    // A push into something solid is dropped whole, leaving the velocity at zero for this frame.
    if (isPathClear(position, target, probeRadius, nullptr)) {
      v = CVector(clampTo(target.x - position.x, limit), target.y - position.y, clampTo(target.z - position.z, limit));
      lastSteerPoint = waypoint;
    }
  } else if (currentState() == kHover && goal != kGoalRelaxed) {
    // lastSteerPoint remembers the waypoint already dealt with. A waypoint equal to it, or already
    // in reach, is passed over and the flight heads for the destination instead.
    const bool freshWaypoint = !(waypoint.x == lastSteerPoint.x && waypoint.y == lastSteerPoint.y &&
                                 waypoint.z == lastSteerPoint.z);
    if (freshWaypoint && !isPointInReach(waypoint, 1.5f, 3.0f) && finite(waypoint)) {
      if (!doorInTheWay(waypoint)) {
        const CVector d = waypoint - position;
        v = CVector(clampTo(d.x, limit), clampTo(d.y, limit), clampTo(d.z, limit));
      }
    } else if (doorInTheWay(destination)) {
      // Behind a closed door the parasite holds still. Storing its own position here makes the
      // waypoint count as fresh again, so the next frame can follow the path around.
      lastSteerPoint = position;
    } else if (finite(destination) && !isUnsetPoint(destination)) {
      const CVector d = destination - position;
      v = CVector(clampTo(d.x, limit), d.y, clampTo(d.z, limit));
      lastSteerPoint = waypoint;
    }
  }
  // A push is not the parasite's own flight: only its own closes no deeper than the walkers do.
  const CVector step = pushed ? v * dt : closingStep(v * dt);
  const CVector moved = position + step;
  setLocation(&moved, nullptr);
}

// --- Goals ----------------------------------------------------------------------------------

void CParasite::updateGoal() {
  CCharacter* h = hero();
  // The victim is looked for only while the hero is within guardDistance, 64 after set-up; farther
  // off the last known state stays.
  if (h && position.distanceSquared(h->position) <= guardDistance * guardDistance) updateVictim();
  switch (goal) {
    case kGoalRelaxed:
      if (hasPatrolPoints() || !gGameState.enemiesFrozen || scriptVictim) playSoundSetSound(kSoundAmbient);
      wakeToVictim();
      break;
    case kGoalChase:
    case kGoalAttack:
      if (huntRule(cls.goals.attack, "attacking")) {
        if (evadeAfterAttack) {
          // Unsetting the destination is what makes chooseDestination pick an evade point;
          // otherwise the old chase point would be kept.
          destination.x = kNoPoint;
          setGoal(kGoalEvading);
        } else {
          setGoal(kGoalAttack);
        }
      }
      // A victim still in sight (found or just lost) keeps the ambient sound going.
      if (victim && victimStatus != kVictimNone) playSoundSetSound(kSoundAmbient);
      break;
    case kGoalEvading:
      setGoal(reached(destination, 3.0f) ? kGoalAttack : kGoalEvading);
      break;
    default:
      break;
  }
}

void CParasite::chooseEvadeDestination() {
  using namespace parasite;
  evadeAfterAttack = 0;
  const float probeRadius = radius + kProbeMargin;
  CVector up;
  matrix.transform(up, CVector(0, 1, 0));
  CVector h;
  float low = -kEvadeSpan, high = kEvadeSpan;
  if (!isPathClear(position, position - up * kEvadeSpan, probeRadius, &h))
    low = -((position.y - h.y) + radius + kWallBackOff);
  // A ceiling met 4 above, with a radius of 0.75, leaves a highest rise of 4 - 0.75 - 0.2 = 3.05.
  if (!isPathClear(position, position + up * kEvadeSpan, probeRadius, &h))
    high = (h.y - position.y) - radius - kWallBackOff;
  const CVector target = victim ? victim->position : position;
  // The point lies beyond the target, as far past it as the parasite is before it: from x 0 a
  // target at 8 gives 16. Nearer than 6 the span of 10 is used, so a target at 4 gives 14. With no
  // victim it is 10 along x from its own place.
  float dx = std::fabs(target.x - position.x);
  if (dx < kEvadeNear) dx = kEvadeSpan;
  const float s = target.x >= position.x ? 1.0f : -1.0f;
  CVector c(target.x + s * dx, position.y + randomFloat(low, high), target.z);
  if (isPathClear(position, c, probeRadius, &h)) {
    setDestination(c);
    return;
  }
  // Blocked on the way, it tries again just short of the obstacle: flying toward greater x with a
  // hit at 12 and a radius of 0.75, it stops at 11.05.
  if (finite(h)) {
    c.x = h.x - s * (radius + kWallBackOff);
    if (isPathClear(position, c, probeRadius, nullptr)) {
      setDestination(c);
      return;
    }
  }
  // Last try: keep its own x and change only height and z. If that is blocked too it stays put,
  // which counts as reached and ends the evasion.
  c.x = position.x;
  setDestination(isPathClear(position, c, probeRadius, nullptr) ? c : position);
}

CVector CParasite::chasePoint(COrvexActor* target) { return target->position + CVector(0, parasite::kChaseLift, 0); }

void CParasite::chooseDestination() {
  switch (goal) {
    case kGoalChase:
    case kGoalAttack:
      CCreature::chooseDestination();
      break;
    case kGoalRelaxed:
      setDestination(position);
      break;
    case kGoalEvading:
      // Picked once per evasion: the height is random, so choosing again each frame would make the
      // parasite jitter.
      if (isUnsetPoint(destination)) chooseEvadeDestination();
      break;
    default:
      break;
  }
}

void CParasite::approachVictim() {
  if (!openApproach()) return;
  // A needle is asked for only with the victim found, faced, in range and in a clear line, and
  // with neither cooldown nor an earlier needle's life still running.
  if (goal == kGoalAttack && snapVictim && snapStatus == kVictimFound && !onFire && shotLife <= 0 &&
      shotCooldown <= 0 && facingVictim() && attackLineClear() && snapDistance <= getAttackRange())
    setRequest(&controls, kShotRequest);
  pathSearch.destination = destination;
  if (isUnsetPoint(destination)) {
    setGoal(kGoalRelaxed);
    return;
  }
  // Within 3 of the destination, and with no step under way, steering stops. Otherwise a result of
  // -1 from the steering gives up the hunt and puts the waypoint at its own position, so no old
  // one is followed.
  if (reached(destination, 3.0f) && !isVectorNotTiny(walkStep)) {
    steerVector = CVector(0, 0, 0);
  } else if (steerToDestination(true, 0.1f) == -1) {
    setGoal(kGoalRelaxed);
    pathSearch.waypoint = position;
    return;
  }
  // It turns to the victim only when no other turn has been asked for in this frame.
  if (snapVictim && controls.turn == 0) turnToSnapshot();
}
