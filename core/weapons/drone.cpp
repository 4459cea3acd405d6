/*
 * Runs the hero's companion drones from pickup to destruction. A waiting drone is picked up
 * through its hit test and takes one of three slots; SDroneSlots::update then moves it round the
 * hero while process runs its timers, finds a target and sends it out. An attack goes through
 * flying out, attacking and returning, during which the drone moves itself. die leads through a
 * destruction effect to the gone state, retire goes there directly, and update frees a gone
 * drone's slot. Glow materials, beam textures and a ring of sound handles are shared between
 * drones.
 */
#include "core/weapons/drone.h"

#include <cmath>
#include <cstdio>

#include "core/actors/facingstrip.h"
#include "core/actors/steptoward.h"
#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "core/weapons/droneslots.h"
#include "core/weapons/weaponholder.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

SActorType gDroneType;
SDroneShared gDroneShared;

namespace drone {

const SActorTypeRegistration kDroneRegistration(&gDroneType, "CDrone", createActorOf<CDrone>, kDroneLatestVersion,
                                                &gOrvexActorType, int32_t(sizeof(CDrone)));

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kReachBox = 1.5f;
constexpr int kMaxFound = 512;
constexpr int32_t kSightQueryClass = 1;
constexpr int32_t kDroneAmmo = 11;
constexpr float kDamageExtra = 0.1f;
constexpr float kGoreFactor = 0.4f;
constexpr float kHitStrength = 20.0f;
constexpr float kPlasmaHitInterval = 1.5f;
// The laser's sweep is given per thirtieth of a second: over its second the beam end moves back
// about 19 units, from 5 beyond the target across it, whatever the frame rate.
constexpr float kSweepStepsPerSecond = 30.0f;
const char* const kDestructionEffect = "dronekaput.fx";
const char* const kHoverSound = "drone_ambient_hover.wav @0.5";

// Indexed by a drone's kind through droneKind, so the order has to agree with the kind values that
// startAttack, stepAttack and drawModel compare against.
const SDroneKind kKinds[3] = {
    {"Laser Drone", 70.0f, 10, 10, 5.0f, 3.0f, 2.5f, "laserHit.fx", "weapSfxLaser"},
    {"Lightning Drone", 90.0f, 8, 8, 10.0f, 3.5f, 3.5f, "lightningHit.fx", "weapSfxLightning"},
    {"Plasma Drone", 80.0f, 10, 50, 1.0f, 3.0f, 3.0f, "plasma.fx", "weapSfxPlasma"},
};

// The orbit heights above the hero, by slot.
const float kOrbitHeights[3] = {2.0f, 3.0f, 5.0f};

// The unit directions a drone attacks from, by the slot count when it joined.
const CVector kAttackOffsets[4] = {
    CVector(0, 1, 0), CVector(0, 0.7071f, -0.7071f), CVector(0, 1, 0), CVector(-0.57735f, 0.57735f, 0.57735f)};

// These index both kGlowTextures and the shared glow materials, so the texture list has to keep
// the same order.
enum { kGlowOrange, kGlowBlue, kGlowGreen, kGlowRed };
const char* const kGlowTextures[4] = {"orangespecgrad.tif", "bluespecgrad.tif", "greenspecgrad.tif", "redspecgrad.tif"};

CCharacterBase* heroZero() { return gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr; }

// Within the reach box of a point: at most 1.5 apart along each axis.
bool inReach(const CVector& a, const CVector& b) {
  return std::fabs(a.x - b.x) <= kReachBox && std::fabs(a.y - b.y) <= kReachBox && std::fabs(a.z - b.z) <= kReachBox;
}

CVector velocityToward(const CVector& from, const CVector& to) {
  CVector d = to.subtract(from);
  d.setLength(CDrone::kFlightSpeed);
  return d;
}

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: 7 gives
// about 0.717 and -1 about 5.283.
float wrapPhase(float phase) {
  phase = std::fmod(phase, kTwoPi);
  return phase < 0 ? phase + kTwoPi : phase;
}

}  // namespace drone

// Null for a type outside 0 to 2, which the exchanged property could hold; callers test the result
// before using it.
const SDroneKind* droneKind(int32_t type) { return type >= 0 && type < 3 ? &drone::kKinds[type] : nullptr; }

