/*
 * Brings characters into the world at placed markers when a hero enters, stays in or leaves a
 * trigger's box. A marker does not create anything: it asks the core services for a character to
 * respawn and puts it at its own pose. A trigger steps through up to four markers, with
 * sequenceIndex holding the next one, or -1 when no sequence runs, and delayTimer holding back the
 * next sequence. It can also hold back linked triggers and play an ambient sound that follows the
 * first hero's distance.
 */
#include "core/actors/spawn.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/editingflag.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/actors/trigger.h"
#include "core/state/characterbase.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/sound/sndmain.h"

SActorType gSpawnType, gSpawnTriggerType;

namespace {

const SActorTypeRegistration kSpawnRegistration(&gSpawnType, "CSpawn", createActorOf<CSpawn>, kSpawnLatestVersion,
                                                &gOrvexActorType, sizeof(CSpawn));
const SActorTypeRegistration kSpawnTriggerRegistration(&gSpawnTriggerType, "CSpawnTrigger",
                                                       createActorOf<CSpawnTrigger>, kSpawnTriggerLatestVersion,
                                                       &gOrvexActorType, sizeof(CSpawnTrigger));

constexpr float kAmbientRange = 45.0f;

// A type without a class here returns null, and setup then leaves the marker's spawnClass as it
// was.
const char* classOfSpawnType(int type) {
  switch (type) {
    case 1: return "CHuman";
    case 2: return "CSoldier";
    case 4: return "CBeast";
    case 5: return "CCrab";
    case 6: return "CCrawler";
    case 7: return "CDog";
    case 8: return "CParasite";
    case 9: return "CPiranha";
    case 10: return "CRoach";
    case 11: return "CSpider";
    case 12: return "CSwarm";
    default: return nullptr;
  }
}

}  // namespace

// --- Markers --------------------------------------------------------------------------------------

CSpawn::CSpawn() : COrvexActor(&gSpawnType) { dormant = 1; }

void CSpawn::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeInt(&enemySpawnType, "enemySpawnType");
}

bool CSpawn::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  dormant = 1;
  alwaysDraw = isMissionEditing();
  CBoundingBox3D box{{-0.5f, -0.1f, -0.5f}, {0.5f, 1.1f, 0.5f}};
  setBounds(&box);
  if (const char* c = classOfSpawnType(enemySpawnType)) snprintf(spawnClass, sizeof spawnClass, "%s", c);
  return true;
}

int CSpawn::renderSecondPass() {
  if (!isMissionEditing() || !isEditViewBoxInView(this)) return 0;
  struct SColour {
    int red, green, blue;
  };
  SColour c{255, 255, 255};
  switch (enemySpawnType) {
    case 2: case 5: c = {255, 0, 255}; break;
    case 3: case 6: c = {0, 255, 0}; break;
    case 7: c = {0, 0, 255}; break;
    case 8: c = {255, 255, 0}; break;
    case 9: c = {0, 255, 255}; break;
    case 10: c = {128, 0, 0}; break;
    case 11: c = {255, 0, 0}; break;
    case 12: c = {255, 128, 0}; break;
    default: break;
  }
  debugDrawBounds(c.red, c.green, c.blue, 64);
  return 1;
}

// Returns false when the limit of active characters is reached or no fitting actor is available.
// The cast confirms that the actor is a character before it is respawned, and only a respawned one
// is added to the active list.
bool CSpawn::spawn() {
  if (gCoreServices.countActiveCharacters() >= kMaxActiveCharacters) return false;
  COrvexActor* found = gCoreServices.pickRespawnActor(spawnClass);
  if (!found || !castActor(found, gCharacterType.hash)) return false;
  found->respawn(position, orientation);
  gCoreServices.addActiveCharacter(found);
  return true;
}

// --- Spawn triggers -------------------------------------------------------------------------------

CSpawnTrigger::CSpawnTrigger() : COrvexActor(&gSpawnTriggerType) { processOrder = 150; }

CSpawnTrigger::~CSpawnTrigger() {
  if (ambientHandle) stopSfx(ambientHandle);
}

