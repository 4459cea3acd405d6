// A keypad or button the hero presses. By its control type it opens up to four doors, toggles a
// state shared by its group of switches and runs on and off events, calls a lift to a floor, or
// runs one event once. The model's part "screen" shows the state: green when used up, otherwise
// a blinking red (or the lift call colours).
#pragma once

#include <cstdint>
#include <vector>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

class CDoor;
class CElevator;
class CMesh;
struct CMaterial;

constexpr int32_t kSwitchLatestVersion = 3;
constexpr int kMaxSwitchGroup = 10;
// Seconds a switch ignores presses after one.
constexpr float kSwitchLockout = 2.0f;

class CSwitch : public COrvexActor {
 public:
  enum : int32_t { kOff = 0, kOn = 1, kUsed = 2 };
  enum : int32_t { kOneShot = 0, kToggle = 1, kCallButton = 2 };
  enum : int32_t { kDoors = 0, kKeypad = 1, kEvent = 2 };

  CSwitch();
  ~CSwitch() override;

  void process(float timeStep) override;
  int render() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // The press.
  void activate();
  // The material the screen part shows now.
  CMaterial* getScreenMaterial();

  CModelInstance model;
  uint32_t soundHandle = 0;
  char switchOnEvent[100] = "";
  char switchOffEvent[100] = "";
  int32_t switchState = kOff;
  int32_t switchType = kCallButton;
  int32_t controlType = kKeypad;
  // Doors and a lift; a name of an actor of another class reads as none.
  CDoor* doorsIControl[4] = {};
  CElevator* elevatorIControl = nullptr;
  int32_t callFloorNum = 0;
  char connectedGroupName[32] = "";
  COrvexActor* groupSwitches[kMaxSwitchGroup] = {};
  float activateTimer = 0.0f;
  float blinkTimer = 0.0f;
  uint8_t blinkOn = 0;
  int32_t screenPart = -1;

 private:
  void findGroup();
  // Every part of the model, screen included, made at setup so drawing allocates nothing.
  std::vector<CMesh*> drawMeshes_;
  std::vector<CMaterial*> drawMaterials_;
  std::vector<const CXform*> drawMatrices_;
};

extern SActorType gSwitchType;

// The five materials every switch's screen shows, in the order "green.tif", "red.tif",
// "darkred.tif", "elevator_switch_on.tif", "elevator_switch_off.tif".
constexpr int kSwitchMaterialCount = 5;
CMaterial* getSwitchMaterial(int index);
