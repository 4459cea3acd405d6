// The dog boss's life: creation, setup and respawn, the frame, the state machine, its strikes,
// projectiles and beam, damage, death and the corpse, sounds and the saved block.
#include "core/creatures/dogboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gDogBossType;

namespace dogboss {
const char* const kBones[] = {"R_Arm_Fore_Hand", "L_Arm_Fore_Hand", "L_Leg_Fore_Foot",    "R_Leg_Fore_Foot",
                              "Tail_6",          "Head_2",          "R_Arm_Fore_Forearm", "L_Arm_Fore_Forearm"};
const char* const kProjectileEffect = "dogBossProjectile.fx";
const char* const kStarEffect = "dogBossStar.fx";
const char* const kBeamHitEffect = "dogBossHit.fx";
const char* const kProjectileSound = "projectile-08.wav@3";
constexpr float kGuardDistance = 30.0f;
constexpr float kGravityScale = 4.0f;
constexpr float kReachWidth = 2.0f, kReachHeight = 3.0f;
constexpr float kChargeAhead = 7.0f;  // the charge's end, beyond hero 0 along z
// The most states one frame runs: a return to the post, the attack it chooses, and that run.
constexpr int kStatesAFrame = 3;
constexpr float kStrikeRadius = 2.0f;
constexpr float kProjectileRadius = 2.0f;
constexpr float kProjectileLife = 1.5f;
constexpr float kProjectileLight = 10.0f;
constexpr uint32_t kProjectileColour = 0xFF8040;
constexpr float kAimLift = 3.0f;
constexpr float kFlightQueryTime = 999.0f;
constexpr float kBeamTime = 0.6f;
constexpr float kBeamShort = 2.0f;  // the beam's end, short of hero 0 along z
constexpr float kBeamScrollRate = 5.0f;
constexpr float kFootstepVolume = 3.0f;
constexpr float kExplosionSize = 4.0f, kExplosionStrength = 500.0f, kExplosionThird = 4.0f;
constexpr float kGoreFactor = 2.0f;
constexpr float kStrikeGore = 0.4f;
constexpr uint32_t kTrailColourAtCreation = 0xFFFFFF, kTrailColour = 0x6E8652;
constexpr float kTrailFadeAtCreation = 2400.0f, kTrailFade = 1000.0f;

// Motion signals.
enum : int {
  kStepLeftHand = 1,
  kStepRightHand = 7,
  kStepLeftFoot = 11,
  kStepRightFoot = 77,
  kThrowRight = 23,
  kThrowLeft = 69,
  kBeamStart = 100,
};

const SActorTypeRegistration kRegistration(&gDogBossType, "CDogBoss", createActorOf<CDogBoss>,
                                           kDogBossLatestVersion, &gCharacterType, int32_t(sizeof(CDogBoss)));

float chargeSpeed() { return randomFloat(10.0f, 15.0f); }

// A hit of type 100 from the boss, its direction the offset from the boss to hero 0.
SDamage bossHit(CDogBoss* boss, const CCharacter* hero, float amount) {
  return boss->swingDamage(EDamageType::kGeneric, amount, hero->position - boss->position, kStrikeGore);
}

// Hands the hit to hero 0 when its own hit test takes the query; walls never shield it.
bool hitHero(CCharacter* hero, CCollisionInfo* query, SDamage* d) {
  if (!hero || !hero->hitTest(query)) return false;
  hero->onDamage(d);
  return true;
}
}  // namespace dogboss

// clang-format off
const SCreatureClass kDogBossClass = {
    .className = "CDogBoss", .modelName = "BOSS_DOG.dfm", .hitPoints = 500, .radius = 3.0f, .height = 3.1f,
    .soundBase = "boss_dog", .footstep = "Footstep-bossdog",
    .boneNames = dogboss::kBones, .boneCount = CDogBoss::kBoneCount,
    .firstDyingState = CDogBoss::kFirstDying, .stunState = -1,
    .attackSounds = {{1, 2}, {3, 4}, {5, 6}},
    .respawnResetsBones = true, .dyingStill = true, .boundsHitTest = true, .characterAnswers = true,
};
// clang-format on

CDogBoss::CDogBoss() : CCreature(kDogBossClass, &gDogBossType) {
  rightTrail.init(dogboss::kTrailColourAtCreation, dogboss::kTrailFadeAtCreation);
  leftTrail.init(dogboss::kTrailColourAtCreation, dogboss::kTrailFadeAtCreation);
}

// --- Setup and the saved block --------------------------------------------------------------