void CSpawnTrigger::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gSpawnTriggerType.loadVersionValue : kSpawnTriggerLatestVersion;
  exchangeInt(&triggerState, "triggerState");
  exchangeVector(&triggerSize, "triggerSize");
  exchangeInt(&triggerType, "triggerType");
  exchangeFloat(&testRadius, "testRadius");
  exchangeFloat(&mustFaceAngle, "mustFaceAngle");
  exchangeInt(&mustFace, "mustFace");
  exchangeFloat(&delayTimer, "delayTimer");
  exchangeFloat(&maxDelayTimer, "maxDelayTimer");
  static const char* const kMarkerKeys[4] = {"spawnEmitter1", "spawnEmitter2", "spawnEmitter3", "spawnEmitter4"};
  static const char* const kTriggerKeys[4] = {"spawnTrigger1", "spawnTrigger2", "spawnTrigger3", "spawnTrigger4"};
  for (int i = 0; i < 4; i++) exchangeActorPointer(&spawnEmitters[i], gSpawnType, kMarkerKeys[i]);
  // Links to other triggers came with version 2 and the sound name with version 3; an older block
  // ends before them, so they must not be read from it.
  if (version >= 2)
    for (int i = 0; i < 4; i++) exchangeActorPointer(&spawnTriggers[i], gSpawnTriggerType, kTriggerKeys[i]);
  if (version >= 3) exchangeString(wavName, "wavName");
}

bool CSpawnTrigger::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  // The trigger's active distance is tied to the radius of its hero test, so changing testRadius
  // changes both.
  activeDistance = testRadius;
  alwaysDraw = isMissionEditing();
  // The box stands on the trigger's position and is centred on it sideways: a size of (10, 4, 6)
  // spans -5 to 5, 0 to 4 and -3 to 3.
  CBoundingBox3D box{{-triggerSize.x * 0.5f, 0.0f, -triggerSize.z * 0.5f},
                     {triggerSize.x * 0.5f, triggerSize.y, triggerSize.z * 0.5f}};
  setBounds(&box);
  return true;
}

int CSpawnTrigger::renderSecondPass() {
  if (!isTriggerViewOn() || !isEditViewBoxInView(this)) return 0;
  debugDrawBounds(255, 255, 0, triggerState == 1 ? 128 : 64);
  return 1;
}

bool CSpawnTrigger::hitTest(CCollisionInfo* query) { return query->queryClass == 7 && collideBounds(this, query); }

// Leaves a gap in the array rather than moving later entries up. A gap among the markers ends a
// sequence when spawnStep reaches it.
void CSpawnTrigger::clearReferences(COrvexActor* actor) {
  for (int i = 0; i < 4; i++) {
    if (spawnEmitters[i] == actor) spawnEmitters[i] = nullptr;
    if (spawnTriggers[i] == actor) spawnTriggers[i] = nullptr;
  }
}

// Handles one marker per call. The first call of a sequence sets the index to 0 and spawns at
// once; with four markers the fifth call finds index 4 and goes back to -1. An empty slot ends the
// sequence early.
void CSpawnTrigger::spawnStep() {
  if (sequenceIndex == -1) {
    // A linked trigger cannot begin a sequence until this delay has run out, but one that is
    // already running goes on, since process checks the timer only between sequences.
    for (CSpawnTrigger* t : spawnTriggers)
      if (t) t->delayTimer = maxDelayTimer;
    sequenceIndex = 0;
  }
  if (sequenceIndex >= 4) {
    sequenceIndex = -1;
    return;
  }
  if (CSpawn* marker = spawnEmitters[sequenceIndex]) {
    // The result is not used: when no character could be spawned, the sequence still moves on to
    // the next marker.
    marker->spawn();
    // Set again with every marker, so the pause before the next sequence counts from the last
    // marker used.
    delayTimer = maxDelayTimer;
    sequenceIndex++;
  } else {
    sequenceIndex = -1;
  }
}