CDrone::CDrone() : COrvexActor(&gDroneType) {
  spinRates = CVector(drone::kPi / 2, drone::kPi, 0);
  model.setModelName("drone.SMF");
}

CDrone::~CDrone() { playWeaponSound(2); }

void CDrone::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeInt(&kind, "droneType");
}

bool CDrone::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  orbitPhase = 0;
  orbitCentre = CVector(0, 0, 0);
  ambientSound = 0;
  attackFlag = 0;
  aimed = 0;
  target.clear();
  for (int i = 0; i < 4; i++) {
    CMaterial& m = gDroneShared.glowMaterials[i];
    m.clear();
    snprintf(m.base.name, sizeof m.base.name, "%s", drone::kGlowTextures[i]);
    setTexture(&m.base, 0);
  }
  glowTimer = 0;
  // Each drone gets its own heading rate, 0.8 to 1.2 times pi, so that several in orbit do not
  // spin in step.
  spinRates = CVector(drone::kPi / 2, drone::kPi * randomFloat(0.8f, 1.2f), 0);
  setTexture(&gDroneShared.laserBeamTexture, 0);
  setTexture(&gDroneShared.lightningTexture, 0);
  if (const SDroneKind* k = droneKind(kind)) {
    rank = k->rank;
    attacksLeft = k->attacks;
    attacksAfterRefill = k->attacksAfterRefill;
    searchRange = kSearchRange;
    damageAmount = k->damage;
    damageExtra = drone::kDamageExtra;
    attackInterval = k->attackInterval;
    cooldown = k->firstCooldown;
    hitEffect = uint32_t(-1);
    cacheEffect(k->hitEffect);
  }
  damageCode = drone::kDroneAmmo;
  damageType = EDamageType::kBullet;
  destructionEffect = uint32_t(-1);
  cacheEffect(drone::kDestructionEffect);
  velocity = attackOffset = beamEnd = returnPoint = savedAttackOffset = CVector(0, 0, 0);
  return true;
}

CCharacterBase* CDrone::getTarget() {
  // The attack code asks here instead of reading target itself, so a character no longer active is
  // dropped at the first question and callers must expect null. The cast holds because setTarget
  // accepts characters alone.
  COrvexActor* a = target.get();
  if (a && a->createStatus != CREATE_ACTIVE) {
    target.clear();  // it has left the world
    return nullptr;
  }
  return static_cast<CCharacterBase*>(a);
}

void CDrone::setTarget(CCharacterBase* character) { target = character; }

// --- Pickup and the hero's slots --------------------------------------------------------------

bool CDrone::hitTest(CCollisionInfo*) {
  // The hit test doubles as the pickup test: whoever asks it, a waiting drone is taken when the
  // hero is near. It returns false in every case, so a drone never stops a sweep.
  if (state == kDroneWaiting && isHeroNear(position, kPickupDistance)) pickUp();
  return false;
}

void CDrone::pickUp() {
  // Ends the waiting hover; stepAmbientSound starts the orbit loop only once this handle no longer
  // plays.
  gSound.stopSfx(ambientSound);
  playSound("drone-pickup.wav");
  // Set before addDrone, which may retire this drone and leave it gone. Set afterwards, it would
  // bring a retired drone back into orbit.
  state = kDroneOrbiting;
  CWeaponHolder* hero = heroWeaponHolder();
  if (!hero) return;
  hero->droneSlots().addDrone(this);
  if (const SDroneKind* k = droneKind(kind)) gGameState.displayMessage(translateMessage(k->displayName), -1.0f);
}

CDrone* SDroneSlots::drone(int slot) const { return static_cast<CDrone*>(drones[slot].get()); }

void SDroneSlots::addDrone(CDrone* d) {
  for (int slot = 0; slot < 3; slot++) {
    if (drones[slot]) continue;
    drones[slot] = d;
    d->state = kDroneOrbiting;
    d->orbitPhase = randomFloat(0, drone::kTwoPi);
    // Raised before the lookup, so the first drone (count 0 to 1) attacks from (0, 0.7071,
    // -0.7071). The cap at 3 keeps the index inside the four directions. The direction follows the
    // count, not the slot, which may be one freed earlier.
    if (count < 3) count++;
    d->attackOffset = drone::kAttackOffsets[count];
    d->attackOffset.normalize();
    return;
  }
  replaceDrone(d);
}

