#include "core/actors/envturret.h"

#include <cmath>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/actors/facingstrip.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

SActorType gEnvTurretType;

namespace {

const SActorTypeRegistration kEnvTurretRegistration(&gEnvTurretType, "CEnvTurret", createActorOf<CEnvTurret>,
                                                    kEnvTurretLatestVersion, &gOrvexActorType, sizeof(CEnvTurret));

// The laser head turns 150 degrees a second of firing (5 degrees a frame at 30 frames a second).
constexpr float kLaserSweepRate = 0.087266f * 30;
// Shots one frame may fire: a long frame's worth at the fastest rate a level gives, and a bound
// for a rate no level should give.
constexpr int kMostShotsAFrame = 16;
// A pulse leaves from where the head pointed a 30th of a second before it fell due: at 30 frames
// a second that is where the frame that fires it began.
constexpr float kPulseLag = 1.0f / 30;

struct STurretKind {
  const char* model;
  const char* flash;  // null: the flash model is kept by name but never loaded
  const char* intact;
  const char* broken;
};
const STurretKind kKinds[3] = {
    {"gun_turret.smf", "newflash.smf", "turret", "turret_broken"},
    {"gun_turret1.smf", nullptr, "turret", "broken_turret"},
    {"gun_turret2.smf", "muzzleflashblue.smf", "intact", "broken_turret"},
};

// Points in the turret's frame (y up, z forward).
const CVector kGunMuzzle(0, 0, 2);
const CVector kTwinMuzzles[2] = {CVector(0, 0.5f, 0.91f), CVector(0, -0.45f, 0.91f)};
const CVector kBeamEnds[4][2] = {
    {CVector(0.05f, -0.7f, 2.15f), CVector(0.05f, -20.7f, 22.15f)},
    {CVector(-2.15f, -0.7f, 0.05f), CVector(-22.15f, -20.7f, 0.05f)},
    {CVector(0.05f, -0.7f, -2.15f), CVector(0.05f, -20.7f, -22.15f)},
    {CVector(2.15f, -0.7f, 0.05f), CVector(22.15f, -20.7f, 0.05f)},
};

STextureRef gLaserBeamTexture{13, 0, "laserbeam.tif"};

COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

}  // namespace

CEnvTurret::CEnvTurret() : COrvexActor(&gEnvTurretType) {
  turretModel.setModelName("gun_turret.smf");
  flashModel.setModelName("newflash.smf");
}

CEnvTurret::~CEnvTurret() = default;

void CEnvTurret::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gEnvTurretType.loadVersionValue : kEnvTurretLatestVersion;
  exchangeModelName(&turretModel, "Model Name");
  exchangeFloat(&alertDistance, "Alert Distance");
  exchangeFloat(&fireRate, "Fire Rate");
  exchangeFloat(&fireOnTime, "Fire On Time");
  exchangeFloat(&fireOffTime, "Fire Off Time");
  if (version >= 2) exchangeFloat(&hitPoints, "Hit Points");
  if (version >= 3) {
    exchangeInt(&turretType, "type");
    // Only the three kinds have a model; anything else would be drawn without one.
    if (isExchangeLoading() && (turretType < kGun || turretType > kTwinGun)) turretType = kGun;
  }
  if (version >= 4) exchangeFloat(&damageStrength, "Damage Strength");
}

bool CEnvTurret::setup(char*, CStrList*) {
  if (turretType < kGun || turretType > kTwinGun) turretType = kGun;
  const STurretKind& kind = kKinds[turretType];
  turretModel.setModelName(kind.model);
  if (kind.flash) flashModel.setModelName(kind.flash);
  turretModel.cache();
  setBounds(turretModel.getBoundingBox());
  updateMatrix();
  if (kind.flash) flashModel.cache();
  intactPart = turretModel.getModelPtr()->findPart(kind.intact, false);
  brokenPart = turretModel.getModelPtr()->findPart(kind.broken, false);
  if (brokenPart >= 0) turretModel.setPartStatus(brokenPart, 0);
  explosionEffect = 0;
  cacheEffect("turretexplosion.fx");
  for (uint32_t& e : beamEffect) e = 0;
  cacheEffect("laserHit.fx");
  return true;
}

