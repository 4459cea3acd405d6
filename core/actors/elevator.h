// The lift car: serves up to ten floors along a vertical shaft (16 units a floor) or, in its
// horizontal form, a track (8 units a floor). Hero 0 rides it by standing in the car and asking up
// or down; call switches bring it to their floor. It carries its riders, turns back when a rider
// would be pushed into the world, crushes parasites caught inside, and animates its doors.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kElevatorLatestVersion = 2;
constexpr int kElevatorFloors = 10;
constexpr int32_t kNoTargetFloor = -999;

class CElevator : public COrvexActor {
 public:
  CElevator();
  ~CElevator() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // From a call switch on that floor; ignored while moving, for the current floor, out of range or
  // for a floor without a stop.
  void callToFloor(int floor);
  // Modes 0 and 3 look up, 1 and 2 down, for the nearest floor with a stop.
  void callInDirection(int mode);
  void goToFloor(int floor);
  void announceLevel();
  // Where an idle car listens for its rider: on the car's floor, 2 high and 2.75 around.
  bool inCallZone(const COrvexActor& character) const;
  // The announcement's sample for the current floor; false when physicalBaseLevel is not 1..14.
  bool getAnnouncementName(char* out, int size) const;

  int32_t groundType = 5;  // METAL
  char loopSoundName[32] = "env_elevator_loop.wav";
  uint32_t loopSound = 0;  // after arrival it holds the stop sound
  uint32_t startSound = 0;
  uint32_t announceSound = 0;
  int32_t callSwitchLocation[kElevatorFloors] = {};
  int32_t elevatorType = 0;  // 0 vertical, else horizontal
  int32_t doorsClosing = 0;
  int32_t currentFloor = 0;
  int32_t targetFloor = kNoTargetFloor;
  int32_t startingFloor = 0;
  CVector startPos{0, 0, 0};
  CVector endPos{0, 0, 0};
  float travelTime = 0.0f;
  uint8_t moving = 0;
  float travelFraction = 0.0f;
  float doorRate = 2.5f;  // fractions of the door animation a second
  int32_t physicalBaseLevel = -1;
  CModelInstance model;

 private:
  void reverse();
  void ride(float timeStep);
  void waitForRequests();
  void moveDoors(float timeStep);
};

extern SActorType gElevatorType;
