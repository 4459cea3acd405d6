/*
 * Runs a flying creature as a small state machine. While state is kFlying, process() lets fly()
 * steer toward the point that flightTarget() picks; a hit that empties hitPoints switches to
 * kFalling, and fall() ends in kDown. The two phases share batVelocity: fly() rewrites it and
 * fall() carries on from it, so a shot body keeps its momentum. setup() has to run before the
 * first process(), because it settles homePos, which the leash is measured from.
 */
#include "core/creatures/bat.h"

#include <cmath>

#include "core/characters/characterentry.h"
#include "core/fx/gore.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

using namespace vecops;

SActorType gBatType;

namespace bat {
constexpr float kHoverBase = 4.0f;
constexpr float kHeightStep = 0.5f;
constexpr int32_t kHeightSpread = 8;
constexpr float kBankShare = 0.333333f;
constexpr float kFallGravity = 32.0f;
constexpr float kLongestFall = 10.0f;
constexpr float kFallSpin = 2.0f;
constexpr float kCallRange = 50.0f;
constexpr int32_t kFlyingMotion = 3;
constexpr int kMaxAdvanceRounds = 16;
// A hundred times the usual flight: faster, a frame's step would carry the bat out of the world.
constexpr float kFastestFlight = 1000.0f;

const SActorTypeRegistration kRegistration(&gBatType, "CTVBat", createActorOf<CTVBat>, 1,
                                           &gCharacterType, int32_t(sizeof(CTVBat)));

// Only x is tested; the bound is inclusive, so the header's default of exactly 99999.9 counts as
// unset.
bool isUnset(const CVector& p) { return p.x >= 99999.9f; }

}  // namespace bat

CTVBat::CTVBat() : CCharacter(&gBatType) {
  model.setModelName("bat.dfm");
  motionSpeed = randomFloat(0.9f, 1.1f);
  rotSpeed = randomFloat(0.9f, 1.1f) * 2.0f;
  moveSpeed = randomFloat(0.9f, 1.1f) * 10.0f;
  hoverOffset = randomFloat(0.0f, 1.0f);
}

void CTVBat::requestMotion(int motionState) {
  if (model.getMotionList()) model.setDesiredState(motionState);
}

// A bat made without a home from its block (by an event or a spawn) keeps to where it was set up.
bool CTVBat::setup(char* errorText, CStrList* messages) {
  if (hasModel()) model.preCache();
  if (!CCharacter::setup(errorText, messages)) return false;
  hitPoints = 10.0f;
  periodicSoundHandle = 0;
  periodicSoundTimer = randomFloat(periodicSoundTimerMin, periodicSoundTimerMax);
  heightSeed = randomInt(0, 32767);
  if (bat::isUnset(homePos)) homePos = position;
  requestMotion(bat::kFlyingMotion);
  return true;
}

void CTVBat::exchangeProperties() {
  CCharacter::exchangeProperties();
  exchangeVector(&homePos, "homePos");
  exchangeDeformableModelName(&model, "modelName");
  exchangeFloat(&motionSpeed, "speed");
  exchangeFloat(&maxDistance, "maxDistance");
  exchangeFloat(&maxHeight, "maxHeight");
  exchangeFloat(&rotSpeed, "rotSpeed");
  const float keptMoveSpeed = moveSpeed;
  exchangeFloat(&moveSpeed, "moveSpeed");
  // The negated <= also refuses NaN, since a comparison with NaN is false; a plain > would let it
  // through.
  if (isExchangeLoading() && !(std::fabs(moveSpeed) <= bat::kFastestFlight)) {
    debugPrintf("%s: moveSpeed of CTVBat \"%s\" cannot take \"%g\": above %g units a second; it keeps %g\n",
                gExchangeSource ? gExchangeSource : "(no file)", name, double(moveSpeed), double(bat::kFastestFlight),
                double(keptMoveSpeed));
    moveSpeed = keptMoveSpeed;
  }
  exchangeInt(&state, "state");
  // The call's name has no key text; longer than the buffer is a read error.
  exchangeString(periodicSoundName, nullptr);
  exchangeFloat(&periodicSoundTimerMin, "periodicSoundTimerMin");
  exchangeFloat(&periodicSoundTimerMax, "periodicSoundTimerMax");
}

int CTVBat::getLifeState() const {
  if (state == kFlying) return 0;
  if (state == kFalling) return 1;
  return 2;
}

int CTVBat::render() {
  const int drawn = CCharacter::render();
  if (drawn) stampFrame();
  return drawn;
}

