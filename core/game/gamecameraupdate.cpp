// The per-frame step of a game camera: where it stands and looks, then what water, walls, shakes
// and wobble make of that.
#include <algorithm>
#include <cmath>

#include "core/actors/campath.h"
#include "core/actors/elevator.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gamecamerahero.h"
#include "core/physics/simmath.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

namespace cameraupdate {

constexpr float kFollowRate = 2.0f;
constexpr float kLookAhead = 0.4f;
constexpr float kIdleLookAhead = 5.0f;  // seconds the hero may stand before the look-ahead settles
constexpr float kCeilingProbe = 50.0f;
constexpr float kHeightClamp = 8.0f;
constexpr float kFallHeightClamp = 4.0f;
constexpr float kFallHeight = 10.0f;
constexpr float kFallHeightFar = 22.0f;
constexpr float kFallBack = -25.0f;
constexpr float kAngledBack = -15.0f;
constexpr float kAngledSide = -8.0f;
constexpr float kWaterClearance = 0.5f;
constexpr float kInsideRadius = 0.1f;
constexpr float kSweepLength = 1.45f;
constexpr float kPullInMinimum = 3.0f;
constexpr float kLookMargin = 0.1f;
constexpr float kMaxWobbleSpeed = 4.0f;
constexpr int32_t kFallOrBossControl = 1;  // the hero's control mode while falling or in a boss fight
constexpr int32_t kFarFallHeroMode = 2;    // the hero mode that lifts that camera higher

// The hero position of the last normal follow: whether the hero moved since. Written by the
// camera's update on the game thread only.
struct SHeroFollow {
  CVector lastPosition{0, 0, 0};
  bool positionKnown = false;
};
SHeroFollow gFollow;

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

float ramp(float target, float current, float rate, float dt) { return rampValue(target, rate, current, dt); }

// The z offset that the ceiling above the hero leaves room for.
float ceilingOffset(const CVector& hero, float ground) {
  // The ray starts at the hero, but clearance counts from the ground: a ceiling 12 above it gives
  // -20, one 8 above gives -15. No hit within 50 counts as open, -25.
  SProbe probe = SProbe::ray(hero, hero.add(CVector(0, kCeilingProbe, 0)));
  probe.worldOnly = true;
  SProbeHit hit;
  if (!worldQuery()->sweep(probe, &hit)) return -25.0f;
  const float c = hit.point.y - ground;
  if (c < 10.0f) return -15.0f;
  if (c < 19.0f) return -20.0f;
  return -25.0f;
}

void turnToward(CEulerAngles* angles, const CVector& from, const CVector& to) {
  CEulerAngles toward;
  vectorToEuler(toward, to.subtract(from));
  angles->pitch = toward.pitch;
  angles->heading = toward.heading;
}

}  // namespace cameraupdate

