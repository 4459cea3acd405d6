// The parasite hurt and dead: the damage handler, the writhing after a sonic hit, the death into
// its soft body, the pushes a hit gives the body, the life states and the single probe that lets
// a corpse lying on an actor fall once more.
#include <cmath>

#include "core/characters/characterentry.h"
#include "core/characters/charsoftbody.h"
#include "core/creatures/parasite.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

using namespace vecops;

namespace parasitedeath {
constexpr float kExplosionPush = 0.25f;
constexpr float kProbeRadius = 1.0f;
constexpr float kProbeAbove = 3.0f, kProbeBelow = 5.0f;

bool isZero(const CVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace parasitedeath

void CParasite::updateWrithe() {
  if (writheTimer > 0) return;
  hitPoints = 0;
  dieWithType(EDamageType::kSonic);
}

void CParasite::onDamage(SDamage* d) {
  using namespace parasitedeath;
  if (!wasProcessedRecently() && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kStake && d->damageType != EDamageType::kSonic)
    return;
  CCharacter::onDamage(d);
  if (d->damageType == EDamageType::kIgnored || d->source == this || (d->damageType == EDamageType::kHarpoon && softBodyState > 0)) return;
  d->flagA = 1;  // a bullet ends in the parasite, in its corpse too
  if (getLifeState() != 0) return;
  if (d->damageType == EDamageType::kSonic) {
    if (currentState() != kWrithe) {
      requestState(kWrithe);
      writheTimer = randomFloat(2.0f, 3.0f);
    }
    return;
  }
  d->dealtAmount = d->amount;
  d->notifySource(this);
  emitHitGore(d);
  knockBack(d->push, randomFloat(cls.knockMin, cls.knockMax));
  if (sufferHit(d)) requestState(kHurt);
}

void CParasite::die(SDamage* d) {
  enterDeathSoftBody(d);
  gCreatureCalls.addScore(cls.scoreKind);
  if (d->damageType != EDamageType::kBullet || getLifeState() != 0 || !softBody) return;
  CCharacter* h = hero();
  const CVector towardHero = h ? unit(h->position - position) : CVector(0, 0, 0);
  gCharacterSoftBodyCalls.applyExplosion(softBody, towardHero + CVector(0, height - 2.0f, 0),
                                         parasitedeath::kExplosionPush);
}

void CParasite::enterDeathSoftBody(SDamage* d) {
  if (getLifeState() != 0) {
    if (d->damageType != EDamageType::kFire) applySoftBodyHit(kSoftBodyDead, d);
    return;
  }
  if (d->damageType == EDamageType::kFire) burnedToDeath = true;
  applySoftBodyHit(kSoftBodyDead, d);
  groundProbeArmed = 1;
  if (speechSound && isSpeaking()) stopSpeech(this);
  playSoundSetSound(kSoundDie);
  if (appliedSoftBodyState == kSoftBodyDead) return;
  // No soft body for the dead state: the parasite dies where it is, once.
  debugPrintf("CParasite::die - **WARNING** %s has no soft body for the dead state in %s\n", name,
              getSoftBodySetName());
  diedWithoutBody = true;
  layCorpse();
}

void CParasite::noteSettledCorpse() {
  if (deathDone != 1 || poolMe) return;
  layCorpse();
}

int CParasite::getLifeState() const {
  using namespace parasitedeath;
  if (createStatus != CREATE_ACTIVE) return 2;
  if (hitPoints <= 0 && diedWithoutBody) return 2;
  if (hitPoints > 0 || (appliedSoftBodyState != kSoftBodyDead && appliedSoftBodyState != kSoftBodySettled)) return 0;
  return !poolMe || groundProbeArmed ? 1 : 2;
}

// A corpse laid by its soft body is probed once for an actor under it (and falls again from its pose
// when one is there); a corpse at rest has no needle in flight.
void CParasite::settleDeath() {
  using namespace parasitedeath;
  if (createStatus != CREATE_ACTIVE || (hitPoints <= 0 && diedWithoutBody) || !poolMe || getLifeState() == 0) return;
  if (groundProbeArmed) {
    groundProbeArmed = 0;
    SProbe probe = SProbe::movingSphere(position + CVector(0, kProbeAbove, 0), kProbeRadius,
                                        position - CVector(0, kProbeBelow, 0));
    probe.queryClass = 4;
    probe.actorsOnly = true;
    probe.anyHit = true;
    probe.ignored = this;
    SProbeHit hit;
    if (worldQuery()->sweep(probe, &hit)) {
      // Lying on an actor: the corpse falls again from its pose.
      SDamage again;
      again.init();
      again.damageType = EDamageType::kGeneric;
      again.hitPointLocal = position;
      again.push = again.vectorA = again.vectorB = CVector(0, 0, 0);
      enterDeathSoftBody(&again);
    }
    return;
  }
  shotAlive = 0;
}

void CParasite::applySoftBodyHit(int state, SDamage* d) {
  using namespace parasitedeath;
  const bool wasBody = softBodyState > 0;
  const int32_t appliedBefore = appliedSoftBodyState;
  if (!setSoftBodyState(state, !wasBody)) return;
  CVector point;
  matrix.transform(point, d->hitPointLocal);
  if (isZero(d->vectorA)) d->vectorA = d->push;
  CVector impulse = d->vectorA;
  const CVector& start = d->vectorB;
  if (!wasBody && appliedBefore != kSoftBodySettled) {
    CVector unused;  // the hit's step leaves the parasite where it is
    advanceSoftBody(gGameState.getTimeStep(), state, start, &unused);
  } else if (!isZero(start)) {
    gCharacterSoftBodyCalls.startFromPose(softBody, &model, matrix, start);
  }
  switch (d->damageType) {
    case EDamageType::kBullet:
      impulse = capSoftBodyPush(impulse, kSoftBodyPushLimit);
      if (appliedSoftBodyState == kSoftBodyDead && appliedBefore == kSoftBodyDead)
        gCharacterSoftBodyCalls.applyExplosion(softBody, point, std::fmin(impulse.length(), kSoftBodyPushLimit));
      else
        gCharacterSoftBodyCalls.applyHit(softBody, point, impulse);
      break;
    case EDamageType::kExplosion:
      if (point.y > 0) point.y = -point.y;
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, impulse.length());
      break;
    default:
      gCharacterSoftBodyCalls.applyExplosion(softBody, point, impulse.length());
      break;
  }
}

void CParasite::jumpToStand() {
  if (!model.getMotionList()) return;
  model.setMotionByName("standdefault", 0);
  model.setDesiredState(kHover);
}

void CParasite::onSoftBodyStep(int state) {
  if (state == kSoftBodyNone || state == kSoftBodyHurt || state == kSoftBodyDead || state == kSoftBodySettled)
    jumpToStand();
}

void CParasite::onSoftBodyStateEnd(int state) {
  if (state == kSoftBodyNone || state == kSoftBodyHurt || state == kSoftBodyDead || state == kSoftBodyGrabbed ||
      state == kSoftBodySettled)
    jumpToStand();
  if (!model.getMotionList()) return;
  model.computePose();
  float step = gGameState.getTimeStep() * speedFactor;
  handleMotionSignal(this, model.advance(step));
}
