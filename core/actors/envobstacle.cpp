/*
 * Runs four kinds of hazard: two drones that patrol a loop of points and hurt with lightning or
 * blades, one that stays put and spins two flame jets, and a laser that fires a bolt and then
 * holds a beam. process picks the step for the kind; the step handles its state, movement and
 * damage, and reports what the sounds need. render draws bolts from the same state and
 * attackPoint. Running out of hitpoints stuns an obstacle for a while instead of destroying it.
 * setup must come first, as it places the obstacle and works out the laser's flight.
 */
#include "core/actors/envobstacle.h"

#include <cmath>
#include <cstdio>

#include "core/actors/facingstrip.h"
#include "core/actors/steptoward.h"
#include "core/fx/effects.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/sound/sound.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/quadlist.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"

SActorType gEnvObstacleType;

// One set of textures, overlay materials and overlay part lists serves all obstacles. The part
// lists are scratch space that drawOverlay fills and uses up within one call.
CEnvObstacle::SShared CEnvObstacle::shared;

namespace {

const SActorTypeRegistration kEnvObstacleRegistration(&gEnvObstacleType, "CEnvObstacle", createActorOf<CEnvObstacle>,
                                                      kEnvObstacleLatestVersion, &gOrvexActorType,
                                                      sizeof(CEnvObstacle));

// Damage of this type is counted even while the obstacle is stunned.
constexpr float kStunTime = 5;
constexpr float kSoundRange = 60;
constexpr float kLightningTime = 0.25f;
constexpr float kLightningPause = 2;
constexpr float kFlameTime = 3;
constexpr float kFlamePause = 1;
constexpr float kBladeReach = 1.5f;
constexpr float kFlameReach = 10;
// Half the side of a box around a path point, tested on each axis, not a radius.
constexpr float kPatrolReach = 2;
// The frame the lightning strike and the laser's beam are measured by: a strike hurts as much as
// four times the strength for one such frame, and the beam the strength each such frame, whatever
// the frames the machine runs at.
constexpr float kDamageFrame = 1.0f / 30;

// The order must match the colour constants that overlayColour returns: entry i here becomes
// overlayMaterials[i], and drawOverlay picks the material by that constant.
const char* const kOverlayTextures[CEnvObstacle::kOverlayCount] = {
    "bluespecgrad.tif", "yellowspecgrad.tif", "redspecgrad.tif", "silverspecgrad.tif", "greenspecgrad.tif"};
// Opposite ends of the drone's own z axis, so the two jets point away from each other.
const CVector kFlameNozzles[2] = {CVector(0, 0, 0.5f), CVector(0, 0, -0.5f)};

const CVector kZero(0, 0, 0);

COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

// Without a hero this is false and isHeroFarther is true, so no attack begins and a lightning
// strike under way is broken off. A true result also proves that heroZero is not null, which
// stepLightningDrone relies on.
bool isHeroNearer(const CVector& point, float distance) {
  const COrvexActor* hero = heroZero();
  return hero && squareRoot(hero->position.distanceSquared(point)) < distance;
}

bool isHeroFarther(const CVector& point, float distance) {
  const COrvexActor* hero = heroZero();
  return !hero || squareRoot(hero->position.distanceSquared(point)) > distance;
}

CVector unitOf(const CVector& v) {
  CVector u = v;
  u.normalize();
  return u;
}

void stopIfActive(uint32_t handle) {
  if (isEffectActive(handle)) stopEffect(handle);
}

// Blends the four bytes of a colour one by one, dropping fractions: 0x33 to 0xE7 at 0.5 is 51 +
// 180 * 0.5 = 141, or 0x8D. t has to stay within 0 to 1, or a byte could leave its range and spill
// into its neighbours.
uint32_t mixColour(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
    out |= uint32_t(int(a + (b - a) * t)) << shift;
  }
  return out;
}

// The kinds' weapon sounds and the volume they start at.
struct SWeaponSounds {
  const char* start;
  const char* loop;
  // Empty where the weapon ends without a closing sound; updateWeaponSounds tests for that.
  const char* tail;
  float volume;
};
// Indexed by ObstacleType, so the rows must stay in the order of the kinds' values.
const SWeaponSounds kWeaponSounds[4] = {
    {"ene_drone_lightning_wpn_start.wav", "", "", 1},
    {"ene_drone_scanner_wpn_start.wav", "ene_drone_scanner_wpn_loop.wav", "", 2.5f},
    {"", "", "", 1},
    {"ene_drone_flamer_wpn_start.wav", "ene_drone_flamer_wpn_loop.wav", "ene_drone_flamer_wpn_tail.wav", 1},
};

}  // namespace

