/*
 * Runs a placed emitter: event conditions switch it on and off, timers split its active time into
 * bursts and pauses, and a clock turns frame time into single emissions. process() drives this and
 * hands each due emission to emitOnce(), which picks the gFire or CGore call by emitterType. Types
 * 15 and 21 emit nothing there; process() keeps their .fx effect running instead. setup() has to
 * come after the properties are loaded, since it derives emitForever, the bounds and the first
 * burst length from them. emitterActive says whether the events allow emission, emitterState
 * whether a burst is under way.
 */
#include "core/fx/emitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/worldhooks.h"
#include "engine/sound/sndmain.h"

SActorType gEmitterType;

namespace {

using namespace vecops;

const SActorTypeRegistration kEmitterRegistration(&gEmitterType, "CEmitter", createActorOf<CEmitter>,
                                                  kEmitterLatestVersion, &gOrvexActorType, sizeof(CEmitter));

constexpr uint32_t kSparkLightColour = 0xFFFFDCC8;
constexpr float kSoundFadeSeconds = 0.5f;
// Emissions one frame may make: a period of 1 ms still emits in full through a 0.25 s frame.
constexpr int kMaxEmissionsPerFrame = 256;

// Null while there is no hero. setup() then leaves destActor null, so type 8 draws no bolt, and
// updateSoundVolume() treats the listener as out of range.
COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

}  // namespace

CEmitter::CEmitter() : COrvexActor(&gEmitterType) { model.setModelName("question.smf"); }

CEmitter::~CEmitter() = default;

void CEmitter::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving writes the latest form whatever was read.
  const int32_t version = isExchangeLoading() ? gEmitterType.loadVersionValue : kEmitterLatestVersion;
  // The type has to be exchanged before the rest, because the branches for types 2 and 19 below
  // decide by it which fields the data holds.
  exchangeInt(&emitterType, "emitterType");
  exchangeVector(&emitterSize, "emitterSize");
  exchangeString(eventOn, "eventOn");
  exchangeString(eventOff, "eventOff");
  // Each version test guards fields that older data does not contain; they then keep the values
  // they already had. A version 3 load, for example, takes the laser and timing fields but leaves
  // modelName and rockSpeed alone. A new field needs a higher kEmitterLatestVersion and its own
  // test, or older data would be read out of step.
  if (version >= 2) exchangeInt(&emitterActive, "emitterActive");
  if (emitterType == 2) {
    exchangeInt(&laserR, "laserR");
    exchangeInt(&laserG, "laserG");
    exchangeInt(&laserB, "laserB");
    if (version >= 3) exchangeInt(&laserType, "laserType");
  }
  if (version >= 3) {
    exchangeFloat(&maxEmitTime, "maxEmitTime");
    exchangeFloat(&emitPeriod, "emitPeriod");
  }
  if (version >= 4) {
    exchangeModelName(&model, "modelName");
    exchangeFloat(&rockSpeed, "rockSpeed");
  }
  if (version >= 5) {
    exchangeInt(&periodicFlag, "periodicFlag");
    exchangeFloat(&maxWaitTime, "maxWaitTime");
  }
  if (version >= 6) exchangeActorPointer(&destActor, "destActor");
  if (version >= 7) {
    exchangeString(wavName, "wavName");
    exchangeInt(&sfxType, "sfxType");
  }
  if (version >= 8) exchangeFloat(&windResist, "windResist");
  if (version >= 9) exchangeFloat(&soundRadius, "soundRadius");
  if (version >= 10) exchangeFloat(&maxSpeed, "maxSpeed");
  if (version >= 11) {
    exchangeInt(&EFireflyType, "EFireflyType");
    exchangeInt(&fizzle, "fizzle");
    exchangeInt(&bright, "bright");
    exchangeInt(&deltaMult, "deltaMult");
  }
  if (version >= 12) exchangeFloat(&FFSize, "FFSize");
  if (version >= 13) exchangeFloat(&emitRadius, "emitRadius");
  if (version >= 14) exchangeFloat(&bloodVel, "bloodVel");
  if (version >= 15) {
    exchangeInt(&debrisType, "debrisType");
    exchangeInt(&staticSparkType, "staticSparkType");
  }
  if (version >= 16) exchangeFloat(&spread, "spread");
  if (version >= 17) exchangeInt(&SteamJetType, "SteamJetType");
  if (version >= 18) exchangeFloat(&lifeTimer, "lifeTimer");
  if (version >= 19) {
    exchangeFloat(&minWaitTime, "minWaitTime");
    // Data older than version 19 leaves minEmitTime at its default of 0, which setup() turns into
    // an emitter that emits without end.
    exchangeFloat(&minEmitTime, "minEmitTime");
    exchangeInt(&emitterState, "emitterState");
  }
  if (version >= 20) exchangeInt(&oneShot, "oneShot");
  if (version >= 21) {
    exchangeInt(&debrisRed, "debrisRed");
    exchangeInt(&debrisGreen, "debrisGreen");
    exchangeInt(&debrisBlue, "debrisBlue");
  }
  if (emitterType == 19) {
    exchangeString(enemyClassName, "enemyClassName");
    if (version >= 22) exchangeString(enemyAnimationName, "enemyAnimationName");
  }
  if (version >= 23) {
    exchangeFloat(&lightningSize1, "lightningSize1");
    exchangeFloat(&lightningSize2, "lightningSize2");
  }
  if (version >= 24) exchangeString(fxName, "fxName");
}

