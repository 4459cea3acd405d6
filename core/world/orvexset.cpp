/*
 * Keeps the set's actor lists and view state in one global and hands geometry, lighting and search
 * work to gPortalSet. updateRoomDistances measures how far rooms lie from heroes and cameras and
 * fills activeActors and tracked; processActiveActors then walks activeActors in that order and
 * follows up each move. An actor may be deleted during that walk, so removeSetActor looks at
 * gPassRunning to choose between blanking an entry and closing the gap. The lists hold plain
 * pointers, so a deleted actor must leave through removeSetActor before they are walked again.
 */
#include "core/world/orvexset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/physics/collisioninfo.h"
#include "core/physics/rigidbody.h"
#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/world/classdrawstats.h"
#include "core/world/wateractor.h"
#include "core/world/weather.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "engine/draw/mini3d.h"
#include "engine/render/hdr.h"

COrvexSet gOrvexSet;

namespace {

// True while the actor pass calls process: the processed list keeps its places until it ends.
bool gPassRunning = false;

// Drops every entry of the actor, keeping the order of the others.
void removeFrom(COrvexActor** list, int32_t* count, const COrvexActor* actor) {
  // Compacts in place, so [A, B, A, C] without A becomes [B, C]. A null actor closes the holes the
  // pass leaves.
  int kept = 0;
  for (int i = 0; i < *count; i++)
    if (list[i] != actor) list[kept++] = list[i];
  *count = kept;
}

}  // namespace

COrvexSet::COrvexSet() {
  setName[0] = geometryName[0] = '\0';
  setActorCount = characterCount = trackedCount = waterActorCount = objectiveCount = 0;
  visibleActorCount = activeActorCount = 0;
  // trackCharacter finds a free slot by its null actor, not by trackedCount, so the table has to
  // start empty.
  memset(tracked, 0, sizeof tracked);
  viewport[0] = viewport[1] = 0;
  viewport[2] = 640;
  viewport[3] = 480;
  cameraPosition = lookPoint = CVector(0, 0, 0);
  cameraMatrix.identity();
  fieldOfView = 1.0f;
  renderToTexture = 0;
  defaultGroundType = 2;
  ownBackground = 0;
  litActor = nullptr;
  clearFrameLights();
}

// The portal set frees its own memory when it is destroyed; at exit the two globals go in no set
// order, so this one does not reach into the other.
COrvexSet::~COrvexSet() { setName[0] = geometryName[0] = '\0'; }

// Leaves the set, character, water, visible and active lists as they are.
void COrvexSet::clearLists() {
  gPortalSet.resetParts();
  clearFrameLights();
  objectiveCount = 0;
  memset(tracked, 0, sizeof tracked);
}

bool COrvexSet::loadGeometry(const SMissionState* mission) { return loadGeometry(mission->getSetPath()); }

// Keeps just the bare name of setPath: harbour gives geometryName harbour.pst. The result is true
// whatever happens inside load.
bool COrvexSet::loadGeometry(const char* setPath) {
  char name[kMaxPath];
  splitPath(setPath, nullptr, nullptr, name, nullptr);
  snprintf(setName, sizeof setName, "%s", name);
  makePath(geometryName, nullptr, nullptr, setName, ".pst");
  gCoreServices.showLoadProgress(translateMessage("Loading set geometry"));
  gPortalSet.load(geometryName);
  clearLists();
  return true;
}

void COrvexSet::unload() {
  setName[0] = geometryName[0] = '\0';
  gPortalSet.freeMemory();
}

void COrvexSet::resetFrameLists() {
  clearLists();
  // The mission calls this before its actors set up: owners of past missions leave the bodies'
  // shared ignore list, so they neither stay listed nor count toward its limit.
  CRigidBody::getCollisionInfo()->ignoreCount = 0;
}

void COrvexSet::startScene() {
  gWeather.setType(0);
  gPortalSet.initScene();
  viewport[0] = viewport[1] = 0;
  viewport[2] = float(gDisplay.width);
  viewport[3] = float(gDisplay.height);
  clearLists();
  clearClassDrawStats();
  sceneActive = 1;
}

void COrvexSet::endScene() {
  gPortalSet.endScene();
  clearLists();
  sceneActive = 0;
}