CEnvObstacle::CEnvObstacle() : COrvexActor(&gEnvObstacleType) {}

CEnvObstacle::~CEnvObstacle() = default;

void CEnvObstacle::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gEnvObstacleType.loadVersionValue : kEnvObstacleLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeInt(&ObstacleType, "ObstacleType");
  exchangeInt(&numPoints, "numPoints");
  // Only ten points are held: further ones are read past and dropped.
  const int32_t listed = numPoints > 0 ? numPoints : 0;
  if (isExchangeLoading()) numPoints = listed < kMaxObstaclePathPoints ? listed : kMaxObstaclePathPoints;
  // Counts to the listed number, not the clamped one, so that the reader gets past all the
  // entries: with 13 listed, numPoints becomes 10 and entries 10 to 12 go into dropped.
  for (int32_t i = 0; i < listed; i++) {
    COrvexActor* dropped = nullptr;
    checkCountedActorEntry("numPoints", listed, i);
    exchangeActorPointer(i < kMaxObstaclePathPoints ? &pathPoint[i] : &dropped, "pathPoint");
  }
  // Later fields are read only from blocks new enough to hold them. A version 3 block gives speed
  // and randomStart, while the laser times, alertDistance and the rest keep the values they had.
  if (version >= 2) {
    exchangeFloat(&speed, "speed");
    exchangeBool(&randomStart, "randomStart");
  }
  if (version >= 4) {
    exchangeFloat(&laserOnTime, "laserOnTime");
    exchangeFloat(&laserOffTime, "laserOffTime");
    exchangeFloat(&alertDistance, "alertDistance");
  }
  if (version >= 5) exchangeFloat(&hitpoints, "hitpoints");
  if (version >= 6) exchangeActorPointer(&targetActor, "targetActor");
  if (version >= 7) exchangeFloat(&damageStrength, "damageStrength");
}

bool CEnvObstacle::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  if (numPoints < 0) numPoints = 0;
  if (numPoints > kMaxObstaclePathPoints) numPoints = kMaxObstaclePathPoints;
  // Start point; with no points to choose from the obstacle stays where it was placed.
  COrvexActor* start = nullptr;
  if (randomStart) {
    if (numPoints > 0) {
      const int i = randomInt(0, numPoints - 1);
      // An empty entry drawn at random leaves both the position and pathIndex alone.
      if (pathPoint[i]) {
        start = pathPoint[i];
        pathIndex = i;
      }
    }
  } else {
    start = pathPoint[0];
  }
  if (start) {
    locationTag = start->locationTag;
    // Standing on its start point, a patrolling drone finds that point reached on its first patrol
    // call, and this is what gives it a velocity towards the next one.
    setLocation(&start->position, nullptr);
  }
  switch (ObstacleType) {
    case kLightningDrone:
      cacheEffect("lightninghit.fx");
      model.setModelName("drone.smf");
      setTexture(&shared.lightningTexture, 0);
      break;
    case kBladeDrone:
      model.setModelName("drone_blades.smf");
      break;
    case kFlameDrone:
      model.setModelName("drone_flamer.smf");
      cacheEffect("flameThrower.fx");
      break;
    case kLaser:
      // Has to follow the move to the start point, because the rays are cast from position.
      aimLaser();
      cacheEffect("laserHitYellow.fx");
      cacheEffect("blackSmoke.fx");
      setTexture(&shared.yellowBeamTexture, 0);
      setTexture(&shared.redBeamTexture, 0);
      setTexture(&shared.burnTexture, 0);
      break;
    default:
      break;
  }
  hitEffect = flameEffect1 = flameEffect2 = 0;
  // All the colours are loaded whatever the kind: the materials are shared, and a lightning drone
  // changes colour when it attacks.
  for (int i = 0; i < kOverlayCount; i++) {
    shared.overlayMaterials[i].clear();
    snprintf(shared.overlayMaterials[i].base.name, sizeof shared.overlayMaterials[i].base.name, "%s",
             kOverlayTextures[i]);
    shared.overlayMaterials[i].cacheTextures();
  }
  model.cache();
  setBounds(model.getBoundingBox());
  hitpoints = maxHitpoints;
  cacheEffect("stunned.fx");
  // A negative strength asks for the kind's default. The unit differs by kind in damageStep: 5
  // means 5 a second for the flames, while 30 means 30 a second for the blades, 4 a strike for
  // lightning and 900 a second for the laser.
  if (damageStrength < 0) damageStrength = ObstacleType == kFlameDrone ? 5.0f : 30.0f;
  for (const char* sample : {"ene_drone_blade_waypoint.wav", "ene_drone_lightning_waypoint.wav",
                             "ene_lightning_wpn_start.wav", "ene_drone_lightning_wpn_start",
                             "ene_drone_scanner_wpn_start", "ene_drone_flamer_wpn_start", "ene_drone_flamer_wpn_tail"})
    preloadSample(sample, 0);
  // With no points the index is 0 and numPoints is 0 too, so the range test in patrol fails and
  // the drone stands still.
  if (pathIndex < 0 || pathIndex >= numPoints) pathIndex = 0;
  return true;
}

