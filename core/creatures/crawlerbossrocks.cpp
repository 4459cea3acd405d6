// The crawler boss's two ranged attacks, kept inside the boss: the chunk it charges in its right
// fore hand and throws at its victim, and the three rocks a stomp places above the arena and lets
// fall. Both hurt hero 0 alone, tested directly against him, and are drawn in the third pass.
#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/creatures/crawlerboss.h"
#include "core/creatures/flighttrace.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"

using namespace vecops;

namespace crawlerbossrocks {
const char* const kProjectileEffect = "CrawlerBossProjectile.fx";
const char* const kDebrisEffect = "debrisCrawler.fx";
constexpr float kChargeDelay = 0.5f;
constexpr float kThrowDelay = 1.5f;
constexpr float kChargeGlowLimit = 0.7f;
constexpr float kTraceTime = 999.0f;
constexpr float kChunkRadius = 1.5f;
constexpr float kRockRadius = 2.5f;
constexpr float kChunkLight = 10.0f;
constexpr uint32_t kChunkColour = 0xF9D81E;
constexpr float kRockSpread = 5.0f;
constexpr float kRockSpinFactor = 4.0f;
constexpr float kRockFallTime = 1.0f;
constexpr float kDebrisLimit = 0.5f;
constexpr int kThrowEndState = 9;

bool isLive(uint32_t effect) { return effect && gCreatureCalls.isEffectActive(effect); }

void stopSound(uint32_t* handle) {
  if (*handle && gSound.isPlaying(*handle)) gSound.stopSfx(*handle);
}
}  // namespace crawlerbossrocks

float CCrawlerBoss::chunkSpeedFactor(float hp, float maxHp) {
  const float share = maxHp > 0 ? hp / maxHp : 0.0f;
  if (share >= 0.75f) return 1.0f;
  if (share >= 0.5f) return 1.25f;
  if (share >= 0.25f) return 1.5f;
  return 1.75f;
}

// --- The chunk ------------------------------------------------------------------------------

void CCrawlerBoss::startChargeEffect() {
  const CVector at = handPosition();
  chargeEffect = gCreatureCalls.startEffect(crawlerbossrocks::kProjectileEffect, at, forward(),
                                            crawlerbossrocks::kChargeGlowLimit);
  chunkPosition = at;
}

void CCrawlerBoss::startThrow() {
  using namespace crawlerbossrocks;
  if (!isLive(chargeEffect)) startChargeEffect();
  chargeDelay = kChargeDelay;
  throwDelay = kThrowDelay;
  chunkInHand = 1;
}

// A chunk kept in the hand rides there also once the glow has died out (a throw that found no
// victim, a boss killed while it charged): it is drawn where the hand is, never left in the air.
void CCrawlerBoss::keepChargeAtHand() {
  const bool glowing = crawlerbossrocks::isLive(chargeEffect);
  if (!glowing && !chunkInHand) return;
  const CVector at = handPosition();
  if (glowing) gCreatureCalls.setEffectPos(chargeEffect, at);
  if (chunkInHand) chunkPosition = at;
}

// The throw delay stays at 0 once it has run out: in the charge states the chunk is thrown anew
// every frame until the motion leaves them.
void CCrawlerBoss::chargeThrow() {
  if (chargeDelay <= 0 && !crawlerbossrocks::isLive(chargeEffect)) startChargeEffect();
  if (throwDelay > 0) return;
  throwChunk();
  requestState(crawlerbossrocks::kThrowEndState);
}

void CCrawlerBoss::throwChunk() {
  using namespace crawlerbossrocks;
  if (!victim) return;
  const float speed = randomFloat(30.0f, 35.0f) * chunkSpeedFactor(hitPoints, maxHitPoints);
  const CVector target = victim->boundsCentre;
  chunkPosition = handPosition();
  const CVector direction = unit(target - chunkPosition);
  vectorToEuler(chunkSpin, direction);
  chunkVelocity = direction * speed;
  chunkTime = randomFloat(0.75f, 1.0f);
  const float wall = straightFlightTime(chunkPosition, chunkVelocity, kTraceTime);
  if (wall >= 0) chunkTime = wall;
  chunkFlying = 1;
  chunkInHand = 0;
  playSoundSetSound(kSoundAmbient);
  stopSound(&chunkSound);
  char reference[32];
  snprintf(reference, sizeof reference, "projectile-0%d.wav@3", randomInt(2, 3));
  chunkSound = gSound.playSfxFollow(this, reference, &chunkPosition);
  if (!isLive(chunkEffect)) chunkEffect = gCreatureCalls.startEffect(kProjectileEffect, chunkPosition, CVector(0, 0, 0), 0);
}

