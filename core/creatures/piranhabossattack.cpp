// The piranha boss's attacks and what it draws: the fire worm at its mouth, the burning spiked
// ball thrown straight at the victim (it hurts the hero alone, once), the search for companions
// and the scale their deaths give, the three ribbons of the leap, the white flash and the ball.
#include <cmath>
#include <cstdio>

#include "core/creatures/piranhaboss.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/worldquery.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/math/random.h"

using namespace vecops;

namespace piranhabossattack {
const char* const kWormEffect = "fireWorm.fx";
const char* const kBallSound = "boss_piranha-fire-a-0?.wav";
constexpr float kWormLife = 1.3f;
constexpr float kBallSpeedMin = 35.0f, kBallSpeedMax = 50.0f;
constexpr float kLeapSpeedMin = 5.0f, kLeapSpeedMax = 10.0f;
constexpr float kBallLifeMin = 2.0f, kBallLifeMax = 2.5f;
constexpr float kBallFloorZ = -25.0f;
constexpr float kBallRadius = 1.0f;
constexpr float kBallGore = 1.0f;
constexpr float kBallDamageMin = 8.0f, kBallDamageMax = 15.0f;
constexpr float kLightRadius = 10.0f;
constexpr uint32_t kLightColour = 0xF9D81E;
constexpr float kTwoPi = 6.2831853f;
constexpr float kCompanionReach = 100.0f;
constexpr int kMaxFound = 256;
// The ball leaves this far from its launch base, in the boss's own frame.
const CVector kLaunchOffset(0, -0.75f, 1.0f);

void stopLive(uint32_t handle) {
  if (CPiranhaBoss::effectLive(handle)) gCreatureCalls.stopEffect(handle);
}
}  // namespace piranhabossattack

// --- The fire worm --------------------------------------------------------------------------

void CPiranhaBoss::attackStep(int m) {
  using namespace piranhabossattack;
  if (wormDelay <= 0 && !wormStarted && !effectLive(wormEffect)) {
    wormEffect = gCreatureCalls.startEffect(kWormEffect, vertexBoneWorld(wormPoint), forward(), kWormLife);
    wormStarted = 1;
  }
  if (m == kFireHeld && fireTimer <= 0) requestState(kFireEnd);
}

// --- The spiked ball ------------------------------------------------------------------------

void CPiranhaBoss::fireBall(int m) {
  using namespace piranhabossattack;
  if (!victim) return;
  float speed = randomFloat(kBallSpeedMin, kBallSpeedMax) * companionScale;
  if (m == kLeap) speed += randomFloat(kLeapSpeedMin, kLeapSpeedMax);
  ballVelocity = CVector(0, 0, 0);
  aimPoint = victim->boundsCentre;
  SVertex base{};
  if (model.getMotionList()) model.evalVertexBone(ballLaunchPoint, &base);
  matrix.transform(ballPosition, CVector(base.x, base.y, base.z) + kLaunchOffset);
  ballPosition = ballPosition + position;
  const CVector toAim = aimPoint - ballPosition;
  const CVector direction = lengthSquared(toAim) > 0 ? unit(toAim) : CVector(0, 0, 0);
  vectorToEuler(ballOrientation, direction);
  ballLife = randomFloat(kBallLifeMin, kBallLifeMax);
  ballVelocity = direction * speed;
  ballAlive = 1;
  if (ballSound && gSound.isPlaying(ballSound)) gSound.stopSfx(ballSound);
  ballSound = gSound.playSfxFollow(this, kBallSound, &ballPosition);
  stopLive(wormEffect);
  if (!effectLive(ballEffect))
    ballEffect = gCreatureCalls.startEffect(kWormEffect, ballPosition, CVector(0, 0, 0), 0);
}