// Works out the bolt's velocity, its flight time and the surface point that gets the sparks, smoke
// and burn mark. Without a target the laser points straight down. If a ray finds no surface,
// hitPoint and hitNormal keep their former values.
void CEnvObstacle::aimLaser() {
  if (!targetActor) {
    velocity = CVector(0, -speed, 0);
    // A straight fall: the ray's fraction of its 999 seconds is the bolt's time.
    constexpr float kFallTime = 999;
    SProbe fall = SProbe::ray(position, position.add(velocity.scaled(kFallTime)));
    fall.worldOnly = true;
    SProbeHit hit;
    if (worldQuery()->sweep(fall, &hit)) {
      // At speed 20 over a floor 30 units below, the ray is 19980 long and the fraction about
      // 0.0015, which gives 1.5 seconds. The extra 0.01 carries the bolt's head just past the
      // surface.
      boltTime = hit.fraction * kFallTime + 0.01f;
      boltTimer = boltTime;
      hitPoint = hit.point;
      hitNormal = hit.normal;
    }
    return;
  }
  CVector d = targetActor->position.subtract(position);
  // The length must be read before normalize changes d. A target 40 units away at speed 20 takes 2
  // seconds; a speed of zero gives no flight time instead of a division by zero.
  boltTime = boltTimer = speed != 0 ? d.length() / speed : 0;
  d.normalize();
  // The ray runs on through the target to the first world surface behind or before it, so the mark
  // may lie elsewhere than the target, where the beam itself ends.
  SProbe shot = SProbe::ray(position, position.add(d.scaled(999)));
  shot.queryClass = 5;
  shot.worldOnly = true;
  SProbeHit hit;
  if (worldQuery()->sweep(shot, &hit)) {
    hitPoint = hit.point;
    hitNormal = hit.normal;
  }
  velocity = d.scaled(speed);
}

// ---- The frame step ---------------------------------------------------------------------------

void CEnvObstacle::process(float timeStep) {
  // Nothing advances while enemies are frozen: timers, movement and damage all hold.
  if (gGameState.enemiesFrozen) return;
  // Counted down before it is tested, so the frame in which the stun runs out already takes a
  // normal step.
  stunTimer -= timeStep;
  if (stunTimer < 0) stunTimer = 0;
  if (stunTimer > 0) {
    if (!gSound.isPlaying(hurtSound)) hurtSound = playSound("envobtcl-hurt.wav");
    // A stun can cut an attack short, and the step that would have stopped these effects does not
    // run during it.
    stopIfActive(hitEffect);
    stopIfActive(flameEffect1);
    stopIfActive(flameEffect2);
    updateMoveSounds(false, 0);
    burnGlow = std::fmax(0.0f, burnGlow - 2.5f * timeStep);
  } else {
    gSound.stopSfx(hurtSound);
    bool weaponActive = false, pointReached = false;
    switch (ObstacleType) {
      case kLightningDrone:
        stepLightningDrone(timeStep, &weaponActive, &pointReached);
        break;
      case kLaser:
        stepLaser(timeStep, &weaponActive);
        break;
      case kBladeDrone:
        stepBladeDrone(timeStep, &pointReached);
        break;
      case kFlameDrone:
        stepFlameDrone(timeStep, &weaponActive);
        break;
      default:
        break;
    }
    const COrvexActor* hero = heroZero();
    // With no hero the distance counts as kSoundRange, which fails the test below and so takes the
    // silent branch. At 15 units the volume is 1 - 15 / 60 = 0.75.
    const float d = hero ? squareRoot(hero->position.distanceSquared(position)) : kSoundRange;
    if (d < kSoundRange)
      updateMoveSounds(pointReached, 1 - d / kSoundRange);
    else
      updateMoveSounds(false, 0);
    updateWeaponSounds(weaponActive);
  }
  // Keeps running through a stun, so the shine goes on moving. The reset keeps the scroll offset
  // in drawOverlay from growing without end.
  shineClock += timeStep;
  if (shineClock >= 2.0f) shineClock = 0;
}

