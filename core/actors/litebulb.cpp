/*
 * Runs a lamp that event conditions switch on and off. Each frame process checks the condition for
 * leaving the present state, adds a dynamic light to the set if the lamp is lit and emitting, and
 * restarts the hum when it has stopped. Setup sizes the bounds by the light's radius for an
 * emitting lamp, and render tests those bounds for visibility, while hitTest keeps to the model's
 * own box.
 */
#include "core/actors/litebulb.h"

#include <cstdio>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/editingflag.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/state/gamecamera.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "engine/math/random.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"

SActorType gLiteBulbType;

namespace {

const SActorTypeRegistration kLiteBulbRegistration(&gLiteBulbType, "CLiteBulb", createActorOf<CLiteBulb>,
                                                   kLiteBulbLatestVersion, &gOrvexActorType, sizeof(CLiteBulb));

// The aura vision mode, in which lamps cast nothing.
constexpr int kNoLightViewMode = 2;

void addSetLight(const CVector& position, float radius, uint32_t colour, int whatFlag, int shadows) {
  gOrvexSet.addDynamicLight(position, radius, colour, uint8_t(whatFlag), uint8_t(shadows), 0);
}

}  // namespace

// Process adds its light through this pointer, so the receiver can be swapped; by default it is
// the set.
void (*gLiteBulbAddLight)(const CVector& position, float radius, uint32_t colour, int whatFlag,
                          int shadows) = addSetLight;

CLiteBulb::CLiteBulb() : COrvexActor(&gLiteBulbType) { model.setModelName("question.smf"); }

CLiteBulb::~CLiteBulb() = default;

// Any state other than 0 turns to 0. No switching sound is played here.
int32_t CLiteBulb::toggleLightState() {
  lightState = lightState == 0 ? 1 : 0;
  return lightState;
}

void CLiteBulb::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t version = loading ? gLiteBulbType.loadVersionValue : kLiteBulbLatestVersion;
  if (version == 1) exchangeInt(&collisionFlag, "collisionFlag");
  exchangeModelName(&model, "modelName");
  exchangeString(loopWavName, "loopWavName");
  exchangeInt(&groundType, "groundType");
  exchangeInt(&alwaysDraw, "isTransparent");
  exchangeInt(&lightState, "lightState");
  exchangeString(liteOnWavName, "liteOnWavName");
  exchangeString(liteOffWavName, "liteOffWavName");
  exchangeString(liteOnEvent, "liteOnEvent");
  exchangeString(liteOffEvent, "liteOffEvent");
  exchangeInt(&lightHaloFlag, "lightHaloFlag");
  // Values of fields the lamp no longer keeps are read into these locals and dropped.
  int32_t droppedInt = 0;
  float droppedFloat = 0.0f;
  CVector droppedVector{0, 0, 0};
  if (version <= 5) {
    exchangeInt(&droppedInt, "lightNoShadowFlag");
    exchangeFloat(&droppedFloat, "lightFOVinDegrees");
  }
  exchangeVector(&lightPosOffset, "lightPosOffset");
  if (version <= 5) exchangeVector(&droppedVector, "lightOrientOffset");
  exchangeString(lightTexture.name, "lightTexture");
  if (version <= 8) {
    exchangeInt(&haloColorAlpha, "haloColorAlpha");
    exchangeInt(&haloColorRed, "haloColorRed");
    exchangeInt(&haloColorGreen, "haloColorGreen");
    exchangeInt(&haloColorBlue, "haloColorBlue");
    // Packed as alpha, red, green, blue from the top byte down: 255, 255, 128, 0 gives 0xFFFF8000.
    // The parts are added, so one above 255 would carry into its neighbour.
    lightColor = (uint32_t(haloColorAlpha) << 24) + (uint32_t(haloColorRed) << 16) + (uint32_t(haloColorGreen) << 8) +
                 uint32_t(haloColorBlue);
  }
  exchangeInt(&lightEmitLight, "lightEmitLight");
  if (version <= 3) {
    char droppedText[256] = "";
    exchangeInt(&droppedInt, "darkMapType");
    exchangeString(droppedText, "darkmapTexture");
    exchangeFloat(&droppedFloat, "darkMapIntensity");
  }
  if (version >= 3) exchangeFloat(&lightRadius, "lightRadius");
  if (version >= 5) exchangeInt(&castShadows, "castShadows");
  if (version >= 7) exchangeInt(&lightWhatFlag, "lightWhatFlag");
  if (version >= 8) exchangeInt(&drawModel, "drawModel");
  if (version >= 9) {
    // Goes through a signed copy because exchangeInt takes an int32_t; it is filled first and
    // copied back after, which serves both saving and loading.
    int32_t colour = int32_t(lightColor);
    exchangeInt(&colour, "lightColor");
    lightColor = uint32_t(colour);
  }
}

