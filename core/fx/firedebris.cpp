// Debris sprites: sparks, smoke, dust, fire balls, flame and gut strips, feathers and droplets,
// one class whose kind picks the texture, launch, motion, trail, impact and colour. Also the water
// splash and the steam jets.
#include <algorithm>
#include <cmath>

#include "core/fx/fire.h"
#include "core/fx/fxworld.h"
#include "core/physics/substeps.h"
#include "core/physics/vecops.h"
#include "core/world/water.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

using namespace vecops;

namespace firedebris {

float speedOf(const CVector& v) { return std::sqrt(lengthSquared(v)); }

// Kinds that add nothing (their pieces come from chunks).
bool addsNothing(int kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6; }

// The draw pass sorts by this key. Kinds 21 and 23 join 9, and 22 joins 8, instead of sorting
// under their own numbers.
int sortKeyOf(int kind) { return kind == 21 || kind == 23 ? 9 : kind == 22 ? 8 : kind; }

}  // namespace firedebris

// Sets defaults, lets the kind override them, then applies random spread and launches. Returns the
// slot plus one, so 0 can mean that nothing was spawned. A full pool gives up a random slot.
int CFire::spawnDebris(const CVector& position, const CVector& velocity, int kind, float size, int trail, float life,
                       uint32_t colour, float, int reverse) {
  using namespace firedebris;
  if (kind < 0 || kind >= kDebrisKinds) {
    debugPrintf("**WARNING** CFire::spawnDebris - kind %d out of range\n", kind);
    return 0;
  }
  if (addsNothing(kind)) {
    record(kDebris, position, velocity, kind, size, colour, nullptr, false);
    return 0;
  }
  if (kind == 13) size = 0.0625f;
  const int slot = debrisCount < kMaxDebris ? debrisCount++ : randomDraw() % kMaxDebris;
  CDebris& d = debris[slot];
  CVector v = velocity;
  float rateLo = 5, rateHi = 40, L = life;
  d.loops = 1;
  // By default the frames loop in a random direction from a random cell, so neighbouring sprites
  // do not animate in step. Kinds that need a fixed start override this below.
  d.forward = randomInt(0, 1);
  d.angle = randomFloat(-kPi, kPi);
  d.frame = randomFloat(0, 15);
  d.collisionMode = COrvexParticle::kPathTest;
  d.spinSign = 1;
  d.colour = colour;
  d.fade = 0;
  bool keepFade = false;
  auto once = [&] { d.loops = 0; };
  auto startForward = [&] { d.frame = 0, d.forward = 1; };
  auto reversible = [&] {
    // Starting at 16 rather than 15 lets the backward pass show the last cell for its full time.
    // The first update steps the frame down before it tests the upper limit.
    if (reverse) d.frame = 16, d.forward = 0;
    else startForward();
  };
  // A still flame has no speed to time its frames by: it ends on its first update.
  auto bySpeed = [&](float lo, float hi) {
    const float s = speedOf(v);
    if (s < 1e-6f) rateLo = rateHi = 1e9f;
    else rateLo = lo / s, rateHi = hi / s;
  };
  const int kNone = COrvexParticle::kNoCollision, kGround = COrvexParticle::kGroundHeight;
  switch (kind) {
    case 0: d.collisionMode = kNone; once(); startForward(); rateLo = 10, rateHi = 15; break;
    case 3: v = v * 0.25f; L = 15; rateLo = 5, rateHi = 20; d.collisionMode = kNone; break;
    case 7: size *= 2.5f; break;
    case 8:
    case 20:
      once(); d.forward = 1; d.frame = 0; rateLo = 8 * L, rateHi = 10 * L; size *= 0.5f; d.collisionMode = kNone;
      if (kind == 20) d.fade = 0.5f, keepFade = true;
      break;
    case 9:
    case 26:
    case 27:
      // The speed has to be read before v is cleared: for these kinds the given velocity sets the
      // frame rate and not the motion.
      once(); startForward(); d.collisionMode = kNone; bySpeed(27, 30); v = CVector(0, 0, 0);
      if (kind != 9) d.angle = 0;
      break;
    // The pass is timed to end before life does: with L = 2 the rate is 11.25 to 12, so 16 frames
    // take 1.33 to 1.42 seconds.
    case 10: once(); reversible(); rateLo = 22.5f / L, rateHi = 24 / L; d.collisionMode = kNone; break;
    case 11: once(); d.forward = 1; rateLo = 10, rateHi = 20; d.collisionMode = kNone; break;
    case 12: once(); d.forward = 1; rateLo = 3, rateHi = 5; d.collisionMode = kNone; break;
    case 13: d.collisionMode = kGround; d.frame = 0; break;
    case 14: once(); startForward(); rateLo = 8, rateHi = 10; d.collisionMode = kNone; break;
    case 15:
    case 19: once(); startForward(); rateLo = 5, rateHi = 10; d.collisionMode = kNone; break;
    case 16: once(); d.forward = 1; rateLo = 3, rateHi = 5; d.collisionMode = kNone; break;
    // The caller's size and life are both replaced here.
    case 17: d.frame = 0; d.collisionMode = kGround; L = randomFloat(1.75f, 2.5f); size = 0.05f; break;
    case 18:
      // With reverse at 0 the frames run backward from 4, so at 5 to 10 frames a second the sprite
      // is gone in 0.4 to 0.8 seconds.
      once(); d.collisionMode = kNone; d.frame = 4; d.forward = reverse;
      if (trail) rateLo = 1, rateHi = 5;
      else rateLo = 5, rateHi = 10;
      break;
    case 21:
      once(); reversible(); if (randomChance(0.5f)) d.spinSign = -1;
      rateLo = 15.5f / L, rateHi = 16 / L; d.collisionMode = kNone;
      break;
    case 22:
    case 23:
      once(); startForward(); rateLo = 10, rateHi = 15; d.collisionMode = kNone;
      if (kind == 23 && randomChance(0.5f)) d.spinSign = -1;
      break;
    case 24:
      // The 16 frames run in a quarter of L, so the animation ends the sprite well before the
      // fade, which is held at exactly L.
      once(); startForward(); d.angle = 0; rateLo = rateHi = 64 / L; d.fade = L; keepFade = true;
      if (randomChance(0.5f)) d.spinSign = -1;
      d.collisionMode = kNone;
      break;
    case 25: once(); reversible(); d.collisionMode = kGround; break;
    default: break;
  }
  d.size = randomFloat(0.75f * size, 1.25f * size);
  d.kind = kind;
  // This runs after the switch, so a kind that sets its own fade must also set keepFade or the
  // value is lost here.
  if (!keepFade) d.fade = randomFloat(0.75f * L, 1.25f * L);
  d.sortKey = sortKeyOf(kind);
  d.frameRate = randomFloat(rateLo, rateHi);
  d.trail = trail;
  d.trailTimer = 0;
  d.launch(position, &v, L);
  record(kDebris, position, velocity, kind, size, colour, nullptr);
  return slot + 1;
}

