// The mission around a level: clearing the asset caches, freeing every actor, the reset at the
// start of play (set, packages, actors, script), the respawn choice and the memory report.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/vcr.h"
#include "core/hud/loadbar.h"
#include "core/hud/overlay.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/world/orvexset.h"
#include "core/world/weather.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/newmsg.h"
#include "engine/base/package.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsimvalues.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"
#include "shape/edtools.h"
#include "shape/strlist.h"

namespace missionreset {

// Fits the set's loader to the signature of the loadGeometry hook. A failure is told by the return
// value alone, with errorText left empty.
bool loadSetGeometry(const char* setPath, char* errorText) {
  errorText[0] = '\0';
  return gOrvexSet.loadGeometry(setPath);
}

// The count is checked first, so an empty hero table gives null and not a stale entry.
COrvexActor* heroZero() { return gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr; }

// Left squared to save the root, so results must be compared with squared limits: 40 units apart
// gives 1600.
float squaredDistance(const CVector& a, const CVector& b) {
  const CVector d = a.subtract(b);
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The most candidates pickRespawnActor holds at once; further ones compete for these places.
constexpr int kRespawnSlots = 12;
// Closer than 40 units to the hero or a camera, a respawn would be seen.
constexpr float kRespawnHiddenDistanceSquared = 1600.0f;

}  // namespace missionreset

// Setup reaches the disk through these two pointers, so either loader can be exchanged without
// touching the mission code. The "::" is needed because the plain name loadPackage would mean the
// member itself.
SMissionLoaders::SMissionLoaders() : loadGeometry(missionreset::loadSetGeometry), loadPackage(::loadPackage) {}
SMissionLoaders gMissionLoaders;

COrvexMission gMission;
// Another name for gMission, not a second copy of the state. It is bound here, after the object it
// refers to.
SMissionState& gMissionState = gMission;

// Lets code without access to the mission object ask for a respawn choice.
COrvexActor* pickMissionRespawnActor(const char* classExpression) {
  return gMission.pickRespawnActor(classExpression);
}

void COrvexMission::resetAll() {
  resetCaches();
  freeMemory();
}

// Drops loaded assets together with running effects, fire, gore and weather. load skips this when
// asked to keep the caches, which is why it calls resetEffects itself and loadFromStream resets
// the gore.
void COrvexMission::resetCaches() {
  debugPrintf("MISSION: Reseting caches...\n");
  resetTextureCache();
  modelManager_reset();
  resetSoftBsimValuesCache();
  resetSkeletonManager();
  resetSampleCache();
  gVcr.resetCache();
  resetLipSyncCache();
  gWeather.freeMemory();
  gFire.reset();
  CGore::reset();
  resetJugFileCache();
  resetEffects();
}

void COrvexMission::freeMemory() {
  debugPrintf("MISSION: freeMemory()\n");
  // The recorder drives a character of this mission: it lets go with it, so that nothing of the
  // recording drives the next level's characters (a level started again keeps its caches, and
  // with them the recorder's state).
  gVcr.stop();
  gVcr.actor = nullptr;
  while (actorList) deleteActor(actorList);  // the destructor leaves the list and the set
  // With the actor list now empty this leaves the set's own list empty as well, so that the set
  // holds no pointers to deleted actors.
  buildSetActorList();
  activeListDirty = true;
  // The deleted heroes leave the table too, so that nothing points at them.
  gHeroes.count = 0;
  gHeroes.heroes[0] = gHeroes.heroes[1] = nullptr;
  gOverlay.reset();
  nameIndexCount = -1;
  rootName[0] = description[0] = switchmapName[0] = '\0';
  deathAltitude = -999.9f;
}

// Starts play on a loaded mission. It needs a hero in slot 0, then sets up the world and only
// after that loads the script and runs its init section, so the script starts with the actors in
// place. Without a hero it ends the program.
void COrvexMission::reset() {
  CStrList errors, warnings;
  if (gHeroes.count >= 1 && gHeroes.heroes[0]) {
    gEventList.reset();
    gOverlay.reset();
    gGame.letterboxMode = 0;
    CGore::reset();
    gFire.reset();
    if (setup(&errors, &warnings)) {
      updateLoadBar(&gLoadBar, translateMessage("Loading script"));
      // The 8 extra bytes hold ".scr" and the terminator, so the longest root name still fits.
      char scriptName[sizeof rootName + 8];
      snprintf(scriptName, sizeof scriptName, "%s.scr", rootName);
      gScript->load(scriptName);
      gScript->reset();
      gScript->runInitSection();
      // A set that failed to load is not hidden: the log and a box say so, and play goes on.
      for (int i = 0; i < errors.getCount(); i++) {
        debugPrintf("ERROR: %s\n", errors.get(i));
        CEditorTools::warning("%s", errors.get(i));
      }
      for (int i = 0; i < warnings.getCount(); i++) debugPrintf("WARNING: %s\n", warnings.get(i));
      return;
    }
  } else {
    errors.add("No local hero");
  }
  for (int i = 0; i < errors.getCount(); i++) debugPrintf("ERROR: %s\n", errors.get(i));
  FATAL("Can't reset mission.\n%s", errors.getCount() > 0 ? errors.get(0) : "");
}

// A set that fails to load adds to errors but does not stop the setup, so reset can still report
// it and go on. False comes back just when setupActors gives it.
bool COrvexMission::setup(CStrList* errors, CStrList* warnings) {
  char wanted[kMaxPath];
  splitPath(setName, nullptr, nullptr, wanted, nullptr);
  // The geometry is kept when the same set is already loaded, compared by bare name without regard
  // to case, so starting a level again skips the load.
  if (strcasecmp(wanted, gOrvexSet.setName) != 0) {
    char errorText[256] = "";
    if (!gMissionLoaders.loadGeometry(setName, errorText)) errors->addf("Can't load %s.  %s", setName, errorText);
  }
  gOrvexSet.resetFrameLists();
  if (!setupActors(errors, warnings)) return false;
  // Needed for the next call to do anything: buildActiveSetActorList returns at once while the
  // list counts as up to date, and the setup may have changed which actors are active.
  activeListDirty = true;
  buildActiveSetActorList();
  // Comes after the actors, so that sounds begun during their setup are stopped too.
  stopAllSfx();
  return true;
}

// Both packages are loaded before the first actor is set up. A package that can't be loaded is
// just a warning, and the setup carries on.
bool COrvexMission::setupActors(CStrList* errors, CStrList* warnings) {
  (void)errors;
  debugPrintf("COrvexMission::setupActors {\n");
  char package[sizeof rootName + 16];
  updateLoadBar(&gLoadBar, translateMessage("Loading common package"));
  snprintf(package, sizeof package, "%s_%s.pkg", "W32", "common");
  if (!gMissionLoaders.loadPackage(package)) warnings->addf("No package %s", package);
  updateLoadBar(&gLoadBar, translateMessage("Loading mission package"));
  // A root name "dock" gives "W32_dock.pkg". The prefix, ending and terminator take 9 of the 16
  // extra bytes.
  snprintf(package, sizeof package, "%s_%s.pkg", "W32", rootName);
  if (!gMissionLoaders.loadPackage(package)) warnings->addf("No package %s", package);
  setWhiteTexture(0);
  updateLoadBar(&gLoadBar, translateMessage("Setting up actors"));
  // On for the length of this walk and off again right after it; an early return added in between
  // would leave it on for play.
  allActorsMode = true;
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    a->setupOrDie();
    // After its setup an active actor must be linked into the set and the others must not be. A
    // negative bspNode means not linked, so actors already in place are not linked twice.
    if (a->createStatus != CREATE_ACTIVE)
      a->unlinkFromSet();
    else if (a->bspNode < 0)
      a->relinkInSet();
  }
  allActorsMode = false;
  debugPrintf("} COrvexMission::setupActors\n");
  return true;
}

