/*
 * Swings a model by a phase that runs from 0 to 1: the bank angle is the sine of the phase, scaled
 * by maxAngle and by an exponential decay. Each process call checks the start or stop condition,
 * advances the phase, turns the actor, plays the sounds whose marks the phase has passed and sets
 * the solid flag that hitTest reads. setup must come first, since process divides by the
 * swingPeriod it works out.
 */
#include "core/actors/pendulum.h"

#include <cmath>
#include <cstdio>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/editingflag.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "engine/math/random.h"

SActorType gPendulumType;

namespace {

const SActorTypeRegistration kPendulumRegistration(&gPendulumType, "CPendulum", createActorOf<CPendulum>,
                                                   kPendulumLatestVersion, &gOrvexActorType, sizeof(CPendulum));

constexpr float kGravity = 32.0f;
// A flat model would have no period at all, and its phase would become NaN.
constexpr float kMinimumHeight = 0.01f;
// Below this share of its amplitude the swing is silent and solid.
constexpr float kStillFactor = 0.1f;
// Each step draws its rate between 0.85 and 1/0.85, about 1.18, so the swing wavers around its
// period.
constexpr float kSlowestRate = 0.85f;

}  // namespace

CPendulum::CPendulum() : COrvexActor(&gPendulumType) { model.setModelName("question.smf"); }

CPendulum::~CPendulum() = default;

void CPendulum::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving writes the latest layout; loading reads only what the block's version holds, so newer
  // fields keep their present values.
  const int32_t version = isExchangeLoading() ? gPendulumType.loadVersionValue : kPendulumLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeString(startEvent, "startEvent");
  exchangeInt(&moving, "moving");
  exchangeFloat(&param, "param");
  exchangeFloat(&maxAngle, "maxAngle");
  if (version >= 2) exchangeString(swooshSound, "swooshSound");
  if (version >= 3) {
    exchangeString(creak1Sound, "creak1Sound");
    exchangeString(creak2Sound, "creak2Sound");
    exchangeFloat(&swooshPhaseBias, "swooshPhaseBias");
  }
  if (version >= 4) {
    exchangeInt(&killHero, "killHero");
    exchangeInt(&killEnemy, "killEnemy");
  }
  if (version >= 5) {
    exchangeFloat(&decay, "decay");
    // Setup refuses it; the file and the value are for whoever edits the file.
    if (isExchangeLoading() && decay < 0)
      debugPrintf("%s: decay of CPendulum \"%s\" cannot take \"%g\": it is below 0\n",
                  gExchangeSource ? gExchangeSource : "(no file)", name, double(decay));
    exchangeFloat(&decayTimer, "decayTimer");
  }
  if (version >= 6) exchangeInt(&groundType, "groundType");
  if (version >= 7) exchangeString(stopEvent, "stopEvent");
  if (version >= 8) exchangeInt(&oneShot, "oneShot");
}

bool CPendulum::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // A swing that grew with time would turn over and over, and its angle soon be no number.
  if (!(decay >= 0)) {
    // The negated test above also catches a decay that is NaN, which "decay < 0" would let
    // through.
    snprintf(errorText, 256, "CPendulum::setup - decay below 0");
    return false;
  }
  model.cache();
  const CBoundingBox3D box = *model.getBoundingBox();
  setBounds(&box);
  const float height = std::fmax(box.max.y - box.min.y, kMinimumHeight);
  // The period of a simple pendulum as long as the model is high: a height of 8 gives 2 * pi *
  // sqrt(8 / 32), about 3.14 seconds.
  swingPeriod = 2 * kPi * std::sqrt(height / kGravity);
  bobPoint = CVector((box.min.x + box.max.x) * 0.5f, box.min.y, (box.min.z + box.max.z) * 0.5f);
  // Pendulums of one level do not swing in step; the saved phase is only kept while editing.
  if (!isMissionEditing()) param = randomFloat(0, 1);
  return true;
}

// Shifts the old phase to within half a cycle of the mark, then the new one to at most a cycle
// ahead of it, so a wrap needs no special case. From 0.95 to 0.02 with mark 0, a becomes -0.05 and
// b stays 0.02, so the mark is passed. Landing exactly on the mark counts on the following step.
// One shift is enough for marks from -0.5 to 1.5.
bool CPendulum::markPassed(float oldPhase, float newParam, float mark) {
  float a = oldPhase;
  if (a < mark - 0.5f) a += 1;
  if (a > mark + 0.5f) a -= 1;
  if (a > mark) return false;
  float b = newParam;
  for (int i = 0; i < 2 && b < a; i++) b += 1;
  for (int i = 0; i < 2 && b > a + 1; i++) b -= 1;
  return b > mark;
}

void CPendulum::process(float timeStep) {
  if (moving && gEventList.evaluateCondition(stopEvent)) {
    moving = 0;
    decayTimer = 0;
  } else if (!moving) {
    if (!gEventList.evaluateCondition(startEvent)) return;
    moving = 1;
  }
  const float oldPhase = param - std::floor(param);
  param += randomFloat(kSlowestRate, 1 / kSlowestRate) * timeStep / swingPeriod;
  // One-sided: at the end of a cycle the phase skips the positive half (landing on 1 exactly too).
  if (oneShot && param >= 1.0f) param += 0.5f;
  // With oneShot, 1.02 has become 1.52 and wraps to 0.52, in the negative half of the sine.
  param -= std::floor(param);
  decayTimer = moving ? decayTimer + timeStep : 0;
  // With decay 0.5 the factor falls to 0.1 after about 4.6 seconds; with decay 0 it stays 1 and
  // the swing never turns solid.
  const float d = std::exp(-decay * decayTimer);
  CEulerAngles swung = orientation;
  swung.bank = std::sin(2 * kPi * param) * maxAngle * d;
  setLocation(nullptr, &swung);
  CVector offset;
  matrix.transform(offset, bobPoint);
  bobWorldPoint = position.add(offset);
  if (timeStep > 0 && d > kStillFactor) {
    if (markPassed(oldPhase, param, 0) && creak1Sound[0]) playSound(creak1Sound);
    if (markPassed(oldPhase, param, swooshPhaseBias + 0.25f) && swooshSound[0])
      gSound.playSfxFollow(this, swooshSound, &bobWorldPoint);
    if (markPassed(oldPhase, param, 0.5f) && creak2Sound[0]) playSound(creak2Sound);
    if (markPassed(oldPhase, param, swooshPhaseBias + 0.75f) && swooshSound[0])
      gSound.playSfxFollow(this, swooshSound, &bobWorldPoint);
  }
  solid = d <= kStillFactor ? 1 : 0;
}

bool CPendulum::hitTest(CCollisionInfo* query) {
  if (!solid || !collideBounds(this, query)) return false;
  query->groundType = groundType;
  return true;
}

int CPendulum::render() {
  if (gOrvexSet.isRenderingToTexture()) return 0;
  pushTransform();
  // The box is in the actor's own frame, so the test has to come after pushTransform; the pop
  // below runs whether or not the model is drawn.
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) model.render(nullptr);
  popTransform();
  return visible ? 1 : 0;
}
