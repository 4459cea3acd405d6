/*
 * Runs a lift car that is either idle, waiting for hero 0 to ask for a direction, or moving
 * between two stored points. A trip begins in goToFloor, whether a call switch or the rider asked
 * for it, and ride advances it frame by frame until arrival clears it and announces the floor. The
 * doors are tied to the trip through doorsClosing, which goToFloor sets and arrival clears. setup
 * has to run before process, since it sets the current floor and wipes any former trip.
 */
#include "core/actors/elevator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/services.h"
#include "core/state/sonicshot.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"

// Defined ahead of kElevatorRegistration because globals of one file are initialised from top to
// bottom, and the registration is handed this object.
SActorType gElevatorType;

namespace {

const SActorTypeRegistration kElevatorRegistration(&gElevatorType, "CElevator", createActorOf<CElevator>,
                                                   kElevatorLatestVersion, &gOrvexActorType, sizeof(CElevator));

using namespace vecops;

constexpr const char* kModelName = "ELEVATOR_ANI.SMF";
constexpr const char* kStartSample = "env_elevator_start.wav";
constexpr const char* kStopSample = "env_elevator_stop.wav";
constexpr const char* kCallSample = "env_elevator_call.wav";
constexpr float kSecondsPerFloor = 1.5f;
constexpr float kFloorHeight = 16.0f;
constexpr float kHeadHeight = 5.5f;
constexpr float kCarPointDrop = 7.0f;
constexpr float kCallZoneHeight = 2.0f;
constexpr float kCallZoneRadiusSquared = 7.5625f;  // 2.75 units
constexpr float kAnnounceRangeSquared = 100.0f;
constexpr float kCrushRadius = 3.0f;
constexpr float kCrushAmount = 1000.0f;
constexpr float kCrushPushScale = 0.4f;
const CVector kCrushOffset(-3.75f, 4.0f, 2.0f);

// Null while there are no heroes, so each caller tests the result before using it.
COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

}  // namespace

CElevator::CElevator() : COrvexActor(&gElevatorType) {
  model.setModelName(kModelName);
  processOrder = 50;  // before the riders
  activeDistance = 200.0f;
}

CElevator::~CElevator() = default;

void CElevator::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gElevatorType.loadVersionValue : kElevatorLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeInt(&elevatorType, "elevatorType");
  exchangeInt(&groundType, "groundType");
  for (int32_t& stop : callSwitchLocation) exchangeInt(&stop, "Call switch location");
  exchangeInt(&startingFloor, "startingFloor");
  // A version 1 block has no base level: the field keeps its -1 and the car arrives without an
  // announcement.
  if (version >= 2) exchangeInt(&physicalBaseLevel, "physicalBaseLevel");
}

bool CElevator::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // Every car is the one model, whatever the block names.
  model.setModelName(kModelName);
  model.cache();
  const CBoundingBox3D box{CVector(-8.0f, 0.0f, 1.0f), CVector(0.0f, 14.0f, 7.25f)};
  setBounds(&box);
  travelTime = 0.0f;
  startPos = endPos = CVector(0, 0, 0);
  moving = 0;
  travelFraction = 0.0f;
  loopSound = startSound = 0;
  currentFloor = startingFloor;
  for (const char* sample : {kStartSample, kStopSample, kCallSample}) preloadSample(sample, kLoadStatic);
  return true;
}

void CElevator::callToFloor(int floor) {
  // The range tests stand before the array read, so a floor outside 0 to 9 never indexes
  // callSwitchLocation.
  if (moving || floor == currentFloor || floor < 0 || floor >= kElevatorFloors || !callSwitchLocation[floor]) return;
  goToFloor(floor);
}

void CElevator::callInDirection(int mode) {
  if (moving) return;
  int found = -1;
  // A mission's starting floor may lie anywhere an int reaches: the floor next to it is taken
  // only once it is clamped to the shaft, so it never overflows.
  if (mode == 0 || mode == 3) {
    // At floor 3 with stops at 0, 5 and 7 this takes 5; from -20 the search starts at 0.
    for (int f = std::max(currentFloor, -1) + 1; f < kElevatorFloors && found < 0; f++)
      if (callSwitchLocation[f]) found = f;
  } else if (mode == 1 || mode == 2) {
    // From 40 the search starts at 9. With no stop that way found stays -1 and the request is
    // dropped.
    for (int f = std::min(currentFloor, kElevatorFloors) - 1; f >= 0 && found < 0; f--)
      if (callSwitchLocation[f]) found = f;
  }
  if (found >= 0) goToFloor(found);
}