void SDroneSlots::replaceDrone(CDrone* d) {
  // The kept drone's attacks are set to the refill amount, not increased by it, and the newcomer
  // is spent in exchange. The newcomer holds no slot at this point, so count stays as it is.
  auto refill = [&](CDrone* kept) {
    kept->attacksLeft = kept->attacksAfterRefill;
    d->retire();
  };
  // Reached with all slots taken. A drone of the same kind comes first: it is refilled even if
  // another slot holds one of lower rank.
  for (int slot = 0; slot < 3; slot++) {
    CDrone* kept = drone(slot);
    if (kept && kept->kind == d->kind) {
      refill(kept);
      return;
    }
  }
  // Next the newcomer takes the place of the lowest-ranked drone below its own rank. With ranks 1,
  // 2 and 3 held, a newcomer of rank 3 replaces the 1; equal rank does not qualify.
  int lowest = -1;
  for (int slot = 0; slot < 3; slot++) {
    CDrone* kept = drone(slot);
    if (kept && kept->rank < d->rank && (lowest < 0 || kept->rank < drone(lowest)->rank)) lowest = slot;
  }
  if (lowest >= 0) {
    // The slot is overwritten at once, so update never meets the retired drone there and does not
    // lower count; three drones stay three.
    drone(lowest)->retire();
    drones[lowest] = d;
    d->state = kDroneOrbiting;
    d->orbitPhase = randomFloat(0, drone::kTwoPi);
    return;
  }
  // With no weaker drone to replace, a random slot gets the refill.
  const int slot = randomInt(0, 2);
  if (CDrone* kept = drone(slot)) {
    refill(kept);
  } else {
    d->retire();
  }
}

void SDroneSlots::update(float dt) {
  const CCharacterBase* hero = drone::heroZero();
  // One turn a second as the base. The factor of 0.8 to 1.3 drawn below for each drone in each
  // frame makes the pace uneven.
  const float rate = dt * drone::kTwoPi;
  for (int slot = 0; slot < 3; slot++) {
    CDrone* d = drone(slot);
    if (!d) continue;
    CVector centre;
    switch (d->state) {
      case kDroneOrbiting:
        if (!hero) continue;
        centre = CVector(hero->position.x, hero->position.y + drone::kOrbitHeights[slot], hero->position.z);
        break;
      case kDroneDying:
        centre = d->position;
        break;
      // The one place where a slot is given up after a drone's end; die and retire only set the
      // state and leave the slot to this step.
      case kDroneGone:
        drones[slot].clear();
        if (count > 0) count--;
        continue;
      default:
        continue;  // out on an attack: it moves itself
    }
    d->orbitCentre = centre;
    const float speed = randomFloat(0.8f, 1.3f);
    float radius = 2.0f;
    if (d->attackFlag) {
      radius = 3.0f + d->beamTimer;
    } else if (d->state == kDroneDying) {
      radius = 0;
    } else {
      d->orbitPhase = drone::wrapPhase(d->orbitPhase + rate * speed);
    }
    // The middle slot circles the other way. The tilt changes with the angle, so the path rises
    // and dips while its distance from the centre stays the radius: with radius 2 and a = pi/4 the
    // tilt is 0.141 and the offset about (1.41, -0.20, 1.40).
    const float a = slot == 1 ? -d->orbitPhase : d->orbitPhase;
    const float tilt = 0.2f * std::sin(a);
    // (0, 0, radius) turned about y by a, then about x by the tilt.
    const float flatX = radius * std::sin(a), flatZ = radius * std::cos(a);
    const CVector offset(flatX, -flatZ * std::sin(tilt), flatZ * std::cos(tilt));
    const CVector at = centre.add(offset);
    d->setLocation(&at, &d->orientation);
  }
}

void SDroneSlots::killAll() {
  for (int slot = 0; slot < 3; slot++)
    if (CDrone* d = drone(slot)) d->die();
}

// --- The per-frame step ---------------------------------------------------------------------------