// Aims velocity at the current point with a length of speed. The direction is set here and not
// renewed each frame, so it has to be called whenever pathIndex changes or an attack has zeroed
// the velocity.
void CEnvObstacle::headForPathPoint() {
  const COrvexActor* next = pathIndex >= 0 && pathIndex < numPoints ? pathPoint[pathIndex] : nullptr;
  velocity = next ? unitOf(next->position.subtract(position)).scaled(speed) : kZero;
}

// Moves along the loop of path points; true when a point was reached. A missing point stops the
// drone where it is.
bool CEnvObstacle::patrol(float timeStep) {
  bool reached = false;
  const COrvexActor* target = pathIndex >= 0 && pathIndex < numPoints ? pathPoint[pathIndex] : nullptr;
  if (!target) {
    velocity = kZero;
    return false;
  }
  const CVector to = target->position.subtract(position);
  // An offset of (1.9, 1.9, 1.9) counts as reached although it is about 3.3 units long.
  if (std::fabs(to.x) < kPatrolReach && std::fabs(to.y) < kPatrolReach && std::fabs(to.z) < kPatrolReach) {
    // After the last point the loop starts again at 0. With a single point the index stays 0, and
    // each frame within its box reports it as reached.
    pathIndex = pathIndex + 1 >= numPoints ? 0 : pathIndex + 1;
    headForPathPoint();
    reached = true;
  }
  moveOnPatrol(timeStep);
  return reached;
}

// The frame's move at `velocity`; a step that would pass the point the drone heads for ends on it
// (it turns there next frame) rather than carrying it past the point's box for good.
void CEnvObstacle::moveOnPatrol(float timeStep) {
  const COrvexActor* target = pathIndex >= 0 && pathIndex < numPoints ? pathPoint[pathIndex] : nullptr;
  const CVector moved =
      target ? stepToward(position, target->position, velocity, timeStep) : position.add(velocity.scaled(timeStep));
  setLocation(&moved, nullptr);
}

void CEnvObstacle::stepLightningDrone(float timeStep, bool* weaponActive, bool* pointReached) {
  if (obstacleState == kIdle) {
    gOrvexSet.addDynamicLight(position, 10, 0x19E5E3u, 0, 0, 0);
    if (patrol(timeStep)) *pointReached = true;
    attackCooldown -= timeStep;
    if (isHeroNearer(position, alertDistance) && attackCooldown <= 0) {
      obstacleState = kAttacking;
      attackTimer = kLightningTime;
      attackCooldown = kLightningPause;
      // Fixed for the whole strike: the bolt goes to 3 units above where the hero stood when it
      // began and does not follow.
      attackPoint = heroZero()->position.add(CVector(0, 3, 0));
      CVector eye;
      CMini3D::getCameraPosition(&eye);
      // Moved 3.5 units from the struck point towards the camera, so that the hero's body does not
      // hide the flash.
      const CVector flash = attackPoint.add(unitOf(eye.subtract(attackPoint)).scaled(3.5f));
      stopEffect(hitEffect);
      hitEffect = startEffect("lightninghit.fx", flash, kZero, kZero, kZero, 0.01f);
    }
    // damageStep ignores this kind unless it is attacking, so this call does harm only in the
    // frame that has just begun a strike. The attacking branch below never calls it, which keeps a
    // strike to one hit.
    damageStep(timeStep);
    return;
  }
  gOrvexSet.addDynamicLight(position, 25, 0x19E5E3u, 0, 0, 0);
  attackTimer -= timeStep;
  velocity = kZero;
  if (isHeroFarther(position, alertDistance) || attackTimer < 0) {
    obstacleState = kIdle;
    // The strike zeroed the velocity, so without this the drone would not set off again.
    headForPathPoint();
    *pointReached = true;
  }
  if (!gSound.isPlaying(weaponStartSound)) weaponStartSound = playSound("ene_lightning_wpn_start.wav");
  *weaponActive = true;
  // Stands still during the strike, as the velocity is zero; in the frame that ends it, the drone
  // already moves off.
  moveOnPatrol(timeStep);
}

