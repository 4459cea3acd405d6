/*
 * Turns a press into door, lift or script actions and keeps the switch's screen in step with its
 * state. Loading fills the settings, then setup forces the fields that the control type rules out
 * and gathers the group and the draw lists. From then on activate changes switchState, process
 * runs the lockout and blink timers, and render asks getScreenMaterial which material the screen
 * part shows. The materials are one table shared by all switches and refilled by each setup.
 */
#include "core/actors/switch.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/actors/door.h"
#include "core/actors/elevator.h"
#include "core/state/modelexchange.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/state/worldquery.h"
#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/render/material.h"

SActorType gSwitchType;

namespace {

const SActorTypeRegistration kSwitchRegistration(&gSwitchType, "CSwitch", createActorOf<CSwitch>, kSwitchLatestVersion,
                                                 &gOrvexActorType, sizeof(CSwitch));

// Indices into gScreenMaterials, and so into kLooks below; the order must also stay that of the
// list in the header, since getSwitchMaterial takes the same index.
enum { kGreen, kRed, kDarkRed, kLiftOn, kLiftOff };
// The set's drawing leaves lighting off for this material flag: the lit screens glow.
constexpr int32_t kUnlitMaterial = 1;
// Lit and dark phases of the blinking screen, in seconds.
constexpr float kBlinkLit = 0.75f;
constexpr float kBlinkDark = 0.25f;

CMaterial gScreenMaterials[kSwitchMaterialCount];

void resetScreenMaterials() {
  static const struct {
    const char* texture;
    bool unlit;
  } kLooks[kSwitchMaterialCount] = {{"green.tif", true},
                                    {"red.tif", true},
                                    {"darkred.tif", false},
                                    {"elevator_switch_on.tif", true},
                                    {"elevator_switch_off.tif", false}};
  for (int i = 0; i < kSwitchMaterialCount; i++) {
    CMaterial& m = gScreenMaterials[i];
    // Cleared first because every switch's setup runs this over the shared table. The entries are
    // refilled in place, so pointers handed out earlier still point at the same five materials.
    m.clear();
    snprintf(m.base.name, sizeof m.base.name, "%s", kLooks[i].texture);
    if (kLooks[i].unlit) m.flags = kUnlitMaterial;
    m.cacheTextures();
  }
}

}  // namespace

CMaterial* getSwitchMaterial(int index) {
  return index >= 0 && index < kSwitchMaterialCount ? &gScreenMaterials[index] : nullptr;
}

CSwitch::CSwitch() : COrvexActor(&gSwitchType) { model.setModelName("keypad.smf"); }

CSwitch::~CSwitch() = default;

void CSwitch::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gSwitchType.loadVersionValue : kSwitchLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeInt(&switchType, "switchType");
  exchangeInt(&controlType, "controlType");
  exchangeString(connectedGroupName, "connectedGroupName");
  exchangeString(switchOnEvent, "switchOnEvent");
  exchangeString(switchOffEvent, "switchOffEvent");
  // Version 1 blocks hold none of these, so a switch loaded from one keeps its state, doors and
  // lift as they were.
  if (version >= 2) {
    exchangeInt(&switchState, "switchState");
    exchangeActorPointer(&doorsIControl[0], gDoorType, "doorsIControl1");
    exchangeActorPointer(&doorsIControl[1], gDoorType, "doorsIControl2");
    exchangeActorPointer(&doorsIControl[2], gDoorType, "doorsIControl3");
    exchangeActorPointer(&doorsIControl[3], gDoorType, "doorsIControl4");
    exchangeActorPointer(&elevatorIControl, gElevatorType, "elevatorIControl");
  }
  if (version >= 3) exchangeInt(&callFloorNum, "callFloorNum");
}

// Collects the switches whose group name matches this one's, ignoring case. The switch itself is
// not left out, and an eleventh match is fatal. The list is a snapshot: renaming a group later
// does not change it until the next setup.
void CSwitch::findGroup() {
  memset(groupSwitches, 0, sizeof groupSwitches);
  int count = 0;
  // The mission's actors in the world: the set's own list is gathered only after every actor's
  // setup.
  for (COrvexActor* a = gMissionState.actorList; a; a = a->missionNext) {
    if (a->createStatus != CREATE_ACTIVE || a->getActorType() != &gSwitchType) continue;
    auto* other = static_cast<CSwitch*>(a);
    if (strcasecmp(other->connectedGroupName, connectedGroupName) != 0) continue;
    if (count >= kMaxSwitchGroup) FATAL("CSwitch - Too many switches in the same group.");
    groupSwitches[count++] = other;
  }
}

