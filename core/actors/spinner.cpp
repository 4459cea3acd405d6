#include "core/actors/spinner.h"

#include <cmath>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

SActorType gSpinnerType;

namespace {

const SActorTypeRegistration kSpinnerRegistration(&gSpinnerType, "CSpinner", createActorOf<CSpinner>,
                                                  kSpinnerLatestVersion, &gOrvexActorType, sizeof(CSpinner));

// The turn is measured from a base that moves on every eighth of a turn, so that the angle stays
// small.
constexpr float kRebaseAngle = kPi / 4;

// Old blocks held the turn as one vector: its dominant component gives the axis and the rate.
void convertRpmVector(const CVector& v, CVector* axis, int32_t* axisType, float* rpm) {
  const float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
  if (x > y && x > z) {
    *axis = CVector(1, 0, 0);
    *axisType = CSpinner::kOwnAxis;
    *rpm = v.x;
  } else if (y >= z) {
    *axis = CVector(0, 1, 0);
    *axisType = CSpinner::kWorldAxis;
    *rpm = v.y;
  } else {
    *axis = CVector(0, 0, 1);
    *axisType = CSpinner::kOwnAxis;
    *rpm = v.z;
  }
}

}  // namespace

CSpinner::CSpinner() : COrvexActor(&gSpinnerType) { model.setModelName("question.smf"); }

CSpinner::~CSpinner() = default;

void CSpinner::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gSpinnerType.loadVersionValue : kSpinnerLatestVersion;
  exchangeModelName(&model, "modelName");
  if (version <= 2) {
    CVector turn(0, 0, 0);
    exchangeVector(&turn, "rpm");
    convertRpmVector(turn, &axisOfRotation, &axisOfRotationType, &rpm);
  } else {
    exchangeVector(&axisOfRotation, "axisOfRotation");
    exchangeInt(&axisOfRotationType, "axisOfRotationType");
    exchangeFloat(&rpm, "rpm");
  }
  exchangeString(loopWavName, "loopWavName");
  exchangeInt(&groundType, "groundType");
  exchangeInt(&plotInShadowFlag, "plotInShadowFlag");
  exchangeInt(&collisionFlag, "collisionFlag");
  exchangeInt(&alwaysDraw, "isTransparent");
  exchangeString(rotateItCondition, "rotateItCondition");
  if (version >= 2) {
    exchangeInt(&emitLight, "emitLight");
    exchangeString(spotTex.name, "spotTex");
    exchangeVector(&spotDir, "spotDir");
    exchangeFloat(&spotFOV, "spotFOV");
  }
  if (version >= 4) exchangeInt(&blendMode, "blendMode");
}

bool CSpinner::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  const CBoundingBox3D box = *model.getBoundingBox();
  setBounds(&box);
  const float length = axisOfRotation.length();
  axisOfRotation = length > 0 ? axisOfRotation.scaled(1 / length) : CVector(0, 1, 0);
  if (emitLight) setTexture(&spotTex, 0);
  turnAngle = 0;
  baseOrientation = orientation;
  return true;
}

void CSpinner::process(float timeStep) {
  if (rpm != 0 && gEventList.evaluateCondition(rotateItCondition)) {
    // Turned on its own, then attached again from where the turn left it.
    COrvexActor* parent = attachedTo;
    detachActor(this);
    CVector axis = axisOfRotation;
    switch (axisOfRotationType) {
      case kWorldAxis:
        break;
      case kOwnAxis:
        matrix.transform(axis, axisOfRotation);
        break;
      case kAttachedAxis:
        if (parent) parent->matrix.transform(axis, axisOfRotation);
        break;
      default:
        FATAL("Bogus axis of rotation type");
    }
    turnAngle += rpm * timeStep * 2 * kPi / 60;
    const CQuaternion turned = CQuaternion::multiply(CQuaternion::fromEuler(baseOrientation),
                                                     CQuaternion::fromAxisAngle(turnAngle, axis));
    CEulerAngles now;
    CQuaternion::toEuler(now, turned);
    setLocationIfChanged(&position, &now);
    // The base moves on by exactly the eighth taken off the angle, so the turn neither jumps nor
    // gains the overshoot at a re-base.
    // A frame that turns more than an eighth (a fast fan, a long frame) moves it by as many
    // eighths, so the angle never grows and loses its precision over a long play.
    const float whole = std::fabs(turnAngle) > kRebaseAngle ? kRebaseAngle * std::trunc(turnAngle / kRebaseAngle) : 0;
    if (whole != 0) {
      turnAngle -= whole;
      CQuaternion::toEuler(baseOrientation, CQuaternion::multiply(CQuaternion::fromEuler(baseOrientation),
                                                                   CQuaternion::fromAxisAngle(whole, axis)));
    }
    if (parent) attachActor(parent, this);
    if (loopWavName[0] && !gSound.isPlaying(loopHandle)) {
      pushSfxOptions();
      setNextSfxPlayPos(randomFloat(0, 1), 2);  // a fraction of its length
      loopHandle = playSound2(loopWavName);
      popSfxOptions();
    }
  } else if (loopHandle) {
    gSound.stopSfx(loopHandle);
    loopHandle = 0;
  }
  COrvexActor::process(timeStep);
  if (emitLight) gOrvexSet.addDirectionalLight(position, orientation, spotFOV, &spotTex, blendMode ? kBlendModeAdd : kBlendModeSubtract, this);
}

bool CSpinner::hitTest(CCollisionInfo* query) {
  if (!collisionFlag || !collideBounds(this, query)) return false;
  query->groundType = groundType;
  return true;
}

int CSpinner::render() {
  if (gOrvexSet.isRenderingToTexture() ? !plotInShadowFlag : alwaysDraw != 0) return 0;
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) gOrvexSet.renderMesh(model.getModelPtr());
  popTransform();
  return visible ? 1 : 0;
}

int CSpinner::renderSecondPass() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  CMini3D::setAlpha(1.0f);
  if (visible) model.render(nullptr);
  popTransform();
  return visible ? 1 : 0;
}