// Goes from idle to attacking, while the bolt's head flies out, then to the standing beam and back
// to idle. Its cooldown runs only while idle, so laserOffTime is the full pause between beams, and
// laserOnTime starts once the head has arrived.
void CEnvObstacle::stepLaser(float timeStep, bool* weaponActive) {
  switch (obstacleState) {
    case kIdle:
      attackCooldown -= timeStep;
      if (isHeroNearer(position, alertDistance) && attackCooldown <= 0) {
        obstacleState = kAttacking;
        attackPoint = position;
        // The end light grows by 10 units a second up to a radius of 10; -10 at the end of the
        // beam makes it fade over a second.
        lightRate = 10;
        attackCooldown = laserOffTime;
        boltTimer = boltTime;
      }
      burnGlow = std::fmax(0.0f, burnGlow - 2.5f * timeStep);
      break;
    case kAttacking:
      gOrvexSet.addDynamicLight(attackPoint, 10, laserColour(), 0, 0, 0);
      attackPoint = attackPoint.add(velocity.scaled(timeStep));
      boltTimer -= timeStep;
      if (boltTimer < 0) {
        // The head ends where the bolt's flight does, however long the frame that got it there.
        attackPoint = position.add(velocity.scaled(boltTime));
        obstacleState = kBeamOn;
        CVector sparks(0, 1, 0);
        if (targetActor) {
          const CVector& n = hitNormal;
          // Mirrors the flight direction at the surface, v - 2(n.v)n: a bolt going (0, -20, 0)
          // onto a floor with normal (0, 1, 0) has along = -20 and gives (0, 20, 0), so the sparks
          // fly straight up. The normal must have length 1 for this.
          const float along = n.x * velocity.x + n.y * velocity.y + n.z * velocity.z;
          sparks = unitOf(velocity.subtract(n.scaled(2 * along)));
        }
        stopEffect(hitEffect);
        hitEffect = startEffect(damageStrength >= 4 ? "laserHit.fx" : "laserHitYellow.fx", hitPoint, sparks, kZero,
                                kZero, 0);
        // The smoke is left running when the beam ends, so a later shot starts it only if it has
        // died out.
        if (!isEffectActive(smokeEffect)) smokeEffect = startEffect("blackSmoke.fx", hitPoint, kZero, kZero, kZero, 0);
        attackTimer = laserOnTime;
      }
      damageStep(timeStep);
      *weaponActive = true;
      break;
    case kBeamOn:
      attackTimer -= timeStep;
      if (attackTimer < 0) {
        obstacleState = kIdle;
        stopEffect(hitEffect);
        lightRate = -10;
      }
      // The mark heats up fully in 0.2 seconds and cools in 0.4 once the beam is off.
      burnGlow = std::fmin(1.0f, burnGlow + 5 * timeStep);
      damageStep(timeStep);
      *weaponActive = true;
      break;
    default:
      break;
  }
  lightRadius = std::fmin(10.0f, std::fmax(0.0f, lightRadius + lightRate * timeStep));
  // Drawn in the idle state too: attackPoint stays at the beam's end, so the light fades out
  // there.
  if (lightRadius > 0) gOrvexSet.addDynamicLight(attackPoint, lightRadius, laserColour(), 0, 0, 0);
}

void CEnvObstacle::stepBladeDrone(float timeStep, bool* pointReached) {
  if (obstacleState != kIdle) return;
  gOrvexSet.addDynamicLight(position, 10, 0xD0D0D0u, 0, 0, 0);
  // Kept from before the move, so that damageStep can cover the whole path of this frame.
  const CVector from = position;
  if (patrol(timeStep)) *pointReached = true;
  damageStep(timeStep, from);
  CEulerAngles turned = orientation;
  // Two and a half turns a second; a frame of 0.1 seconds turns the blades by a quarter.
  turned.bank = wrapAngle2Pi(turned.bank + 5 * kPi * timeStep);
  setLocation(&position, &turned);
}

// The nozzle turned by the actor's matrix gives the way the flame points. It is half a unit long,
// so it is normalised for use as a direction.
void CEnvObstacle::aimFlameJet(const CVector& nozzle, CVector* origin, CVector* direction) const {
  CVector w, offset;
  matrix.transform(w, nozzle);
  matrix.transform(offset, w);
  *origin = position.add(offset);
  *direction = unitOf(w);
}

