/*
 * Runs a gun that picks a character, turns to it and shoots until its hit points run out. process
 * drives the frame: it lowers the countdowns, lets retarget or idle settle the target, poses the
 * model, turns both angles with aim, then calls fire and sweepFlame. The target reference links
 * these steps, and losing it sends the gun back to its rest angles and ends the burst. setup has
 * to run before process, since it finds the bones and parts and copies the values of the turret's
 * kind. Damage enters through onDamage, and dieApart hands the parts to the body part pool.
 */
#include "core/creatures/turret.h"

#include <cmath>
#include <cstdio>

#include "core/fx/bodypart.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/model/deformable.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"

SActorType gTurretType;
STurretShared gTurretShared;

namespace turret {

// Stands below gTurretType because objects at file scope are initialized in order of definition,
// so the registration is handed a type that has been constructed.
const SActorTypeRegistration kTurretRegistration(&gTurretType, "CTurret", createActorOf<CTurret>,
                                                 kTurretLatestVersion, &gOrvexActorType, int32_t(sizeof(CTurret)));

constexpr float kPi = 3.14159265f;
constexpr int kMaxFound = 512;
// Bounds the advance loop of one frame, so process leaves it even if step is still above zero.
constexpr int kMaxAdvances = 16;
constexpr int32_t kSightQueryClass = 1;
constexpr int32_t kFlameQueryClass = 0;
constexpr int32_t kShotQueryClass = 5;
constexpr int32_t kMetalSurface = 5;
constexpr int32_t kFlameAmmo = 5;
constexpr int32_t kRocketAmmo = 10;
constexpr int32_t kFiringMotion = 1;
constexpr float kFlameRadius = 1.5f;
constexpr float kFlameReach = 30.0f;
// Seconds a burst outlasts its last sweep: fire draws a new flameHitId only once this time has run
// out.
constexpr float kFlameHold = 0.3f;
constexpr float kFlameLife = 1.0f;  // the flame effect's time limit, seconds
constexpr float kLoadCooldown = 0.666f;
constexpr float kGoreFactor = 0.4f;
constexpr float kShotStrength = 20.0f;
constexpr float kRotateSoundStep = 0.01f;
// Start value of the nearest-candidate search. It must stay below the 1.0e30 that retarget writes
// over a rejected candidate, or that candidate would be picked again.
constexpr float kNoCandidate = 1.0e20f;

struct SKind {
  int32_t ammoType;
  EDamageType damageType;
  float hitFactor;
  float reloadTime;
  const char* soundPrefix;
};
// Indexed by turretClass, so the rows follow the enum from 1 to 3. Row 0 is what kindOf gives for
// a class outside that range.
const SKind kKinds[4] = {
    {-1, EDamageType::kIgnored, 0, 0, "45"},
    {11, EDamageType::kBullet, 0.5f, 3.0f, "weapSfxSentry"},
    {kFlameAmmo, EDamageType::kFire, 0, 6.0f, "weapSfxflameThrower"},
    {kRocketAmmo, EDamageType::kExplosion, 1.0f, 10.0f, "weapSfxrocketLauncher"},
};
const SKind& kindOf(int32_t turretClass) {
  return turretClass >= CTurret::kSentryGun && turretClass <= CTurret::kRocketLauncher ? kKinds[turretClass] : kKinds[0];
}

// Indexed by EPart, so both lists must keep the same order: kPartPitch is 4 and finds
// "part_pitch".
const char* const kPartNames[CTurret::kPartCount] = {"part_base",     "part_barrel", "part_body",
                                                     "part_canister", "part_pitch",  "part_box"};
// The parts thrown off at death, in order; the base stays.
const CTurret::EPart kThrownParts[5] = {CTurret::kPartBarrel, CTurret::kPartCanister, CTurret::kPartBody,
                                        CTurret::kPartBox, CTurret::kPartPitch};

}  // namespace turret

CTurret::CTurret() : COrvexActor(&gTurretType) { model.setModelName("turret.dfm"); }

CTurret::~CTurret() = default;