bool CDogBoss::setup(char* errorText, CStrList* messages) {
  using namespace dogboss;
  loadBones();
  resetBoneStates();
  if (model.getMotionList()) model.computePose();
  guardDistance = kGuardDistance;
  awareness = perception = 1.0f;
  pathSearch.setWalkFlags(64);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  courageMeter = courage;
  newSwingAtSetup();
  hurtFlash = 0;
  makeBossFlashMaterial(&gBosses.dog.flash);
  bossState = kAtPost;
  motionOvershoot = 0;
  homePosition = position;
  requestState(kStand);
  if (!CCharacter::setup(errorText, messages)) return false;
  aiTimers[kAttackTimer] = randomFloat(3.0f, 5.0f);
  strikeLanded = 0;
  cacheEffect(kProjectileEffect);
  cacheEffect(kStarEffect);
  cacheEffect(kBeamHitEffect);
  setTexture(&gBosses.dogBeamTexture, 0);
  trailsOn = 0;
  rightTrail.init(kTrailColour, kTrailFade);
  leftTrail.init(kTrailColour, kTrailFade);
  rightTipBefore = rightBaseBefore = leftTipBefore = leftBaseBefore = CVector(0, 0, 0);
  return true;
}

void CDogBoss::exchangeProperties() {
  CCreature::exchangeProperties();
  const bool loading = isExchangeLoading();
  CActorRef* guardians[2] = {&guardian1, &guardian2};
  const char* keys[2] = {"guardian #1", "guardian #2"};
  for (int i = 0; i < 2; i++) {
    // Version 2 brought the first guardian, version 3 the second.
    if (loading && gDogBossType.loadVersionValue <= i + 1) continue;
    COrvexActor* guardian = guardians[i]->get();
    exchangeActorPointer(&guardian, keys[i]);
    if (loading) guardians[i]->set(guardian);
  }
}

bool CDogBoss::effectRunning(uint32_t handle) {
  return handle != kNoDogBossEffect && gCreatureCalls.isEffectActive(handle);
}

// --- The frame ------------------------------------------------------------------------------

void CDogBoss::process(float dt) {
  using namespace dogboss;
  updateSpeechAndGesture(this, dt);
  const int burning = updateFire(this, dt);
  decrementTimer(this, &hurtFlash, dt);
  updateTimers(this, dt);
  stepProjectiles(dt);
  stepBeam(dt);
  beamScroll = std::fmod(beamScroll + dt * kBeamScrollRate, 1.0f);
  settleBossCorpse(this);
  if (getLifeState() == 2 && !burning && poolMe) return;

  const int m = currentState();
  followActor(dt);
  bool movedOn = false;
  if (!scriptVictim && gGameState.enemiesFrozen && !victim)
    requestState(kStand);
  else
    movedOn = think(m, dt);
  applyGravity(dt, kGravityScale);
  moveByVelocity(dt);
  strike(m);

  // What the boss goes on to from an attack motion that ended within the last frame starts where
  // that motion ended, not at this frame's start.
  const float played = dt + (movedOn ? motionOvershoot : 0.0f);
  const int playing = currentState();
  const int32_t playingMotion = model.currentMotion;
  const float playingFrom = model.currentFrame;
  advanceAndPose(played);
  motionOvershoot = overshootPast(playing, playingMotion, playingFrom, played);
  updatePose(this, dt);
  walkStep = CVector(0, 0, 0);

  updateTrails();
  rightTrail.fade(dt);
  leftTrail.fade(dt);
}

void CDogBoss::onMotionSignal(int signal) {
  using namespace dogboss;
  switch (signal) {
    case kStepLeftHand:
      playFootstepAtBone(bones[kLeftHand], kFootstepVolume, nullptr);
      break;
    case kStepRightHand:
      playFootstepAtBone(bones[kRightHand], kFootstepVolume, nullptr);
      break;
    case kStepLeftFoot:
      playFootstepAtBone(bones[kLeftFoot], kFootstepVolume, nullptr);
      break;
    case kStepRightFoot:
      playFootstepAtBone(bones[kRightFoot], kFootstepVolume, nullptr);
      break;
    case kThrowRight:
      throwProjectile(true);
      break;
    case kThrowLeft:
      throwProjectile(false);
      break;
    case kBeamStart:
      startBeam();
      break;
    default:
      break;
  }
}

// --- The state machine ----------------------------------------------------------------------

bool CDogBoss::atPoint(const CVector& point) {
  return isPointInReach(point, dogboss::kReachWidth, dogboss::kReachHeight);
}