// Burns for three seconds, then rests for one, as the cooldown runs only while idle. The frame
// that lights the jets does no damage and no turning; both begin with the next one.
void CEnvObstacle::stepFlameDrone(float timeStep, bool* weaponActive) {
  uint32_t* jets[2] = {&flameEffect1, &flameEffect2};
  if (obstacleState == kIdle) {
    gOrvexSet.addDynamicLight(position, 10, 0x3FD228u, 0, 0, 0);
    attackCooldown -= timeStep;
    if (isHeroNearer(position, alertDistance) && attackCooldown <= 0) {
      obstacleState = kAttacking;
      attackTimer = kFlameTime;
      attackCooldown = kFlamePause;
      for (int i = 0; i < 2; i++) {
        CVector origin, direction;
        aimFlameJet(kFlameNozzles[i], &origin, &direction);
        stopEffect(*jets[i]);
        *jets[i] = startEffect("flameThrower.fx", origin, direction, kZero, kZero, 0);
      }
    }
    return;
  }
  gOrvexSet.addDynamicLight(position, 10, 0xFF8040u, 0, 0, 0);
  CEulerAngles turned = orientation;
  // One full turn a second, so three in an attack.
  turned.heading = wrapAngle2Pi(turned.heading + 2 * kPi * timeStep);
  setLocation(&position, &turned);
  // Started effects do not turn with the drone by themselves, so both jets are aimed again after
  // each turn.
  for (int i = 0; i < 2; i++) {
    CVector origin, direction;
    aimFlameJet(kFlameNozzles[i], &origin, &direction);
    setEffectPos(*jets[i], origin);
    setEffectDir(*jets[i], direction);
  }
  attackTimer -= timeStep;
  if (attackTimer < 0) {
    obstacleState = kIdle;
    stopEffect(flameEffect1);
    stopEffect(flameEffect2);
  }
  damageStep(timeStep);
  *weaponActive = true;
}

// Hurts whatever the weapon reaches in the present state: a ray to attackPoint for lightning and
// laser, a sphere for flames, and a row of spheres along the frame's path for blades. The steps
// call it after they have moved attackPoint or the body, since it reads both.
void CEnvObstacle::damageStep(float timeStep, const CVector& from) {
  SProbe area;
  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kGeneric;
  damage.source = damage.attacker = this;
  damage.pushScale = 0.4f;
  const COrvexActor* hero = heroZero();
  // Points from the obstacle to hero 0, and is zero without a hero.
  damage.push = damage.vectorA = damage.vectorB = hero ? hero->position.subtract(position) : kZero;
  switch (ObstacleType) {
    case kLightningDrone:
      if (obstacleState != kAttacking) return;
      area = SProbe::ray(position, attackPoint);
      // The default strength of 30 gives 4 * 30 / 30 = 4 for the whole strike.
      damage.amount = 4 * damageStrength * kDamageFrame;  // once a strike, so not by this frame's length
      break;
    case kLaser:
      area = SProbe::ray(position, attackPoint);
      // Strength 30 does 30 in a frame of 1/30 second and 15 in one of 1/60, so the harm per
      // second is the same at both rates.
      damage.amount = damageStrength * timeStep / kDamageFrame;
      break;
    case kBladeDrone:
      // A long frame's step would carry the blades past what stood between its ends.
      damage.amount = damageStrength * timeStep;
      alongShotPath(from, position, kBladeReach, [&](const CVector& at) {
        SProbe blades = SProbe::sphere(at, kBladeReach);
        blades.ignored = this;
        return worldQuery()->damageActors(blades, damage) > 0;
      });
      return;
    case kFlameDrone:
      // The whole surroundings burn, not just the two jets: the sphere is centred on the drone.
      area = SProbe::sphere(position, kFlameReach);
      damage.amount = damageStrength * timeStep;
      break;
    default:
      return;
  }
  // Both rays and the sphere start at the obstacle's own position, so it would otherwise be found
  // itself.
  area.ignored = this;
  worldQuery()->damageActors(area, damage);
}

// At zero hitpoints the obstacle is stunned and given full hitpoints again at once. Sonic damage
// can use those up during the stun, and that sets the stun back to its full five seconds.
void CEnvObstacle::onDamage(SDamage* damage) {
  // Obstacles never hurt one another.
  if (damage->attacker && castActor(damage->attacker, gEnvObstacleType.hash)) return;
  if (stunTimer > 0 && damage->damageType != EDamageType::kSonic) return;  // only sonic hurts through a stun
  hitpoints -= damage->amount;
  if (hitpoints > 0) return;
  stunTimer = kStunTime;
  hitpoints = maxHitpoints;
  hurtSound = playSound("envobtcl-hurt.wav");
  stunEffect = startEffect("stunned.fx", boundsCentre, kZero, kZero, kZero, kStunTime - 1.75f);
  // Drops the attack, so that it is not resumed after the stun; a new one has to wait for the
  // cooldown.
  obstacleState = kIdle;
}

void CEnvObstacle::onSleep(int reason) {
  // The laser's smoke runs on between beams, so this is the place where it is stopped.
  for (uint32_t handle : {hitEffect, flameEffect1, flameEffect2, stunEffect, smokeEffect}) stopEffect(handle);
  // Out of the world its machine loop and weapon sounds stop, as every actor's do.
  COrvexActor::onSleep(reason);
}

// ---- Sounds -----------------------------------------------------------------------------------