// Advances the animation, runs down the fade, leaves trail puffs, applies the kind's forces and
// growth, then hands over to the base class. Either the frames or the fade can end the sprite
// before its life runs out.
void CDebris::update() {
  using namespace firedebris;
  const float dt = fxTimeStep();
  frame += forward ? frameRate * dt : -frameRate * dt;
  if (frame >= 16.0f) {
    // A looping sprite keeps the overshoot, so 16.3 becomes 0.3 and the speed stays even. One that
    // does not loop dies at the end of its pass.
    if (loops) frame -= 16.0f;
    else fade = life = 0;
  } else if (frame < 0.0f) {
    if (loops) frame += 16.0f;
    else life = 0;
  }
  if (life <= 0.0f) return;
  // Slow sprites fade faster: four times the normal rate at rest, twice at speed 1, and the normal
  // rate from speed 3 up.
  fade -= dt * std::max(1.0f, 4.0f / (speedOf(velocity) + 1.0f));
  if (fade < 0.0f) {
    life = 0;
    return;
  }
  // The trail's clock runs in the bodies' steps: a long frame leaves the puffs its steps would
  // have, each where its step began, instead of one.
  const int trailSteps = physics::stepCount(dt);
  const float trailStep = dt / float(trailSteps);
  for (int step = 0; step < trailSteps; step++) {
    trailTimer -= trailStep;
    if (trailTimer >= 0.0f) continue;
    trailTimer = randomFloat(0.1f, 0.15f);
    const CVector from = position + velocity * (trailStep * float(step));
    if (trail) {
      const CVector zero(0, 0, 0);
      switch (kind) {
        case 0: case 8: case 9: case 10: case 26: case 27: {
          const float s = kind == 10 ? 5.0f : (kind == 26 || kind == 27) ? 3.5f : size * 0.5f;
          // The puff is spawned without a trail, which ends the chain: the default case below
          // leaves kind 8 puffs that trail, and those leave kind 0 puffs that do not.
          gFire.spawnDebris(from, zero, 0, s, 0, 3.0f, colour, 1.0f, 0);
          break;
        }
        case 14:
        case 18: {
          const int cap = kind == 14 ? 5 : 18;
          // One copy for every two units of speed, up to the cap: speed 12 gives 5 for kind 14 and
          // 6 for kind 18, and below speed 2 there are none.
          const int n = std::min(int(speedOf(velocity) / 2), cap);
          for (int i = 0; i < n; i++) {
            // Runs from 0 to just under 1, placing the copies back along the step's path. The same
            // factor scales their velocity, so the first one stands still.
            const float f = float(i) / float(n + 1);
            const CVector at = from - velocity * (trailStep * f);
            if (kind == 14)
              gFire.spawnDebris(at, velocity * f, 14, size, 0, randomFloat(0.1f, 0.3f), 0xFFFFFFFF, 1.0f, 0);
            else
              gFire.spawnDebris(at, velocity * f, 18, size * f, 0, randomFloat(0.1f, 0.3f), 0x32373737, 1.0f, 0);
          }
          break;
        }
        case 13: case 17: case 25: break;
        default: gFire.spawnDebris(from, velocity, 8, 5 * size, 1, 3.0f, 0xFFFFFFFF, 1.0f, 0); break;
      }
    }
  }
  switch (kind) {
    case 0:
    case 23:
    case 22: {
      const float f = frame / 16.0f;
      // Growth follows the cube of the animation's progress: 12.5 percent a second at frame 8,
      // nearing 100 percent at the end.
      size += f * f * f * size * dt;
      trail = 0;
      if (kind != 22) position.y += randomFloat(0.9f, 1.1f) * dt * size;
      position.x += randomFloat(-1, 1) * dt;
      position.z += randomFloat(-1, 1) * dt;
      position = position + velocity * dt;
      acceleration = kind == 22 ? CVector(0, 0, 0) : CVector(0, size + 2.0f, 0);
      break;
    }
    case 3: acceleration = CVector(0, -1.0f, 0); break;
    case 9: acceleration.y = 2.5f; break;
    case 10:
    case 25: acceleration = velocity * -2.75f; break;
    case 11: acceleration.y = -15.0f; break;
    case 12: {
      acceleration.y = 0.2f;
      const float g = std::max(0.0f, life > 3 ? life - 3 : 5 - life);
      size += g * g * dt * 0.5f;
      break;
    }
    case 13: frame = 0; break;
    case 14: {
      // The flame's lift and drag are a thirtieth of a second's, the game's own frame, set as a
      // rate: taken as the frame's time they would rise six times faster at 5 frames a second.
      const float thirtieth = 1.0f / physics::kStepsPerSecond;
      acceleration = velocity * -thirtieth + CVector(0, 40 * thirtieth, 0);
      // Growth starts once life is below 5 and climbs with the cube: at life 3 it is 8 units a
      // second.
      const float g = std::max(0.0f, 5 - life);
      size += g * g * g * dt;
      break;
    }
    case 15:
    // Cleared before the base update, so these kinds stay where they were spawned.
    case 19: velocity = acceleration = CVector(0, 0, 0); break;
    case 16: acceleration.y = -2.0f; break;
    case 17: size += std::max(0.0f, 1 - life) * dt; break;
    case 18: {
      acceleration = CVector(0, 0, 0);
      const float g = 0.8f * dt * frame;
      size += dt * g * g * g;
      break;
    }
    case 20: case 21: case 24: acceleration = CVector(0, 0, 0); break;
    case 27: return;  // still: no motion and no countdown
    default: break;
  }
  COrvexParticle::update();
}