void CElevator::goToFloor(int floor) {
  targetFloor = floor;
  // In 64 bits: from a starting floor far outside the shaft the count of floors passes an int's.
  const int64_t d = int64_t(floor) - int64_t(currentFloor);
  // From floor 2 to 5, d is 3: 4.5 seconds, and 48 units up or 24 along the track. Downwards d is
  // negative, so the end point falls while the time stays positive.
  travelTime = float(std::llabs(d)) * kSecondsPerFloor;
  startPos = endPos = position;
  if (elevatorType == 0)
    endPos.y += float(d) * kFloorHeight;
  else
    endPos.x += float(d) * kFloorHeight * 0.5f;
  travelFraction = 0.0f;
  pushSfxOptions();
  setNextSfxChannel(0);
  if (isSfxActive(loopSound)) stopSfx(loopSound);
  loopSound = playSound2(loopSoundName);
  if (isSfxActive(startSound)) stopSfx(startSound);
  startSound = playSound2(kStartSample);
  popSfxOptions();
  doorsClosing = 1;
  moving = 1;
}

// Turns a trip round without moving the car: a quarter of the way from y 0 to 48 is 12, and three
// quarters of the way from 48 to 0 is 12 again. travelTime stays, as the length is the same. With
// the floors swapped, arrival records the floor the car came from.
void CElevator::reverse() {
  travelFraction = 1.0f - travelFraction;
  std::swap(startPos, endPos);
  std::swap(currentFloor, targetFloor);
}

void CElevator::ride(float timeStep) {
  // A trip of no length is over at once.
  travelFraction = travelTime > 0.0f ? std::min(travelFraction + timeStep / travelTime, 1.0f) : 1.0f;
  const CVector next = endPos * travelFraction + startPos * (1.0f - travelFraction);
  COrvexActor* hero = heroZero();
  const bool riding = hero && hero->owner == this;
  bool blocked = false;
  if (riding && travelFraction < 1.0f) {
    // The rider's head must not be pushed into the shaft.
    const CVector head = hero->position + CVector(0, kHeadHeight, 0);
    // Sweeps the head over exactly the step the car is about to take.
    SProbe probe = SProbe::movingSphere(head, gCoreServices.getRiderRadius(hero), head + (next - position));
    probe.worldOnly = true;
    SProbeHit hit;
    blocked = worldQuery()->sweep(probe, &hit);
  }
  if (blocked) {
    // The car skips this frame's move. With steps of 0.1, a block at 0.6 becomes 0.4, and the next
    // frame's 0.5 is where the car already stands, so it does not jump.
    reverse();
  } else {
    setLocationIfChanged(&next, &orientation);
    pushSfxOptions();
    setNextSfxChannel(0);
    if (!isSfxActive(loopSound)) loopSound = playSound2(loopSoundName);
    popSfxOptions();
  }
  if (riding && elevatorType == 0) {
    if (gCoreServices.takeLiftRequest(hero, kLiftRequestUp)) {
      // Asking for the direction the car already has changes nothing. A turn in the very frame of
      // arrival puts the fraction back to 0, and the whole trip is run in reverse.
      if (endPos.y <= startPos.y) reverse();
    } else if (gCoreServices.takeLiftRequest(hero, kLiftRequestDown)) {
      if (endPos.y >= startPos.y) reverse();
    }
  }
  if (travelFraction >= 1.0f) {
    moving = 0;
    travelFraction = 0.0f;
    travelTime = 0.0f;
    // Must be set before announceLevel, which works out the level from currentFloor.
    currentFloor = targetFloor;
    targetFloor = kNoTargetFloor;
    startPos = endPos = CVector(0, 0, 0);
    gSound.stopSfx(loopSound);
    loopSound = playSound(kStopSample);
    doorsClosing = 0;
    announceLevel();
    return;
  }
  // Parasites caught in the car while it travels are crushed.
  SProbe crush = SProbe::sphere(position + kCrushOffset, kCrushRadius);
  crush.ignoredClasses = "!CParasite";
  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kGeneric;
  damage.amount = kCrushAmount;
  damage.source = damage.attacker = this;
  damage.hitId = uint32_t(randomInt(0, 100000));
  // The push is the whole trip, not this frame's step: (0, 48, 0) for three floors up.
  const CVector trip = endPos - startPos;
  damage.push = damage.vectorA = damage.vectorB = trip;
  damage.pushScale = kCrushPushScale;
  worldQuery()->damageActors(crush, damage);
}