// Tests the centre of the hero's box, not its position. It must lie both within testRadius and
// inside the trigger's box, so a radius smaller than the box cuts off its corners. The hero must
// also be active and share the trigger's location tag.
bool CSpawnTrigger::isHeroInside(COrvexActor* hero) const {
  if (hero->createStatus != CREATE_ACTIVE || hero->locationTag != locationTag) return false;
  CVector centre;
  hero->localToWorld(centre, CVector((hero->localBoxMin.x + hero->localBoxMax.x) * 0.5f,
                                     (hero->localBoxMin.y + hero->localBoxMax.y) * 0.5f,
                                     (hero->localBoxMin.z + hero->localBoxMax.z) * 0.5f));
  CVector d(centre.x - position.x, centre.y - position.y, centre.z - position.z);
  if (d.x * d.x + d.y * d.y + d.z * d.z > testRadius * testRadius) return false;
  CVector local;
  // The offset is turned into the trigger's frame, so the box test also holds for a rotated
  // trigger.
  matrix.transformTransposed(local, d);
  return local.x >= localBoxMin.x && local.x <= localBoxMax.x && local.y >= localBoxMin.y - 0.01f &&
         local.y <= localBoxMax.y + 0.01f && local.z >= localBoxMin.z && local.z <= localBoxMax.z;
}

void CSpawnTrigger::playAmbience() {
  COrvexActor* hero = gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr;
  // Without a hero the distance is beyond every range.
  float d = INFINITY;
  if (hero) {
    float dx = hero->position.x - position.x, dy = hero->position.y - position.y;
    d = std::sqrt(dx * dx + dy * dy);
  }
  if (d > kAmbientRange) {
    if (ambientHandle) stopSfx(ambientHandle);
    ambientHandle = 0;
    return;
  }
  // Also starts the sound again once it has played out, which keeps the ambience going while the
  // hero is in range.
  if (!ambientHandle || !isSfxActive(ambientHandle)) {
    setNextSfxChannel(0);
    ambientHandle = playSfx(wavName);
  }
  // Full intensity lasts to 13.75 units and falls to 0 at 45: at 33.75 it is sqrt(0.25) * 1.2 =
  // 0.6, which gives a volume of 2.4. The early return above keeps the root from going negative.
  float intensity = std::fmin(1.0f, std::sqrt(1.0f - d / kAmbientRange) * 1.2f);
  // The level's ambience gives way to the sound near the hero.
  gSound.raiseIntensity(intensity);
  if (ambientHandle && isSfxActive(ambientHandle)) setSfxVol(ambientHandle, intensity * 4.0f);
}

void CSpawnTrigger::onSleep(int reason) {
  // The ambience follows the hero's distance only while the trigger is processed, and it belongs to
  // no actor, so the base cannot stop it: asleep or out of the world, it ends here. Awake and near
  // again, the next frame starts it anew.
  if (ambientHandle) stopSfx(ambientHandle);
  ambientHandle = 0;
  COrvexActor::onSleep(reason);
}

void CSpawnTrigger::process(float timeStep) {
  alwaysDraw = isTriggerViewOn() ? 1 : 0;
  delayTimer = std::fmax(0.0f, delayTimer - timeStep);
  if (wavName[0]) playAmbience();
  // While the delay runs between sequences, inside keeps its old value. A hero who enters in that
  // time and stays is therefore still seen as entering when the delay ends. A running sequence is
  // not held up by the timer.
  if (delayTimer > 0.0f && sequenceIndex == -1) return;
  wasInside = inside;
  inside = 0;
  heroInside = nullptr;
  // Looks at no more than the first two heroes and stops at the first one found inside.
  for (int i = 0; i < gHeroes.count && i < 2 && !inside; i++) {
    COrvexActor* hero = gHeroes.heroes[i];
    if (hero && isHeroInside(hero)) {
      inside = 1;
      heroInside = hero;
    }
  }
  // Type 3 reacts to leaving, when inside is already 0, so it has to be handled before the return
  // below.
  if (triggerType == 3) {
    if ((wasInside && !inside) || sequenceIndex != -1) spawnStep();
  }
  if (!inside && sequenceIndex == -1) return;
  // These types begin a new sequence after each delay for as long as a hero stays inside. One that
  // has begun runs on even if the hero leaves.
  if (triggerType == 0 || triggerType == 1) {
    spawnStep();
  } else if (triggerType == 2) {
    // Only the step from outside to inside begins a sequence; the index test carries it on in the
    // following frames, when the entry is no longer new.
    if ((inside && !wasInside) || sequenceIndex != -1) spawnStep();
  } else if (sequenceIndex != -1) {
    spawnStep();
  }
}
