// The parasite boss's attacks: the charge-up sphere at its right hind toe, the pair of lightning
// shots launched from both hind toes (only the first one's flight and sphere count), the acid spit
// whose landing is predicted at the spit and bursts into a burning splash there, the mouth's snap,
// and the shots drawn in the third pass. Every strike is tested against hero 0 alone, so walls
// shield him from none of them, and carries the attack's swing id.
#include <cmath>
#include <cstdio>

#include "core/creatures/parasiteboss.h"
#include "core/fx/effects.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

using namespace vecops;

namespace parasitebossattacks {
const char* const kLightningEffect = "lightningSphereGreen.fx";
const char* const kSpitEffect = "SpitAcidParasite.fx";
const char* const kSplashEffect = "SpitAcidParasite_splash.fx";
const char* const kSizzleSound = "boss_crab-spit-sizzle.wav";
constexpr float kChargeLife = 1.4f;
constexpr float kSpitLife = 0.3f;
constexpr float kSplashLife = 1.5f;
constexpr float kSplashTime = 1.5f;
constexpr float kLatestLanding = 1.5f;
constexpr float kSpitGravity = -50.0f;
constexpr float kTraceTime = 999.0f;
// The falling acid is traced in straight pieces of this many seconds.
constexpr float kArcStep = 1.0f / 60.0f;
constexpr float kProjectileLift = 1.0f;
constexpr float kStrikeLift = 1.0f;
constexpr float kProjectileRadius = 2.0f;
constexpr float kSplashRadius = 2.0f;
constexpr float kSnapRadius = 3.0f;
constexpr float kLightRadius = 10.0f;
constexpr uint32_t kLightColour = 0xF9D81E;
constexpr float kHeroHitGore = 0.4f;

void stopRunning(uint32_t handle) {
  if (CParasiteBoss::effectLive(handle)) gCreatureCalls.stopEffect(handle);
}

// The time a flight from the point with constant acceleration first meets the level, no later
// than the limit, and where; -1 when it meets nothing by then.
float traceFlight(const CVector& from, const CVector& velocity, const CVector& acceleration, float limit,
                  CVector* where = nullptr) {
  if (!worldQuery()) return -1.0f;
  SProbeHit hit;
  if (lengthSquared(acceleration) == 0) {
    SProbe flight = SProbe::ray(from, from + velocity * limit);
    flight.worldOnly = true;
    if (!worldQuery()->sweep(flight, &hit)) return -1.0f;
    if (where) *where = hit.point;
    return hit.fraction * limit;
  }
  CVector a = from;
  for (float t = 0; t < limit; t += kArcStep) {
    const float t1 = std::fmin(limit, t + kArcStep);
    const CVector b = from + velocity * t1 + acceleration * (0.5f * t1 * t1);
    SProbe piece = SProbe::ray(a, b);
    piece.worldOnly = true;
    if (worldQuery()->sweep(piece, &hit)) {
      if (where) *where = hit.point;
      return t + hit.fraction * (t1 - t);
    }
    a = b;
  }
  return -1.0f;
}
}  // namespace parasitebossattacks

CVector CParasiteBoss::bonePointWorld(int bone, const CVector& offset) {
  CVector local(0, 0, 0), world;
  if (bone >= 0 && model.getMotionList()) model.getBonePosition(&local, bone);
  matrix.transform(world, local + offset);
  return world + position;
}

float CParasiteBoss::spitSpeedFor(float zDistance) {
  if (zDistance < 15.0f) return 8.0f;
  if (zDistance < 20.0f) return 20.0f;
  if (zDistance < 25.0f) return 55.0f;
  return 0.0f;
}

// --- The lightning --------------------------------------------------------------------------

void CParasiteBoss::startCharge() {
  using namespace parasitebossattacks;
  if (effectLive(chargeEffect)) return;
  chargeEffect = gCreatureCalls.startEffect(kLightningEffect, bonePointWorld(bones[kRightHindToe], CVector(-1.5f, 0, 0)),
                                            forward(), kChargeLife);
}

void CParasiteBoss::launchProjectiles() {
  using namespace parasitebossattacks;
  const float speed = randomFloat(20.0f, 35.0f);
  const float life = randomFloat(1.5f, 2.0f);
  const float spread = randomFloat(-4.0f, 4.0f);
  if (!victim) return;
  const int toes[kProjectileCount] = {bones[kRightHindToe], bones[kLeftHindToe]};
  for (int i = 0; i < kProjectileCount; i++) {
    SProjectile& p = projectiles[i];
    p.position = bonePointWorld(toes[i], CVector(0, 0.5f, 0.5f));
    CVector aim = victim->boundsCentre;
    aim.x += float(i) * spread;
    aim.y += float(i) * spread;
    const CVector toAim = aim - p.position;
    const CVector direction = lengthSquared(toAim) > 0 ? unit(toAim) : forward();
    vectorToEuler(p.orientation, direction);
    p.velocity = direction * speed;
    p.life = life;
    const float wall = traceFlight(p.position, p.velocity, CVector(0, 0, 0), kTraceTime);
    if (wall >= 0) p.life = wall;
  }
  projectilesFlying = 1;
  playSoundSetSound(kSoundAttack);
  if (projectileSound && gSound.isPlaying(projectileSound)) gSound.stopSfx(projectileSound);
  char reference[32];
  snprintf(reference, sizeof reference, "projectile-0%d.wav@3", randomInt(4, 8));
  projectileSound = gSound.playSfxFollow(this, reference, &projectiles[0].position);
  if (!effectLive(projectileEffect))
    projectileEffect = gCreatureCalls.startEffect(
        kLightningEffect, projectiles[0].position + CVector(0, kProjectileLift, 0), CVector(0, 0, 0), 0);
}