void CTurret::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving writes the latest layout, loading follows the version of the data. Fields of a later
  // version are skipped for older data and keep the values they had, so a new field needs a higher
  // version and its own check.
  const int32_t version = isExchangeLoading() ? gTurretType.loadVersionValue : kTurretLatestVersion;
  exchangeModelName(&model, "Model file");
  // The reference is exchanged through a plain pointer and written back on loading alone; setup
  // checks its class afterwards.
  COrvexActor* named = target.get();
  exchangeActorPointer(&named, "target");
  if (isExchangeLoading()) target = named;
  exchangeInt(&ammoCount, "ammoCount");
  exchangeFloat(&hitPoints, "hitPoints");
  exchangeInt(&turretClass, "turretClass");
  if (version >= 2) {
    exchangeInt(&turretTargettingParam, "turretTargettingParam");
    exchangeFloat(&maxPitch, "maxPitch");
    exchangeFloat(&minPitch, "minPitch");
    exchangeFloat(&maxHeading, "maxHeading");
    exchangeFloat(&minHeading, "minHeading");
  }
  if (version >= 3) {
    exchangeFloat(&range, "range");
    exchangeFloat(&fireRate, "fireRate");
    exchangeFloat(&damage, "damage");
    exchangeInt(&maxAmmoCount, "maxAmmoCount");
  }
}

bool CTurret::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.preCache();
  setBounds(model.getBoundingBox());
  CSkeleton* skeleton = model.getSkeleton();
  // These numbers are shared, and the last setup wins, so the models of all turrets must number
  // the three bones alike. partIndex belongs to the single turret.
  gTurretShared.swivelBone = skeleton->findBone("swivel", true);
  gTurretShared.tipBone = skeleton->findBone("tip", true);
  gTurretShared.barrelBone = skeleton->findBone("barrel01", true);
  for (int i = 0; i < kPartCount; i++) partIndex[i] = model.getModelPtr()->findPart(turret::kPartNames[i], true);
  model.computePose();
  target = checkActorClass(target.get(), gCharacterType, name, "target");
  // These four values are not exchanged. They follow from turretClass, so a change of class needs
  // another setup to take effect.
  const turret::SKind& kind = turret::kindOf(turretClass);
  ammoType = kind.ammoType;
  damageType = kind.damageType;
  hitFactor = kind.hitFactor;
  reloadTime = kind.reloadTime;
  if (turretClass == kFlameThrower) cacheEffect("flameThrower.fx");
  // The three armed kinds start with a full magazine, whatever ammoCount was loaded.
  if (turretClass >= kSentryGun && turretClass <= kRocketLauncher) ammoCount = maxAmmoCount;
  return true;
}

// The cast relies on setup checking the loaded target against the character type and on retarget
// storing characters only.
CCharacter* CTurret::getTarget() { return static_cast<CCharacter*>(target.get()); }

// Reads the model's current pose, so computePose has to come first for the position to fit the
// frame.
CVector CTurret::boneWorldPosition(int bone) {
  CVector local, world;
  model.getBonePosition(&local, bone);
  localToWorld(world, local);
  return world;
}

// --- The frame step -------------------------------------------------------------------------------

