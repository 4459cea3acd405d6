/*
 * Runs a platform along a camera path by a single number, param, the path time that placeOnPath
 * turns into a position and orientation. Each process step reads the event conditions, changes
 * state, advances param toward goalParam and only then places the platform. Moves begin in moveTo,
 * which sets goal, rate and direction together. A stop condition leaves the interrupted direction
 * in gPlatformShared, where a later start condition looks for the way to go on. Collision,
 * velocity and drawing all work from the state and pose this leaves behind.
 */
#include "core/actors/platform.h"

#include <algorithm>
#include <cstdio>

#include "core/actors/campath.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"

SActorType gPlatformType;

namespace {

const SActorTypeRegistration kPlatformRegistration(&gPlatformType, "CPlatform", createActorOf<CPlatform>,
                                                   kPlatformLatestVersion, &gOrvexActorType, sizeof(CPlatform));

using namespace vecops;

// Compared with the platform's height above the water surface: at 3 units above it a hit makes a
// ripple, at 6 it does not.
constexpr float kFloatHeight = 5.0f;
constexpr float kRipple = 0.25f;
constexpr int kDroppedTextSize = 256;

void disturbWaterGrid(const CVector& point, float amount) {
  if (gSetWater.grid) gSetWater.grid->disturb(point, amount);
}

bool holds(const char* condition) { return gEventList.evaluateCondition(condition); }

}  // namespace

// resumeState begins as 0, which is neither moving state, so a start condition that holds before
// any platform was halted by its stop condition only logs a message.
SPlatformShared gPlatformShared{0, disturbWaterGrid};

CPlatform::CPlatform() : COrvexActor(&gPlatformType) {
  model.setModelName("question.smf");
  processOrder = 50;
}

CPlatform::~CPlatform() = default;

int CPlatform::getFlagA() { return goTransparentFlag; }
int CPlatform::getFlagB() { return 1; }

// Without a path the 0 returned here makes moveTo clamp every goal to 0.
float CPlatform::getTotalDuration() const { return pathActor ? pathActor->path.getTotalDuration() : 0.0f; }