// Picks a respawnable actor of the given class that the player won't see appear. One already out
// of the world wins at once; otherwise up to 12 hidden candidates are gathered and one is drawn at
// random. Null means there is no hero to measure from or no candidate.
COrvexActor* COrvexMission::pickRespawnActor(const char* classExpression) {
  using namespace missionreset;
  COrvexActor* hero = heroZero();
  if (!hero) return nullptr;
  COrvexActor* slots[kRespawnSlots] = {};
  float slotDistance[kRespawnSlots] = {};
  int filled = 0;
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (!isActorOfClassExpr(a, classExpression) || !a->isRespawnable()) continue;
    if (a->createStatus == CREATE_OUT_OF_WORLD) return a;
    // The nearest viewer decides: d starts as the distance to the hero and shrinks to that of any
    // closer camera. An actor 100 units from the hero but 30 from a camera gets 900 and is passed
    // over.
    float d = squaredDistance(a->position, hero->position);
    for (int i = 0; i < gGameCameras.count && i < kMaxGameCameras; i++)
      if (gGameCameras.cameras[i]) d = std::min(d, squaredDistance(a->position, gGameCameras.cameras[i]->position));
    if (d < kRespawnHiddenDistanceSquared) continue;
    if (filled < kRespawnSlots) {
      slots[filled] = a;
      slotDistance[filled++] = d;
      continue;
    }
    // With all slots full, a newcomer challenges one slot at random and takes it if it is at least
    // as far away. Against a held 2500, a candidate at 3600 gets in and one at 1700 is dropped, so
    // the slots drift toward distant actors.
    int slot = randomInt(0, kRespawnSlots - 1);
    if (slotDistance[slot] > d) continue;
    slots[slot] = a;
    slotDistance[slot] = d;
  }
  // Both bounds are included, so filled - 1 is the last valid slot.
  return filled > 0 ? slots[randomInt(0, filled - 1)] : nullptr;
}

