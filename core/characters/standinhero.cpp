#include "core/characters/standinhero.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/actors/door.h"
#include "core/actors/elevator.h"
#include "core/actors/lever.h"
#include "core/actors/spawn.h"
#include "core/actors/switch.h"
#include "core/characters/demoragdoll.h"
#include "core/characters/mainchar.h"
#include "core/state/character.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"

namespace standinhero {

constexpr float kBodyCentreHeight = 1.0f;
constexpr int kMaxSeenDoors = 16;

constexpr int kMaxMotionCalls = 8;  // each event ends a call with the rest of the step left

struct SStandInWalk {
  bool placed = false;
  int frame = 0;  // the hero's frames this level
  int shownMotion = -1;
  // Doors seen out of their closed state, by name: an auto-closing door is shut again by the end.
  int seenDoorCount = 0;
  char seenDoors[kMaxSeenDoors][32] = {};
  // The lift it stood in (or rode) last frame: a request is raised once on stepping in.
  CElevator* liftIn = nullptr;
  int liftButton = -1;  // the button held until the car moves; -1 for none
};
SStandInWalk& standIn() {
  static SStandInWalk walk;
  return walk;
}

// Hero 0 when it is the mission's hero (a CMainCharacter); the walk drives nobody else.
CCharacter* heroZero() {
  if (gHeroes.count < 1) return nullptr;
  return static_cast<CCharacter*>(castActor(gHeroes.heroes[0], gMainCharacterType.hash));
}

// One of the set's characters, so props that read character cylinders (cloth) feel it. The set
// clears its lists between missions, so the hero joins again whenever it is missing.
void joinSetCharacters(CCharacter* hero) {
  for (int i = 0; i < gOrvexSet.characterCount; i++)
    if (gOrvexSet.characters[i] == hero) return;
  if (gOrvexSet.characterCount < kMaxSetActors) gOrvexSet.characters[gOrvexSet.characterCount++] = hero;
}

// The hero's body sweeps from where it was: what it walks into answers as to hero 0 moving.
void sweep(CCharacter* hero, const CVector& from, const CVector& to) {
  CCollisionInfo q;
  q.queryClass = 0;
  const CVector lift(0, kBodyCentreHeight, 0);
  q.setMovingSphere(from.add(lift), hero->radius, to.subtract(from));
  COrvexActor* previous = gCurrentActor;
  gCurrentActor = hero;
  gOrvexSet.collide(&q);
  gCurrentActor = previous;
}

void noteOpenDoors() {
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    auto* door = static_cast<CDoor*>(castActor(gOrvexSet.setActors[i], gDoorType.hash));
    if (!door || door->doorState == CDoor::kClosed) continue;
    bool known = false;
    for (int k = 0; k < standIn().seenDoorCount && !known; k++) known = strcmp(standIn().seenDoors[k], door->name) == 0;
    if (!known && standIn().seenDoorCount < kMaxSeenDoors)
      snprintf(standIn().seenDoors[standIn().seenDoorCount++], 32, "%s", door->name);
  }
}

// Standing in the car's call zone, or riding it.
bool standsIn(CElevator* lift, const COrvexActor& body) { return body.owner == lift || lift->inCallZone(body); }

// As a player would hold up or down on stepping into a lift: up while the car has a stop above
// its floor, else down, held each frame (the controls are read afresh every frame) until the car
// moves. The lift reads and clears the request itself; one it has not read when the hero steps
// out is dropped, so it cannot move a lift he is not in.
void askLift(CCharacter* hero) {
  SStandInWalk& walk = standIn();
  CElevator* in = nullptr;
  for (int i = 0; i < gOrvexSet.setActorCount && !in; i++) {
    auto* lift = static_cast<CElevator*>(castActor(gOrvexSet.setActors[i], gElevatorType.hash));
    if (lift && standsIn(lift, *hero)) in = lift;
  }
  SControlButton* buttons = hero->controls.buttons;
  if (in != walk.liftIn) {
    walk.liftIn = in;
    walk.liftButton = -1;
    buttons[kElevatorUpButton] = buttons[kElevatorDownButton] = SControlButton{};
    if (!in) return;
    bool stopAbove = false;
    for (int f = std::max(in->currentFloor + 1, 0); f < kElevatorFloors && !stopAbove; f++)
      stopAbove = in->callSwitchLocation[f] != 0;
    walk.liftButton = stopAbove ? kElevatorUpButton : kElevatorDownButton;
    debugPrintf("PATHPROPS: the hero asks %s %s at floor %d\n", in->name, stopAbove ? "up" : "down", in->currentFloor);
  }
  if (!in || walk.liftButton < 0) return;
  if (in->moving) {
    walk.liftButton = -1;  // taken
    return;
  }
  buttons[walk.liftButton] = {kButtonHeld, 0};
}