bool CElevator::inCallZone(const COrvexActor& character) const {
  CVector point;
  // The middle of setup's box lies 7 units above its bottom, so the drop brings the point down to
  // the car's floor.
  localToWorld(point, (localBoxMin + localBoxMax) * 0.5f);
  point.y -= kCarPointDrop;
  // The distance counts height too: for a character 2 units up, only about 1.9 of the 2.75 are
  // left sideways.
  return isInRange(0.0f, character.position.y - point.y, kCallZoneHeight) &&
         character.position.distanceSquared(point) <= kCallZoneRadiusSquared;
}

void CElevator::waitForRequests() {
  COrvexActor* hero = heroZero();
  if (!hero || !inCallZone(*hero)) return;
  const bool vertical = elevatorType == 0;
  if (gCoreServices.takeLiftRequest(hero, kLiftRequestUp))
    callInDirection(vertical ? 0 : 3);
  else if (gCoreServices.takeLiftRequest(hero, kLiftRequestDown))
    callInDirection(vertical ? 1 : 2);
}

void CElevator::moveDoors(float timeStep) {
  CModel* m = model.model;
  if (!m || m->frameCount <= 0) return;
  // Progress is read back from the model's frame, so doors caught halfway turn round from where
  // they are. 0 is shut and 1 open; at a rate of 2.5 a full run takes 0.4 seconds.
  float fraction = model.frame / float(m->frameCount);
  if (doorsClosing == 0)
    fraction = std::min(fraction + doorRate * timeStep, 1.0f);
  else
    fraction = std::max(fraction - doorRate * timeStep, 0.0f);
  model.setFrameFraction(fraction);
}

void CElevator::process(float timeStep) {
  if (gSonicShot.active) return;
  if (moving)
    ride(timeStep);
  else
    waitForRequests();
  // Comes after ride, so an arrival starts opening the doors in the same frame.
  moveDoors(timeStep);
}

bool CElevator::getAnnouncementName(char* out, int size) const {
  if (physicalBaseLevel < 1 || physicalBaseLevel > 14) return false;
  // The division drops the remainder, so two floors share a level: floors 4 and 5 with base 3 both
  // give elevator-level-05.wav.
  snprintf(out, size_t(size), "elevator-level-%.2d.wav", currentFloor / 2 + physicalBaseLevel);
  return true;
}

void CElevator::announceLevel() {
  COrvexActor* hero = heroZero();
  if (!hero || hero->position.distanceSquared(position) > kAnnounceRangeSquared) return;
  char sample[40];
  if (!getAnnouncementName(sample, sizeof sample)) {
    debugPrintf("Short bus has arrived. No physicalBaseLevel set for elevator %s\n", name);
    return;
  }
  if (isSfxActive(announceSound)) return;
  pushSfxOptions();
  setNextSfxVol(3.0f);
  announceSound = playSfx(sample);
  popSfxOptions();
}

bool CElevator::hitTest(CCollisionInfo* query) {
  CModel* m = model.model;
  const bool hit = m && m->collisionMeshCount > 0 ? collideMesh(this, query, m->getCollisionMesh(-1))
                                                   : collideBounds(this, query);
  if (hit) query->groundType = groundType;
  return hit;
}

int CElevator::render() {
  pushTransform();
  // The box is in the car's own coordinates, so it is tested while the transform is pushed.
  const int visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x) ? 1 : 0;
  if (visible && model.model) model.render(nullptr);
  popTransform();
  return visible;
}