void CTurret::process(float dt) {
  // A dead turret no longer counts down, aims or fires; it just keeps a flame that is still active
  // at its tip.
  if (isDead()) {
    if (turretClass == kFlameThrower && isEffectActive(flameEffect))
      setEffectPos(flameEffect, boneWorldPosition(gTurretShared.tipBone));
    return;
  }
  for (float* countdown : {&fireCooldown, &reloadCountdown, &retargetCountdown, &flameCountdown, &unshownFlameTime}) {
    *countdown -= dt;
    if (*countdown < 0) *countdown = 0;
  }
  if (gGameState.enemiesFrozen || !gGameState.allowEnemyAttackFlag) {
    idle();
  } else {
    retarget(dt);
  }
  if (!getTarget()) {
    // The tail sound belongs to the end of a burst. Clearing firing makes this happen once and
    // lets the next burst begin with the start sound.
    if (firing) playFireSound(kSoundTail);
    firing = 0;
  }
  float step = dt;
  for (int i = 0; i < turret::kMaxAdvances && step > 0; i++) model.advance(step);
  model.computePose();
  if (getTarget()) computeAimPoint();
  // Both calls measure from the pose computed above and change just the angles; poseBones writes
  // them to the model afterwards, before the muzzle is read in fire.
  aim(gTurretShared.swivelBone, &desiredHeading, &currentHeading, &rotateHeadingSound, true, dt);
  aim(gTurretShared.barrelBone, &desiredPitch, &currentPitch, &rotatePitchSound, false, dt);
  poseBones();
  if (getTarget() && std::fabs(desiredHeading - currentHeading) < kFireAngle &&
      std::fabs(desiredPitch - currentPitch) < kFireAngle)
    fire();
  // Needs no target: the flame burns on toward the last aimPoint until its effect ends. The second
  // branch does the same for a flame without an effect, timed by unshownFlameTime.
  if (turretClass == kFlameThrower && isEffectActive(flameEffect)) {
    setEffectPos(flameEffect, boneWorldPosition(gTurretShared.tipBone));
    sweepFlame(dt);
  } else if (turretClass == kFlameThrower && flameEffect == 0 && unshownFlameTime > 0) {
    sweepFlame(dt);
  }
}

void CTurret::idle() {
  // alert makes the sound play on the change from alert to idle, not on each idle frame.
  if (alert == 1) loadSound = gSound.playSfxAt(this, "weapSfxSentry-load.wav", &position);
  alert = 0;
  target.clear();
}

void CTurret::retarget(float dt) {
  retargetCountdown -= dt;  // it runs at twice the frame time
  if (retargetCountdown > 0) {
    if (CCharacter* t = getTarget(); t && t->getLifeState() != 0) {
      // A target that is no longer alive is dropped at once, and the zeroed countdown makes the
      // next call search instead of waiting.
      target.clear();
      retargetCountdown = 0;
    }
    return;
  }
  // As the countdown runs at double speed, a draw of 1.0 gives about half a second between
  // searches.
  retargetCountdown = randomFloat(0.5f, 1.5f);
  if (CCharacter* t = getTarget(); t && canSeeTarget(t)) return;

  struct SCandidate {
    CCharacter* character;
    float distanceSquared;
  };
  // Static to keep two 512-entry arrays off the stack. The turrets share them, so a search must
  // finish before another one starts.
  static COrvexActor* sFound[turret::kMaxFound];
  static SCandidate sCandidates[turret::kMaxFound];
  const int found = worldQuery()->findActorsInSphere(position, range, sFound, turret::kMaxFound, "CCharacter");
  // Without a hero this is null: kTargetHero then accepts nobody and kTargetAllButHero everybody.
  const CCharacter* hero = gHeroes.count > 0 ? heroCharacter(0) : nullptr;
  int count = 0;
  for (int i = 0; i < found; i++) {
    auto* c = static_cast<CCharacter*>(castActor(sFound[i], gCharacterType.hash));
    if (!c || c->getLifeState() != 0 || c->getVictim()) continue;
    bool accepted;
    switch (turretTargettingParam) {
      case kTargetAllButHero:
        accepted = c != hero;
        break;
      case kTargetHero:
        accepted = c == hero;
        break;
      case kTargetBugs:
        accepted = isActorOfClassExpr(c, "CBug");
        break;
      default:
        // Reached by 0, which accepts nobody, and by 4 and above, which accept everybody; negative
        // values accept nobody.
        accepted = turretTargettingParam >= kTargetAll;
        break;
    }
    if (!accepted) continue;
    const float d2 = c->position.distanceSquared(position);
    if (d2 > range * range && c != target.get()) continue;
    sCandidates[count++] = {c, d2};
  }
  // Cleared before the sight tests because canSeeTarget first checks the range of the current
  // target and would answer false for a candidate on its account.
  target.clear();
  for (;;) {
    int best = -1;
    float bestD2 = turret::kNoCandidate;
    for (int i = 0; i < count; i++)
      if (sCandidates[i].distanceSquared < bestD2) {
        best = i;
        bestD2 = sCandidates[i].distanceSquared;
      }
    if (best < 0) break;
    if (canSeeTarget(sCandidates[best].character)) {
      target = sCandidates[best].character;
      if (alert == 0) activateSound = gSound.playSfxAt(this, "weapSfxSentry-activate.wav", &position);
      alert = 1;
      return;
    }
    // Out of the running: 1.0e30 is above the search's start value, so the next pass takes the
    // next nearest. The loop ends when no candidate is left below it.
    sCandidates[best].distanceSquared = 1.0e30f;
  }
  if (alert == 1) loadSound = gSound.playSfxAt(this, "weapSfxSentry-load.wav", &position);
  alert = 0;
}