bool CEmitter::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  effectHandle = 0;
  // An emitter that starts in state 1 runs its first burst for the full maxEmitTime; later bursts
  // get a random length between the minimum and the maximum.
  emitTimer = maxEmitTime;
  if (isEffectType()) cacheEffect(fxName);
  if (emitterType == 12) model.cache();
  if (!destActor) destActor = heroZero();
  // Starting with equal states means that an emitter loaded in state 1 does not count as just
  // switched on, so a sound with sfxType 1 stays silent until the next real start.
  prevEmitterState = emitterState;
  soundHandle = 0;
  CBoundingBox3D box;
  if (!wavName[0]) {
    // Centred on the actor in x and z but rising from its origin in y. The 0.1 margin keeps the
    // box from being flat when emitterSize.y is 0.
    box = {{-emitterSize.x * 0.5f, -0.1f, -emitterSize.z * 0.5f},
           {emitterSize.x * 0.5f, emitterSize.y + 0.1f, emitterSize.z * 0.5f}};
  } else {
    box = {{-soundRadius, -soundRadius, -soundRadius}, {soundRadius, soundRadius, soundRadius}};
  }
  setBounds(&box);
  emitForever = minEmitTime == 0.0f ? 1 : 0;
  // The actor has to stay active well beyond the audible range, so a radius of 50 raises a smaller
  // activeDistance to 100.
  if (wavName[0] && activeDistance < 2.0f * soundRadius) activeDistance = 2.0f * soundRadius;
  return true;
}

// The point is drawn in the actor's own axes and turned by its matrix afterwards, so the emission
// box rotates with the actor.
CVector CEmitter::randomBoxPoint() const {
  CVector local(randomFloat(localBoxMin.x, localBoxMax.x), randomFloat(localBoxMin.y, localBoxMax.y),
                randomFloat(localBoxMin.z, localBoxMax.z));
  CVector turned;
  matrix.transform(turned, local);
  return position + turned;
}

// Takes the actor's forward axis at length bloodVel and then turns it by three random angles, each
// within plus or minus spread degrees. A spread of 1 gives about 0.0175 radians either way.
// Turning keeps the length, so the speed does not vary, and a negative bloodVel emits backwards.
CVector CEmitter::turnedForwardVelocity() const {
  CVector forward;
  matrix.transform(forward, CVector(0, 0, bloodVel));
  const float s = spread * kPi / 180.0f;
  CMatrix turn;
  turn.fromEuler(CEulerAngles{randomFloat(-s, s), randomFloat(-s, s), randomFloat(-s, s)});
  CVector out;
  turn.transform(out, forward);
  return out;
}