// What the hero meets where it now stands, having come from `from`.
void meetProps(CCharacter* hero, const CVector& from) {
  standIn().placed = true;
  sweep(hero, from, hero->position);
  pressSwitchNear(hero->position);
  noteOpenDoors();
}

// Walk while the player holds a direction, else stand; the motion's root displacement is the step
// the movement takes.
void walkByControls(CMainCharacter* hero, float dt) {
  const float forward = hero->controls.forward;
  if (forward != 0) {
    hero->facingSign = forward > 0 ? 1.0f : -1.0f;
    hero->idleTime = 0;
  } else {
    hero->idleTime += dt;
  }
  hero->heroMode = 0;
  // Along the view: +x facing right, -x facing left.
  const float heading = hero->facingSign > 0 ? kPi / 2 : -kPi / 2;
  if (hero->orientation.heading != heading) {
    const CEulerAngles facing{0, heading, 0};
    const CVector at = hero->position;
    hero->setLocation(&at, &facing);
  }
  if (hero->hasModel() && hero->model.motionList) {
    hero->model.setDesiredStateByName(forward != 0 ? "walk" : "idle");
    float step = dt;
    for (int calls = 0; calls < kMaxMotionCalls && step > 0; calls++) hero->model.advance(step);
    hero->model.computePose();
  }
  if (hero->airborne) hero->applyGravity(dt, 1.0f);
  hero->moveByVelocity(dt);
  hero->model.motionDelta = CVector(0, 0, 0);
  if (hero->hasModel() && hero->model.motionList && hero->model.currentMotion != standIn().shownMotion) {
    standIn().shownMotion = hero->model.currentMotion;
    debugPrintf("demo hero: frame %d motion %s at x %.2f\n", standIn().frame, hero->model.getCurrentMotion()->name,
                double(hero->position.x));
  }
}

}  // namespace standinhero

void resetStandInHero() { standinhero::standIn() = standinhero::SStandInWalk{}; }

void stepStandInHero(CMainCharacter* hero, float dt) {
  using namespace standinhero;
  joinSetCharacters(hero);
  const CVector from = hero->position;
  CVector at = hero->position;
  const int frame = standIn().frame;
  if (stepDemoRagdoll(frame, &hero->model, &at, hero->orientation.heading, dt)) {
    hero->setLocation(&at, nullptr);
  } else {
    walkByControls(hero, dt);
  }
  standIn().frame++;
  meetProps(hero, from);
}

void holdStandInLiftButtons() {
  if (CCharacter* hero = standinhero::heroZero()) standinhero::askLift(hero);
}

void moveStandInHero(const CVector& position) {
  using namespace standinhero;
  CCharacter* hero = heroZero();
  if (!hero) return;
  joinSetCharacters(hero);
  const CVector from = standIn().placed ? hero->position : position;
  const CEulerAngles facing = hero->orientation;
  hero->setLocation(&position, &facing);
  meetProps(hero, from);
  askLift(hero);
}

void reportStandInProps() {
  using namespace standinhero;
  for (int k = 0; k < standIn().seenDoorCount; k++) debugPrintf("PROPS: door '%s' opened\n", standIn().seenDoors[k]);
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    if (auto* s = static_cast<CSwitch*>(castActor(a, gSwitchType.hash))) {
      if (s->controlType != CSwitch::kKeypad || s->switchType != CSwitch::kToggle) continue;
      bool on = true;
      int members = 0;
      for (COrvexActor* m : s->groupSwitches)
        if (m) members++, on = on && static_cast<CSwitch*>(m)->switchState == CSwitch::kOn;
      debugPrintf("PROPS: keypad group '%s' of %d at '%s' %s\n", s->connectedGroupName, members, s->name,
                  on ? "on" : "off");
    } else if (auto* l = static_cast<CLever*>(castActor(a, gLeverType.hash))) {
      debugPrintf("PROPS: lever '%s' at %.2f\n", l->name, double(l->param));
    } else if (auto* t = static_cast<CSpawnTrigger*>(castActor(a, gSpawnTriggerType.hash))) {
      debugPrintf("PROPS: spawn trigger '%s' resting %.1f s\n", t->name, double(t->delayTimer));
    }
  }
}