// A state the boss enters in a frame runs its rule in that frame too, where that rule spends the
// frame's time (the wait at the post, the first stretch of a run): left to the next frame, each
// change would cost a whole frame, and the cycle would stretch with the frame time (a fifth of a
// second a change at 5 frames a second). The strikes, throws and beam wait for the motions they
// ask for, so the frame stops there; and the boss runs only once a frame.
bool CDogBoss::think(int m, float dt) {
  updateVictim();
  if (!victim) return false;
  bool ran = false, movedOn = false;
  for (int pass = 0; pass < dogboss::kStatesAFrame; pass++) {
    const int32_t before = bossState;
    // A run that starts on an attack motion's end has been under way since that end.
    thinkState(m, dt + (pass > 0 ? motionOvershoot : 0.0f), ran);
    const bool runs = bossState == kCharge || bossState == kBackOff;
    if (bossState == before) break;
    movedOn = true;
    if (!(bossState == kAtPost || (runs && !ran))) break;
  }
  return movedOn;
}

void CDogBoss::thinkState(int m, float dt, bool& ran) {
  switch (bossState) {
    case kAtPost: {
      if (m != kStand) requestState(kStand);
      float& attackTimer = aiTimers[kAttackTimer];
      attackTimer -= gGameState.getTimeStep();
      if (attackTimer >= 0) {
        playSoundSetSound(kSoundAmbient);
      } else {
        attackTimer = randomFloat(0.5f, 1.0f);
        chooseAttack();
      }
      trailsOn = 0;
      break;
    }
    case kCharge: {
      ran = true;
      position = position + chargeVelocity * dt;
      chargeTravelled += chargeVelocity.length() * dt;
      // Arrival, or the whole way travelled: a boss that does not face along z never arrives.
      if (atPoint(destination) || chargeTravelled >= chargeDistance) endCharge();
      trailsOn = 0;
      break;
    }
    case kBackOff:
      ran = true;
      position = position + chargeVelocity * dt;
      if (atPoint(homePosition)) {
        bossState = kAtPost;
        playSoundSetSound(kSoundAmbient);
      }
      trailsOn = 0;
      break;
    case kClawStrike:
      if (m != kRightClaw && m != kLeftClaw) startBackOff(dogboss::chargeSpeed());
      trailsOn = 1;
      break;
    case kHeadStrike:
      if (m != kHeadButt) startBackOff(dogboss::chargeSpeed());
      trailsOn = 0;
      break;
    case kTailStrike:
      if (m != kTailSwipe) startBackOff(dogboss::chargeSpeed());
      trailsOn = 0;
      break;
    case kThrow:
      if (m != kRightThrow && m != kLeftThrow) {
        bossState = kAtPost;
        playSoundSetSound(kSoundAmbient);
      }
      trailsOn = 1;
      break;
    case kBeam:
      if (m != kTailBeam) {
        bossState = kAtPost;
        stopBeam();
        playSoundSetSound(kSoundAmbient);
      }
      break;
    default:
      break;
  }
}

float CDogBoss::overshootPast(int state, int32_t motion, float fromFrame, float played) {
  switch (state) {
    case kRightThrow:
    case kLeftThrow:
    case kRightClaw:
    case kLeftClaw:
    case kTailBeam:
    case kTailSwipe:
    case kHeadButt:
      break;
    default:
      return 0;
  }
  if (!model.getMotionList() || currentState() == state) return 0;
  const SMotion* ended = model.getMotionList()->motion(motion);
  const float rate = ended->rate * (speedFactor > 0 ? speedFactor : 1.0f);
  if (rate <= 0) return 0;
  const float used = (float(ended->endFrame) - fromFrame) / rate;
  return std::fmax(0.0f, std::fmin(played, played - used));
}

// A throw when a coin fails or hero 0 does not stand (posture 2); else the beam when a 0.75 chance
// fails; else the charge to 7 beyond hero 0 along z.
void CDogBoss::chooseAttack() {
  CCharacter* h = hero();
  const int heroPosture = h ? h->getPostureClass() : 2;
  if (!randomChance(0.5f) || heroPosture != 2) {
    bossState = kThrow;
    requestState(randomChance(0.5f) ? kRightThrow : kLeftThrow);
    playSoundSetSound(kSoundAttack);
  } else if (!randomChance(0.75f)) {
    bossState = kBeam;
    requestState(kTailBeam);
    playSoundSetSound(kSoundAttackFar);
  } else {
    startCharge();
  }
  swingId = nextDamageId();
  trailsOn = 0;
}