void CEnvObstacle::updateMoveSounds(bool pointReached, float volume) {
  // The laser and the flame drone have no waypoint sound; the empty name makes the test below skip
  // them.
  const char* waypoint = ObstacleType == kLightningDrone ? "ene_drone_lightning_waypoint.wav"
                         : ObstacleType == kBladeDrone   ? "ene_drone_blade_waypoint.wav"
                                                         : "";
  if (pointReached && waypoint[0] && !gSound.isPlaying(waypointSound)) {
    setNextSfxVol(ObstacleType == kBladeDrone ? 2.0f : 1.0f);
    waypointSound = playSound(waypoint);
  }
  if (ObstacleType != kBladeDrone) return;
  // Volume 0 is how process asks for silence, both out of range and during a stun. While the loop
  // plays, its volume is set anew each frame as the hero comes and goes.
  if (volume > 0) {
    if (!gSound.isPlaying(moveLoopSound)) {
      setNextSfxVol(1.5f * volume);
      setNextSfxChannel(0);
      moveLoopSound = gSound.playSfxFollow(this, "ene_drone_blade_loop.wav", &position);
    } else {
      setSfxVol(moveLoopSound, 1.5f * volume);
    }
  } else {
    gSound.stopSfx(moveLoopSound);
  }
}

void CEnvObstacle::updateWeaponSounds(bool weaponActive) {
  // Guards the table lookup below against a kind outside the four.
  if (ObstacleType < kLightningDrone || ObstacleType > kFlameDrone) return;
  const SWeaponSounds& names = kWeaponSounds[ObstacleType];
  char start[96], loop[96], tail[96];
  // Joins name and volume into one string ending in, for the laser, " @ 2.500000".
  formatC(start, sizeof start, "%s @ %f", names.start, double(names.volume));
  formatC(loop, sizeof loop, "%s @ %f", names.loop, double(names.volume));
  formatC(tail, sizeof tail, "%s @ %f", names.tail, double(names.volume));
  // Lightning has a start sound and nothing else. stepLightningDrone uses the same handle, so
  // while its sound plays this one is not started on top.
  if (ObstacleType == kLightningDrone) {
    if (weaponActive && !gSound.isPlaying(weaponStartSound)) {
      setNextSfxVol(names.volume);
      weaponStartSound = gSound.playSfxAt(this, start, &position);
    }
    return;
  }
  if (ObstacleType == kBladeDrone) return;
  if (weaponActive) {
    // A silent loop marks the beginning of an attack, so start and loop are begun together, and
    // the tail of the attack before is cut off.
    if (!gSound.isPlaying(weaponLoopSound)) {
      setNextSfxVol(names.volume);
      weaponStartSound = gSound.playSfxAt(this, start, &position);
      setNextSfxVol(names.volume);
      weaponLoopSound = gSound.playSfxAt(this, loop, &position);
      if (gSound.isPlaying(weaponTailSound)) gSound.stopSfx(weaponTailSound);
    }
    return;
  }
  if (gSound.isPlaying(weaponStartSound)) gSound.stopSfx(weaponStartSound);
  // The loop still playing shows that the attack has only just ended, so the tail is played once
  // and not in each idle frame.
  if (gSound.isPlaying(weaponLoopSound)) {
    gSound.stopSfx(weaponLoopSound);
    // Tests the bare name, because the joined string is never empty: it holds the volume even
    // without a name.
    if (names.tail[0]) weaponTailSound = playSound(tail);
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

int CEnvObstacle::overlayColour() const {
  switch (ObstacleType) {
    case kLightningDrone:
      return obstacleState == kAttacking || obstacleState == kBeamOn ? kRed : kBlue;
    case kLaser:
      return damageStrength >= 4 ? kRed : kYellow;
    case kBladeDrone:
      return kSilver;
    default:
      return kGreen;
  }
}

uint32_t CEnvObstacle::laserColour() const { return damageStrength > 4 ? 0xE71B22u : 0xE7AA1Eu; }

// Dark grey when cold, moving towards the beam's colour as burnGlow rises to 1.
uint32_t CEnvObstacle::burnColour() const {
  return mixColour(0xFF333333u, damageStrength > 4 ? 0xFFE71B22u : 0xFFFFA800u, burnGlow);
}

// A bolt or beam reaches far outside the obstacle's bounds, and the laser's burn mark stays after
// the beam, so these have to be drawn even when the body itself is out of view.
bool CEnvObstacle::isVisible() {
  if (obstacleState == kAttacking || obstacleState == kBeamOn || ObstacleType == kLaser) return true;
  return COrvexActor::isVisible();
}

bool CEnvObstacle::hitTest(CCollisionInfo* query) {
  // Queries of other classes pass through the obstacle. Those let in meet its bounds, not the
  // model's mesh.
  if (query->queryClass != 7 && query->queryClass != 2 && query->queryClass != 5) return false;
  return collideBounds(this, query);
}

int CEnvObstacle::render() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    gOrvexSet.renderMesh(model.getModelPtr());
    drawOverlay();
  }
  // The bolt and the burn mark below are given in world coordinates, so the obstacle's own
  // transform must be gone before they are drawn. They are also drawn when the body is out of
  // view, though the return value speaks of the body alone.
  popTransform();
  if (stunTimer <= 0) {
    if (ObstacleType == kLightningDrone && obstacleState == kAttacking)
      drawBolt(position, 1.0f, 0x80FFFFFFu, &shared.lightningTexture, kSourceBlendOne);
    if (ObstacleType == kLaser && (obstacleState == kAttacking || obstacleState == kBeamOn))
      drawBolt(position, 0.5f, 0xFF999999u, damageStrength >= 4 ? &shared.redBeamTexture : &shared.yellowBeamTexture,
               kSourceBlendAlpha);
  }
  // A hitPoint of zero on all axes counts as no surface found, and then there is no mark.
  if (ObstacleType == kLaser && (hitPoint.x != 0 || hitPoint.y != 0 || hitPoint.z != 0)) drawBurnMark();
  return visible ? 1 : 0;
}