void CEnvTurret::getBeam(int i, CVector* nearEnd, CVector* farEnd) const {
  localToWorld(*nearEnd, kBeamEnds[i][0]);
  localToWorld(*farEnd, kBeamEnds[i][1]);
}

void CEnvTurret::process(float timeStep) {
  if (gGameState.enemiesFrozen || hitPoints <= 0) return;
  if (turretState == kWaiting) {
    gSound.stopSfx(laserLoopSound);
    offTimer += timeStep;
    if (turretType == kLaser && offTimer <= fireOffTime + 1 && !gSound.isPlaying(laserStartSound))
      laserStartSound = gSound.playSfx(this, "weapSfxLaser-start.wav");
    COrvexActor* hero = heroZero();
    if (offTimer > fireOffTime && hero &&
        hero->position.distanceSquared(position) <= alertDistance * alertDistance) {
      offTimer = 0;
      turretState = kFiring;
    }
    flashVisible = false;
    return;
  }
  fireClock += timeStep;
  const float startHeading = orientation.heading;
  // A rate of 0 never lets the clock run past a shot's interval: such bursts are silent.
  if (fireRate == 0 || fireClock <= 1 / fireRate) {
    flashVisible = false;
  } else {
    // Every shot that fell due in the frame leaves, and a laser head pulses from where it pointed
    // when the pulse fell due: a long frame neither drops the shots of a fast rate nor carries the
    // turning head past the places its pulses fall.
    const float interval = 1 / fireRate;
    for (int shots = 0; fireClock > interval && shots < kMostShotsAFrame; shots++) {
      fireClock -= interval;  // now the time since this shot fell due
      if (turretType == kLaser) turnLaserTo(startHeading + kLaserSweepRate * (timeStep - fireClock - kPulseLag));
      fire();
    }
    fireClock = std::fmin(fireClock, interval);
  }
  onTimer += timeStep;
  if (onTimer > fireOnTime) {
    onTimer = 0;
    turretState = kWaiting;
  }
  if (turretType == kLaser) turnLaserTo(startHeading + kLaserSweepRate * timeStep);
}

void CEnvTurret::turnLaserTo(float heading) {
  CEulerAngles turned = orientation;
  turned.heading = wrapAngle2Pi(heading);
  setLocation(nullptr, &turned);
}

void CEnvTurret::fire() {
  CVector forward;
  matrix.transform(forward, CVector(0, 0, 1));
  forward.normalize();
  CVector muzzle;
  switch (turretType) {
    case kGun:
      fireBullet(kGunMuzzle, forward, 0x3FF9DF00u, 0xF9DF00u);
      localToWorld(muzzle, kGunMuzzle);
      gOrvexSet.addDynamicLight(muzzle, 10, 0xFF8040u, 0, 0, 0);
      break;
    case kTwinGun:
      for (const CVector& m : kTwinMuzzles) fireBullet(m, forward, 0x3F1A33CDu, 0x1A33CDu);
      localToWorld(muzzle, kTwinMuzzles[1]);
      gOrvexSet.addDynamicLight(muzzle, 10, 0x1A33CDu, 0, 0, 0);
      break;
    default:
      break;
  }
  flashVisible = true;
  if (turretType == kLaser) {
    gSound.stopSfx(laserStartSound);
    if (!gSound.isPlaying(laserLoopSound)) laserLoopSound = gSound.playSfx(this, "weapSfxLaser-loop.wav");
    for (int i = 0; i < 4; i++) fireBeam(i);
  }
}