// Places the camera for its mode, corrects for water and walls, then adds shake and wobble. The
// order matters, as each later step works on the position the earlier ones left. An early return
// skips the rest, so a pending cut state waits for the next update.
void CGameCamera::update(float dt) {
  using namespace cameraupdate;
  previousPosition = position;
  insideGeometry = false;
  orbitActive = false;
  CCharacter* heroZero = heroCharacter(0);
  target = heroZero;

  // A path camera also takes the hero as its subject, so without a hero it stands still.
  COrvexActor* subject = (mode == kModeFollow || mode == kModeOrbit) ? modeActor : heroZero;
  if (!subject) return;
  CMainCharacter* hero = static_cast<CMainCharacter*>(castActor(subject, gMainCharacterType.hash));
  CVector look;
  subject->getBoundsCentre(look);
  bool lookAt = true;

  if (cutState == kCutJump) noteCameraJumped();
  if (cutState != kCutNone) fieldOfView = kDefaultFieldOfView;

  if (mode == kModePath) {
    auto* path = static_cast<CCameraPathActor*>(castActor(modeActor, gCameraPathActorType.hash));
    if (!path) {
      // Only a camera path can drive this mode: back to following the hero.
      mode = kModeNormal;
      cutState = kCutJump;
      modeActor = nullptr;
      transitionHold = 0.0f;
      return;
    }
    path->sample(pathTime, &position, &orientation, &fieldOfView);
    lookAt = false;
  } else if (mode == kModeOrbit) {
    if (cutState == kCutJump) {
      // beginTransition leaves the old hold in place on a cut, so it is dropped here.
      transitionHold = 0.0f;
      fieldOfView = kDefaultFieldOfView;
    }
    // orbitRate is in turns per second: 0.25 takes four seconds for a circle.
    orbitAngle = wrapAnglePi(orbitAngle + 2.0f * kPi * dt * orbitRate);
    orbitActive = true;
    if (!lockOn) {
      position = look.add(CVector(std::sin(orbitAngle) * orbitRadius, orbitHeight + orbitHeightScaled,
                                  std::cos(orbitAngle) * orbitRadius));
    } else {
      const CMatrix& m = modeActor->matrix;
      const float b = orbitAngle * m.m[1][1];
      CVector around;
      // The actor's matrix turns the circle, so the camera keeps its side of the actor as the
      // actor turns; height is added afterwards along world y.
      m.transform(around, CVector(std::sin(b) * orbitRadius, 0.0f, std::cos(b) * orbitRadius));
      position = look.add(around).add(CVector(0.0f, orbitHeight + orbitHeightScaled, 0.0f));
    }
  } else {
    if (!heroZero) return;
    const CVector& h = heroZero->position;
    if (gGame.cameraOptionFlag == 0) {
      position.y = h.y + gCameraHeight;
      position.z = h.z;
    } else {
      position = CVector(h.x, h.y + gCameraHeight, h.z);
    }
    if (hero) {
      lookAt = false;
      if (!gFollow.positionKnown) {
        gFollow.lastPosition = h;
        gFollow.positionKnown = true;
      }
      orientation = CEulerAngles{0.0f, 0.0f, 0.0f};
      const SCameraHeroState state = readCameraHero(*hero);
      const float ground = hero->collisionProbe();
      if (hero->controls.controlMode == kFallOrBossControl) {
        const float above = state.heroMode == kFarFallHeroMode ? kFallHeightFar : kFallHeight;
        position = CVector(h.x, ground + above, h.z + kFallBack);
        // A hero 6 above the ground counts as 4, so the camera settles at 14 above the ground, or
        // 26 in the far fall mode.
        const float dy = clampf(h.y - ground, -kFallHeightClamp, kFallHeightClamp);
        followOffset.y = ramp(dy, followOffset.y, kFollowRate, dt);
        position.y += followOffset.y;
        CEulerAngles toward;
        vectorToEuler(toward, look.subtract(position));
        orientation.heading = toward.heading;
      } else if (gGame.cameraOptionFlag == 0) {
        const bool moved =
            h.x != gFollow.lastPosition.x || h.y != gFollow.lastPosition.y || h.z != gFollow.lastPosition.z;
        // Facing is taken over only after a move, so turning on the spot does not swing the view.
        if (moved) gCameraFacing = state.facingSign;
        // The offset is applied negated and cancels a jump: 3 above the ground gives -3 and the
        // camera stays level. At 12 only 8 is cancelled, so the camera rises by 4.
        const float dy = clampf(h.y - ground, -kHeightClamp, kHeightClamp);
        const float zTarget = ceilingOffset(h, ground);
        auto* elevator = static_cast<CElevator*>(castActor(hero->owner, gElevatorType.hash));
        // A moving elevator keeps the tracking on however long the hero idles.
        if (state.idleTime <= kIdleLookAhead || (elevator && elevator->moving)) {
          // The z offset is negative, so the minus sign puts the look-ahead on the side the hero
          // faces: -25 while facing +x gives 10, and -15 under a low ceiling gives 6.
          const float xTarget = elevator ? 0.0f : -followOffset.z * gCameraFacing * kLookAhead;
          const float xRate = elevator ? 1.0f : kFollowRate;
          followOffset.x = ramp(xTarget, followOffset.x, xRate, dt);
          followOffset.y = ramp(-dy, followOffset.y, kFollowRate, dt);
          followOffset.z = ramp(zTarget, followOffset.z, 1.0f, dt);
        } else {
          followOffset.x = approachValue(0.0f, 1.0f, followOffset.x, dt);
          followOffset.y = approachValue(0.0f, 1.0f, followOffset.y, dt);
          followOffset.z = approachValue(kRestOffsetZ, 1.0f, followOffset.z, dt);
        }
        position = CVector(h.x + followOffset.x, position.y + followOffset.y, position.z + followOffset.z);
        gFollow.lastPosition = h;
      } else {
        gCameraFacing = state.facingSign;
        position.z += kAngledBack;
        const float dy = clampf(h.y - ground, -kHeightClamp, kHeightClamp);
        // The camera slides up to 8 against the facing, while the heading turns toward 0.2 pi, or
        // 36 degrees, with the sign of the facing.
        followOffset.x = ramp(gCameraFacing * kAngledSide, followOffset.x, kFollowRate, dt);
        followOffset.y = ramp(-dy, followOffset.y, kFollowRate, dt);
        position.addInPlace(followOffset);
        turnOffset.heading = ramp(gCameraFacing * kPi * 0.2f, turnOffset.heading, kFollowRate, dt);
        turnOffset.pitch = ramp(0.0f, turnOffset.pitch, kFollowRate, dt);
        orientation = turnOffset;
        orientation.bank = 0.0f;
      }
      orientation.bank = 0.0f;
    }
  }

  if (lookAt) turnToward(&orientation, position, look);

  // Never under the water's surface.
  const CVector beforeWater = position;
  // The view direction is already set, so a lift out of the water does not aim the camera again.
  const float water = gOrvexSet.getWaterHeight(position) + kWaterClearance;
  if (position.y < water) position.y = water;

  // Whether the camera sits inside the set's walls: a short sweep along the water's lift.
  CVector change = position.subtract(beforeWater);
  const float changeLength = change.length();
  // A lift of 0.2 is tested as 1.45 in the same direction, so a wall just beyond the camera counts
  // too. Without a lift a sphere is tested on the spot.
  if (changeLength > 0.0f && changeLength < kSweepLength) change.setLength(kSweepLength);
  SProbe inside = changeLength > 0.0f ? SProbe::movingSphere(beforeWater, kInsideRadius, beforeWater.add(change))
                                      : SProbe::sphere(beforeWater, kInsideRadius);
  inside.ignored = subject;
  SProbeHit insideHit;
  if (worldQuery()->sweep(inside, &insideHit)) insideGeometry = true;

  drawPosition = position;

  // An orbit that ends up in a wall pulls in toward what it watches.
  if (orbitActive && lookAt && cutState != kCutBlendPath && insideGeometry) {
    CVector direction = position.subtract(look);
    if (direction.length() > 0.0f) {
      direction.normalize();
      const CVector beyond = position.add(direction.scaled(kSweepLength));
      SProbe pull = SProbe::ray(look, beyond);
      pull.ignored = subject;
      SProbeHit hit;
      if (worldQuery()->sweep(pull, &hit)) {
        const float h = hit.fraction * beyond.subtract(look).length();
        // With a wall 10 from the look point, the camera goes to 8.55 and both positions agree.
        // With a wall 1 away, the minimum puts the camera at 1.55, beyond the wall, while
        // drawPosition stops at 0.9, in front of it.
        const float d = std::max(h, kPullInMinimum) - kSweepLength;
        position = look.add(direction.scaled(d));
        drawPosition = look.add(direction.scaled(std::min(d, h - kLookMargin)));
      }
    }
  }

  shakeTime = std::max(0.0f, shakeTime - dt);
  if (shakeTime > 0.0f) {
    const float t = shakeTime, s = shakeStrength;
    // Strength times remaining time fades the shake to nothing. The offset is built in the
    // camera's own axes and then rotated, so it stays sideways and up whatever the view. It moves
    // position but not drawPosition.
    const CVector local(std::sin(t * 30.0f) * s * t * 0.0004f, std::cos(t * 37.0f) * s * t * 0.000285714f, 0.0f);
    CMatrix rotation;
    rotation.fromEuler(orientation);
    CVector offset;
    rotation.transform(offset, local);
    position.addInPlace(offset);
  }

  // Dividing by the time left gives a straight line: from 0 to 1 with 1 second left, steps of 0.25
  // add 0.25 each. Finishing early here also keeps a zero jitterTime out of the division.
  if (jitterTime <= dt) {
    jitter = jitterTarget;
    jitterTime = 0.0f;
  } else {
    jitter += (dt / jitterTime) * (jitterTarget - jitter);
    jitterTime -= dt;
  }

  // The cap keeps a cut across the level from throwing the wobble about.
  float speed = dt > 0.0f ? std::min(position.subtract(previousPosition).length() / dt, kMaxWobbleSpeed) : 0.0f;
  if (gGame.letterboxMode == 0) {
    // Outside letterbox a camera slower than 0.4 units per second adds no wobble of its own; in
    // letterbox the floor of 0.01 keeps a still shot drifting.
    speed *= 0.025f;
    if (speed < 0.01f) speed = 0.0f;
  } else {
    speed *= 0.01f;
    if (speed < 0.01f) speed = 0.01f;
  }
  const float amplitude = (jitter + speed) * dt;
  wobble.x += randomFloat(-amplitude, amplitude);
  wobble.y += randomFloat(-amplitude, amplitude);
  wobble.z += randomFloat(-amplitude, amplitude);
  // Decay pulls the random walk back toward zero: a step of 1/30 s keeps about 97%, and one over a
  // second clears it instead of flipping its sign.
  wobble.scaleInPlace(std::max(0.0f, 1.0f - dt));

  // A jump lasts for one full update; a blend state stays while transitionHold is above zero.
  if (!((cutState == kCutBlendActor || cutState == kCutBlendPath) && transitionHold > 0.0f)) cutState = kCutNone;
}
