/*
 * Turns a hit on a boss into an amount, takes it from the hit points and carries the boss through
 * dying to its corpse, with the flash and sounds that go along. A boss can work out the amount
 * first, pass it to takeBossHit and go on to startBossDeath when that returns false; its later
 * steps then rest on bossLifeState and settleBossCorpse. The sound handles stay with the caller
 * and are reached through the pointers in SBossSounds.
 */
#include "core/creatures/bossdamage.h"

#include <cstdio>

#include "core/characters/face.h"
#include "core/creatures/creature.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

SBossKinds gBosses;

float bossFixedAmount(const SDamage& d) {
  float amount = d.amount;
  // Separate tests, not an else chain: an exploding rocket is first set to 50 and then to 75.
  if (d.damageType == EDamageType::kExplosion) amount = 50.0f;
  if (d.subType == kBossRocketAmmo) amount = 75.0f;
  if (d.damageType == EDamageType::kSonic) amount = 100.0f;
  if (d.damageType == EDamageType::kStake) amount = 40.0f;
  return amount;
}

float bossDamageAmount(const SDamage& d, float hitPoints) { return bossKeptAmount(bossFixedAmount(d), hitPoints); }

float bossKeptAmount(float amount, float hitPoints) {
  const CCharacter* hero = heroCharacter(0);
  const bool heroDown = hero && hero->hitPoints <= 0.0f;
  // With 30 hit points left and an amount of 50 while hero 0 is down, 25 is returned and the boss
  // stays at 5.
  if (heroDown && hitPoints - amount <= 0.0f) return hitPoints - kBossKeptHitPoints;
  return amount;
}

bool takeBossHit(CCreature* boss, SDamage* d, float amount, float goreFactor) {
  // Must be set before notifySource, so that the source is told of a hit that already carries its
  // result.
  d->dealtAmount = amount;
  d->notifySource(boss);
  d->pushScale = goreFactor;
  boss->emitHitGore(d);
  boss->hitPoints -= amount;
  boss->hitsTaken++;
  if (boss->hitPoints <= 0) return false;
  boss->playSoundSetSound(kSoundHurt);
  return true;
}

void startBossDeath(CCreature* boss, const SDamage& d, int dyingState) {
  boss->hitPoints = 0;
  if (d.damageType == EDamageType::kFire) boss->burnedToDeath = true;
  if (boss->speechSound && boss->isSpeaking()) stopSpeech(boss);
  boss->playSoundSetSound(kSoundDie);
  boss->requestState(dyingState);
}

void makeBossFlashMaterial(CMaterial* flash) {
  flash->clear();
  snprintf(flash->base.name, sizeof flash->base.name, "%s", "white.tif");
  flash->flags |= 1;
  flash->cacheTextures();
}

bool drawBossHitFlash(CCharacter* boss, CMaterial* flash, float hitFlash) {
  // A stamp other than gWorldFrame means the body was not drawn this frame, and the flash must not
  // appear without it.
  if (!boss || boss->getFrameStamp() != gWorldFrame || !(hitFlash > 0.0f)) return false;
  if (!boss->hasModel() || !boss->model.model) return false;
  const int lighting = CMini3D::lighting;
  boss->pushTransform();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setLighting(0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setAlpha(hitFlash * 0.5f);
  boss->model.render(-1, flash);
  // Apart from lighting, the state goes back to fixed values, not to what the caller had set.
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setAlpha(1.0f);
  CMini3D::setLighting(lighting);
  boss->popTransform();
  return true;
}

void SBossAttackSounds::play(const void* user, const char* reference) {
  // The slots alternate: the first sound goes to slot 1, the second to slot 0, and the third cuts
  // the first if it still plays.
  const int32_t next = (last + 1) % 2;
  if (handles[next] && gSound.isPlaying(handles[next])) gSound.stopSfx(handles[next]);
  handles[next] = gSound.playSfx(user, reference);
  last = next;
}

namespace {

uint32_t playBossSound(CCharacter* boss, const SBossSounds& s, const char* what, int number) {
  char reference[96];
  snprintf(reference, sizeof reference, "%s-%s-a-0%d.wav%s", s.base, what, number, s.suffix);
  return gSound.playSfx(boss, reference);
}

}  // namespace

uint32_t playBossAmbient(CCharacter* boss, const SBossSounds& s) {
  if (*s.ambient && gSound.isPlaying(*s.ambient)) return 0;
  return *s.ambient = playBossSound(boss, s, "ambient", randomInt(1, 3));
}

uint32_t playBossHurt(CCharacter* boss, const SBossSounds& s) {
  if (*s.cry && gSound.isPlaying(*s.cry)) return 0;
  return *s.cry = playBossSound(boss, s, "hurt", randomInt(1, 3));
}

uint32_t playBossDeathCry(CCharacter* boss, const SBossSounds& s, int number) {
  // The hurt cry uses this handle too, so dying silences a hurt cry.
  if (*s.cry && gSound.isPlaying(*s.cry)) gSound.stopSfx(*s.cry);
  return *s.cry = playBossSound(boss, s, "die", number);
}

uint32_t playBossAttack(CCharacter* boss, const SBossSounds& s, int number) {
  char reference[96];
  snprintf(reference, sizeof reference, "%s-attacksuccess-a-0%d.wav%s", s.base, number, s.suffix);
  s.attacks->play(boss, reference);
  return s.attacks->handles[s.attacks->last];
}

int bossLifeState(const CCreature* boss, bool inDeadPose) {
  if (boss->createStatus != CREATE_ACTIVE) return 2;
  if (boss->hitPoints > 0) return 0;
  return inDeadPose ? 2 : 1;
}

bool settleBossCorpse(CCreature* boss) {
  // Life state 2 also covers a boss outside the world, hence the separate test of createStatus.
  if (boss->createStatus != CREATE_ACTIVE || boss->getLifeState() != 2) return false;
  boss->hitPoints = 0;
  if (boss->poolMe) return false;
  boss->layCorpse();
  return true;
}