bool CSwitch::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // The name must be settled before the cache call, since the bounds, the screen part and the draw
  // lists below are all taken from the loaded model.
  if (controlType == kKeypad) model.setModelName("keypad.smf");
  model.cache();
  setBounds(model.getBoundingBox());
  activateTimer = 0.0f;
  blinkTimer = 0.5f;
  blinkOn = 0;
  screenPart = model.findPart("screen", true);
  soundHandle = 0;
  if (switchType == kCallButton) switchState = kOff;
  if (controlType == kDoors) {
    connectedGroupName[0] = 0;
    elevatorIControl = nullptr;
    memset(groupSwitches, 0, sizeof groupSwitches);
  }
  if (controlType == kKeypad) {
    memset(doorsIControl, 0, sizeof doorsIControl);
    if (switchType == kToggle) {
      elevatorIControl = nullptr;
      findGroup();
    } else if (switchType == kCallButton) {
      connectedGroupName[0] = 0;
      switchOffEvent[0] = 0;
    }
  }
  if (controlType == kEvent) {
    switchState = kOff;
    switchType = kOneShot;  // an event switch always acts once
  }
  resetScreenMaterials();
  // The draw list: every part of the model, whatever its count.
  CModel* m = model.getModelPtr();
  // A negative count becomes 0 here, because the cast to size_t would otherwise ask for an
  // enormous list.
  const int parts = m->partCount > 0 ? m->partCount : 0;
  drawMeshes_.assign(size_t(parts), nullptr);
  drawMaterials_.assign(size_t(parts), nullptr);
  drawMatrices_.assign(size_t(parts), nullptr);
  return true;
}

void CSwitch::activate() {
  if (activateTimer > 0.0f) return;
  // The lockout starts before the state is looked at, so pressing a used one-shot switch restarts
  // the two seconds too, though it does nothing else.
  activateTimer = kSwitchLockout;
  switch (switchType) {
    case kOneShot:
      if (switchState != kOff) return;
      switchState = kUsed;
      break;
    case kToggle:
      switchState = switchState == kOff ? kOn : kOff;
      break;
    case kCallButton:
      break;
    default:
      return;
  }
  if (controlType == kDoors || controlType == kKeypad)
    soundHandle = gSound.playSfxAt(this, "env_elevator_call.wav @3", &position);
  else if (controlType == kEvent)
    soundHandle = gSound.playSfxAt(this, "node_network_power.wav @3", &position);
  switch (controlType) {
    case kDoors:
      for (CDoor* door : doorsIControl)
        if (door) door->activate();
      break;
    case kKeypad:
      if (switchType == kToggle) {
        if (switchState == kOff) gEventList.execute(switchOffEvent);
        if (switchState == kOn) gEventList.execute(switchOnEvent);
        // The members only copy the state and are not activated, so one press runs the group's
        // event once.
        for (COrvexActor* member : groupSwitches)
          if (auto* s = static_cast<CSwitch*>(castActor(member, gSwitchType.hash))) s->switchState = switchState;
      } else if (switchType == kCallButton && elevatorIControl) {
        elevatorIControl->callToFloor(callFloorNum);
      }
      break;
    case kEvent:
      gEventList.execute(switchOnEvent);
      break;
    default:
      break;
  }
}

void CSwitch::process(float timeStep) {
  activateTimer -= timeStep;
  if (activateTimer < 0.0f) activateTimer = 0.0f;
  // A used event switch no longer blinks; getScreenMaterial tests kUsed first, so it shows green
  // whatever blinkOn holds.
  if (switchState == kUsed && controlType == kEvent) {
    blinkOn = 0;
    blinkTimer = 0.0f;
    return;
  }
  blinkTimer -= timeStep;
  // With the 0.5 s that setup loads, the screen is dark for half a second, then lit for 0.75 s and
  // dark for 0.25 s in turn: a cycle of one second, plus the frames' overshoot, which is not
  // carried over.
  if (blinkTimer <= 0.0f) {
    blinkOn = blinkOn ? 0 : 1;
    blinkTimer = blinkOn ? kBlinkLit : kBlinkDark;
  }
}

CMaterial* CSwitch::getScreenMaterial() {
  if (switchState == kUsed) return &gScreenMaterials[kGreen];
  if (blinkOn) return &gScreenMaterials[controlType == kKeypad ? kLiftOn : kRed];
  return &gScreenMaterials[controlType == kKeypad ? kLiftOff : kDarkRed];
}

int CSwitch::render() {
  pushTransform();
  const int visible = CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    CModel* m = model.getModelPtr();
    const bool animated = m->isAnimated();
    const CXform* matrices = animated ? model.getPartMatrices() : nullptr;
    // The lists were sized at setup, so taking the smaller count keeps the index inside both them
    // and the model if the model has changed since.
    const int count = int(drawMeshes_.size()) < m->partCount ? int(drawMeshes_.size()) : m->partCount;
    for (int i = 0; i < count; i++) {
      drawMeshes_[size_t(i)] = m->meshes[i];
      drawMaterials_[size_t(i)] = i == screenPart ? getScreenMaterial() : m->getPartMaterial(i);
      drawMatrices_[size_t(i)] = matrices ? &matrices[i] : nullptr;
    }
    if (count) modelRenderMeshParts(drawMeshes_.data(), drawMaterials_.data(), count, matrices ? drawMatrices_.data() : nullptr);
  }
  popTransform();
  return visible;
}
