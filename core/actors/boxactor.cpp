#include "core/actors/boxactor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/physics/box.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/rigidbody.h"
#include "core/physics/simmath.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

SActorType gBoxActorType;

namespace {

const SActorTypeRegistration kBoxActorRegistration(&gBoxActorType, "CBoxActor", createActorOf<CBoxActor>,
                                                   kBoxActorLatestVersion, &gOrvexActorType, sizeof(CBoxActor));

// The bounds the shared impact search reads while this box steps.
CBoundingBox3D gStepBounds;

}  // namespace

CBoxActor::CBoxActor() : COrvexActor(&gBoxActorType) { model.setModelName("question.smf"); }

CBoxActor::~CBoxActor() {
  delete rigidBody;
  rigidBody = nullptr;
}

void CBoxActor::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gBoxActorType.loadVersionValue : kBoxActorLatestVersion;
  if (version < kBoxActorOldestVersion)
    FATAL("CBoxActor::exchangeProperties - unsupported version %d (%d and later are read)", version,
          kBoxActorOldestVersion);
  exchangeModelName(&model, "modelName");
  exchangeFloat(&weightInPounds, "weightInPounds");
  if (version < 40) {
    exchangeRetiredKeys();
    return;
  }
  exchangeInt(&groundType, "groundType");
  exchangeInt(&collisionFlag, "collisionFlag");
}

// The long list of blocks 37 to 39: only groundType and collisionFlag are kept. Only ever read.
void CBoxActor::exchangeRetiredKeys() {
  CVector vector{0, 0, 0};
  CEulerAngles angles{0, 0, 0};
  char text[256];
  int32_t number = 0;
  float value = 0;
  SActorPointer pointer;
  CBox scratchBox;
  auto readText = [&](const char* key) { exchangeString(text, key); };
  exchangeVector(&vector, "rpm");
  readText("loopWavName");
  readText("collisionWavName");
  exchangeInt(&number, "pickupType");
  exchangeActorPointer(&pointer, "carriedByActor");
  exchangeInt(&number, "canBePushed");
  exchangeActorPointer(&pointer, "pushedByActor");
  exchangeInt(&groundType, "groundType");
  exchangeSimBoxState(&scratchBox, "simBox");
  exchangeInt(&number, "plotInShadowFlag");
  exchangeInt(&collisionFlag, "collisionFlag");
  exchangeInt(&number, "isTransparent");
  exchangeInt(&number, "dontUseNormals");
  exchangeActorPointer(&pointer, "constrainExtentsActor");
  readText("useEvent");
  readText("pushSound");
  exchangeOrientation(&angles, "camOrient");
  readText("hitSound");
  exchangeInt(&number, "litebulbFlag");
  exchangeInt(&number, "lightState");
  for (const char* key : {"liteOnWavName", "liteOffWavName", "breakWavName", "liteOnEvent", "liteOffEvent",
                          "breakEvent", "spotlightName", "moveItEvent", "moveItCondition"})
    readText(key);
  exchangeVector(&vector, "setVelocity");
  exchangeVector(&vector, "setAngVel");
  exchangeInt(&number, "canBreak");
  readText("brokeEvent");
  exchangeFloat(&value, "hitPoints");
  exchangeInt(&number, "anchored");
  readText("rotateItCondition");
  exchangeFloat(&value, "ignoreDamageThreshold");
  exchangeInt(&number, "lightHaloFlag");
  exchangeInt(&number, "lightNoShadowFlag");
  exchangeFloat(&value, "lightFOVinDegrees");
  exchangeVector(&vector, "lightPosOffset");
  exchangeVector(&vector, "lightOrientOffset");
  readText("lightTexture");
  for (const char* key : {"haloColorAlpha", "haloColorRed", "haloColorGreen", "haloColorBlue", "lightEmitLight"})
    exchangeInt(&number, key);
  exchangeFloat(&value, "explosiveForce");
  exchangeInt(&number, "darkMapType");
  readText("darkmapTexture");
  exchangeFloat(&value, "darkMapIntensity");
  for (const char* key : {"debrisColorAlpha", "debrisColorRed", "debrisColorGreen", "debrisColorBlue"})
    exchangeInt(&number, key);
}

bool CBoxActor::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  rebuildRigidBody();
  return true;
}

void CBoxActor::rebuildRigidBody() {
  if (weightInPounds <= 0) {
    delete rigidBody;
    rigidBody = nullptr;
    return;
  }
  if (!rigidBody) {
    rigidBody = new (std::nothrow) CRigidBody;
    if (!rigidBody) FATAL("CBoxActor::rebuildRigidBody - Out of memory");
  }
  // A weight so small that its mass or a moment is below the smallest normal float would have
  // inverses beyond any float, and its turn would soon be no rotation at all: such a box stands
  // still, as one without weight does. (A moment of exactly 0, from a model without size along
  // two axes, is a body that does not turn about that axis.)
  const float mass = weightInPounds / getGravity();
  const CVector extents = localBoxMax.subtract(localBoxMin);
  CVector inertia;
  boxInertia(inertia, mass, extents);
  const auto subnormal = [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; };
  if (!std::isnormal(mass) || subnormal(inertia.x) || subnormal(inertia.y) || subnormal(inertia.z)) {
    debugPrintf("CBoxActor \"%s\": weightInPounds \"%g\" is too small for a body of its size; it stands still\n",
                name, double(weightInPounds));
    delete rigidBody;
    rigidBody = nullptr;
    return;
  }
  CSimState& state = rigidBody->state;
  state.mass = mass;
  state.inertia = inertia;
  rigidBody->centreOffsets[0] = localBoxMin.add(localBoxMax).scaled(0.5f);
  rigidBody->centreOffsets[1] = CVector(0, 0, 0);
}

void CBoxActor::process(float timeStep) {
  if (!rigidBody) return;
  gStepBounds = getLocalBox();
  CRigidBody::setBounds(&gStepBounds);
  rigidBody->state.position = position;
  rigidBody->state.orientation = matrix;
  rigidBody->simulate(timeStep);
  CEulerAngles angles;
  rigidBody->state.getOrientation(angles);
  const CVector moved = rigidBody->state.position;
  setLocation(&moved, &angles);
}

int CBoxActor::render() {
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) model.render(nullptr);
  popTransform();
  return visible ? 1 : 0;
}

bool CBoxActor::hitTest(CCollisionInfo* query) {
  // No body's impact search hits a weighted box: each is a body itself. The box answers that here
  // rather than from an entry on the shared query's ignore list, which holds only twelve actors;
  // boxes without weight stay solid to the bodies.
  if (rigidBody && query == CRigidBody::getCollisionInfo()) return false;
  if (!collisionFlag && query->queryClass != 7) return false;
  if (!collideBounds(this, query)) return false;
  query->groundType = groundType;
  return true;
}

void CBoxActor::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocationIfChanged(newPosition, newOrientation);
  if (rigidBody) rebuildRigidBody();
}

void CBoxActor::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocation(newPosition, newOrientation);
}