bool CEmitter::emitOnce() {
  switch (emitterType) {
    case 4:
      gFire.createFlamesFromGun(position);
      return false;
    case 8:
      if (destActor) {
        // Aims at the middle of the target's box, turned with the target, and not at its origin.
        CVector centre = (destActor->localBoxMin + destActor->localBoxMax) * 0.5f, turned;
        destActor->matrix.transform(turned, centre);
        gFire.createLightning(position, destActor->position + turned, 0, lightningSize1, lightningSize2);
      }
      return false;
    case 12: {
      CVector forward;
      matrix.transform(forward, CVector(0, 0, 1));
      // The speed grows with the square of bloodVel: 1 gives 10 and 2 gives 40. The sign is lost,
      // so blood always leaves forwards.
      CVector velocity = forward * (10.0f * bloodVel * bloodVel);
      CGore::sprayBlood(position, &velocity, 3, 1);
      return false;
    }
    case 13: {
      CVector at = randomBoxPoint();
      CVector velocity = turnedForwardVelocity();
      // The replacement is written to the field itself, so it holds for later emissions and for a
      // later save.
      if (debrisType == 14) debrisType = 24;
      int flag = debrisType == 13 || debrisType == 14 || debrisType == 17 || debrisType == 18 ? 1 : 0;
      // Packs opaque ARGB. Masking with 255 keeps an out-of-range component from spilling into its
      // neighbour; the default 128, 128, 128 gives 0xFF808080.
      uint32_t colour = 0xFF000000u | uint32_t(debrisRed & 255) << 16 | uint32_t(debrisGreen & 255) << 8 |
                        uint32_t(debrisBlue & 255);
      gFire.spawnDebris(at, velocity, debrisType, FFSize, flag, lifeTimer, colour, 1.0f, 0);
      // Only kind 13, the spark, asks process() for a light.
      return debrisType == 13;
    }
    case 17: {
      CVector at = randomBoxPoint();
      CVector velocity = turnedForwardVelocity();
      // debrisType serves here as the explosion type: 0 full, 1 visual only, 2 sparing the hero.
      // One spark of kind 13 goes with each blast.
      gFire.createExplosion(at, FFSize, 1000.0f, 0.0f, debrisType);
      gFire.spawnDebris(at, velocity, 13, 0.1f, 1, lifeTimer, 0xFFFFFFFFu, 1.0f, 0);
      return false;
    }
    case 18:
      gFire.launchGrenade(position, turnedForwardVelocity(), 0, 3.0f, 0);
      return false;
    case 19:
      FATAL("Use a spawner not an emitter for enemies!!! ");
      return false;
    case 20: {
      CVector from = randomBoxPoint();
      CVector to = randomBoxPoint();
      gFire.createLightning(from, to, 0, lightningSize1, lightningSize2);
      return false;
    }
    default:
      return false;
  }
}

// The handle is dropped as soon as the fade starts, so updateSoundVolume() cannot set the volume
// against the fade and later frames do not start it again.
void CEmitter::fadeOutSound() {
  if (soundHandle && isSfxActive(soundHandle)) fadeSfx(soundHandle, 0.0f, kSoundFadeSeconds, true);
  soundHandle = 0;
}

void CEmitter::updateSoundVolume() {
  if (!soundHandle || !isSfxActive(soundHandle)) return;
  COrvexActor* hero = heroZero();
  // Without a hero, or with no radius to fade over, the sound is out of range.
  float d = hero ? std::sqrt(hero->position.distanceSquared(position)) : INFINITY;
  if (soundRadius <= 0.0f || d > soundRadius) {
    stopSfx(soundHandle);
    soundHandle = 0;
    return;
  }
  // Falls off with the square of the distance: at radius 50, a hero 25 away hears 0.75 and one 40
  // away 0.36. The lower clamp keeps the sound just above silence up to the edge, where the test
  // above stops it.
  float volume = 1.0f - d * d / (soundRadius * soundRadius);
  setSfxVol(soundHandle, std::clamp(volume, 0.01f, 1.0f));
}

