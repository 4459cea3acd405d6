// Elevators: trips and arrival, calls, ride requests and reversal, the blocked rider, the idle call
// zone, horizontal cars, the parasite sweep, announcements, the sonic-shot pause, doors and blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/actors/elevator.h"
#include "core/characters/mainchar.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/state/sonicshot.h"
#include "core/world/orvexset.h"
#include "engine/model/model.h"
#include "mp3support.h"
#include "propmodels.h"
#include "setfixture.h"
#include "tools/lib/pathwriter.h"

using collide::expectVector;

namespace {

constexpr float kStep = 0.125f;

// A prop that answers every query with its box and keeps the damage it takes.
class CCrushable : public COrvexActor {
 public:
  explicit CCrushable(SActorType* type) : type_(type) {
    const CBoundingBox3D box{CVector(-0.5f, 0, -0.5f), CVector(0.5f, 1, 0.5f)};
    setBounds(&box);
  }
  SActorType* getActorType() override { return type_; }
  bool hitTest(CCollisionInfo* query) override { return collideBounds(this, query); }
  void onDamage(SDamage* damage) override {
    hits++;
    last = *damage;
  }
  int hits = 0;
  SDamage last{};

 private:
  SActorType* type_;
};

SActorType gTestParasiteType;

// The parasite class as the creatures register it, or a stand-in under its name.
SActorType* parasiteType() {
  if (SActorType* known = findActorType("CParasite")) return known;
  return registerActorType(&gTestParasiteType, "CParasite", nullptr, nullptr, 1, &gCharacterType, 0);
}

class Elevators : public ::testing::Test {
 protected:
  void SetUp() override {
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    hero.position = CVector(100, 0, 100);  // far away unless a test brings him
    clearCharacterControls(&hero.controls);
    gSonicShot.active = 0;
  }
  void TearDown() override {
    hero.owner = nullptr;  // ride() sets it without the car knowing, and the test's car is gone now
    gHeroes = SHeroTable();
    clearCharacterControls(&hero.controls);
    gSonicShot.active = 0;
    if (setLoaded) gPortalSet.freeMemory();
  }
  void make(CElevator& car, const CVector& at, std::initializer_list<int> stops, int startingFloor = 0) {
    snprintf(car.name, sizeof car.name, "lift");
    for (int f : stops) car.callSwitchLocation[f] = 1;
    car.startingFloor = startingFloor;
    car.position = at;
    car.updateMatrix();
    char error[256];
    ASSERT_TRUE(car.setup(error, nullptr));
  }
  // Steps the car until it stops (at most limit steps); the steps taken. A rider moves with it.
  int runTrip(CElevator& car, int limit = 200) {
    int steps = 0;
    while (car.moving && steps < limit) {
      const float before = car.position.y;
      car.process(kStep);
      if (hero.owner == &car) hero.position.y += car.position.y - before;
      steps++;
    }
    return steps;
  }
  // The player presses the lift's up or down button.
  void press(int button) { hero.controls.buttons[button] = {kButtonHeld, 0}; }
  void ride(CElevator& car) {
    hero.owner = &car;
    hero.position = car.position.add(CVector(-4, 0.5f, 4));
  }
  actortest::CPropModels models{"ELEVATOR_ANI", 11};
  CCharacter hero;
  bool setLoaded = false;
};

TEST_F(Elevators, AThreeFloorTripTakesFourAndAHalfSeconds) {
  CElevator car;
  make(car, CVector(10, 0, 10), {0, 3});
  EXPECT_STREQ(car.model.modelName, "ELEVATOR_ANI.SMF");
  car.callToFloor(3);
  ASSERT_TRUE(car.moving);
  EXPECT_FLOAT_EQ(car.travelTime, 4.5f);
  EXPECT_EQ(car.doorsClosing, 1);
  car.callToFloor(0);  // ignored while moving
  EXPECT_EQ(car.targetFloor, 3);
  const int steps = runTrip(car);
  EXPECT_GE(steps, 36);
  EXPECT_LE(steps, 37);
  EXPECT_FLOAT_EQ(car.position.y, 48.0f);
  EXPECT_EQ(car.currentFloor, 3);
  EXPECT_EQ(car.targetFloor, kNoTargetFloor);
  EXPECT_EQ(car.doorsClosing, 0);
  expectVector(car.startPos, 0, 0, 0);
}

TEST_F(Elevators, CallsThatAreIgnored) {
  CElevator car;
  make(car, CVector(0, 0, 0), {0, 2});
  for (int floor : {0, 1, -1, 10, 99}) {
    car.callToFloor(floor);
    EXPECT_FALSE(car.moving) << floor;
  }
  // Nothing below floor 0: the request does nothing.
  car.callInDirection(1);
  EXPECT_FALSE(car.moving);
  car.callInDirection(0);
  EXPECT_EQ(car.targetFloor, 2);
}

TEST_F(Elevators, RideRequestsReverseAVerticalCar) {
  CElevator car;
  make(car, CVector(0, 32, 0), {0, 2}, 2);
  car.callToFloor(0);
  ride(car);
  for (int i = 0; i < 8; i++) car.process(kStep);  // a third of the way down
  EXPECT_NEAR(car.travelFraction, 1.0f / 3, 1e-4f);
  press(kElevatorDownButton);  // the way it goes already: consumed, no change
  car.process(kStep);
  EXPECT_EQ(car.targetFloor, 0);
  EXPECT_FALSE(gCoreServices.takeLiftRequest(&hero, kLiftRequestDown));
  press(kElevatorUpButton);
  const float y = car.position.y;
  car.process(kStep);
  EXPECT_EQ(car.currentFloor, 0);
  EXPECT_EQ(car.targetFloor, 2);
  EXPECT_NEAR(car.travelFraction, 1 - 10.0f / 24, 1e-4f);  // keeps its place
  EXPECT_NEAR(car.position.y, y - 32.0f / 24, 1e-3f);  // the step was taken, then turned
  runTrip(car);
  EXPECT_EQ(car.currentFloor, 2);
  EXPECT_FLOAT_EQ(car.position.y, 32.0f);
}

TEST_F(Elevators, TheIdleCallZoneAndHorizontalCars) {
  CElevator car;
  car.elevatorType = 1;
  make(car, CVector(20, 0, 0), {0, 1});
  // The zone: the box's centre dropped by 7, up to 2 above it and 2.75 around.
  hero.position = CVector(20 - 4 + 2.9f, 1, 4.125f);
  press(kElevatorUpButton);
  car.process(kStep);
  EXPECT_FALSE(car.moving);
  hero.position = CVector(20 - 4 + 2.5f, 1, 4.125f);
  car.process(kStep);
  ASSERT_TRUE(car.moving);
  expectVector(car.endPos, 28, 0, 0);
  // Riding a horizontal car, requests wait.
  hero.owner = &car;
  press(kElevatorDownButton);
  runTrip(car);
  EXPECT_EQ(car.currentFloor, 1);
  EXPECT_FLOAT_EQ(car.position.x, 28.0f);
  EXPECT_TRUE(gCoreServices.takeLiftRequest(&hero, kLiftRequestDown));
}

TEST_F(Elevators, ABlockedRiderTurnsTheCarBack) {
  setfixture::loadSet(tools::makeDemoSet());
  setLoaded = true;
  CElevator car;
  make(car, CVector(12, 0, 6), {0, 1});
  car.callToFloor(1);
  ride(car);
  float highest = 0;
  for (int i = 0; i < 200 && car.moving; i++) {
    runTrip(car, 1);
    highest = std::max(highest, car.position.y);
  }
  EXPECT_FALSE(car.moving);
  EXPECT_EQ(car.currentFloor, 0);  // the hall's ceiling at 10 stops the rider's head
  EXPECT_FLOAT_EQ(car.position.y, 0.0f);
  EXPECT_GT(highest, 1.0f);
  EXPECT_LT(highest, 10.0f - 5.5f);
}

TEST_F(Elevators, OnlyParasitesAreCrushed) {
  setfixture::loadSet(tools::makeDemoSet());
  setLoaded = true;
  CElevator car;
  make(car, CVector(12, 0, 6), {0, 1});
  CCrushable parasite(parasiteType()), crate(&actortest::gTestPropType);
  for (CCrushable* a : {&parasite, &crate}) {
    a->position = CVector(12 - 3.75f, 3.5f, 8);
    a->updateMatrix();
    gPortalSet.linkActor(a);
  }
  car.callToFloor(1);
  car.process(kStep);
  EXPECT_EQ(crate.hits, 0);
  ASSERT_EQ(parasite.hits, 1);
  EXPECT_EQ(parasite.last.damageType, EDamageType::kGeneric);
  EXPECT_FLOAT_EQ(parasite.last.amount, 1000.0f);
  EXPECT_EQ(parasite.last.source, &car);
  EXPECT_EQ(parasite.last.attacker, &car);
  EXPECT_LE(parasite.last.hitId, 100000u);
  expectVector(parasite.last.push, 0, 16, 0);
  expectVector(parasite.last.vectorB, 0, 16, 0);
  EXPECT_FLOAT_EQ(parasite.last.pushScale, 0.4f);
  gPortalSet.freeMemory();
  setLoaded = false;
}

TEST_F(Elevators, AnnouncementsAndTheSonicShotPause) {
  CElevator car;
  make(car, CVector(0, 0, 0), {0, 1});
  struct SCase {
    int floor, base;
    const char* name;
  } cases[] = {{4, 3, "elevator-level-05.wav"}, {5, 3, "elevator-level-05.wav"}, {0, 1, "elevator-level-01.wav"},
               {9, 14, "elevator-level-18.wav"}, {2, 0, nullptr},  {2, 15, nullptr}};
  for (const SCase& c : cases) {
    car.currentFloor = c.floor;
    car.physicalBaseLevel = c.base;
    char name[40] = "";
    EXPECT_EQ(car.getAnnouncementName(name, sizeof name), c.name != nullptr) << c.floor << " " << c.base;
    if (c.name) {
      EXPECT_STREQ(name, c.name);
    }
  }
  hero.position = CVector(5, 0, 5);
  car.physicalBaseLevel = -1;
  testing::internal::CaptureStdout();
  car.announceLevel();
  hero.position = CVector(9, 0, 9);  // beyond 10 units: nothing said
  car.announceLevel();
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string line = "Short bus has arrived. No physicalBaseLevel set for elevator lift\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line));

  car.currentFloor = 0;
  car.callToFloor(1);
  gSonicShot.active = 1;
  car.process(kStep);
  EXPECT_FLOAT_EQ(car.travelFraction, 0.0f);
  gSonicShot.active = 0;
  car.process(kStep);
  EXPECT_GT(car.travelFraction, 0.0f);
}

TEST_F(Elevators, DoorsCloseForATripAndOpenOnArrival) {
  CElevator car;
  make(car, CVector(0, 0, 0), {0, 1});
  const float frames = float(car.model.model->frameCount);
  car.process(0.2f);
  EXPECT_NEAR(car.model.frame / frames, 0.5f, 1e-4f);  // 0.4 s for the whole way
  car.process(0.3f);
  const float open = car.model.frame / frames;
  EXPECT_GT(open, 0.9f);
  car.callToFloor(1);
  car.process(0.2f);
  EXPECT_LT(car.model.frame / frames, open - 0.4f);
}

// Hero 0's lift buttons 4 (Elevator up) and 5 (Elevator down), held by the player: the car the
// hero stands in takes the request from the control block (reading clears it) and the hero's
// request is told once, when taken; a car he is not in leaves the button alone.
TEST_F(Elevators, TheHerosLiftButtonsAreTakenByTheCarHeStandsIn) {
  CMainCharacter hero;
  snprintf(hero.name, sizeof hero.name, "%s", "hero");
  gHeroes = SHeroTable();
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;
  CElevator low, high;
  make(low, CVector(10, 0, 0), {0, 1, 2});
  make(high, CVector(40, 32, 0), {0, 1, 2}, 2);
  auto standAt = [&](const CVector& at) {
    const CEulerAngles facing{0, 0, 0};
    hero.setLocation(&at, &facing);
  };
  SControlButton* buttons = hero.controls.buttons;
  // Out of the low car's call zone (its floor is at (6, 0, 4.125)): up is held and not taken.
  standAt(CVector(3.0f, 0.5f, 4));
  buttons[kElevatorUpButton] = {kButtonHeld, 0};
  low.process(kStep);
  EXPECT_FALSE(low.moving);
  EXPECT_EQ(buttons[kElevatorUpButton].state, kButtonHeld);
  // In it, the car takes the request and goes up.
  standAt(CVector(6.5f, 0.5f, 4));
  {
    testutil::LogCapture log;
    low.process(kStep);
    EXPECT_NE(log.text().find("HERO: hero asks the lift up\n"), std::string::npos) << log.text();
  }
  ASSERT_TRUE(low.moving);
  EXPECT_EQ(low.targetFloor, 1);
  EXPECT_EQ(buttons[kElevatorUpButton].state, kButtonIdle);
  runTrip(low);
  ASSERT_EQ(low.currentFloor, 1);

  // At its top floor a car is asked down by button 5.
  standAt(CVector(36, 32.5f, 4));
  buttons[kElevatorDownButton] = {kButtonHeld, 0};
  {
    testutil::LogCapture log;
    high.process(kStep);
    EXPECT_NE(log.text().find("HERO: hero asks the lift down\n"), std::string::npos) << log.text();
  }
  ASSERT_TRUE(high.moving);
  EXPECT_EQ(high.targetFloor, 1);
  EXPECT_EQ(buttons[kElevatorDownButton].state, kButtonIdle);
  gHeroes = SHeroTable();
}

TEST(ElevatorBlocks, TheLatestSavesAsTheWriterWritesAndVersionOneHasNoBaseLevel) {
  tools::SElevatorBlock b;
  b.name = "lift";
  b.callSwitchLocation[0] = b.callSwitchLocation[2] = 1;
  b.startingFloor = 2;
  b.physicalBaseLevel = 3;
  const std::string text = tools::buildElevatorBlock(b);
  CElevator car;
  actortest::loadBlock(&car, text);
  EXPECT_EQ(car.callSwitchLocation[2], 1);
  EXPECT_EQ(car.callSwitchLocation[1], 0);
  EXPECT_EQ(car.startingFloor, 2);
  EXPECT_EQ(car.physicalBaseLevel, 3);
  EXPECT_EQ(actortest::saveBlock(&car), text);
  b.physicalBaseLevel = -1;
  std::string v1 = tools::buildElevatorBlock(b);
  const size_t at = v1.find("\t-1    // physicalBaseLevel\n");
  ASSERT_NE(at, std::string::npos);
  v1.erase(at, strlen("\t-1    // physicalBaseLevel\n"));
  std::unique_ptr<CElevator> old(
      actortest::loadAtVersion<CElevator>(v1, gElevatorType.loadVersion, 1, kElevatorLatestVersion));
  EXPECT_EQ(old->physicalBaseLevel, -1);  // the block ends before it: nothing was read for it
  EXPECT_EQ(old->startingFloor, 2);
}

}  // namespace
