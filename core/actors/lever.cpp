/*
 * Moves a lever's param between 0 and 1 and runs scripts at the ends. There are two ways in:
 * setParam jumps to a value at once, while toggle only picks a target that process then travels to
 * over several frames. Both hand the new value to linked levers through passOn, which calls their
 * setParam, and that call returns early when the value is already there.
 */
#include "core/actors/lever.h"

#include <cmath>
#include <cstring>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/model/worldhooks.h"

SActorType gLeverType;

namespace {

const SActorTypeRegistration kLeverRegistration(&gLeverType, "CLever", createActorOf<CLever>, kLeverLatestVersion,
                                                &gOrvexActorType, sizeof(CLever));

}  // namespace

CLever::CLever() : COrvexActor(&gLeverType) { model.setModelName("question.smf"); }

CLever::~CLever() = default;

void CLever::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Loading goes by the version of the stored data, and fields newer than it keep their present
  // values.
  const int32_t version = isExchangeLoading() ? gLeverType.loadVersionValue : kLeverLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeInt(&leverType, "leverType");
  exchangeString(onEvent, "onEvent");
  exchangeString(offEvent, "offEvent");
  exchangeString(sound, "sound");
  exchangeFloat(&param, "param");
  if (version >= 2) exchangeInt(&momentaryFlag, "momentaryFlag");
  if (version >= 3) exchangeActorPointer(&linkedLever, gLeverType, "linkedLever");
  if (version >= 4) exchangeInt(&endVertexIndex, "endVertexIndex");
  if (version >= 5) {
    exchangeInt(&moving, "moving");
    exchangeFloat(&moveToPct, "moveToPct");
  }
  if (version >= 6) exchangeRuleList(&rules, "rules");
  if (version >= 7) exchangeInt(&allowedSides, "allowedSides");
  if (version >= 8) exchangeInt(&enableCollision, "enableCollision");
  if (version >= 9) exchangeInt(&renderInShadowFlag, "renderInShadowFlag");
}

bool CLever::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  return true;
}

// Links work in both directions: the lever this one names, then each lever in the set that names
// this one.
void CLever::passOn(float value, int quiet) {
  if (linkedLever) linkedLever->setParam(value, quiet);
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    auto* other = static_cast<CLever*>(castActor(gOrvexSet.setActors[i], gLeverType.hash));
    if (other && other->linkedLever == this) other->setParam(value, quiet);
  }
}

void CLever::setParam(float value, int quiet) {
  // A value that equals nothing (read as "nan") would go round a ring of links for ever.
  if (value == param || std::isnan(value)) return;
  // Compared with the old param, so an event runs on arrival and not again at the end. Going from
  // 0.4 to 1 runs onEvent; going from 1 to 0.5 runs neither but counts as leaving an end. The
  // quiet flag silences only the sound.
  if (value <= 0.0f && param > 0.0f) runEventScript(offEvent);
  if (value >= 1.0f && param < 1.0f) runEventScript(onEvent);
  const bool leavesEnd = (value > 0.0f && param <= 0.0f) || (value < 1.0f && param >= 1.0f);
  if (!quiet && leavesEnd) playSound(sound);
  // Stored before passing on: a link back to this lever finds the value already here.
  param = value;
  passOn(value, quiet);
}

void CLever::toggle() {
  moving = 1;
  // Chosen by the present position, not the present target: a lever at 0.3 on its way to 1 is sent
  // to 1 again.
  moveToPct = param >= 0.5f ? 0.0f : 1.0f;
}

bool CLever::isSideAllowed(const CVector& point) const {
  if (allowedSides == 2) return true;
  CVector local;
  // Into the lever's own frame, where the sign of z tells the side. A point exactly in the plane
  // is on neither side.
  matrix.transformTransposed(local, point.subtract(position));
  if (allowedSides == 0) return local.z > 0.0f;
  if (allowedSides == 1) return local.z < 0.0f;
  return false;
}

void CLever::process(float timeStep) {
  if (moving) {
    const float old = param;
    if (old < moveToPct) {
      // Full travel takes a sixth of a second. With steps of 0.1 s, param goes from 0 to 0.6, then
      // to 1.2, which is cut to 1 and ends the move.
      param = old + kLeverTravelSpeed * timeStep;
      if (param >= moveToPct) {
        moving = 0;
        param = moveToPct;
        // A momentary lever runs its event once, on arrival; the other kind is served by the
        // checks at the end of this method.
        if (momentaryFlag && param > 0.9f) runEventScript(onEvent);
      }
    } else {
      param = old - kLeverTravelSpeed * timeStep;
      if (param <= moveToPct) {
        moving = 0;
        param = moveToPct;
        if (momentaryFlag && param < 0.1f) runEventScript(offEvent);
      }
    }
    if ((param > 0.0f && old <= 0.0f) || (param < 1.0f && old >= 1.0f)) playSound(sound);
    // The value is already stored in param, so a linked lever that passes it back changes nothing
    // here.
    passOn(param, 0);
  }
  // A lever that is not momentary keeps running the event of the end it rests at.
  if (!momentaryFlag) {
    if (param < 0.1f && offEvent[0]) runEventScript(offEvent);
    if (param > 0.9f && onEvent[0]) runEventScript(onEvent);
  }
}

int CLever::render() {
  if (!renderInShadowFlag && modelIsRenderingToTexture()) return 0;
  pushTransform();
  const int visible = CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) model.render(nullptr);
  popTransform();
  return visible;
}

bool CLever::hitTest(CCollisionInfo* query) { return enableCollision && collideBounds(this, query); }