// The range test concerns the current target, not the candidate, and clears it when it is too far
// off. The candidate itself is judged by the ray alone.
bool CTurret::canSeeTarget(CCharacter* candidate) {
  if (CCharacter* t = getTarget(); t && t->position.distanceSquared(position) > range * range) {
    target.clear();
    return false;
  }
  CVector centre;
  candidate->localToWorld(centre, candidate->localBoxMin.add(candidate->localBoxMax).scaled(0.5f));
  SProbe sight = SProbe::ray(boneWorldPosition(gTurretShared.tipBone), centre);
  sight.queryClass = turret::kSightQueryClass;
  sight.anyHit = true;
  sight.ignored = this;
  // Turret and candidate are both left out of the ray, so a hit means something else stands
  // between them, and one hit is enough to decide.
  sight.extraIgnored[sight.extraIgnoredCount++] = candidate;
  SProbeHit hit;
  return !worldQuery()->sweep(sight, &hit);
}

// Needs a target, which process checks. It takes the last point that getCollisionBoxes gives, or
// the middle of the bounds if there is none.
void CTurret::computeAimPoint() {
  CCharacter* t = getTarget();
  CVector points[20];
  const int count = t->getCollisionBoxes(points);
  if (count >= 1) {
    t->localToWorld(aimPoint, points[count - 1]);
  } else {
    t->localToWorld(aimPoint, t->localBoxMin.add(t->localBoxMax).scaled(0.5f));
  }
}

void CTurret::aim(int bone, float* desired, float* current, uint32_t* rotateSound, bool heading, float dt) {
  if (getTarget()) {
    CVector toAim, local;
    toAim = aimPoint.subtract(boneWorldPosition(bone));
    // Taking the turret's own rotation out makes the angles relative to its base, which is why 0
    // serves as the rest angle without a target.
    matrix.transformTransposed(local, toAim);
    CEulerAngles angles;
    vectorToEuler(angles, local);
    *desired = heading ? angles.heading : angles.pitch;
  } else {
    *desired = 0;
  }
  // At a quarter turn a second, a frame of 0.1 s moves at most 9 degrees, so an error of 45
  // degrees takes half a second.
  const float step = clampAngle(*desired - *current, kTurnRate * dt);
  if (std::fabs(step) > turret::kRotateSoundStep) {
    if (!gSound.isPlaying(*rotateSound)) *rotateSound = gSound.playSfxAt(this, "weapSfxSentry-rotate.wav", &position);
  } else {
    gSound.stopSfx(*rotateSound);
  }
  *current = wrapAnglePi(*current + step);
}

void CTurret::poseBones() {
  model.setBoneWorldRotation(gTurretShared.barrelBone, CQuaternion::fromRotationX(currentPitch));
  model.setBoneWorldRotation(gTurretShared.swivelBone, CQuaternion::fromRotationY(currentHeading));
}

// --- Firing ---------------------------------------------------------------------------------------