// The order of the calls is the layout of the saved block. Values the class no longer keeps are
// still read into the dropped locals, so that the fields after them are read from the right place.
// Fields that an old version lacks keep the value they had.
void CPlatform::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t version = loading ? gPlatformType.loadVersionValue : kPlatformLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeString(toStartEvent, "toStartEvent");
  exchangeString(toEndEvent, "toEndEvent");
  exchangeString(stopEvent, "stopEvent");
  exchangeString(startSound, "startSound");
  exchangeString(stopSound, "stopSound");
  exchangeString(activeSound, "activeSound");
  char droppedText[kDroppedTextSize] = "";
  int32_t droppedInt = 0;
  float droppedFloat = 0.0f;
  CVector droppedVector{0, 0, 0};
  // The two poses are in the block only when the course name is empty, so the name has to be read
  // before the test.
  if (version <= 21) {
    exchangeString(droppedText, "courseFilename");
    if (!droppedText[0]) {
      CQuaternion droppedQuaternion{};
      exchangeVector(&droppedVector, "startPos");
      exchangeQuaternion(&droppedQuaternion, "origOrient");
      exchangeVector(&droppedVector, "endPos");
      exchangeQuaternion(&droppedQuaternion, "endOrient");
    }
  }
  exchangeInt(&state, "state");
  exchangeFloat(&param, "param");
  if (version >= 22) {
    exchangeFloat(&forwardMovementRate, "forwardMovementRate");
    exchangeFloat(&backwardMovementRate, "backwardMovementRate");
  } else {
    float toStart = 0.0f;
    exchangeFloat(&toStart, "travelTimeToStart");
    float toEnd = toStart;
    if (version >= 7) exchangeFloat(&toEnd, "travelTimeToEnd");
    if (toEnd > 0.0f) backwardMovementRate = toStart / toEnd;
    forwardMovementRate = 1.0f;
  }
  exchangeInt(&groundType, "groundType");
  if (version >= 2) exchangeInt(&oneShot, "oneShot");
  if (version >= 3 && version <= 14) exchangeInt(&droppedInt, "blockVirtualDirectorFlag");
  if (version >= 4 && version <= 19) exchangeInt(&droppedInt, "renderInBackgroundWhenNotMovingFlag");
  if (version >= 5 && version <= 19) exchangeString(droppedText, "cameraWhileMoving");
  if (version >= 6) exchangeInt(&plotAsBoxInShadow, "plotAsBoxInShadow");
  if (version >= 8) {
    exchangeFloat(&goalParam, "goalParam");
    exchangeFloat(&currentMovementRate, "currentMovementRate");
  }
  if (version >= 8 && version <= 13) {
    // Riders were once saved with the platform; they find it again by standing on it.
    int32_t attachCount = 0;
    exchangeInt(&attachCount, "attachCount");
    for (int i = 0; i < attachCount; i++) {
      SActorPointer dropped;
      exchangeActorPointer(&dropped, "attach actor");
    }
  }
  if (version >= 9 && version <= 15) exchangeInt(&droppedInt, "pushFlag");
  if (version >= 10 && version <= 15) exchangeInt(&droppedInt, "recomputeFog");
  if (version >= 11) exchangeInt(&plotInShadowFlag, "plotInShadowFlag");
  if (version >= 12) exchangeString(movingEvent, "movingEvent");
  if (version >= 13 && version <= 21) {
    exchangeInt(&droppedInt, "hasLight");
    exchangeInt(&droppedInt, "hasLight");
    exchangeInt(&droppedInt, "lightHaloFlag");
    exchangeInt(&droppedInt, "lightNoShadowFlag");
    exchangeFloat(&droppedFloat, "lightZoom");
    exchangeVector(&droppedVector, "lightPosOffset");
    exchangeVector(&droppedVector, "lightOrientOffset");
    exchangeString(droppedText, "lightTexture");
  }
  if (version >= 17) exchangeInt(&enableCollisionFlag, "enableCollisionFlag");
  if (version >= 18) exchangeInt(&goTransparentFlag, "goTransparentFlag");
  if (version >= 19) exchangeString(startEvent, "startEvent");
  if (version >= 21) exchangeFloat(&activeDistance, "processRadius");
  if (version >= 22) exchangeActorPointer(&pathActor, gCameraPathActorType, "pathActor");
}

bool CPlatform::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  // A platform may be saved in the middle of its path; placing it at the loaded param puts it
  // there before process first runs.
  if (pathActor) placeOnPath();
  return true;
}

void CPlatform::placeOnPath() {
  if (!pathActor) return;
  const CCameraPath::SKey key = pathActor->path.evaluate(param);
  setLocation(&key.position, &key.orient);
}

// The rate is a magnitude; the direction comes from comparing the goal with param. On a path of 10
// with param 4, a goal of 15 is clamped to 10 and gives kMovingToEnd, while a goal of 1 gives
// kMovingToStart. A goal equal to param leaves state as it is, though the start sound still plays.
void CPlatform::moveTo(float goal, float rate) {
  goalParam = std::clamp(goal, 0.0f, getTotalDuration());
  currentMovementRate = rate;
  if (goalParam > param) state = kMovingToEnd;
  if (goalParam < param) state = kMovingToStart;
  if (startSound[0]) playSound2(startSound);
}

void CPlatform::moveToEnd() { moveTo(getTotalDuration(), forwardMovementRate); }
void CPlatform::moveToStart() { moveTo(0.0f, backwardMovementRate); }