int CDebris::onImpact(const CVector&) {
  if (kind == 3) return 1;
  // A trail is used up by the first impact, and the sprite carries on to the bounce below. Without
  // a trail, kinds 13 and 17 stop here.
  if (trail) {
    trail = 0;
  } else if (kind == 13) {
    life = 0;
    return 1;
  } else if (kind == 17) {
    return 1;
  }
  size *= 0.85f;
  if (fade <= 0.0f) return 1;
  CVector turned;
  randomVectorInCone(turned, velocity, 20.0f * kPi / 180.0f);
  velocity = turned;
  if (kind == 14) {
    life = 0;
    return 1;
  }
  if (kind == 13) return 0;
  if (kind == 7) return 1;
  const float speed = firedebris::speedOf(velocity);
  if (speed > 20.0f) {
    if (kind == 17 || kind == 25) {
      CVector v;
      randomVectorInCone(v, CVector(0, 2, 0), 60.0f * kPi / 180.0f);
      gFire.spawnDebris(position, v, 12, size * 0.5f, 0, 1.0f, colour, 1.0f, 0);
    } else {
      // Hard hits leave a puff scaled by speed: at 40 its nominal size is 2.
      gFire.spawnDebris(position, CVector(0, 0, 0), 0, speed * 0.05f, 0, 1.0f, colour, 1.0f, 0);
    }
  }
  return (kind == 11 || kind == 17 || kind == 25) ? 1 : 0;
}