void CTurret::fire() {
  CCharacter* t = getTarget();
  // process calls this on each frame the gun is in line; the two countdowns set the actual rate of
  // fire.
  if (fireCooldown > 0 || reloadCountdown > 0 || !t) return;
  const CVector muzzleOrigin = boneWorldPosition(gTurretShared.tipBone);
  CVector tipLocal, muzzlePoint;
  model.getBonePosition(&tipLocal, gTurretShared.tipBone);
  tipLocal.z += 0.2f;
  localToWorld(muzzlePoint, tipLocal);
  // A fireRate of 4 gives 0.25 s between shots. A rate of zero or less puts the next shot out of
  // reach instead of dividing by zero.
  fireCooldown = fireRate > 0 ? 1.0f / fireRate : 1.0e30f;
  // The magazine is refilled at once and reloadCountdown holds fire meanwhile. With five rounds,
  // the sixth call starts the reload and fires nothing.
  if (ammoCount < 1) {
    firing = 0;
    reloadCountdown = reloadTime;
    ammoCount = maxAmmoCount;
    playFireSound(kSoundLoad);
    fireCooldown = turret::kLoadCooldown;
    reloads++;
    return;
  }
  ammoCount--;
  shotsFired++;
  const CVector zero(0, 0, 0);
  if (ammoType == turret::kFlameAmmo) {
    flameEffect = startEffect("flameThrower.fx", muzzleOrigin, t->position.subtract(position), zero, zero, turret::kFlameLife);
    unshownFlameTime = flameEffect ? 0.0f : turret::kFlameLife;
    if (flameCountdown <= 0) flameHitId = nextDamageId();
  } else {
    CVector inBone, direction;
    // The shot follows the tip bone's z axis, through the model and then the turret's matrix, so
    // it goes where the barrel points and may miss aimPoint by the allowed angle error.
    CXform::transformVector(*model.getBoneMatrix(gTurretShared.tipBone), inBone, CVector(0, 0, 1));
    matrix.transform(direction, inBone);
    direction.normalize();
    SDamage d;
    d.init();
    d.damageType = damageType;
    d.amount = damage;
    d.subType = ammoType;
    d.hitFactor = hitFactor;
    d.pushScale = turret::kGoreFactor;
    d.hitPosition = muzzleOrigin;
    // With the turret as attacker, onDamage ignores its own shots if they come back to it.
    d.source = d.attacker = this;
    d.flagA = ammoType == turret::kRocketAmmo ? 1 : 0;
    d.push = direction.scaled(turret::kShotStrength);
    if (ammoType == turret::kRocketAmmo) {
      gFire.createBullet(muzzlePoint, direction, &d, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.125f);
    } else {
      CVector spread;
      randomVectorInCone(spread, direction, turret::kPi / 180);
      gFire.createBullet(muzzlePoint, spread, &d, 0x3FF9DF00u, 0x00F9DF00u, 0.2f);
    }
  }
  if (firing) {
    playFireSound(kSoundRepeat);
  } else {
    playFireSound(kSoundStart);
    firing = 1;
  }
  if (turretClass == kSentryGun) ejectCasing();
  model.setDesiredState(turret::kFiringMotion);
}

void CTurret::ejectCasing() {
  CMatrix turn;
  turn.fromEuler(CEulerAngles{randomFloat(-turret::kPi / 8, turret::kPi / 8),
                              randomFloat(-turret::kPi / 8, turret::kPi / 8), 0});
  CVector turned, velocity;
  // Thrown in the turret's frame at a speed of about 5.8, tilted by up to 22.5 degrees on two
  // axes, then turned into the world.
  turn.transform(turned, CVector(3, 3, -4));
  matrix.transform(velocity, turned);
  gFire.ejectShell(position, orientation, velocity, getModel("bullet.smf"));
}

// With damage 1, a frame of a sixtieth of a second gives 0.5, and a full second of contact gives
// 30.
void CTurret::sweepFlame(float dt) {
  SDamage d;
  d.init();
  d.damageType = damageType;
  // The damage is given per thirtieth of a second of contact: a sweep hurts by its frame's share,
  // so a second in the flame costs the same at any rate.
  d.amount = damage * dt * physics::kStepsPerSecond;
  d.subType = turret::kFlameAmmo;
  d.hitFactor = hitFactor;
  d.pushScale = turret::kGoreFactor;
  d.source = this;
  d.attacker = getCarrier();
  const CVector tip = boneWorldPosition(gTurretShared.tipBone);
  d.hitPosition = tip;
  d.flagA = 0;
  d.hitId = flameHitId;
  // aimPoint gives the direction only. The length is fixed, so the flame reaches past a near
  // target and can hurt what stands behind it.
  CVector reach = aimPoint.subtract(tip);
  reach.setLength(turret::kFlameReach);
  SProbe flame = SProbe::movingSphere(tip, turret::kFlameRadius, tip.add(reach));
  flame.queryClass = turret::kFlameQueryClass;
  flame.ignored = this;
  SProbeHit hit;
  // The first sweep just asks whether the flame touches something; the same probe then deals the
  // damage under the damage query class. After a hit the next sweep gets a new id.
  if (worldQuery()->sweep(flame, &hit)) {
    flame.queryClass = kDamageQueryClass;
    worldQuery()->damageActors(flame, d);
    flameHitId = nextDamageId();
  }
  flameCountdown = turret::kFlameHold;
}