void CTVBat::onDamage(SDamage* d) {
  hitsTaken++;
  hitPoints -= d->amount;
  if (hitPoints <= 0) {
    hitPoints = 0;
    CGore::sprayBlood(position, nullptr, 10, 1);
    state = kFalling;
    fallTime = 0;
    requestMotion(0);
  }
  // The base sees the damage after the state change, so on a fatal hit getLifeState() already
  // answers 1 in there.
  CCharacter::onDamage(d);
}

void CTVBat::process(float dt) {
  if (state == kDown || state == kInert) return;
  // Falling is handled before the view test, so a shot bat goes on dropping when it is out of
  // view.
  if (state == kFalling) {
    fall(dt);
    return;
  }
  // Out of view the bat hangs still.
  if (!wasProcessedRecently()) return;
  fly(dt);
}

void CTVBat::fall(float dt) {
  using namespace bat;
  fallTime += dt;
  // Ends a fall that meets no world geometry, such as one past the edge of the level.
  if (fallTime > kLongestFall) {
    state = kDown;
    return;
  }
  batVelocity.y -= kFallGravity * dt;
  CVector next = position + batVelocity * dt;
  CEulerAngles turned = orientation;
  turned.bank += dt * rotSpeed * kFallSpin;
  // The whole step is swept, not just its end point, so a fast fall cannot skip through a thin
  // floor between two frames.
  SProbe line = SProbe::ray(position, next);
  line.worldOnly = true;
  SProbeHit hit;
  if (worldQuery()->sweep(line, &hit)) {
    state = kDown;
    next = hit.point;
  }
  setLocation(&next, &turned);
}

CVector CTVBat::flightTarget() const {
  using namespace bat;
  CVector target = homePos;
  if (const CCharacter* h = heroCharacter(0)) {
    // The seed picks one of eight height steps. Seed 13 gives 13 % 8 - 4 = 1, so 0.5 is added to
    // the base 4 and hoverOffset. Over all seeds the lift lies between 2 and 6.5.
    const float lift = kHoverBase + hoverOffset + float(heightSeed % kHeightSpread - kHeightSpread / 2) * kHeightStep;
    target = h->position + CVector(0, lift, 0);
  }
  // The leash: too far from home, or too high or low against it, and the bat heads home.
  if (position.distanceSquared(homePos) >= maxDistance * maxDistance || std::fabs(position.y - homePos.y) >= maxHeight)
    target = homePos;
  return target;
}

void CTVBat::fly(float dt) {
  using namespace bat;
  const CVector target = flightTarget();
  const float p = orientation.pitch, h = orientation.heading;
  // Positive pitch points the nose down, hence the minus on y here and on wantedPitch below.
  // Heading 0 with pitch 0 faces along +z.
  const CVector forward(std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p));
  const CVector d = target - position;
  const float wantedHeading = std::atan2(d.x, d.z);
  const float wantedPitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const float dh = wrapAnglePi(wantedHeading - h);
  const float dp = wrapAnglePi(wantedPitch - p);
  CEulerAngles turned = orientation;
  // The turn is a share of the remaining error, so it eases in: with rotSpeed 2 and a frame of
  // 0.05 s, a tenth of the angle is closed.
  turned.heading = h + dh * dt * rotSpeed;
  turned.pitch = p + dp * dt * rotSpeed;
  turned.bank = -dh * kBankShare;
  // Uses the direction from before this frame's turn, and the speed does not drop near the target,
  // so the bat overshoots and comes round again.
  const CVector next = position + forward * (moveSpeed * dt);
  batVelocity = forward * moveSpeed;
  call(dt);
  float step = dt * motionSpeed;
  for (int round = 0; round < kMaxAdvanceRounds && step > 0 && model.getMotionList(); round++) model.advance(step);
  if (model.getMotionList()) model.computePose();
  updatePose(this, dt);
  setLocation(&next, &turned);
}

// A due call is skipped while the last one plays or beyond 50 of the listener; either way the
// next is drawn.
void CTVBat::call(float dt) {
  if (periodicSoundName[0] == '\0') return;
  // Runs down only through fly(), so time spent falling or out of view does not bring the next
  // call closer.
  periodicSoundTimer -= dt;
  if (periodicSoundTimer > 0) return;
  if (!isSfxActive(periodicSoundHandle) && isInListenerRange(position.x, position.y, position.z, bat::kCallRange))
    periodicSoundHandle = playSound2(periodicSoundName);
  periodicSoundTimer = randomFloat(periodicSoundTimerMin, periodicSoundTimerMax);
}