void CDrone::process(float dt) {
  if (state == kDroneGone) return;
  const float spin = state == kDroneDying ? 2 * dt : dt;
  const CEulerAngles turned{orientation.pitch + spinRates.x * spin, orientation.heading + spinRates.y * spin,
                            orientation.bank + spinRates.z * spin};
  setLocation(nullptr, &turned);
  glowTimer += dt;
  if (glowTimer >= 2.0f) glowTimer = 0;

  switch (state) {
    case kDroneDying:
      // The dying state lasts as long as the destruction effect, which is kept at the drone's
      // position; once it has ended the drone counts as gone.
      if (!isEffectActive(destructionEffect)) {
        state = kDroneGone;
      } else {
        setEffectPos(destructionEffect, position);
      }
      return;
    case kDroneFlyingOut:
      flyToward(attackOffset, dt);
      if (drone::inReach(attackOffset, position)) startAttack();
      return;
    case kDroneAttacking:
      stepAttack(dt);
      return;
    case kDroneReturning: {
      flyToward(returnPoint, dt);
      // The return goes to the point the drone left from, even if the hero has walked on; once it
      // orbits again, update places it round him. Stopping the hover lets the orbit loop start.
      if (drone::inReach(returnPoint, position)) {
        gSound.stopSfx(ambientSound);
        state = kDroneOrbiting;
        return;
      }
      return;
    }
    case kDroneOrbiting:
      stepOrbit(dt);
      break;
    default:
      break;
  }
  // stepOrbit may just have sent the drone out or killed it. Neither state matches in
  // stepAmbientSound, so the sound chosen there is left alone.
  stepAmbientSound();
}

// A long frame (a slow machine, a hitch) would carry the drone past the small box around its point
// and on for good.
void CDrone::flyToward(const CVector& point, float dt) {
  const CVector at = stepToward(position, point, velocity, dt);
  setLocation(&at, nullptr);
}

void CDrone::startAttack() {
  state = kDroneAttacking;
  CCharacterBase* t = getTarget();
  // A target gone from the world meanwhile is aimed at where it was found.
  const CVector seen = t ? t->position : attackOffset.subtract(savedAttackOffset);
  const CVector zero(0, 0, 0);
  switch (kind) {
    case kDroneLaser:
      beamEnd = CVector(seen.x + 5.0f, seen.y, seen.z);
      beamTimer = 1.0f;
      hitEffect = startEffect("laserHit.fx", beamEnd, zero, zero, zero, 0);
      break;
    case kDroneLightning: {
      // The centre is brought up to date before it is read, as the target may have moved. The beam
      // ends one unit below it.
      if (t) t->updateBoundsCentre();
      beamEnd = (t ? t->boundsCentre : seen).subtract(CVector(0, 1.0f, 0));
      beamTimer = 0.25f;
      CVector camera;
      CMini3D::getCameraPosition(&camera);
      // The flash is put 3.5 units from the beam's end towards the camera, so it shows in front of
      // what the beam strikes.
      CVector toCamera = camera.subtract(beamEnd);
      toCamera.setLength(3.5f);
      hitEffect = startEffect("lightningHit.fx", beamEnd.add(toCamera), zero, zero, zero, 0);
      break;
    }
    case kDronePlasma: {
      // Taking the drone's own height makes the shot level, whatever the target's height.
      beamEnd = CVector(seen.x, position.y, seen.z);
      beamTimer = 1.0f;
      CVector aim = beamEnd.subtract(position);
      aim.normalize();
      hitEffect = startEffect("plasma.fx", position, aim, zero, zero, 0);
      return;
    }
    default:
      return;
  }
  // The beams hurt once, as the attack starts; the plasma shot hits by its own timer.
  if (t) deliverHit();
}

void CDrone::stepAttack(float dt) {
  beamTimer -= dt;
  CCharacterBase* t = getTarget();
  if (kind == kDroneLaser) {
    // The sine makes the sweep slow at both ends and fastest halfway: at beamTimer 0.5 it moves 30
    // units a second, half a unit in a frame of 1/60 second. The height follows a target that is
    // still there.
    beamEnd.x -= std::sin(beamTimer * drone::kPi) * dt * drone::kSweepStepsPerSecond;
    if (t) beamEnd.y = t->position.y;
    setEffectPos(hitEffect, beamEnd);
  } else if (kind == kDronePlasma) {
    // When the timer has run out in orbit, the first step of the attack hits. The 1.5 second
    // interval outlasts the one second attack, so no second hit follows in it.
    plasmaHitTimer -= dt;
    if (plasmaHitTimer < 0) plasmaHitTimer = 0;
    if (plasmaHitTimer <= 0) {
      if (t) deliverHit();
      plasmaHitTimer = drone::kPlasmaHitInterval;
    }
  }
  if (beamTimer >= 0) return;
  attackFlag = 0;
  target.clear();
  state = kDroneReturning;
  // The flight back needs a new velocity, and attackOffset has to become a direction again: left
  // as a world point, it would be added to the next target's position in findTarget.
  velocity = drone::velocityToward(position, returnPoint);
  attackOffset = savedAttackOffset;
  aimed = 0;
  stopEffect(hitEffect);
  playWeaponSound(2);
}