void CDogBoss::startCharge() {
  CCharacter* h = hero();
  bossState = kCharge;
  chargeVelocity = forward() * dogboss::chargeSpeed();
  requestState(kChargeRun);
  setDestination(CVector(position.x, position.y, (h ? h->position.z : position.z) + dogboss::kChargeAhead));
  chargeDistance = (destination - position).length();
  chargeTravelled = 0;
}

void CDogBoss::endCharge() {
  const int k = randomInt(3, 5);
  bossState = k;
  if (k == kClawStrike) {
    requestState(randomChance(0.5f) ? kRightClaw : kLeftClaw);
    playSoundSetSound(kSoundAttack);
  } else if (k == kHeadStrike) {
    requestState(kHeadButt);
    playSoundSetSound(kSoundBite);
  } else {
    requestState(kTailSwipe);
    playSoundSetSound(kSoundAttackFar);
  }
  strikeLanded = 0;
}

void CDogBoss::startBackOff(float speed) {
  bossState = kBackOff;
  requestState(kBackOffRun);
  chargeVelocity = forward() * -1.0f * speed;
  setDestination(homePosition);
  playSoundSetSound(kSoundAmbient);
}

// --- Strikes, projectiles and the beam ------------------------------------------------------

void CDogBoss::strike(int m) {
  using namespace dogboss;
  if (strikeLanded) return;
  int bone;
  float amount;
  switch (m) {
    case kRightClaw:
      if (model.getMotionPhase() < 1.0f) return;
      bone = kRightHand;
      amount = randomFloat(15.0f, 20.0f);
      break;
    case kLeftClaw:
      bone = kLeftHand;
      amount = randomFloat(15.0f, 20.0f);
      break;
    case kTailSwipe:
      bone = kTail6;
      amount = randomFloat(8.0f, 15.0f);
      break;
    case kHeadButt:
      bone = kHead2;
      amount = randomFloat(15.0f, 20.0f);
      break;
    default:
      return;
  }
  CCharacter* h = hero();
  if (!h) return;
  CCollisionInfo query;
  query.init();
  query.setSphere(boneWorldPosition(bones[bone]), kStrikeRadius);
  query.ignoreActor(this);
  query.ignoreClass("CDogBoss");
  SDamage d = bossHit(this, h, amount);
  if (hitHero(h, &query, &d)) strikeLanded = 1;
}

int CDogBoss::flyingCount() const {
  int n = 0;
  for (const SDogBossProjectile& p : projectiles) n += p.alive ? 1 : 0;
  return n;
}

void CDogBoss::throwProjectile(bool rightHand) {
  using namespace dogboss;
  SDogBossProjectile* p = nullptr;
  for (SDogBossProjectile& candidate : projectiles)
    if (!candidate.alive) {
      p = &candidate;
      break;
    }
  CCharacter* h = hero();
  if (!p || !h) return;
  const CVector start = boneWorldPosition(bones[rightHand ? kRightHand : kLeftHand]);
  const CVector target = h->position + CVector(0, kAimLift, 0);
  p->velocity = unit(target - start) * randomFloat(30.0f, 40.0f);
  p->alive = 1;
  p->position = start;
  p->life = kProjectileLife;
  // Where the flight first meets the world: no gravity, so a straight line over the query's time.
  SProbe flight = SProbe::ray(start, start + p->velocity * kFlightQueryTime);
  flight.worldOnly = true;
  flight.anyHit = true;
  SProbeHit hit;
  // It ends where it meets the level, and after 1.5 s at the latest.
  if (worldQuery()->sweep(flight, &hit)) p->life = std::fmin(kProjectileLife, hit.fraction * kFlightQueryTime);
  p->effect = gCreatureCalls.startEffect(kProjectileEffect, p->position, CVector(0, 0, 0), 0);
  if (p->sound && gSound.isPlaying(p->sound)) gSound.stopSfx(p->sound);
  p->sound = gSound.playSfxFollow(this, kProjectileSound, &p->position);
}