// Both shots fly until the first one's time runs out or it strikes.
void CParasiteBoss::updateProjectiles(float dt) {
  using namespace parasitebossattacks;
  if (!projectilesFlying) return;
  projectiles[0].life -= dt;
  if (projectiles[0].life < 0) {
    projectilesFlying = 0;
    stopRunning(projectileEffect);
    return;
  }
  const CVector from = projectiles[0].position;
  for (SProjectile& p : projectiles) p.position = p.position + p.velocity * dt;
  if (strike(kProjectileStrike, from)) {
    stopRunning(projectileEffect);
    if (projectileSound) gSound.stopSfx(projectileSound);
    projectilesFlying = 0;
    return;
  }
  if (effectLive(projectileEffect)) {
    const CVector glow = projectiles[0].position + CVector(0, kProjectileLift, 0);
    gCreatureCalls.setEffectPos(projectileEffect, glow);
    gCreatureCalls.addLight(glow, kLightRadius, kLightColour);
  }
}

int CParasiteBoss::renderThirdPass() {
  if (!projectilesFlying) return 0;
  const CVector origin(0, 0, 0);
  for (SProjectile& p : projectiles) {
    CMini3D::setCullMode(kCullOff);
    CMini3D::setZMode(kDepthTestOnly);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
    setShaderType(kShadePlain);
    CMini3D::setPosition(&p.position);
    CMini3D::pushMatrix(&p.orientation, &origin);
    if (projectileModel.model) projectileModel.render(nullptr);
    // Popped before the position goes back to the origin, so the entry beneath is the one reset.
    CMini3D::popMatrix();
    CMini3D::setPosition(&origin);
    CMini3D::setZMode(kDepthTestAndWrite);
    CMini3D::setCullMode(kCullCounterClockwise);
    setShaderType(kShadePlain);
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  CMini3D::disableAlphaBlend();
  return 1;
}

// --- The acid -------------------------------------------------------------------------------

// The farther hero 0 stands along z, the harder the acid is thrown, up to 25: beyond it drops
// straight down from the jaw.
void CParasiteBoss::spit() {
  using namespace parasitebossattacks;
  if (effectLive(spitEffect)) return;
  const CVector jaw = boneWorldPosition(bones[kJaw]);
  spitEffect = gCreatureCalls.startEffect(kSpitEffect, jaw, forward(), kSpitLife);
  const CCharacter* h = hero();
  const float speed = spitSpeedFor(h ? std::fabs(position.z - h->position.z) : 0.0f);
  const CVector velocity = forward() * speed;
  const CVector gravity(0, kSpitGravity, 0);
  CVector landingPoint;
  const float landing = traceFlight(jaw, velocity, gravity, kLatestLanding, &landingPoint);
  if (landing >= 0 && landing <= kLatestLanding) {
    splashLandTimer = landing;
    splashPoint = landingPoint;
    splashPending = 1;
  }
  setEffectSpeed(spitEffect, spitEffectSpeed(speed));
  playSoundSetSound(kSoundSpit);
}

// The splash burns for 1.5 s where the acid landed, from the frame the acid reaches it.
void CParasiteBoss::updateSplash() {
  using namespace parasitebossattacks;
  if (splashActive) {
    if (splashTime <= 0)
      splashActive = 0;
    else
      strike(kSplashStrike);
  }
  if (splashPending && splashLandTimer <= 0) {
    splashEffect = gCreatureCalls.startEffect(kSplashEffect, splashPoint, CVector(0, 1, 0), kSplashLife);
    if (!(sizzleSound && gSound.isPlaying(sizzleSound))) sizzleSound = gSound.playSfx(this, kSizzleSound);
    splashPending = 0;
    splashActive = 1;
    splashTime = kSplashTime;
    swingId = nextDamageId();
  }
}

// --- The strike -----------------------------------------------------------------------------

bool CParasiteBoss::strike(EStrike which, const CVector& projectileFrom) {
  using namespace parasitebossattacks;
  CCharacter* h = hero();
  if (!h) return false;
  const auto touches = [&](const CVector& at, float radius) {
    CCollisionInfo query;
    query.setSphere(at, radius);
    query.ignoreActor(this);
    query.ignoreClass("!CMainCharacter");
    return h->hitTest(&query);
  };
  const CVector lift(0, kStrikeLift, 0);
  float amount = 0;
  bool touched = false;
  switch (which) {
    case kProjectileStrike:
      amount = randomFloat(6.0f, 13.0f);
      touched = alongShotPath(projectileFrom + lift, projectiles[0].position + lift, kProjectileRadius,
                              [&](const CVector& at) { return touches(at, kProjectileRadius); });
      break;
    case kSplashStrike:
      if (!h->isOnGround()) return false;
      amount = randomFloat(5.0f, 10.0f);
      touched = touches(splashPoint + lift, kSplashRadius);
      break;
    case kSnapStrike:
      amount = randomFloat(5.0f, 10.0f);
      touched = touches(boneWorldPosition(bones[kMouth]), kSnapRadius);
      break;
  }
  if (!touched) return false;
  SDamage d = swingDamage(EDamageType::kGeneric, amount, h->position - position, kHeroHitGore);
  d.hitFactor = 1.0f;
  h->onDamage(&d);
  return true;
}