// Draws the model's parts a second time, added on top of the first pass, with a coloured shine
// that slides across them. It must follow the normal drawing in render while the transform is
// still pushed.
void CEnvObstacle::drawOverlay() {
  CModel* m = model.getModelPtr();
  CMaterial* material = &shared.overlayMaterials[overlayColour()];
  int count = 0;
  for (int i = 0; i < m->partCount && count < kMaxOverlayParts; i++) {
    // Hidden parts are left out, so count can be lower than i and the lists stay without gaps.
    if (!model.getPartStatus(i)) continue;
    shared.overlayMeshes[count] = m->meshes[i];
    shared.overlayPartMaterials[count] = material;
    count++;
  }
  setTextureAddressMode(0, 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  setShaderType(kShadeScrolledOverlay);
  // Shifts u by one texture width a second and leaves v alone.
  const float scroll[8] = {1, 0, 0, shineClock, 0, 1, 0, 0};
  setTextureMatrix(scroll);
  gOrvexSet.renderMeshParts(shared.overlayMeshes, shared.overlayPartMaterials, count, nullptr);
  // The texture matrix, shader and blending are renderer state, so they are put back here or later
  // drawing would inherit the shine.
  setTextureMatrix(nullptr);
  setShaderType(kShadePlain);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}

void CEnvObstacle::drawBolt(const CVector& from, float halfWidth, uint32_t colour, STextureRef* texture,
                            ESourceBlend sourceBlend) {
  if (ObstacleType == kLaser) setTextureAddressMode(0, 0);
  // The far end is attackPoint in both uses: fixed during a lightning strike, moving with the
  // bolt's head for the laser.
  drawBeamStrip(from, attackPoint, halfWidth, colour, texture, sourceBlend);
}

void CEnvObstacle::drawBurnMark() {
  CEulerAngles facing;
  // Turns the flat square below, which faces along its own z, to face along the surface normal.
  vectorToEuler(facing, hitNormal);
  CMatrix turn;
  turn.fromEuler(facing);
  // A square of 2.5 units a side, lifted 0.05 off the surface.
  const CVector corners[4] = {CVector(-1.25f, -1.25f, 0.05f), CVector(1.25f, -1.25f, 0.05f),
                              CVector(1.25f, 1.25f, 0.05f), CVector(-1.25f, 1.25f, 0.05f)};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const uint32_t colour = burnColour();
  CQuadBuilder quads;
  SDX8LVertex* v = quads.nextQuad();
  for (int i = 0; i < 4; i++) {
    CVector p;
    turn.transform(p, corners[i]);
    p.addInPlace(hitPoint);
    v[i] = SDX8LVertex{p.x, p.y, p.z, 0, colour, 0, uv[i][0], uv[i][1]};
  }
  quads.addQuad();
  // The corners already include hitPoint, so any offset left from earlier drawing would shift the
  // mark.
  CMini3D::setPosition(&gZeroVector);
  setTexture(&shared.burnTexture, 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthOff);
  CMini3D::setCullMode(kCullClockwise);
  quads.flush();
  // Depth, culling and blending go back to the values other drawing expects, since quads.flush has
  // already drawn the mark with the special ones.
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
}