void CDrone::stepOrbit(float dt) {
  // The timers stop at zero, so time spent waiting does not build up as credit for faster attacks
  // later.
  for (float* timer : {&cooldown, &beamTimer, &retargetTimer, &plasmaHitTimer}) {
    *timer -= dt;
    if (*timer < 0) *timer = 0;
  }
  if (!getTarget()) {
    // A target that left the world before the attack leaves the drone its own offset again.
    if (aimed) attackOffset = savedAttackOffset;
    aimed = 0;
    findTarget(dt);
    return;
  }
  if (!readyToFire()) return;
  // Tested at the next chance to fire, not after the last attack. A drone with one attack left
  // makes it, returns, and dies when it would fire again; until then a refill can still save it.
  if (attacksLeft <= 0) {
    die();
    return;
  }
  attacksLeft--;
  if (!attackFlag) {
    playWeaponSound(0);
    playWeaponSound(1);
    attackFlag = 1;
  }
  beamTimer = 1.0f;
  cooldown = attackInterval;
  // The orbit point is kept before the state changes, since update leaves the drone alone from
  // then on. The velocity is aimed at attackOffset, a world point since findTarget.
  returnPoint = position;
  state = kDroneFlyingOut;
  gSound.stopSfx(ambientSound);
  ambientSound = playSound2(drone::kHoverSound);
  velocity = drone::velocityToward(position, attackOffset);
}

void CDrone::stepAmbientSound() {
  if (state == kDroneWaiting) {
    if (!gSound.isPlaying(ambientSound)) ambientSound = playSound(drone::kHoverSound);
  } else if (state == kDroneOrbiting) {
    if (!gSound.isPlaying(ambientSound)) ambientSound = playSound2("drone_ambinet_orbit.wav @0.5");
  }
}

void CDrone::findTarget(float dt) {
  // stepOrbit has already taken dt off this timer in the same frame, so a drawn wait of 1.0 passes
  // in about half a second.
  retargetTimer -= dt;
  if (retargetTimer > 0) return;
  retargetTimer = randomFloat(0.5f, 1.5f);
  target.clear();
  struct SCandidate {
    CCharacterBase* character;
    float distanceSquared;
  };
  // Static scratch shared by all drones, which suits the world query's single game thread. The
  // capacity passed to the query keeps both arrays within bounds.
  static COrvexActor* sFound[drone::kMaxFound];
  static SCandidate sCandidates[drone::kMaxFound];
  const int found = worldQuery()->findActorsInSphere(position, searchRange, sFound, drone::kMaxFound, "CCharacter");
  const CCharacterBase* hero = drone::heroZero();
  int count = 0;
  for (int i = 0; i < found; i++) {
    auto* c = static_cast<CCharacterBase*>(castActor(sFound[i], gCharacterType.hash));
    if (!c || c->getLifeState() != 0 || c == hero) continue;
    // The query matches bounding spheres, so a large character may be found though its position is
    // out of range. The position is therefore tested again, and characters too close are passed
    // over as well.
    const float d2 = c->position.distanceSquared(position);
    if (d2 > searchRange * searchRange || d2 < kMinTargetDistanceSquared) continue;
    sCandidates[count++] = {c, d2};
  }
  // Takes the nearest candidate in sight, casting a ray for one at a time from the nearest
  // outwards. A hidden one is raised to 1e30, above the 1e20 starting bound, so it cannot be
  // chosen again and the loop ends when none is left.
  for (;;) {
    int best = -1;
    float bestD2 = 1e20f;
    for (int i = 0; i < count; i++)
      if (sCandidates[i].distanceSquared < bestD2) {
        best = i;
        bestD2 = sCandidates[i].distanceSquared;
      }
    if (best < 0) return;
    if (canSeeTarget(sCandidates[best].character)) {
      setTarget(sCandidates[best].character);
      break;
    }
    sCandidates[best].distanceSquared = 1e30f;
  }
  // From here until the attack ends attackOffset is a world point and savedAttackOffset the
  // direction; aimed records this. A target at (10, 0, 0) with direction (0, 1, 0) gives (10, 1,
  // 0). The point is not moved when the target walks on.
  savedAttackOffset = attackOffset;
  attackOffset = getTarget()->position.add(attackOffset);
  aimed = 1;
}