// Slot 0 is kept for the first hero, so others start at 1. With 79 others in place, a newcomer
// displaces the farthest when strictly nearer, and trackedCount stays the same because one entry
// replaced another.
void COrvexSet::trackCharacter(COrvexActor* actor) {
  COrvexActor* hero = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
  if (actor == hero) {
    tracked[0] = {actor, 0};
    trackedCount++;
    return;
  }
  float d = hero ? actor->position.distanceSquared(hero->position) : 0;
  int farthest = -1;
  for (int i = 1; i < kMaxTrackedCharacters; i++) {
    if (!tracked[i].actor) {
      tracked[i] = {actor, d};
      trackedCount++;
      return;
    }
    if (farthest < 0 || tracked[i].distanceSquared > tracked[farthest].distanceSquared) farthest = i;
  }
  if (d < tracked[farthest].distanceSquared) tracked[farthest] = {actor, d};
}

void COrvexSet::updateRoomDistances() {
  activeActorCount = 0;
  memset(tracked, 0, sizeof tracked);
  trackedCount = 0;
  CPortalSet& set = gPortalSet;
  set.resetRoomDistances();
  for (int h = 0; h < gHeroes.count && h < 2; h++)
    if (gHeroes.heroes[h]) set.computeRoomDistances(gHeroes.heroes[h]->position);
  for (int c = 0; c < gGameCameras.count; c++) {
    const SGameCamera* camera = gGameCameras.cameras[c];
    if (!camera) continue;
    // Set after the heroes' distances are in, so actors in a camera's rooms are judged at distance
    // 0 wherever the heroes are.
    for (int i = 0; i < camera->roomCount && i < kMaxCameraRooms; i++)
      if (camera->rooms[i] >= 0 && camera->rooms[i] < set.roomCount) set.rooms[camera->rooms[i]]->travelDistance = 0;
  }
  for (int a = 0; a < setActorCount; a++) {
    COrvexActor* actor = setActors[a];
    if (!actor || actor->dormant) continue;
    // One room within activeDistance is enough to list the actor, and the break keeps it from
    // being listed twice. An actor with no rooms is neither listed nor put to sleep here.
    for (int i = 0; i < actor->roomCount && i < 8; i++) {
      int room = actor->rooms[i];
      float distance = room >= 0 && room < set.roomCount ? set.rooms[room]->travelDistance : kUnreachedDistance;
      if (distance > actor->activeDistance) {
        if (actor->wasPassedRecently()) actor->onSleep(2);
        continue;
      }
      if (!actor->wasPassedRecently()) actor->onWake();
      activeActors[activeActorCount++] = actor;
      auto* character = static_cast<CCharacterBase*>(castActor(actor, gCharacterType.hash));
      if (character && character->getLifeState() == 0) trackCharacter(actor);
      break;
    }
  }
  // std::sort promises no order between equal processOrder values, so actors that must run one
  // after the other need different ones.
  std::sort(activeActors, activeActors + activeActorCount,
            [](const COrvexActor* a, const COrvexActor* b) { return a->processOrder < b->processOrder; });
}

void COrvexSet::processActiveActors() {
  const float dt = gGameState.dt;
  if (dt <= 0) return;
  gPassRunning = true;
  for (int i = 0; i < activeActorCount; i++) {
    COrvexActor* actor = activeActors[i];
    if (!actor) continue;  // deleted by an actor processed before it
    // walkTest reads this to leave the walker's own body out of its sweep.
    gCurrentActor = actor;
    const CVector oldPosition = actor->position;
    const CEulerAngles oldOrientation = actor->orientation;
    actor->process(dt);
    // removeSetActor blanks the entry when process deletes the actor, so the entry is checked
    // before the pointer is used again.
    if (!activeActors[i]) {  // it deleted itself
      gCurrentActor = nullptr;
      continue;
    }
    actor->stampPassFrame();
    // Exact compares: any change at all moves the actor's matrix or bounds.
    if (actor->orientation.pitch != oldOrientation.pitch || actor->orientation.heading != oldOrientation.heading ||
        actor->orientation.bank != oldOrientation.bank) {
      actor->updateMatrix();
      actor->moveOwnedActors(oldPosition, oldOrientation);
    } else if (actor->position.x != oldPosition.x || actor->position.y != oldPosition.y ||
               actor->position.z != oldPosition.z) {
      actor->updateBoundsCentre();
      actor->moveOwnedActors(oldPosition, oldOrientation);
    }
    gCurrentActor = nullptr;
  }
  gPassRunning = false;
  // Closes the blanks left by deletions, so that outside the pass the list holds no null.
  removeFrom(activeActors, &activeActorCount, nullptr);
}