bool CLiteBulb::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  // An emitting lamp is bounded by its light, not its model, so it still counts as in view when
  // only the lit surroundings are. A radius of 10 gives a cube 20 across.
  if (lightEmitLight) {
    CBoundingBox3D cube;
    setBoxHalfSize(&cube, lightRadius);
    setBounds(&cube);
  } else {
    setBounds(model.getBoundingBox());
  }
  lightTexture.flags = 13;
  lightTexture.index = 0;
  if (lightTexture.name[0]) setTexture(&lightTexture, 0);
  // Overrides whatever the exchanged isTransparent value put here.
  alwaysDraw = 1;
  return true;
}

void CLiteBulb::process(float timeStep) {
  // Taken before the switch below, so a change of state shows in selfIlluminated one frame later.
  selfIlluminated = lightState;
  // At most one switch a frame: if both conditions hold, the lamp alternates from frame to frame.
  if (lightState != 0 && gEventList.evaluateCondition(liteOffEvent)) {
    playSound(liteOffWavName);
    lightState = 0;
  } else if (lightState == 0 && gEventList.evaluateCondition(liteOnEvent)) {
    playSound(liteOnWavName);
    lightState = 1;
  }
  // The light is added anew on each frame that passes these tests. A negative state can be
  // switched off like a lit one but casts nothing.
  if (lightEmitLight && wasProcessedRecently() && getViewMode() != kNoLightViewMode && lightState >= 1) {
    CVector offset;
    // The offset turns with the lamp, so the light stays at the same spot on the model.
    matrix.transform(offset, lightPosOffset);
    gLiteBulbAddLight(position.add(offset), lightRadius, lightColor, lightWhatFlag, castShadows);
  }
  // The hum does not depend on lightState: an unlit lamp with a loop sound plays it too.
  if (loopWavName[0] && !gSound.isPlaying(loopHandle)) {
    // The hums of many lamps start at different places in the loop.
    pushSfxOptions();
    setNextSfxPlayPos(randomFloat(0.0f, 1.0f), kPosRelative);
    loopHandle = playSound(loopWavName);
    popSfxOptions();
  }
  COrvexActor::process(timeStep);
}

int CLiteBulb::render() {
  pushTransform();
  if (gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    stampFrame();
    // The frame is stamped above even when no model is drawn, so a lamp that is only a light still
    // counts as seen.
    if ((drawModel || isMissionEditing()) && model.model) model.render(nullptr);
  }
  popTransform();
  return wasProcessedRecently() ? 1 : 0;
}

int CLiteBulb::renderSecondPass() { return 1; }

bool CLiteBulb::hitTest(CCollisionInfo* query) {
  // Only queries of class 7 can hit a lamp. The model's box is used because the actor's bounds may
  // be the much larger cube of the light.
  if (query->queryClass != 7 || !model.model) return false;
  return collideBox(this, query, *model.getBoundingBox());
}

void CLiteBulb::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  // Straight to the matrix: the bulb's attached and owned actors stay where they are.
  if (newPosition) position = *newPosition;
  // A null argument leaves that part of the pose as it was; the matrix is rebuilt in either case.
  if (newOrientation) orientation = *newOrientation;
  updateMatrix();
}