void CDogBoss::stepProjectiles(float dt) {
  using namespace dogboss;
  CCharacter* h = hero();
  for (SDogBossProjectile& p : projectiles) {
    if (!p.alive) continue;
    const CVector from = p.position;
    p.life -= dt;
    if (p.life >= 0) {
      p.position = p.position + p.velocity * dt;
      gCreatureCalls.addLight(p.position, kProjectileLight, kProjectileColour);
      if (p.effect != kNoDogBossEffect) gCreatureCalls.setEffectPos(p.effect, p.position);
    } else {
      p.alive = 0;
      if (p.effect != kNoDogBossEffect) gCreatureCalls.stopEffect(p.effect);
      if (p.sound) gSound.stopSfx(p.sound);
    }
    if (!p.alive || !h) continue;
    SDamage d = bossHit(this, h, randomFloat(10.0f, 15.0f));
    const bool struck = alongShotPath(from, p.position, kProjectileRadius, [&](const CVector& at) {
      CCollisionInfo query;
      query.init();
      query.setSphere(at, kProjectileRadius);
      query.ignoreActor(this);
      return hitHero(h, &query, &d);
    });
    if (struck) {
      // It ends in the next frame.
      p.life = -1.0f;
      if (p.sound) gSound.stopSfx(p.sound);
    }
  }
}

void CDogBoss::startBeam() {
  using namespace dogboss;
  CCharacter* h = hero();
  const CVector tail = boneWorldPosition(bones[kTail6]);
  beamEffect = gCreatureCalls.startEffect(kStarEffect, tail, forward(), kBeamTime);
  const CVector heroAt = h ? h->position : position;
  beamEnd = CVector(position.x, heroAt.y, heroAt.z - kBeamShort);
  beamScroll = 0;
  beamHitEffect = gCreatureCalls.startEffect(kBeamHitEffect, beamEnd, CVector(0, 0, 0), kBeamTime);
  strikeLanded = 0;
}

void CDogBoss::stepBeam(float dt) {
  using namespace dogboss;
  if (!effectRunning(beamEffect)) return;
  const CVector tail = boneWorldPosition(bones[kTail6]);
  gCreatureCalls.setEffectPos(beamEffect, tail);
  CCharacter* h = hero();
  if (!h) return;
  CCollisionInfo query;
  query.init();
  query.setSegment(tail, beamEnd);
  query.ignoreActor(this);
  query.ignoreClass("CDogBoss");
  SDamage d = bossHit(this, h, randomFloat(18.0f, 20.0f) * dt);
  // Each frame's burn is a hit of its own: under one hit id only the first frame would count, and
  // the beam would take a share of a second's burn that grows with the frame's length.
  d.hitId = nextDamageId();
  hitHero(h, &query, &d);
}

void CDogBoss::stopBeam() {
  if (effectRunning(beamEffect)) gCreatureCalls.stopEffect(beamEffect);
  if (effectRunning(beamHitEffect)) gCreatureCalls.stopEffect(beamHitEffect);
}

// --- Damage, death and the corpse -----------------------------------------------------------

void CDogBoss::onDamage(SDamage* d) {
  // Nothing hurts it at its post, unless the enemies are frozen.
  if (bossState == kAtPost && !gGameState.enemiesFrozen) return;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  const float amount = bossDamageAmount(*d, hitPoints);
  hurtFlash = kBossHitFlashTime;
  if (takeBossHit(this, d, amount, dogboss::kGoreFactor)) return;
  bossState = kDead;
  hitPoints = 0;
  releaseGuardians();
  die(d);
  stopBeam();
}

void CDogBoss::releaseGuardians() {
  using namespace dogboss;
  for (CActorRef* g : {&guardian1, &guardian2}) {
    COrvexActor* guardian = g->get();
    if (!guardian) continue;
    gMissionState.setActorActive(guardian, true);
    gFire.createExplosion(guardian->position, kExplosionSize, kExplosionStrength, kExplosionThird, 0);
  }
}

int CDogBoss::getLifeState() const {
  auto* self = const_cast<CDogBoss*>(this);
  return bossLifeState(this, self->isDeadPose(self->currentState()));
}

// --- Sounds ---------------------------------------------------------------------------------

uint32_t CDogBoss::playSoundSetSound(int kind) {
  const SBossSounds sounds{"boss_dog", "", &ambientHandle, &speechSound, &attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    case kSoundAttack:
    case kSoundBite:
    case kSoundAttackFar: {
      // The dog's attack sounds carry their own volume.
      const SBossSounds attacks{"boss_dog", " @3", &ambientHandle, &speechSound, &attackSounds};
      const int row = kind == kSoundAttack ? 0 : kind == kSoundAttackFar ? 1 : 2;
      return playBossAttack(this, attacks, randomInt(cls.attackSounds[row][0], cls.attackSounds[row][1]));
    }
    default: return playNamedSoundSetSound(this, cls.soundBase, kind);
  }
}