void COrvexSet::clearSetActors() { setActorCount = 0; }

void COrvexSet::addSetActor(COrvexActor* actor, const char* overflowText) {
  if (setActorCount >= kMaxSetActors) FATAL("%s", overflowText);
  setActors[setActorCount++] = actor;
}

void COrvexSet::removeSetActor(COrvexActor* actor) {
  if (!actor) return;
  removeFrom(setActors, &setActorCount, actor);
  removeFrom(characters, &characterCount, actor);
  removeFrom(waterActors, &waterActorCount, actor);
  removeFrom(objectiveActors, &objectiveCount, actor);
  removeFrom(visibleActors, &visibleActorCount, actor);
  // Entries must not shift during the pass: closing up entry 1 while entry 3 runs would move entry
  // 4 into place 3, and the pass would skip it.
  if (gPassRunning) {
    for (int i = 0; i < activeActorCount; i++)
      if (activeActors[i] == actor) activeActors[i] = nullptr;
  } else {
    removeFrom(activeActors, &activeActorCount, actor);
  }
  // Tracked entries are blanked, not moved, which keeps slot 0 for the hero. Removing slot 2 of
  // slots 0 to 4 leaves trackedCount at 4 with slot 4 still in use, so walk the whole table and
  // test for null.
  for (STrackedCharacter& t : tracked)
    if (t.actor == actor) {
      t = {nullptr, 0};
      if (trackedCount > 0) trackedCount--;
    }
}

// Takes two corners and stores a size: 100, 50, 740, 530 becomes 100, 50, 640, 480.
void COrvexSet::setViewport(float x0, float y0, float x1, float y1) {
  viewport[0] = x0;
  viewport[1] = y0;
  viewport[2] = x1 - x0;
  viewport[3] = y1 - y0;
}

void COrvexSet::setCamera(const CVector& position, const CEulerAngles& angles, float fov, const CVector* look) {
  cameraPosition = position;
  cameraMatrix.fromEuler(angles);
  fieldOfView = fov;
  lookPoint = look ? *look : position;
}

void COrvexSet::collectWaterActors() {
  activeActorCount = 0;
  memset(tracked, 0, sizeof tracked);
  trackedCount = 1;
  characterCount = 0;
  waterActorCount = 0;
  // Characters are tested first, so an actor that is both goes into characters alone. That list is
  // as long as setActors and needs no check; waterActors is shorter and does.
  for (int a = 0; a < setActorCount; a++) {
    COrvexActor* actor = setActors[a];
    if (castActor(actor, gCharacterType.hash)) {
      characters[characterCount++] = actor;
    } else if (castActor(actor, gWaterActorType.hash)) {
      if (waterActorCount >= kMaxWaterActors) FATAL("Too many water wators in the set.");
      waterActors[waterActorCount++] = actor;
    }
  }
}

void COrvexSet::cacheTextures() {
  debugPrintf("COrvexSet::cacheTextures {\n");
  gPortalSet.cache();
  gCoreServices.cacheEffectTextures();
  gWeather.cacheWindSound();
  gHDR.cacheTextures();
  debugPrintf("} COrvexSet::cacheTextures\n");
}

void COrvexSet::setSunlight(...) { FATAL("Old function COrvexSet::setSunlight called"); }

int COrvexSet::findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                                  const char* classExpression) {
  return gPortalSet.findActorsInSphere(centre, radius, out, capacity, classExpression);
}

// Packs alpha, red, green and blue from the top byte down: alpha 255 with 128, 64, 32 gives
// 0xFF804020. Just alpha is masked to a byte, so lightPoint has to deliver colours within 0 to
// 255.
uint32_t COrvexSet::getLightColourAtPoint(const CVector& point) {
  SLightSample sample{point, CVector(0, 0, 0), 0};
  float r, g, b;
  gPortalSet.lightPoint(sample, &r, &g, &b);
  uint32_t alpha = uint32_t(CMini3D::state.intAlpha) & 255;
  return alpha << 24 | uint32_t(std::lround(r)) << 16 | uint32_t(std::lround(g)) << 8 | uint32_t(std::lround(b));
}