bool CDrone::canSeeTarget(CCharacterBase* c) {
  CVector local;
  // Looks at the nearest point of the target's turned box, not its centre. The drone is brought
  // into the box's own axes and clamped there: at local x 4 against a box from -1 to 1 it becomes
  // 1, which is then turned back into the world.
  c->matrix.transformTransposed(local, position.subtract(c->position));
  local.x = clampFloat(c->localBoxMin.x, local.x, c->localBoxMax.x);
  local.y = clampFloat(c->localBoxMin.y, local.y, c->localBoxMax.y);
  local.z = clampFloat(c->localBoxMin.z, local.z, c->localBoxMax.z);
  CVector nearest;
  c->matrix.transform(nearest, local);
  nearest.addInPlace(c->position);
  SProbe sight = SProbe::ray(position, nearest);
  sight.queryClass = drone::kSightQueryClass;
  // Only whether something blocks matters, so the first contact will do. Drone and target are both
  // passed through, or the ray could end on either of them.
  sight.anyHit = true;
  sight.ignored = this;
  sight.extraIgnored[sight.extraIgnoredCount++] = c;
  SProbeHit hit;
  return !worldQuery()->sweep(sight, &hit);
}

bool CDrone::readyToFire() {
  if (beamTimer <= 0) attackFlag = 0;
  const CCharacterBase* t = getTarget();
  const CCharacterBase* hero = drone::heroZero();
  if (cooldown > 0 || !t || !hero) return false;
  // The drone waits until its orbit brings it to the target's side of the hero in x. With the hero
  // at 10 and the target at 15, a drone at 12 fires and one at 8 waits; exactly level counts as
  // neither side.
  const float mine = position.x - hero->position.x, theirs = t->position.x - hero->position.x;
  return (mine > 0 && theirs > 0) || (mine < 0 && theirs < 0);
}

void CDrone::deliverHit() {
  CCharacterBase* t = getTarget();
  if (!t) return;
  const CVector origin = position.subtract(CVector(0, 0, 1.0f));
  CVector direction = t->position.subtract(origin);
  // Raising the aim by 2 gives the push a lift: a target 4 units along x from the origin is pushed
  // along (4, 2, 0), scaled to length 20, about (17.9, 8.9, 0).
  direction.y += 2.0f;
  direction.normalize();
  SDamage d;
  d.init();
  d.damageType = damageType;
  d.amount = damageAmount;
  d.subType = damageCode;
  d.hitPosition = origin;
  d.source = d.attacker = this;
  d.push = direction.scaled(drone::kHitStrength);
  d.flagA = 1;
  d.pushScale = drone::kGoreFactor;
  d.hitFactor = damageExtra;
  t->onDamage(&d);
}

void CDrone::die() {
  // A drone dies once: a hero hit again as he lies dead kills his drones again, and a dying one
  // would start its destruction and its sound anew every time, never to be gone.
  if (state == kDroneDying || state == kDroneGone) return;
  if (isEffectActive(hitEffect)) stopEffect(hitEffect);
  state = kDroneDying;
  // The effect has to be started here, because process takes an inactive one as the end of dying
  // and would mark the drone gone in its next step.
  destructionEffect = startEffect(drone::kDestructionEffect, position, CVector(0, 0, -1), CVector(0, 0, 0),
                                  CVector(0, 0, 0), randomFloat(1.2f, 1.5f));
  gSound.stopSfx(ambientSound);
  playWeaponSound(2);  // dying on the way out or in an attack
  playSound("droneDie.wav@3");
  attackFlag = 0;
  target.clear();
}

// Ends a drone without the destruction effect or death sound, for one that is replaced or spent as
// a refill. Its running sounds and hit effect are stopped here, as process does nothing more for a
// gone drone.
void CDrone::retire() {
  if (isEffectActive(hitEffect)) stopEffect(hitEffect);
  gSound.stopSfx(ambientSound);
  playWeaponSound(2);
  state = kDroneGone;
  attackFlag = 0;
  target.clear();
}