uint32_t CTurret::playRingSound(const char* suffix) {
  const char* prefix = turret::kindOf(turretClass).soundPrefix;
  char sample[128];
  snprintf(sample, sizeof sample, "%s%s", turretClass >= kSentryGun && turretClass <= kRocketLauncher ? translateMessage(prefix) : prefix,
           translateMessage(suffix));
  // Turrets share five slots. Stopping the slot's old sound before reuse keeps a handle from being
  // overwritten while it still plays.
  uint32_t& slot = gTurretShared.soundRing.take();
  gSound.stopSfx(slot);
  const uint32_t handle = playSound2(sample);
  slot = handle;
  return handle;
}

void CTurret::playFireSound(int which) {
  if (gGameState.letterboxMode != 0) return;
  switch (which) {
    case kSoundStart:
      fireStartSound = playRingSound("-start.wav");
      break;
    case kSoundRepeat:
      // Same sample as the start, but under its own handle: the tail and the reload stop the
      // repeats and let the first shot ring out.
      fireRepeatSound = playRingSound("-start.wav");
      break;
    case kSoundTail:
      // The tail shares its handle with the activation sound, so neither a running activation nor
      // a running tail is cut off by a new tail.
      if (gSound.isPlaying(activateSound)) break;
      gSound.stopSfx(fireRepeatSound);
      activateSound = playRingSound("-tail.wav");
      break;
    default:
      gSound.stopSfx(fireRepeatSound);
      if (gSound.isPlaying(loadSound)) break;
      loadSound = playRingSound("-load.wav");
      break;
  }
}

// --- Hits, death, drawing -------------------------------------------------------------------------

void CTurret::onDamage(SDamage* d) {
  if (isDead() || d->damageType == EDamageType::kHarpoon || d->damageType == EDamageType::kContact || d->attacker == this) return;
  hitPoints -= d->amount;
  d->flagA = 1;
  // hitPoints is already lowered here, so damage that reaches the turret again during dieApart
  // stops at the isDead test, and it dies once.
  if (hitPoints <= 0) dieApart();
}

void CTurret::dieApart() {
  gFire.createExplosion(position, 2.0f, 500.0f, 4.0f, 0);
  for (EPart part : turret::kThrownParts) {
    CVector velocity;
    randomVectorInCone(velocity, CVector(0, 15, 0), turret::kPi / 6);
    CBodyPart* piece = spawnBodyPart(position, orientation, &velocity, this, 0);
    if (!piece || partIndex[part] < 0) continue;
    // Must come before launch, which returns at once for a piece that has no model yet.
    model.severPart(piece, partIndex[part]);
    piece->launch();
  }
  for (uint32_t handle : {loadSound, fireStartSound, fireRepeatSound, activateSound, rotateHeadingSound, rotatePitchSound})
    gSound.stopSfx(handle);
}

// Answers damage and shot queries alone, by the bounds and not the model's shape. A dead turret no
// longer stops them.
bool CTurret::hitTest(CCollisionInfo* query) {
  if (isDead()) return false;
  if (query->queryClass != kDamageQueryClass && query->queryClass != turret::kShotQueryClass) return false;
  if (!collideBounds(this, query)) return false;
  query->groundType = turret::kMetalSurface;
  return true;
}

int CTurret::render() {
  pushTransform();
  // The bounds are local, so the test needs the pushed transform, and the pop must follow whether
  // or not the model is drawn.
  if (gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    stampFrame();
    model.render(-1, nullptr);
  }
  popTransform();
  return wasProcessedRecently() ? 1 : 0;
}
