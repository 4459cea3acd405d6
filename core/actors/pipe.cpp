/*
 * Turns damage or an event into a timed spray that can hurt whatever stands in it. A pipe goes
 * from intact to spraying, through burst or through pieceState at half its hit points, and then to
 * spent, which is final. While it sprays, process counts sprayTimer down, applies the damage and
 * keeps the sound going until the effect ends. setup has to run first, as it places the emitter in
 * the world and loads the effect.
 */
#include "core/actors/pipe.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/fx/effects.h"
#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/world/groundtypes.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/sound/sndmain.h"

SActorType gPipeType;

namespace {

using namespace vecops;

const SActorTypeRegistration kPipeRegistration(&gPipeType, "CPipe", createActorOf<CPipe>, kPipeLatestVersion,
                                               &gBreakableType, sizeof(CPipe));

constexpr float kDefaultSprayCone = 30.0f * kPi / 180.0f;
constexpr float kGasReachPerSecond = 30.0f;
constexpr float kGasMaxReach = 30.0f;
constexpr float kGasRadius = 3.0f;
constexpr float kSprinklerFireRange = 15.0f;
constexpr int kSprinklerFireCount = 10;

const char* const kSteamStart = "Steam_start.wav @3";
const char* const kSteamLoop = "Steam?.wav @3";

bool modelIs(const CModelInstance& model, const char* name) { return strcasecmp(model.modelName, name) == 0; }

float lengthOf(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

using namespace vecops;

CPipe::CPipe() : CBreakable(&gPipeType) {
  model.setModelName("pipe_break.smf");
  canBreak = 1;
  collisionFlag = 2;
  groundType = kGroundMetal;
  shatterFromCollision = 0;
}

CPipe::~CPipe() = default;

void CPipe::exchangeProperties() {
  CBreakable::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gPipeType.loadVersionValue : kPipeLatestVersion;
  exchangeInt(&pipeState, "pipeState");
  exchangeInt(&pipeType, "pipeType");
  // Old blocks carried the spray direction; setup works it out now.
  if (isExchangeLoading() && version <= 2) exchangeVector(&particleEmitterDir, "particleEmitterDir");
  if (version >= 3) exchangeVector(&editParticleEmitterPos, "editParticleEmitterPos");
}

// Null means that nothing is drawn, as for a toilet type with some other model; callers must test
// for it.
const char* CPipe::getEffectName() const {
  switch (pipeType) {
    case kWater: return "water.fx";
    case kSteam: return "steam.fx";
    case kGas: return "gas.fx";
    case kToilet:
      if (modelIs(model, "toilet.smf")) return "toilet.fx";
      if (modelIs(model, "urinal.smf") || modelIs(model, "sink.smf")) return "toilet2.fx";
      return nullptr;
    case kSprinkler: return "sprinkler2.fx";
    case kVolcano: return "volcano.fx";
    case kDefault: return "quelmarPipe.fx";
    default: return nullptr;
  }
}

// Water and toilets draw a new time on each call, so the result is kept in sprayTimer rather than
// asked for again. Gas has to stay at 10, because sprayStep measures the age of the cloud as 10
// minus the timer.
float CPipe::getSprayTime() const {
  switch (pipeType) {
    case kWater: return randomFloat(5.0f, 10.0f);
    case kToilet: return randomFloat(4.0f, 8.0f);
    case kVolcano: return 7.0f;
    case kDefault: return 8.0f;
    default: return 10.0f;
  }
}

float CPipe::getSprayRadius() const {
  switch (pipeType) {
    case kWater:
    case kSteam:
    case kGas:
    case kSprinkler: return 3.0f;
    case kToilet: return 2.5f;
    case kVolcano: return 12.0f;
    default: return 1.0f;
  }
}

// Gives the world point where the damage volume starts. The local shift is only turned, not moved,
// because emitterPos is already in world space. An unturned sprinkler with its emitter at height
// 20 gets a sphere centred at height 10, which with radius 3 covers heights 7 to 13.
void CPipe::getSprayOrigin(CVector& out) const {
  CVector local(0, 0, 0);
  if (pipeType == kWater || pipeType == kToilet) local.z = 2.0f;
  else if (pipeType == kSprinkler) local.y = -10.0f;
  else if (pipeType == kVolcano) local.y = 5.0f;
  CVector turned;
  matrix.transform(turned, local);
  out = emitterPos + turned;
}

void CPipe::setupEmitter() {
  CVector direction;
  switch (pipeType) {
    case kWater:
    case kSteam:
      emitterOffset = CVector(0, 0, 2.5f);
      direction = CVector(0, 0, -1);
      break;
    case kGas:
      emitterOffset = modelIs(model, "pipe_ubend.smf") ? CVector(0, 0.5f, 1.5f) : CVector(0, 2, 4.5f);
      direction = CVector(0, 0, 1);
      break;
    case kToilet:
      if (modelIs(model, "toilet.smf")) emitterOffset = CVector(0, 1, -0.25f);
      else if (modelIs(model, "urinal.smf")) emitterOffset = CVector(0, 1.5f, -0.5f);
      else if (modelIs(model, "sink.smf")) emitterOffset = CVector(0, 2, 0);
      else emitterOffset = CVector(0, 0, 0);
      // Both parts are 1/sqrt(2), which makes a unit vector 45 degrees above the z axis.
      direction = CVector(0, 1.0f / std::sqrt(2.0f), 1.0f / std::sqrt(2.0f));
      break;
    case kSprinkler:
      emitterOffset = CVector(-1, 0, 0);
      direction = CVector(-1, 0, 0);
      break;
    case kVolcano:
      emitterOffset = CVector(0, 15, 0);
      direction = CVector(1, 0, 0);
      break;
    case kDefault:
      emitterOffset = CVector(0, 0, 0.5f);
      direction = CVector(0, 0, 1);
      break;
    default: return;
  }
  CVector turned;
  // The offset is a point, so it is turned and then moved by position; the direction is only
  // turned. Both are world values from this moment, and turning or moving the pipe later needs
  // another call to refresh them.
  emitterPos = matrix.transform(turned, emitterOffset) + position;
  matrix.transform(particleEmitterDir, direction);
}

bool CPipe::setup(char* errorText, CStrList* messages) {
  // These two types replace whatever model was loaded, so the name must be set before the model is
  // cached.
  if (pipeType == kSprinkler) model.setModelName("sprinkler.smf");
  else if (pipeType == kDefault) model.setModelName("pipe_break.smf");
  model.cache();
  if (!CBreakable::setup(errorText, messages)) return false;
  if (pipeType == kDefault) {
    const CBoundingBox3D box{CVector(-2, -2, -2), CVector(2, 2, 2)};
    setBounds(&box);
  }
  setupEmitter();
  // Taken after setBounds, so the default type gets the centre of its fixed box, which is 0. The
  // larger box that pieceState sets later does not change it, and getCollisionBoxes goes on giving
  // this point.
  boxCentre = (localBoxMin + localBoxMax) * 0.5f;
  if (const char* fx = getEffectName()) cacheEffect(fx);
  return true;
}

// --- The spray -----------------------------------------------------------------------------------

void CPipe::aimDefaultSpray(const CVector& base) {
  CVector turned;
  randomVectorInCone(turned, base, kDefaultSprayCone);
  const float length = lengthOf(turned);
  // The effect gets a unit direction; a zero vector stays zero instead of being divided by its
  // length.
  particleEmitterDir = length > 0.0f ? turned * (1.0f / length) : CVector(0, 0, 0);
}

void CPipe::startSpray() {
  const char* fx = getEffectName();
  if (!fx) return;
  const CVector zero(0, 0, 0);
  // sprayTimer is passed on to the effect, so callers must set the timer and the aim before they
  // start the spray.
  sprayEffect = startEffect(fx, emitterPos, particleEmitterDir, zero, zero, sprayTimer);
}

// Picks the piece for the present hit points and, as a side effect, moves the pipe to its next
// state. With 100 hit points at the start, 50 still gives the intact piece and 49 the damaged one,
// if the model has it. The spray starts only from the intact state, so later calls neither restart
// it nor revive a spent pipe. At 0 the broken piece is given after a burst; without one the result
// is -1 if there are chunks, else 0.
int CPipe::pieceState() {
  if (hitPoints > 0.0f) {
    if (damagedPiece >= 0 && hitPoints < 0.5f * startHitPoints) {
      if (pipeState == kIntact) {
        sprayTimer = getSprayTime();
        if (getEffectName() && !isEffectActive(sprayEffect)) {
          if (pipeType == kDefault) aimDefaultSpray(CVector(0.5f, 0.5f, 0.5f));
          startSpray();
        }
        pipeState = kSpraying;
      }
      // The spray's reach along the pipe's -z keeps it drawn and processed.
      const CBoundingBox3D sprayVolume{CVector(-6, -6, -30), CVector(6, 6, 0)};
      setBounds(&sprayVolume);
      return damagedPiece;
    }
    return intactPiece >= 0 ? intactPiece : 0;
  }
  if (brokenPiece >= 0) {
    burst();
    return brokenPiece;
  }
  return chunkCount > 0 ? -1 : 0;
}

void CPipe::burst() {
  // Makes a burst happen once, though process calls this on every step while breakEvent holds. A
  // pipe already spraying from half damage is left as it is.
  if (pipeState != kIntact) return;
  pipeState = kSpraying;
  sprayTimer = getSprayTime();
  sprayStep();
  // A break by event leaves hit points over; clearing them makes pieceState choose the broken
  // piece.
  hitPoints = 0.0f;
  if (pipeType == kDefault) aimDefaultSpray(CVector(0.5f, 0.25f, 0.5f));
  startSpray();
  if (pipeType == kSteam || pipeType == kGas || pipeType == kDefault) {
    // Keeping the handle makes playLoopSound wait until the opening hiss has ended.
    spraySound = playSound(kSteamStart);
  } else if (pipeType == kToilet) {
    playSound("clay-vase?.wav @3");
    spraySound = playSound("sprinkler.wav @2");
  }
}

void CPipe::sprayStep() {
  EDamageType damageType;
  CVector push;
  switch (pipeType) {
    case kWater:
    case kSteam:
    case kGas:
      damageType = EDamageType::kContact;  // the spray hits as body contact
      push = CVector(0, 1.5f, -7.5f);
      break;
    case kSprinkler:
      damageType = EDamageType::kSprinkler;
      push = CVector(0, -50, 0);
      break;
    case kVolcano:
      damageType = EDamageType::kFire;
      push = CVector(0, 50, 0);
      break;
    default: return;  // toilets and the plain pipe only spray to be seen
  }
  CVector p;
  getSprayOrigin(p);
  SProbe spray;
  if (pipeType == kGas) {
    // The gas cloud grows along the pipe's z until it reaches its full length.
    CVector local;
    // The transposed matrix undoes the rotation, so the reach can be added along the pipe's own z
    // before the point is turned back into the world.
    matrix.transformTransposed(local, p - position);
    // The reach is 0 with 10 seconds left, 15 with 9.5 left and the full 30 from 9 seconds down.
    local.z += std::fmin((10.0f - sprayTimer) * kGasReachPerSecond, kGasMaxReach);
    CVector end;
    end = matrix.transform(end, local) + position;
    spray = SProbe::movingSphere(p, kGasRadius, end);
  } else {
    spray = SProbe::sphere(p, getSprayRadius());
  }
  // Keeps the pipe from damaging itself with its own spray.
  spray.ignored = this;
  SDamage damage;
  damage.init();
  damage.damageType = damageType;
  damage.amount = randomFloat(1000.0f, 2000.0f);
  damage.source = damage.attacker = this;
  // The push follows the spray. It is given in the frame the spray volume uses, the spray running
  // along its -z, so the frame is the one whose forward looks back up the spray.
  CEulerAngles along;
  vectorToEuler(along, particleEmitterDir * -1.0f);
  CMatrix turn;
  turn.fromEuler(along);
  turn.transform(damage.push, push);
  worldQuery()->damageActors(spray, damage);
}

void CPipe::playLoopSound() {
  // Called on every spraying step; the sound is started again only once the last one has ended.
  if (spraySound && isSfxActive(spraySound)) return;
  const char* loop = nullptr;
  switch (pipeType) {
    case kWater:
    case kToilet: loop = "sprinkler.wav @2"; break;
    case kSteam:
    case kGas:
    case kDefault: loop = kSteamLoop; break;
    case kSprinkler: loop = "sprinkler.wav @3"; break;
    case kVolcano: loop = "volcano.wav @3"; break;
    default: return;
  }
  spraySound = playSound(loop);
}

void CPipe::extinguishNearby() {
  COrvexActor* found[kSprinklerFireCount];
  const int n = worldQuery()->findActorsInSphere(position, kSprinklerFireRange, found, kSprinklerFireCount, "CCharacter");
  for (int i = 0; i < n; i++) {
    // The cast relies on the class name given to the query, which limits the results to
    // characters.
    CCharacterBase* character = static_cast<CCharacterBase*>(found[i]);
    if (!character->burning) continue;
    if (pipeState == kIntact) {
      // The first burning character only sets the sprinkler off; putting out starts on a later
      // step.
      burst();
      return;
    }
    if (pipeState == kSpraying) character->extinguish();
  }
}

void CPipe::process(float timeStep) {
  sprayTimer = std::fmax(0.0f, sprayTimer - timeStep);
  if (pipeState == kSpent) return;
  if (gEventList.evaluateCondition(breakEvent)) burst();
  // burst sets a sprinkler's timer to 10, so it puts out burning characters only after 3 seconds,
  // when 7 are left, and stops at 0. An intact one with its timer run down keeps looking for fire.
  if (pipeType == kSprinkler && sprayTimer <= 7.0f && !(pipeState == kSpraying && sprayTimer <= 0.0f))
    extinguishNearby();
  if (pipeState != kSpraying) return;
  sprayStep();
  // The end of the effect, not the timer, makes the pipe spent. A type without an effect name
  // starts none here.
  if (isEffectActive(sprayEffect)) {
    playLoopSound();
  } else {
    if (spraySound) gSound.stopSfx(spraySound);
    spraySound = 0;
    pipeState = kSpent;
  }
}

// --- Drawing, collision and damage ---------------------------------------------------------------

bool CPipe::isVisible() { return pipeState == kSpraying || CBreakable::isVisible(); }

int CPipe::render() {
  CBreakable::render();
  return 1;
}

int CPipe::renderThirdPass() { return 1; }

bool CPipe::hitTest(CCollisionInfo* query) { return collideBounds(this, query); }

int CPipe::getCollisionBoxes(CVector* out) {
  *out = boxCentre;
  return 1;
}

void CPipe::onDamage(SDamage* damage) {
  // A spraying pipe still takes damage, so one that leaks at half its hit points can go on to
  // break.
  if (pipeState == kSpent) return;
  CBreakable::onDamage(damage);
}