void CFire::createSplash(const CVector& position, float size) {
  spawnDebris(position, CVector(0, 0, 0), 25, size, 0, 2.0f, 0xFFFFFFFF, 1.0f, 0);
  if (gSetWater.grid && gSetWater.grid->hasGrid()) gSetWater.grid->disturb(position, size * 0.5f);
  // The size is cut to a whole number first: 1.5 gives 10 drops, 2 or more gives 20, and below 1
  // there are none.
  const int n = std::min(int(size) * 10, 20);
  CVector v(0, size * 10, 0);
  for (int i = 0; i < n; i++) {
    CVector turned;
    randomVectorInCone(turned, v, 1.0f);
    // Each drop's direction is picked around the previous drop's, so the spray wanders instead of
    // staying centred on straight up.
    v = turned;
    spawnDebris(position, v, 17, 1.0f, 0, 3.0f, 0xFF646464, 1.0f, 0);
  }
}

void CFire::createSteamJet(const CVector& position, int, int, float, float height) {
  if (steamJetIndex >= kMaxSteamJets) steamJetIndex = 0;
  CSteamJet& j = steamJets[steamJetIndex++];
  j.frame = 0;
  j.frameRate = randomFloat(15, 20);
  j.size = randomFloat(0.75f * height, 1.25f * height);
  // Size is a half extent in drawSprite, so raising the centre by the height puts the sprite's
  // lower edge near the given position.
  j.launch(position + CVector(0, height, 0), nullptr, 5.0f);
}

void CSteamJet::update() {
  frame += frameRate * fxTimeStep();
  // Taking off 10 instead of 16 skips the opening frames: 16.2 becomes 6.2. At 15 to 20 frames a
  // second the loop lasts 0.5 to 0.67 seconds.
  if (frame >= 16.0f) frame -= 10.0f;  // after the first pass frames 6 to 15 repeat
  velocity = acceleration = CVector(0, 0, 0);
  COrvexParticle::update();
}

void CSteamJet::render() {
  // Opaque until the last second of life, then fading in step with it: life 0.5 gives alpha 127.
  const int alpha = life < 1.0f ? int(life * 255) : 255;
  gFire.drawSprite(position, steamTexture(), int(frame), size, 0, 4, 4, (uint32_t(alpha) << 24) | 0xFFFFFF, kBlendModeAdd, 0, 0);
}