void CDrone::playWeaponSound(int index) {
  // Letter-box mode silences the weapon, but a loop still ends when its attack does.
  if (index == 2) {
    if (gSound.isPlaying(loopSound)) gSound.stopSfx(loopSound);
    return;
  }
  if (gGameState.letterboxMode != 0) return;
  static const char* const kSuffixes[4] = {"-start.wav", "-loop.wav", "-tail.wav", "-load.wav"};
  if (index < 0 || index > 3) return;  // names "You-Suck.wav" and plays nothing
  if (index == 0 && gSound.isPlaying(startSound)) return;
  if (index == 1 && gSound.isPlaying(loopSound)) return;
  if (index == 3) gSound.stopSfx(startSound);
  const SDroneKind* k = droneKind(kind);
  char sample[128];
  snprintf(sample, sizeof sample, "%s%s", translateMessage(k ? k->soundPrefix : "45"),
           translateMessage(kSuffixes[index]));
  // The ring is shared, so the slot may still hold an earlier sound's handle. That sound is
  // stopped before the handle is overwritten, which limits how many drone sounds run at once.
  uint32_t& slot = gDroneShared.soundRing.take();
  gSound.stopSfx(slot);
  const uint32_t handle = playSound2(sample);
  slot = handle;
  (index == 1 ? loopSound : startSound) = handle;
}

void CDrone::onSleep(int) {
  stopEffect(destructionEffect);
  stopEffect(hitEffect);
}

// --- Drawing --------------------------------------------------------------------------------------

int CDrone::render() {
  // The beam is drawn from world positions, so it comes before pushTransform. It also skips the
  // visibility test, since its far end may show while the drone itself is out of view.
  if (state == kDroneAttacking && (kind == kDroneLaser || kind == kDroneLightning)) drawBeam();
  if (state == kDroneGone) return 0;
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    stampFrame();
    drawModel();
  }
  popTransform();
  return visible ? 1 : 0;
}

void CDrone::drawBeam() {
  setTextureAddressMode(0, 0);
  if (kind == kDroneLaser)
    drawBeamStrip(position, beamEnd, 0.5f, 0xFF999999u, &gDroneShared.laserBeamTexture, kSourceBlendAlpha);
  else
    drawBeamStrip(position, beamEnd, 1.0f, 0x80FFFFFFu, &gDroneShared.lightningTexture, kSourceBlendOne);
}

// The model, then its visible parts again, added over it in the glow colour of the kind (red
// while an attack runs). The glow pass shades by how squarely a surface faces the eye, shifted
// along the colour gradient by the glow timer (the u offset of its texture transform).
void CDrone::drawModel() {
  CModel* m = model.getModelPtr();
  if (!m) return;
  static CMesh* sMeshes[kMaxGlowParts];
  int glow = drone::kGlowRed;
  if (!attackFlag) glow = kind == kDroneLightning ? drone::kGlowBlue : kind == kDronePlasma ? drone::kGlowGreen : drone::kGlowOrange;
  int count = 0;
  for (int i = 0; i < m->partCount; i++) {
    if (!model.getPartStatus(i)) continue;
    // Parts beyond the limit are still drawn by model.render; they only go without the glow.
    if (count >= kMaxGlowParts) {
      debugPrintf("WARNING: Drone actor '%s' has too many pieces!\n", name);
      break;
    }
    sMeshes[count++] = m->meshes[i];
  }
  model.render(nullptr);
  if (!count) return;
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  // The glow draws the same surfaces again, so it tests against the depth the model has just
  // written and writes none itself.
  CMini3D::setZMode(kDepthTestOnly);
  // The material switches any texture transform off, so the glow's own goes in after it.
  gDroneShared.glowMaterials[glow].apply();
  const float shift[8] = {1, 0, 0, glowTimer, 0, 1, 0, 0};
  setTextureMatrix(shift);
  setShaderType(kShadeScrolledOverlay);
  for (int i = 0; i < count; i++) sMeshes[i]->render();
  // The states changed for the glow are put back before leaving, or whatever is drawn next would
  // inherit the additive blend and the shifted texture.
  setShaderType(kShadePlain);
  setTextureMatrix(nullptr);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}