// The ball flies straight, spinning, until it hits, its life runs out or it passes z -25.
void CPiranhaBoss::updateBall(float dt) {
  using namespace piranhabossattack;
  if (!ballAlive) return;
  ballLife -= dt;
  if (ballLife < 0 || ballPosition.z < kBallFloorZ) {
    ballAlive = 0;
    stopLive(ballEffect);
    return;
  }
  const CVector from = ballPosition;
  ballPosition = ballPosition + ballVelocity * dt;
  ballOrientation.pitch += kTwoPi * dt;
  ballOrientation.heading += 2 * kTwoPi * dt;
  strike(kBallStrike, from);
  if (effectLive(ballEffect)) {
    gCreatureCalls.setEffectPos(ballEffect, ballPosition);
    gCreatureCalls.addLight(ballPosition, kLightRadius, kLightColour);
  }
}

bool CPiranhaBoss::strike(int code, const CVector& from) {
  using namespace piranhabossattack;
  if (code != kBallStrike || !worldQuery()) return false;
  SDamage d = swingDamage(EDamageType::kGeneric, randomFloat(kBallDamageMin, kBallDamageMax), heroOffset(), kBallGore);
  const bool hit = alongShotPath(from, ballPosition, kBallRadius, [&](const CVector& at) {
    SProbe area = SProbe::sphere(at, kBallRadius);
    area.queryClass = 2;
    area.ignored = this;
    area.ignoredClasses = "!CMainCharacter";
    return worldQuery()->damageActors(area, d) > 0;
  });
  if (!hit) return false;
  ballAlive = 0;
  stopLive(ballEffect);
  if (ballSound) gSound.stopSfx(ballSound);
  return true;
}

// --- Companions -----------------------------------------------------------------------------

void CPiranhaBoss::findCompanions() {
  using namespace piranhabossattack;
  static COrvexActor* found[kMaxFound];
  for (CActorRef& c : companions) c.clear();
  if (!worldQuery()) return;
  const int count = worldQuery()->findActorsInSphere(position, kCompanionReach, found, kMaxFound, "CPiranhaBoss");
  int filled = 0;
  for (int i = 0; i < count && filled < kCompanionCount; i++) {
    if (found[i] == this || !castActor(found[i], gCharacterType.hash)) continue;
    companions[filled++] = found[i];
  }
}

void CPiranhaBoss::updateCompanions() {
  if (!companions[0] || !companions[1]) {
    findCompanions();
    companionScale = 1.0f;
    return;
  }
  int dead = 0;
  for (CActorRef& c : companions) dead += static_cast<CCharacter*>(c.get())->hitPoints <= 0 ? 1 : 0;
  companionScale = dead == 0 ? 0.5f : dead == 1 ? 0.75f : 1.0f;
}

// --- Ribbons and drawing --------------------------------------------------------------------

// In the leap each ribbon gains a segment a frame, bright at the tip and clear at the base; out
// of it any ribbon left is emptied.
void CPiranhaBoss::updateStrips(float dt) {
  const bool leaping = currentState() == kLeap;
  for (int i = 0; i < kStripCount; i++) {
    CMotionBlurStrip& s = blurStrips[i];
    if (leaping)
      s.addSegment(vertexBoneWorld(stripPoints[2 * i]), 1.0f, vertexBoneWorld(stripPoints[2 * i + 1]), 0.0f);
    else if (s.count > 0)
      s.init(kStripColour, kStripFade);
    s.fade(dt);
  }
}

int CPiranhaBoss::render() {
  const int drawn = CCreature::render();
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  for (CMotionBlurStrip& s : blurStrips) s.render();
  return drawn;
}

int CPiranhaBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.piranha.flash, flashTimer);
  return 0;
}

int CPiranhaBoss::renderThirdPass() {
  if (!ballAlive) return 0;
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setPosition(&ballPosition);
  const CVector origin(0, 0, 0);
  CMini3D::pushMatrix(&ballOrientation, &origin);
  if (ballModel.model) ballModel.render(nullptr);
  // Popped before the position goes back to the origin, so the entry beneath is the one reset.
  CMini3D::popMatrix();
  CMini3D::setPosition(&origin);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setCullMode(kCullCounterClockwise);
  return 1;
}