void CPlatform::process(float timeStep) {
  if (oneShot >= 2) return;
  const float total = getTotalDuration();
  switch (state) {
    case kAtStart:
      if (holds(toEndEvent)) moveToEnd();
      // Pinned even in the frame that begins a move, so param first advances in the next step.
      param = 0.0f;
      break;
    case kAtEnd:
      if (holds(toStartEvent)) moveToStart();
      param = total;
      break;
    case kStopped:
      // Resuming heads for the end of the path in the remembered direction, not for an earlier
      // moveTo goal. The two direction events are tested afterwards, so when one of them holds as
      // well, its move replaces the resumed one.
      if (holds(startEvent)) {
        if (gPlatformShared.resumeState == kMovingToStart)
          moveToStart();
        else if (gPlatformShared.resumeState == kMovingToEnd)
          moveToEnd();
        else
          debugPrintf("%s was told to start, but it hasn't stopped yet!\n", model.modelName);
      }
      if (holds(toEndEvent))
        moveToEnd();
      else if (holds(toStartEvent))
        moveToStart();
      break;
    case kMovingToEnd:
    case kMovingToStart: {
      // Taken once, before the moving script runs, so that the arrival test uses the direction in
      // which param was advanced even if state changes in between.
      const bool toEnd = state == kMovingToEnd;
      // Tested before param advances, so the platform halts exactly where the last step left it.
      if (holds(stopEvent)) {
        gPlatformShared.resumeState = state;
        state = kStopped;
        if (stopSound[0]) playSound(stopSound);
        break;
      }
      // A rate of 0 or less (a mission's, or old travel times of 0) would never get there: the
      // move ends at once.
      if (currentMovementRate > 0)
        param += toEnd ? timeStep * currentMovementRate : -timeStep * currentMovementRate;
      else
        param = goalParam;
      runEventScript(movingEvent);
      // A step may overshoot, so param is set back to the goal: 9.9 plus 0.3 passes a goal of 10
      // and becomes 10. On a path of 10 that is kAtEnd, while a goal of 6 ends in kStopped.
      if (toEnd ? param >= goalParam : param <= goalParam) {
        param = goalParam;
        const bool atEnd = toEnd ? param >= total : param <= 0.0f;
        state = atEnd ? (toEnd ? kAtEnd : kAtStart) : kStopped;
        // A goal reached halfway does not use up the single shot; only a real end of the path
        // does. From the next step on, process returns at its first line.
        if (atEnd && oneShot) oneShot = 2;
      }
      break;
    }
    default:
      break;
  }
  // Worked out after the switch, so a move that began or ended in this step already starts or
  // stops the looping sound.
  const bool moving = state == kMovingToEnd || state == kMovingToStart;
  if (moving && activeSound[0]) {
    if (!gSound.isPlaying(activeSoundHandle)) activeSoundHandle = playSound2(activeSound);
  } else {
    gSound.stopSfx(activeSoundHandle);
  }
  placeOnPath();
}

// The path's own velocity at param is scaled by the rate and turned round for the way back: a path
// velocity of 3 at rate 2 gives 6 toward the end and -6 toward the start. In the resting states
// the result is zero.
void CPlatform::getVelocity(CVector& out) {
  out = CVector(0, 0, 0);
  if (!pathActor) return;
  if (state == kMovingToEnd) out = pathActor->path.getVelocity(param) * currentMovementRate;
  if (state == kMovingToStart) out = pathActor->path.getVelocity(param) * -currentMovementRate;
}

// The pose is taken from the path again before the base class sees the message; kind 1 goes no
// further than this.
void CPlatform::onOwnerMessage(SOwnerMessage* message) {
  if (pathActor) placeOnPath();
  if (message->kind == 1) return;
  COrvexActor::onOwnerMessage(message);
}

// A model with collision meshes is tested by mesh, any other by the actor's bounds. The ground
// type is written to the query only on a hit.
bool CPlatform::hitTest(CCollisionInfo* query) {
  if (!enableCollisionFlag) return false;
  CModel* m = model.model;
  const bool hit = m && m->collisionMeshCount > 0 ? collideMesh(this, query, m->getCollisionMesh(-1))
                                                   : collideBounds(this, query);
  if (!hit) return false;
  // A platform floating in water ripples it whenever something hits it.
  if (gSetWater.grid && state != kStopped && position.y - gPortalSet.getWaterGridHeight(position) < kFloatHeight)
    gPlatformShared.disturbWater(position, kRipple);
  query->groundType = groundType;
  return true;
}

// The transform is pushed before the visibility test because the box is in the platform's own
// frame, and it is popped whether or not the mesh was drawn. When rendering to a texture,
// plotInShadowFlag decides whether the platform takes part.
int CPlatform::render() {
  const bool textured = modelIsRenderingToTexture();
  if (textured && !plotInShadowFlag) return 0;
  if (oneShot > 2 && !textured) return 0;
  pushTransform();
  const int visible = CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    if (model.model) gOrvexSet.renderMesh(model.model);
  }
  popTransform();
  return visible;
}