// Walks the actor list once per registered type and compares types exactly, so an actor counts
// under its own class and not under its base. Three actors of 200 bytes print as 600; types
// without actors get no line.
void COrvexMission::printMemoryReport(COutStream* stream) {
  int totalCount = 0;
  int64_t totalBytes = 0;
  for (int t = 0; t < getActorTypeCount(); t++) {
    SActorType* type = getActorTypeByIndex(t);
    int count = 0;
    for (COrvexActor* a = actorList; a; a = a->missionNext)
      if (a->getActorType() == type) count++;
    if (count <= 0) continue;
    int bytes = count * type->objectSize;
    writeFormatted(stream, "%-20s%5d @ %6dea = %7d bytes\n", type->name, count, type->objectSize, bytes);
    totalCount += count;
    totalBytes += bytes;
  }
  writeFormatted(stream, "---------------------------------------\n");
  writeFormatted(stream, "%-20s%5d              %7d bytes\n", "TOTAL", totalCount, int(totalBytes));
}

// Lists each actor whatever its create status and links those not yet in the set, whereas
// buildActiveSetActorList takes just the active ones. It leaves activeListDirty alone, so a caller
// who wants the active list back must set that flag.
void COrvexMission::buildSetActorList() {
  gOrvexSet.clearSetActors();
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    gOrvexSet.addSetActor(a, "COrvexMission::buildSetActorList - Too many actors in current set!");
    if (a->bspNode < 0) a->relinkInSet();
  }
  gOrvexSet.collectWaterActors();
}

// Cheap to call often, since it does nothing until activeListDirty is set. Code that changes an
// actor's create status or the actor list has to set the flag, or the set keeps the old choice.
void COrvexMission::buildActiveSetActorList() {
  if (!activeListDirty) return;
  activeListDirty = false;
  gOrvexSet.clearSetActors();
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (a->createStatus == CREATE_ACTIVE) {
      gOrvexSet.addSetActor(a, "COrvexMission::buildActiveSetActorList - Too many actors in current set!");
      // Listing and linking go together: active actors are linked where needed, and the others are
      // taken out if they still are.
      if (a->bspNode < 0) a->relinkInSet();
    } else if (a->bspNode >= 0) {
      a->unlinkFromSet();
    }
  }
  gOrvexSet.collectWaterActors();
}