void CEnvTurret::fireBullet(const CVector& muzzleLocal, const CVector& direction, uint32_t colour1, uint32_t colour2) {
  CVector muzzle;
  localToWorld(muzzle, muzzleLocal);
  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kBullet;
  damage.amount = randomFloat(1, 2);
  damage.subType = 11;
  damage.pushScale = 0.4f;
  damage.source = damage.attacker = this;
  damage.hitPosition = muzzle;
  damage.push = CVector(0, 0, 0);
  damage.flagA = 1;
  gFire.createBullet(muzzle, direction, &damage, colour1, colour2, 0.3f);
}

void CEnvTurret::fireBeam(int i) {
  CVector a, b;
  getBeam(i, &a, &b);
  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kFire;
  damage.amount = damageStrength;
  damage.subType = 8;
  damage.pushScale = 0.4f;
  damage.source = damage.attacker = this;
  damage.hitPosition = a;
  damage.push = b.subtract(a).scaled(20);
  damage.flagA = 1;
  // The world does not shorten the damage: the whole beam hurts whatever it passes through.
  SProbe beam = SProbe::ray(a, b);
  beam.anyHit = true;
  beam.ignored = this;
  worldQuery()->damageActors(beam, damage);
}

void CEnvTurret::onDamage(SDamage* damage) {
  if (hitPoints <= 0) return;
  COrvexActor::onDamage(damage);
  if (damage->damageType == EDamageType::kIgnored || damage->subType == 12 || damage->attacker == this) return;
  hitPoints -= damage->amount;
  if (hitPoints > 0) return;
  if (intactPart >= 0) turretModel.setPartStatus(intactPart, 0);
  if (brokenPart >= 0) turretModel.setPartStatus(brokenPart, 1);
  const CVector zero(0, 0, 0);
  explosionEffect = startEffect("turretexplosion.fx", position.subtract(CVector(0, 0, 1)), zero, zero, zero, 0.01f);
  flashVisible = false;
  // A broken turret never steps again: a laser broken in mid-burst would hum on for ever.
  gSound.stopSfx(laserStartSound);
  gSound.stopSfx(laserLoopSound);
}

bool CEnvTurret::isVisible() { return turretState == kFiring || COrvexActor::isVisible(); }

bool CEnvTurret::hitTest(CCollisionInfo* query) { return collideBounds(this, query); }

int CEnvTurret::render() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    stampFrame();
    turretModel.render(nullptr);
  }
  popTransform();
  if (flashVisible) {
    if (turretType == kGun) drawFlash(kGunMuzzle);
    if (turretType == kTwinGun)
      for (const CVector& m : kTwinMuzzles) drawFlash(m);
    if (turretType == kLaser)
      for (int i = 0; i < 4; i++) drawBeam(i);
  }
  CMini3D::setPosition(&gZeroVector);
  return visible ? 1 : 0;
}

void CEnvTurret::drawFlash(const CVector& muzzleLocal) {
  CMini3D::setCullMode(kCullOff);
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setBlendMode(kBlendModeAdd);
  CVector at;
  localToWorld(at, muzzleLocal);
  const CEulerAngles bank{0, 0, randomFloat(0, 15) * kPi / 180};
  CMini3D::pushMatrix3x3(&matrix, &at);
  CMini3D::pushMatrix(&bank, &gZeroVector);
  flashModel.render(nullptr);
  CMini3D::popMatrix();
  CMini3D::popMatrix();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
}

void CEnvTurret::drawBeam(int i) {
  CVector a, b;
  getBeam(i, &a, &b);
  CCollisionInfo query;
  query.setSegment(a, b);
  query.ignoreAllActors();
  query.stopAtFirstHit = 1;
  if (gOrvexSet.collide(&query)) {
    // The strip ends where the beam meets the world, and sparks fly there.
    b = query.hitPoint;
    const CVector zero(0, 0, 0);
    beamEffect[i] = startEffect("laserHit.fx", b, zero, zero, zero, 0.1f);
  }
  setTextureAddressMode(0, 0);
  drawBeamStrip(a, b, 0.5f, 0xFF999999u, &gLaserBeamTexture, kSourceBlendAlpha);
}