void CEmitter::process(float timeStep) {
  bool emits = false;
  bool on = true;
  // Switching.
  if (emitterActive) {
    // The off condition is asked only while active and the on condition only while inactive. If
    // both hold, the emitter switches off in one frame and on again in the next.
    if (gEventList.evaluateCondition(eventOff)) {
      if (isEffectType() && effectHandle) stopEffect(effectHandle);
      if (soundHandle) stopSfx(soundHandle);
      soundHandle = 0;
      emitterActive = emitterState = 0;
      prevEmitterState = emitterState;
      return;
    }
  } else if (gEventList.evaluateCondition(eventOn)) {
    emitterActive = 1;
  }
  if (emitterActive != 1) {
    emitterState = 0;
    on = false;
  } else if (oneShot) {
    // A single shot skips the burst timers and stays armed until the clock below completes a
    // period, so it can come up to one emitPeriod after the switch.
    emitterState = 1;
    emits = true;
  } else if (emitterState == 1) {
    if (emitForever) {
      emits = true;
    } else {
      emitTimer -= timeStep;
      if (emitTimer > 0.0f) {
        emits = true;
      } else {
        emitterState = 0;
        emitTimer = 0.0f;
        // Without the periodic flag one burst ends the activity, and eventOn has to hold again for
        // another. With it the emitter stays active and only waits.
        if (!periodicFlag) emitterActive = 0;
        else waitTimer = randomFloat(minWaitTime, maxWaitTime);
        on = false;
      }
    }
  } else if (!periodicFlag) {
    emitTimer = randomFloat(minEmitTime, maxEmitTime);
    emitterState = 1;
    emits = true;
  } else {
    // waitTimer starts at 0, so a periodic emitter that is switched on for the first time begins
    // its burst without a pause.
    waitTimer -= timeStep;
    if (waitTimer > 0.0f) {
      emitterState = 0;
      on = false;
    } else {
      waitTimer = 0.0f;
      emitTimer = randomFloat(minEmitTime, maxEmitTime);
      emitterState = 1;
      emits = true;
    }
  }
  // A pause or a switch-off by timer fades the sound but leaves a running effect to play out; it
  // is just not started again until the next burst.
  if (!on) fadeOutSound();
  if (on) {
    // The effect is started anew whenever it has ended, but only while wasProcessedRecently()
    // holds, so emitters out of view start none. render() stamps the frame for those in view.
    if (isEffectType() && wasProcessedRecently() && !isEffectActive(effectHandle)) {
      const CVector zero(0, 0, 0);
      effectHandle = startEffect(fxName, position, zero, zero, zero, 0.0f);
    }
    bool sparked = false;
    // The clock runs only during bursts and keeps its remainder. A 0.25 s frame at the default
    // period of 0.1 makes two emissions and carries 0.05 over.
    emitClock += timeStep;
    // A period of 0 or less would never leave the loop: such an emitter emits nothing. A period so
    // short that the frame owes more passes than the bound (or that the clock cannot even count
    // down) makes the bounded number and keeps only the part of a period that is left over.
    int passes = 0;
    while (emitPeriod > 0.0f && emitClock >= emitPeriod) {
      if (++passes > kMaxEmissionsPerFrame) {
        emitClock = std::fmod(emitClock, emitPeriod);
        break;
      }
      emitClock -= emitPeriod;
      // Once a single shot has fired, the passes still owed only run the clock down.
      if (!emits) continue;
      sparked |= emitOnce();
      if (oneShot) {
        emitterState = emitterActive = 0;
        emits = false;
      }
    }
    if (emits && sparked)
      gOrvexSet.addDynamicLight(position, std::clamp(fabsf(bloodVel), 3.0f, 30.0f), kSparkLightColour, 0, 0, 0);
    // With sfxType 1 the sound starts only in the frame a burst begins; with other values it
    // starts again whenever it has ended and the listener is in range.
    if (wavName[0] && !(soundHandle && isSfxActive(soundHandle)) &&
        isInListenerRange(position.x, position.y, position.z, soundRadius) && (sfxType != 1 || prevEmitterState == 0))
      soundHandle = playSound(wavName);
  }
  prevEmitterState = emitterState;
  updateSoundVolume();
}

// Stops the sound at once, without the fade, because process() may not run to follow it. The
// handles keep their old values; process() checks whether they are still active before it starts
// new ones.
void CEmitter::onSleep(int) {
  if (isEffectType() && isEffectActive(effectHandle)) stopEffect(effectHandle);
  if (soundHandle && isSfxActive(soundHandle)) stopSfx(soundHandle);
}

int CEmitter::render() {
  if (modelIsRenderingToTexture()) return 0;
  pushTransform();
  // The box is in local coordinates, so the test needs the actor's transform on the stack.
  if (CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x)) stampFrame();
  popTransform();
  return wasProcessedRecently() ? 1 : 0;
}

int CEmitter::renderThirdPass() { return 1; }

// Answers only queries of class 7, with a fixed box of one unit each way whatever emitterSize is.
// The class 5 probes of bullets get no hit here.
bool CEmitter::hitTest(CCollisionInfo* query) {
  if (query->queryClass != 7) return false;
  return collideBox(this, query, CBoundingBox3D{{-1, -1, -1}, {1, 1, 1}});
}