void CCrawlerBoss::updateChunk(float dt) {
  using namespace crawlerbossrocks;
  if (!chunkFlying) return;
  chunkTime -= dt;
  const bool spent = chunkTime < 0;
  const CVector from = chunkPosition;
  if (!spent) {
    chunkPosition = chunkPosition + chunkVelocity * dt;
    chunkSpin.pitch += 2.0f * kPi * dt;
    chunkSpin.heading += 4.0f * kPi * dt;
  }
  // A chunk that reaches a wall simply vanishes.
  if (spent || hitHeroAlong(from, chunkPosition, kChunkRadius, EDamageType::kGeneric, randomFloat(8.0f, 15.0f))) {
    chunkFlying = 0;
    if (chunkEffect) gCreatureCalls.stopEffect(chunkEffect);
    if (chunkSound) gSound.stopSfx(chunkSound);
    return;
  }
  gCreatureCalls.setEffectPos(chunkEffect, chunkPosition);
  gCreatureCalls.addLight(chunkPosition, kChunkLight, kChunkColour);
}

// --- The rocks ------------------------------------------------------------------------------

void CCrawlerBoss::placeRocks() {
  using namespace crawlerbossrocks;
  stopSound(&rockSound);
  char reference[48];
  snprintf(reference, sizeof reference, "boss_crab_clawimpact-a-0%d.wav", randomInt(1, 5));
  rockSound = gSound.playSfx(this, reference);
  for (SRock& rock : rockList) rock.position = rock.startPos + CVector(randomFloat(-kRockSpread, kRockSpread), 0, 0);
  const CVector down = unit(CVector(0, -0.5f, -1.0f));
  for (SRock& rock : rockList) gCreatureCalls.startEffect(kDebrisEffect, rock.position, down, kDebrisLimit);
}

void CCrawlerBoss::releaseRocks() {
  using namespace crawlerbossrocks;
  playSoundSetSound(kSoundAmbient);
  for (SRock& rock : rockList) {
    rock.velocity = CVector(0, -1, 0) * randomFloat(25.0f, 30.0f);
    rock.fallTimer = kRockFallTime;
    rock.falling = 1;
    const float ground = straightFlightTime(rock.position, rock.velocity, kTraceTime);
    if (ground >= 0) rock.fallTimer = ground;
  }
}

void CCrawlerBoss::updateRocks(float dt) {
  using namespace crawlerbossrocks;
  CVector from[kRockCount];
  for (int i = 0; i < kRockCount; i++) from[i] = rockList[i].position;
  for (SRock& rock : rockList) {
    if (!rock.falling) continue;
    if (rock.fallTimer <= 0) {
      rock.falling = 0;
      continue;
    }
    rock.position = rock.position + rock.velocity * dt;
    const float turn = kRockSpinFactor * dt;
    rock.rotation.pitch += rock.spinRate.pitch * turn;
    rock.rotation.heading += rock.spinRate.heading * turn;
    rock.rotation.bank += rock.spinRate.bank * turn;
  }
  for (int i = 0; i < kRockCount; i++)
    if (rockList[i].falling)
      hitHeroAlong(from[i], rockList[i].position, kRockRadius, EDamageType::kClaw, randomFloat(5.0f, 10.0f));
}

// --- Drawing --------------------------------------------------------------------------------

namespace crawlerbossrocks {
void drawPiece(CModelInstance* model, const CVector& at, const CEulerAngles& turn) {
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setPosition(&at);
  const CVector origin(0, 0, 0);
  CMini3D::pushMatrix(&turn, &origin);
  if (model->model) model->render(nullptr);
  // Popped before the position goes back to the origin, so the entry beneath is the one reset.
  CMini3D::popMatrix();
  CMini3D::setPosition(&origin);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
}
}  // namespace crawlerbossrocks

int CCrawlerBoss::renderThirdPass() {
  bool drawn = false;
  if (chunkFlying || chunkInHand) {
    crawlerbossrocks::drawPiece(&chunkModel, chunkPosition, chunkSpin);
    drawn = true;
  }
  for (SRock& rock : rockList) {
    if (!rock.falling) continue;
    crawlerbossrocks::drawPiece(&rock.model, rock.position, rock.rotation);
    drawn = true;
  }
  return drawn ? 1 : 0;
}
